// Repaint requests: one pass per loop turn, merged clips, only the changed boxes pushed, the
// scale of the window, and a transparency change at run time.
#include "HostFixture.h"

namespace hx::test {

TEST_F(HostTest, TwentyFiveRequestsInOneTurnAreOnePassClippedToTheirBounds)
{
    Open(kDemoLayout);
    const int passes = Scene().PassCount();
    for (int i = 0; i < 25; ++i)
        Scene().AddUpdateRect({ float(5 + i * 7), float(20 + i), float(8 + i * 7), float(22 + i) });
    Flush();
    EXPECT_EQ(Scene().PassCount(), passes + 1);
    ASSERT_EQ(Scene().LastPassRects().size(), 1u);
    const TvxRect expected { 5, 20, 8 + 24 * 7 + 1, 22 + 24 + 1 };
    EXPECT_EQ(Scene().LastPassRects()[0], expected);
    // What went to the window is that box and nothing else.
    const headless::PushRecord& push = Window().Pushes().back();
    ASSERT_EQ(push.changed.size(), 1u);
    EXPECT_EQ(push.changed[0], (PixelBox { 5, 20, 177 - 5, 47 - 20 }));
}

TEST_F(HostTest, RequestsAreSnappedAndDroppedOutsideTheScene)
{
    Open(kDemoLayout);
    struct Case {
        TvxRect r;
        bool kept;
        TvxRect snapped;
    };
    const Case cases[] = {
        { { 1.5f, 2.7f, 3.2f, 4.0f }, true, { 1, 2, 4, 5 } },
        { { 10, 10, 10, 20 }, false, {} }, // no width
        { { -30, -30, -1.5f, -1 }, true, { -30, -30, 0, 0 } }, // touches the corner: kept
        { { -30, -30, -2.5f, -2 }, false, {} },
        { { 201, 10, 300, 20 }, false, {} }, // right of the 200-pixel scene
        { { 200, 150, 300, 200 }, true, { 200, 150, 301, 201 } },
    };
    for (const Case& c : cases) {
        Scene().AddUpdateRect(c.r);
        EXPECT_EQ(Scene().GetUpdateRectsCount(), c.kept ? 1 : 0) << c.r.Left << "," << c.r.Top;
        if (c.kept) {
            EXPECT_EQ(Scene().GetUpdateRect(0), c.snapped);
        }
        Flush();
    }
}

TEST_F(HostTest, APassPushesOnlyTheChangedBoxAndTheWindowShowsIt)
{
    Open(kDemoLayout);
    auto* b = Find<TvxRectangle>("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Window().Pushes().front().changed.size(), 0u); // the first frame goes whole
    b->Fill()->SetColor(0xFFFF0000);
    Flush();
    const headless::PushRecord& push = Window().Pushes().back();
    ASSERT_EQ(push.changed.size(), 1u);
    const PixelBox box = push.changed[0];
    // B sits at (70, 20) in the scene, 40 x 20; its update area has a focus margin around it.
    EXPECT_LE(box.x, 70);
    EXPECT_LE(box.y, 20);
    EXPECT_GE(box.x + box.width, 110);
    EXPECT_GE(box.y + box.height, 40);
    EXPECT_LT(box.width * box.height, 200 * 150 / 4);
    EXPECT_EQ(Window().PixelAt(90, 30), 0xFFFF0000u);
    // Outside the box the frame is the one shown before: the root's translucent fill.
    EXPECT_EQ(Window().PixelAt(5, 140) >> 24, 0x80u);
}

TEST_F(HostTest, ScaleTwoPushesABufferOfTwiceTheSizeWithSharpEdges)
{
    Open(kDemoLayout);
    Window().InjectScale(2);
    Flush();
    const headless::PushRecord& push = Window().Pushes().back();
    EXPECT_EQ(push.width, 400);
    EXPECT_EQ(push.height, 300);
    EXPECT_EQ(push.scale, 2);
    EXPECT_TRUE(push.changed.empty());
    EXPECT_EQ(Window().Width(), 200);
    // B's left edge at x = 70 falls between device pixels 139 and 140.
    auto* b = Find<TvxRectangle>("B");
    b->Fill()->SetColor(0xFF00FF00);
    b->Stroke()->SetStyle(vgBrushNone);
    Flush();
    EXPECT_EQ(Window().PixelAt(140, 50), 0xFF00FF00u);
    EXPECT_NE(Window().PixelAt(139, 50), 0xFF00FF00u);
}

TEST_F(HostTest, TransparencySetAtRunTimeRedraws)
{
    Open(kDemoLayout);
    const int passes = Scene().PassCount();
    const int pushes = Window().PushCount();
    Scene().SetTransparency(false);
    Flush();
    EXPECT_EQ(Scene().PassCount(), passes + 1);
    EXPECT_EQ(Window().PushCount(), pushes + 1);
    Scene().SetTransparency(false); // unchanged: nothing
    Flush();
    EXPECT_EQ(Scene().PassCount(), passes + 1);
}

TEST_F(HostTest, AHiddenFormHasNoWindowNoTimerAndNoPass)
{
    ASSERT_TRUE(form->LoadLayoutText(kDemoLayout));
    Find<TvxRectangle>("B")->Fill()->SetColor(0xFF0000FF);
    Flush();
    EXPECT_EQ(form->Window(), nullptr);
    EXPECT_TRUE(platform.Windows().empty());
    EXPECT_EQ(platform.TimerCount(), 0);
    EXPECT_EQ(Scene().PassCount(), 0);
    form->Show();
    Flush();
    const int shown = Scene().PassCount();
    EXPECT_GE(shown, 1);
    form->Hide();
    Find<TvxRectangle>("B")->Fill()->SetColor(0xFF00FF00);
    Flush();
    EXPECT_EQ(Scene().PassCount(), shown);
}

TEST_F(HostTest, RootIsFittedToTheSceneAlsoWhenTurnedAQuarter)
{
    Open(kDemoLayout);
    auto* root = Find("Root");
    auto dump = [&] {
        return std::to_string(int(root->X())) + "," + std::to_string(int(root->Y())) + " "
            + std::to_string(int(root->Width())) + "x" + std::to_string(int(root->Height()));
    };
    EXPECT_EQ(dump(), "0,0 200x150");
    root->Scale()->SetX(2);
    Scene().SetSize(300, 100);
    EXPECT_EQ(dump(), "0,0 150x100");
    root->SetRotateAngle(90);
    Scene().SetSize(300, 120);
    EXPECT_EQ(dump(), "90,-90 120x150");
}

} // namespace hx::test

// The form: layout events bound to its handlers, the window's close, and a close during a
// modal run.
#include "HostFixture.h"
#include "scene/ObjectText.h"
#include "scene/ObjectWriter.h"
#include "widgets/styles/TvxResources.h"

namespace hx::test {

TEST_F(HostTest, TheWindowManagersCloseHidesAndCancelsAModalRun)
{
    Open(kDemoLayout);
    form->Hide();
    platform.Post([&] { Window().InjectCloseRequest(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_FALSE(form->Visible());
}

TEST_F(HostTest, AGripResizeOfTheWindowResizesTheSceneAndPushesTheNewSize)
{
    Open(kDemoLayout);
    Window().InjectResize(260, 180);
    Flush();
    EXPECT_EQ(Scene().Width(), 260);
    EXPECT_EQ(Find("Root")->Width(), 260);
    EXPECT_EQ(Window().Pushes().back().width, 260);
    EXPECT_TRUE(Window().Pushes().back().changed.empty());
}

} // namespace hx::test

namespace hx::test {

// The designer's switches are read and written back, and snapping to lines turns the grid off.
TEST_F(HostTest, TheSceneKeepsTheDesignersSwitchesInItsStoredForm)
{
    std::string layout = kDemoLayout;
    layout.replace(layout.find("    Transparency = True\n"), 0,
        "    DesignSnapGridShow = True\n    DesignSnapToGrid = True\n    DesignSnapToLines = True\n");
    Open(layout);
    EXPECT_TRUE(Scene().Design(TvxScene::SnapGridShow));
    EXPECT_FALSE(Scene().Design(TvxScene::SnapToGrid));
    EXPECT_TRUE(Scene().Design(TvxScene::SnapToLines));
}

} // namespace hx::test

namespace hx::test {

// A form writes back the layout it read: the scene under the form, the objects under the scene.
TEST_F(HostTest, AFormWritesBackTheLayoutItRead)
{
    Open(kDemoLayout);
    std::string text;
    ASSERT_TRUE(ObjectBinaryToText(WriteComponentToBinary(*form), text));
    TvxForm copy(platform);
    copy.RegisterHandler("BoxKeyDown", TvxKeyEvent([](TObject*, uint16_t&, char16_t&, TShiftState) {}));
    copy.RegisterHandler("BoxKeyUp", TvxKeyEvent([](TObject*, uint16_t&, char16_t&, TShiftState) {}));
    copy.RegisterHandler("BoxMouseUp", TvxMouseEvent([](TObject*, TMouseButton, TShiftState, float, float) {}));
    ASSERT_TRUE(copy.LoadLayoutText(text)) << text;
    std::string again;
    ASSERT_TRUE(ObjectBinaryToText(WriteComponentToBinary(copy), again));
    EXPECT_EQ(again, text);
    EXPECT_NE(text.find("  object Scene: TvxScene\n"), std::string::npos) << text;
    EXPECT_NE(text.find("          OnKeyDown = BoxKeyDown\n"), std::string::npos) << text;
}

} // namespace hx::test

namespace hx::test {

// A layout's style library is bound by name, restyles its scene, and a library destroyed while
// the scene uses it is dropped (Style becomes nil).
TEST_F(HostTest, TheStyleLibraryIsBoundFromTheLayoutAndDroppedWhenDestroyed)
{
    std::string layout = kDemoLayout;
    layout.replace(layout.find("  object Scene: TvxScene\n"), 0, "  object Styles: TvxResources\n  end\n");
    layout.replace(layout.find("    Transparency = True\n"), 0, "    Style = Styles\n");
    Open(layout);
    auto* library = dynamic_cast<TvxResources*>(form->FindComponent("Styles"));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(Scene().GetStyle(), library);
    EXPECT_EQ(library->Scenes(), (std::vector<IvxScene*> { &Scene() }));
    std::string text;
    ASSERT_TRUE(ObjectBinaryToText(WriteComponentToBinary(*form), text));
    EXPECT_NE(text.find("  object Styles: TvxResources\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Style = Styles\n"), std::string::npos) << text;
    delete library;
    EXPECT_EQ(Scene().GetStyle(), nullptr);
}

} // namespace hx::test

namespace hx::test {

// A form's place is a wish: shown, it lies wholly inside the work area it overlaps most, in
// logical pixels at scale 2 too; a drag stays where the user left it; a shown form follows a
// work-area change, a hidden one waits for its next show.
TEST_F(HostTest, AFormIsShownInsideAWorkAreaAndFollowsItsChanges)
{
    const WorkArea laptop { 0, 0, 1280, 770 }, right { 1280, 0, 1920, 1050 };
    platform.SetWorkAreas({ laptop, right });
    std::string layout = kDemoLayout;
    layout.replace(layout.find("  ClientWidth"), 0, "  Left = 1200\n  Top = 700\n");
    Open(layout);
    auto at = [&] { return std::pair(Window().Left(), Window().Top()); };
    EXPECT_EQ(at(), std::pair(1280, 700)) << "into the right screen, which it overlapped most";

    Window().InjectMouseDown(Press(5, 5)); // the root takes no mouse: the window moves
    Window().SimulateWindowManagerMove(1800, 0);
    Flush();
    EXPECT_EQ(at(), std::pair(3080, 700)) << "the user's drag past the edge is not undone";

    platform.SetWorkAreas({ laptop }); // the right screen unplugged
    platform.InjectWorkAreasChanged();
    EXPECT_EQ(at(), std::pair(1080, 620));
    EXPECT_EQ(std::pair(form->Left(), form->Top()), std::pair(1080, 620));

    // 1280 x 800 under GDK_SCALE=2: a 640 x 400 logical desktop; the 200 x 150 form takes a 2x
    // frame but is placed by its logical size.
    form->Hide();
    Window().InjectScale(2);
    platform.SetWorkAreas({ { 0, 0, 640, 400 } });
    platform.InjectWorkAreasChanged();
    EXPECT_EQ(at(), std::pair(1080, 620)) << "a hidden form is placed at its next show";
    form->Show();
    Flush();
    EXPECT_EQ(at(), std::pair(440, 250));
    EXPECT_EQ(Window().Pushes().back().width, 400);
}

} // namespace hx::test

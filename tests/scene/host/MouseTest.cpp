// Mouse routing: window moves on spots no object takes, releases after a move, hover, hints,
// cursors and the wheel up the ancestors.
#include "HostFixture.h"
#include "scene/host/IvxSceneOwner.h"

namespace hx::test {

TEST_F(HostTest, APressNoObjectTakesMovesTheWindowUnlessTheFormsTagIs65535)
{
    Open(kDemoLayout);
    struct Case {
        int tag;
        double x, y;
        int moves;
    };
    // The spot at 5,140 is below the panel (which ends at y 110), on the root alone; A spans
    // 20..60 by 20..40 in the window.
    const Case cases[] = {
        { 0, 5, 140, 1 }, // the root's translucent fill, HitTest off
        { 65535, 5, 140, 0 }, { 0, 30, 30, 0 }, // on A: A takes it
    };
    int before = 0;
    for (const Case& c : cases) {
        form->SetTag(c.tag);
        // The translucent root still counts as a hit, so the window takes the press even where no
        // object does.
        ASSERT_TRUE(Window().HitTest(c.x, c.y));
        Window().InjectMouseDown(Press(c.x, c.y));
        Window().InjectMouseUp(Press(c.x, c.y));
        // MoveRequests is cumulative, so before carries the last count and each case sees only its
        // own moves.
        EXPECT_EQ(Window().MoveRequests() - before, c.moves) << "tag " << c.tag << " at " << c.x << "," << c.y;
        before = Window().MoveRequests();
    }
}

namespace {

    class TGrip : public TvxRectangle, public IvxSizeGrip {
    public:
        using TvxRectangle::TvxRectangle;
    };

} // namespace

TEST_F(HostTest, ASizeGripStartsTheWindowManagersResizeInsteadOfTakingThePress)
{
    Open(kDemoLayout);
    auto* grip = new TGrip(form.get());
    // The grip covers 185..200 by 135..150, the bottom-right corner of the 200 x 150 client, so
    // 190,140 lands on it.
    grip->SetBounds(185, 135, 15, 15);
    Find("Root")->AddObject(grip);
    Flush();
    Window().InjectMouseMove(At(190, 140));
    EXPECT_EQ(Window().Cursor(), MouseCursor::SizeNWSE);
    Window().InjectMouseDown(Press(190, 140));
    ASSERT_EQ(Window().ResizeRequests().size(), 1u);
    EXPECT_EQ(Window().ResizeRequests()[0], ResizeEdge::BottomRight);
    // The grip's press starts a resize only, never a move.
    EXPECT_EQ(Window().MoveRequests(), 0);
}

// The window manager's move loop takes the release, so the scene never sees it.
TEST_F(HostTest, PointerInputWorksAgainAfterTheWindowManagersMove)
{
    Open(kDemoLayout);
    Window().InjectMouseDown(Press(5, 140));
    ASSERT_EQ(Window().MoveRequests(), 1);
    // After the window moves, 30,30 is still read in window coordinates and lands on A.
    Window().SimulateWindowManagerMove(30, 20);
    Window().InjectMouseMove(At(30, 30));
    EXPECT_TRUE(Find("A")->IsMouseOver());
    EXPECT_EQ(form->Left(), 30); // the form reads where the window went
    EXPECT_EQ(form->Top(), 20);
}

TEST_F(HostTest, AReleaseGoesToTheObjectUnderTheLastPositionUnlessCaptured)
{
    Open(kDemoLayout);
    // Without capture the release goes to B, under the last move; with capture A keeps it.
    for (bool capture : { false, true }) {
        log.clear();
        Find("A")->SetAutoCapture(capture);
        Window().InjectMouseDown(Press(30, 30)); // on A
        Window().InjectMouseMove(At(80, 30)); // over B
        Window().InjectMouseUp(Press(80, 30));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], capture ? "A mouseup" : "B mouseup");
        // Capture ends with the release in both modes.
        EXPECT_FALSE(Window().HasCapture());
    }
}

TEST_F(HostTest, HoverHintAndCursorFollowThePointer)
{
    Open(kDemoLayout);
    auto* a = Find("A");
    a->SetHint(u"提示");
    a->SetShowHint(true);
    a->SetCursor(-21); // the hand
    Window().InjectMouseMove(At(30, 30));
    EXPECT_TRUE(a->IsMouseOver());
    EXPECT_EQ(Window().TooltipText(), u"提示");
    // A's window rectangle is panel offset 10 plus box offset 10, size 40 x 20.
    EXPECT_EQ(Window().TooltipArea(), (LogicalRect { 20, 20, 40, 20 }));
    EXPECT_EQ(Window().Cursor(), MouseCursor::HandPoint);
    Window().InjectMouseMove(At(80, 30));
    EXPECT_FALSE(a->IsMouseOver());
    EXPECT_TRUE(Find("B")->IsMouseOver());
    EXPECT_EQ(Window().TooltipText(), u"");
    EXPECT_EQ(Window().Cursor(), MouseCursor::Default);
    Window().InjectLeave();
    EXPECT_FALSE(Find("B")->IsMouseOver());
    EXPECT_EQ(Scene().Hovered(), nullptr);
}

TEST_F(HostTest, TheWheelClimbsTheAncestorsUntilOneTakesItAndSurvivesAFreedObject)
{
    Open(kDemoLayout);
    std::vector<std::string> seen;
    auto* panel = Find("Panel");
    // Panel sets handled, so Root's handler is never reached.
    panel->OnMouseWheel = [&](TObject*, TShiftState, int delta, TvxPoint, bool& handled) {
        seen.push_back("Panel " + std::to_string(delta));
        handled = true;
    };
    Find("Root")->OnMouseWheel = [&](TObject*, TShiftState, int, TvxPoint, bool&) { seen.push_back("Root"); };
    Find("A")->OnMouseWheel = [&](TObject* s, TShiftState, int, TvxPoint, bool&) {
        seen.push_back("A");
        // A frees itself; dispatch still climbs to Panel, and the hovered object, which was A, is
        // cleared.
        delete static_cast<TvxObject*>(s);
    };
    Window().InjectMouseMove(At(30, 30));
    WheelEvent w;
    w.x = 30;
    w.y = 30;
    w.delta = 120;
    Window().InjectWheel(w);
    EXPECT_EQ(seen, (std::vector<std::string> { "A", "Panel 120" }));
    EXPECT_EQ(Scene().Hovered(), nullptr);
}

} // namespace hx::test

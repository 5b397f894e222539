/*
 * Tests the placement and state rules of visual objects: angle and opacity ranges, mapping points
 * through scale and rotation, dimming of disabled subtrees, update rectangles, repaint requests,
 * hit testing, and the loss of focus and capture. The SceneTree fixture puts a 100 x 100 root into
 * a test scene. Its Add template makes an object of any class under a given parent, so controls
 * can be mixed with plain objects.
 */
#include "TestScene.h"
#include "scene/visual/TvxControl.h"

#include <gtest/gtest.h>

namespace hx::test {

namespace {

    // A scene with a 100 x 100 root and helpers to hang objects below it.
    struct SceneTree : ::testing::Test {
        TTestScene scene;
        TvxVisualObject* root = new TvxVisualObject(nullptr);

        void SetUp() override
        {
            root->SetName("root");
            root->SetBounds(0, 0, 100, 100);
            scene.AddObject(root);
        }

        template <class T = TvxVisualObject> T* Add(TvxObject* parent, const char* name, TvxRect r)
        {
            auto* o = new T(nullptr);
            o->SetName(name);
            o->SetBounds(r.Left, r.Top, r.Right, r.Bottom); // read as x, y, width, height
            parent->AddObject(o);
            return o;
        }
    };

} // namespace

TEST(VisualGeometry, RotateAngleAndOpacityAreNormalised)
{
    struct Case {
        float set, angle;
    } cases[] = { { -270, 90 }, { 450, 90 }, { 270, 270 }, { -180, -180 }, { -181, 179 }, { 720, 0 } };
    for (const Case& c : cases) {
        TvxVisualObject o(nullptr);
        // The cases keep angles from -180 up to just under 360 and move others by whole turns:
        // -181 becomes 179, -270 and 450 become 90, and 720 becomes 0, while 270 and -180 stay.
        o.SetRotateAngle(c.set);
        EXPECT_FLOAT_EQ(o.RotateAngle(), c.angle) << "set " << c.set;
    }
    TvxVisualObject o(nullptr);
    // Opacity is clamped to the range 0..1.
    o.SetOpacity(1.5f);
    EXPECT_EQ(o.Opacity(), 1);
    o.SetOpacity(-0.2f);
    EXPECT_EQ(o.Opacity(), 0);
}

TEST_F(SceneTree, MappingGoesBothWaysThroughScaleAndRotation)
{
    auto* a = Add(root, "a", { 10, 20, 50, 70 });
    a->Scale()->SetPoint({ 2, 2 });
    auto* b = Add(a, "b", { 5, 5, 10, 10 });
    // b's local (1, 1) is (6, 6) in a, doubled to (12, 12), then moved by a's (10, 20) to (22,
    // 32); a vector skips the move and is only doubled.
    EXPECT_EQ(b->LocalToAbsolute({ 1, 1 }), (TvxPoint { 22, 32 }));
    EXPECT_EQ(b->AbsoluteToLocal({ 22, 32 }), (TvxPoint { 1, 1 }));
    EXPECT_EQ(b->LocalToAbsoluteVector({ 1, 1 }), (TvxPoint { 2, 2 }));
    EXPECT_EQ(b->GetAbsoluteScale(), (TvxPoint { 2, 2 }));
    // b's 10 x 10 at (5, 5) covers 5..15 in a, 10..30 after scaling, and 20..40 by 30..50 on
    // screen.
    EXPECT_EQ(b->GetAbsoluteRect(), (TvxRect { 20, 30, 40, 50 }));

    // A quarter turn about the centre: the top-left corner goes to the top right on screen.
    a->Scale()->SetPoint({ 1, 1 });
    a->SetBounds(10, 20, 40, 40);
    a->SetRotateAngle(90);
    // a's centre is (30, 40). The corner lies (-20, -20) from it, and a quarter turn takes it to
    // (20, -20) from the centre, that is (50, 20).
    const TvxPoint p = a->LocalToAbsolute({ 0, 0 });
    EXPECT_NEAR(p.X, 50, 1e-4);
    EXPECT_NEAR(p.Y, 20, 1e-4);

    // A collapsed matrix has no inverse: mapping back gives the point unchanged.
    a->SetRotateAngle(0);
    a->Scale()->SetPoint({ 0, 0 });
    EXPECT_EQ(b->AbsoluteToLocal({ 7, 9 }), (TvxPoint { 7, 9 }));
}

TEST_F(SceneTree, DisabledSubtreesDimFromTheSecondLevelDown)
{
    auto* panel = Add(root, "panel", { 0, 0, 100, 100 });
    auto* button = Add(panel, "button", { 0, 0, 50, 20 });
    auto* part = Add(button, "part", { 0, 0, 50, 20 });
    // button gets 0.8, and part, though enabled itself, sits below it and gets 0.8 × 0.8 = 0.64.
    button->SetEnabled(false);
    EXPECT_FLOAT_EQ(button->AbsoluteOpacity(), 0.8f);
    EXPECT_FLOAT_EQ(part->AbsoluteOpacity(), 0.64f);
    button->SetEnabled(true);
    panel->SetEnabled(false);
    EXPECT_FLOAT_EQ(panel->AbsoluteOpacity(), 1.0f); // the root's children are never dimmed
    EXPECT_FLOAT_EQ(button->AbsoluteOpacity(), 0.8f);
    EXPECT_FALSE(part->GetAbsoluteEnabled());
    // With panel exempt, part's opacity is panel's 0.5 times 0.8 for button and 0.8 for itself,
    // which is 0.32.
    panel->SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(part->AbsoluteOpacity(), 0.5f * 0.8f * 0.8f);
}

TEST_F(SceneTree, UpdateRectCoversFocusChildrenAndClipping)
{
    auto* box = Add<TvxControl>(root, "box", { 10, 10, 20, 20 });
    box->SetCanFocused(true);
    EXPECT_EQ(box->GetUpdateRect(), (TvxRect { 10, 10, 30, 30 }));
    // Focus widens the 10..30 box by 5 on every side.
    box->SetFocus();
    EXPECT_EQ(scene.GetFocused(), box);
    EXPECT_EQ(box->GetUpdateRect(), (TvxRect { 5, 5, 35, 35 }));

    auto* outside = Add(box, "outside", { 15, 15, 20, 20 }); // reaches out of its parent
    // outside lies at 25..45 on screen, so box's rectangle grows to 5..45.
    EXPECT_EQ(box->GetUpdateRect(), (TvxRect { 5, 5, 45, 45 }));
    box->SetClipChildren(true);
    EXPECT_EQ(box->GetUpdateRect(), (TvxRect { 5, 5, 35, 35 }));
    // With clipping, outside's own rectangle is cut to box's 5..35, leaving 25..35.
    EXPECT_EQ(outside->GetUpdateRect(), (TvxRect { 25, 25, 35, 35 }));
}

TEST_F(SceneTree, RepaintRequestsFollowVisibilityAndUpdateCounter)
{
    auto* a = Add(root, "a", { 10, 10, 20, 20 });
    scene.updates.clear();
    a->Repaint();
    ASSERT_EQ(scene.updates.size(), 1u);
    EXPECT_EQ(scene.updates[0], (TvxRect { 10, 10, 30, 30 }));

    scene.updates.clear();
    root->BeginUpdate();
    a->SetOpacity(0.5f);
    a->Repaint();
    EXPECT_TRUE(scene.updates.empty());
    // While root is inside BeginUpdate, a's repaint sends nothing; after EndUpdate, a's own
    // counter reads zero.
    root->EndUpdate();
    EXPECT_EQ(a->UpdateCount(), 0);

    root->SetVisible(false);
    scene.updates.clear();
    a->Repaint();
    EXPECT_TRUE(scene.updates.empty()); // an invisible ancestor hides it
}

TEST_F(SceneTree, EdgesAreOutsideForHitTests)
{
    auto* a = Add(root, "a", { 10, 10, 20, 20 });
    struct Case {
        TvxPoint p;
        bool inside;
    } cases[] = { { { 10, 20 }, false }, { { 20, 10 }, false }, { { 10.01f, 20 }, true }, { { 29.99f, 29.99f }, true },
        { { 30, 20 }, false } };
    // Every edge counts as outside: x 10 and 30 and y 10 miss, while points just inside them hit.
    for (const Case& c : cases)
        EXPECT_EQ(a->PointInObject(c.p.X, c.p.Y), c.inside) << c.p.X << "," << c.p.Y;
}

TEST_F(SceneTree, ObjectAtPointFindsTheTopmostThatTakesTheMouse)
{
    auto* back = Add(root, "back", { 0, 0, 60, 60 });
    auto* front = Add(root, "front", { 20, 20, 60, 60 });
    auto* label = Add(front, "label", { 0, 0, 10, 10 });
    // label and root refuse the mouse. A point over label falls through to front, and points over
    // root alone give null.
    label->SetHitTest(false);
    root->SetHitTest(false);
    EXPECT_EQ(root->ObjectAtPoint({ 25, 25 }), front); // the label passes the mouse to its parent
    EXPECT_EQ(root->ObjectAtPoint({ 10, 10 }), back);
    EXPECT_EQ(root->ObjectAtPoint({ 90, 5 }), nullptr);
    front->SetVisible(false);
    EXPECT_EQ(root->ObjectAtPoint({ 25, 25 }), back);

    // A clipping parent hides its children outside itself; a disabled control takes nothing.
    auto* clip = Add(root, "clip", { 70, 70, 10, 10 });
    clip->SetClipChildren(true);
    clip->SetHitTest(false);
    Add(clip, "inner", { -20, -20, 40, 40 });
    // (65, 65) lies in inner, which reaches 50..90, but outside clip's 70..80, so nothing is
    // found.
    EXPECT_EQ(root->ObjectAtPoint({ 65, 65 }), nullptr);
    auto* button = Add<TvxControl>(root, "button", { 0, 80, 20, 20 });
    EXPECT_EQ(root->ObjectAtPoint({ 5, 85 }), button);
    button->SetEnabled(false);
    // A disabled control is skipped, and with root's hit test off the point gives null.
    EXPECT_EQ(root->ObjectAtPoint({ 5, 85 }), nullptr);
}

TEST_F(SceneTree, HidingTheFocusedObjectOrItsParentDropsTheFocus)
{
    auto* panel = Add(root, "panel", { 0, 0, 50, 50 });
    auto* edit = Add<TvxControl>(panel, "edit", { 0, 0, 20, 20 });
    edit->SetCanFocused(true);
    edit->SetFocus();
    EXPECT_TRUE(edit->IsFocused());
    // Hiding the focused object clears the scene's focus at once; the later blocks show the same
    // for hiding or disabling its parent.
    edit->SetVisible(false);
    EXPECT_EQ(scene.GetFocused(), nullptr);
    EXPECT_FALSE(edit->IsFocused());
    edit->SetVisible(true);
    EXPECT_EQ(scene.GetFocused(), nullptr); // showing it does not give the focus back

    edit->SetFocus();
    panel->SetVisible(false);
    EXPECT_EQ(scene.GetFocused(), nullptr);
    panel->SetVisible(true);
    edit->SetFocus();
    panel->SetEnabled(false);
    EXPECT_EQ(scene.GetFocused(), nullptr);
}

TEST_F(SceneTree, DestroyingAFocusedSubtreeLeavesNoPointerBehind)
{
    auto* panel = Add(root, "panel", { 0, 0, 50, 50 });
    auto* edit = Add<TvxControl>(panel, "edit", { 0, 0, 20, 20 });
    edit->SetCanFocused(true);
    edit->SetFocus();
    scene.SetCaptured(edit);
    // Deleting panel, with edit under it, clears the scene's focus and capture, and removes panel
    // from root's children and tab list.
    delete panel;
    EXPECT_EQ(scene.GetFocused(), nullptr);
    EXPECT_EQ(scene.GetCaptured(), nullptr);
    EXPECT_EQ(root->ChildrenCount(), 0);
    EXPECT_TRUE(root->TabList().empty());
}

} // namespace hx::test

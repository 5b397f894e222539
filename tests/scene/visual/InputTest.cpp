/*
 * Drives a control through mouse, wheel, key, focus, popup-menu, tab-order and caret calls, and
 * checks the events and state that follow. The Input fixture places a 40 x 20 button at (10, 20)
 * under a 100 x 100 root. Its mouse and click handlers append words to log, and Log joins them
 * with spaces and clears the list, so each check sees only the events since the previous one.
 * TTestMenu records the point passed to Popup instead of showing a menu.
 */
#include "TestScene.h"
#include "scene/ClassRegistry.h"
#include "scene/PropertyPath.h"
#include "scene/visual/TvxControl.h"
#include "scene/visual/TvxPopupMenu.h"
#include "widgets/shapes/TvxRectangle.h"

#include <gtest/gtest.h>

namespace hx::test {

namespace {

    class TTestMenu : public TvxPopupMenu {
    public:
        TTestMenu()
            : TvxPopupMenu(nullptr)
        {
        }
        // Keeps each screen point, converted to floats, for the checks.
        void Popup(int x, int y) override { at.push_back({ float(x), float(y) }); }
        std::vector<TvxPoint> at;
    };

    struct Input : ::testing::Test {
        TTestScene scene;
        TvxVisualObject* root = new TvxVisualObject(nullptr);
        TvxControl* button = new TvxControl(nullptr);
        std::vector<std::string> log;

        void SetUp() override
        {
            root->SetBounds(0, 0, 100, 100);
            scene.AddObject(root);
            button->SetBounds(10, 20, 40, 20);
            root->AddObject(button);
            button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, float, float) { log.push_back("down"); };
            button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, float, float) { log.push_back("up"); };
            button->OnClick = [this](TObject*) { log.push_back("click"); };
            button->OnDblClick = [this](TObject*) { log.push_back("dblclick"); };
        }

        std::string Log()
        {
            std::string s;
            for (const std::string& e : log)
                s += (s.empty() ? "" : " ") + e;
            log.clear();
            return s;
        }
    };

} // namespace

TEST_F(Input, ClickIsALeftPressAndReleaseInsideWithEdgesCounted)
{
    struct Case {
        TMouseButton button;
        TvxPoint release;
        const char* events;
    } cases[] = {
        { TMouseButton::mbLeft, { 5, 5 }, "down up click" },
        { TMouseButton::mbLeft, { 40, 20 }, "down up click" }, // exactly on the right and bottom edges
        { TMouseButton::mbLeft, { 40.5f, 5 }, "down up" },
        { TMouseButton::mbLeft, { -1, 5 }, "down up" },
        { TMouseButton::mbMiddle, { 5, 5 }, "down up" },
    };
    for (const Case& c : cases) {
        // Each case presses at (5, 5) in button coordinates and releases at the given point. A
        // click needs the left button and a release inside 0..40 by 0..20, edges included.
        button->MouseDown(c.button, 0, 5, 5);
        button->MouseUp(c.button, 0, c.release.X, c.release.Y);
        EXPECT_EQ(Log(), c.events) << c.release.X << "," << c.release.Y;
    }
}

TEST_F(Input, SecondPressOfADoubleClickFiresDblClickAndNoClick)
{
    button->MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
    button->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    // ssDouble on the second press makes it a double click: dblclick fires during the press, and
    // the release that follows gives no click.
    button->MouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, 5, 5);
    button->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_EQ(Log(), "down up click down dblclick up");
    button->MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5); // the next single click works again
    button->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_EQ(Log(), "down up click");
}

TEST_F(Input, RightPressOpensThePopupMenuAtThePointerAndDoesNotClick)
{
    TTestMenu menu;
    button->SetPopupMenu(&menu);
    button->MouseDown(TMouseButton::mbRight, 0, 5, 6);
    button->MouseUp(TMouseButton::mbRight, 0, 5, 6);
    EXPECT_EQ(Log(), "down up");
    ASSERT_EQ(menu.at.size(), 1u);
    EXPECT_EQ(menu.at[0], (TvxPoint { 1015, 526 })); // scene (15, 26) on a window at (1000, 500)
    // The menu is told which control opened it.
    EXPECT_EQ(menu.PopupComponent(), button);

    uint16_t key = VK_APPS_KEY;
    char16_t ch = 0;
    button->KeyDown(key, ch, 0); // the context-menu key opens it at the centre
    // The centre of the 40 x 20 button is (20, 10), which is (30, 30) in the scene and (1030, 530)
    // on screen.
    ASSERT_EQ(menu.at.size(), 2u);
    EXPECT_EQ(menu.at[1], (TvxPoint { 1030, 530 }));
}

TEST_F(Input, PopupMenuReferenceIsDroppedWhenTheMenuGoes)
{
    auto* menu = new TTestMenu();
    button->SetPopupMenu(menu);
    // Deleting the menu clears the control's reference to it.
    delete menu;
    EXPECT_EQ(button->PopupMenu(), nullptr);
    button->MouseDown(TMouseButton::mbRight, 0, 5, 5); // no menu, nothing to open
}

TEST_F(Input, CaptureWheelHoverAndAHandlerThatDestroysTheObject)
{
    button->SetAutoCapture(true);
    // With auto capture, a press takes the mouse capture and the release gives it back.
    button->MouseDown(TMouseButton::mbLeft, 0, 1, 1);
    EXPECT_EQ(scene.GetCaptured(), button);
    button->MouseUp(TMouseButton::mbLeft, 0, 1, 1);
    EXPECT_EQ(scene.GetCaptured(), nullptr);

    scene.mousePos = { 12, 34 };
    TvxPoint wheelPos;
    button->OnMouseWheel = [&](TObject*, TShiftState, int delta, TvxPoint p, bool& handled) {
        wheelPos = p;
        handled = delta > 0;
    };
    bool handled = false;
    // The handler gets the scene's mouse position (12, 34) as set, and marks the wheel handled
    // only for a positive delta such as 120.
    button->MouseWheel(0, 120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(wheelPos, (TvxPoint { 12, 34 }));

    button->MouseEnter();
    EXPECT_TRUE(button->IsMouseOver());
    button->MouseLeave();
    EXPECT_FALSE(button->IsMouseOver());

    // The click handler deletes the button itself; afterwards root has no children left.
    button->OnClick = [this](TObject*) { delete button; };
    button->MouseDown(TMouseButton::mbLeft, 0, 1, 1);
    button->MouseUp(TMouseButton::mbLeft, 0, 1, 1); // must not touch the freed object
    EXPECT_EQ(root->ChildrenCount(), 0);
}

TEST_F(Input, PressFocusesAFocusableObjectUnlessRefused)
{
    button->SetCanFocused(true);
    bool allow = false;
    button->OnCanFocused = [&](TObject*, bool& can) { can = allow; };
    // OnCanFocused sets can to false, so the press leaves the focus unset even though the button
    // can be focused.
    button->MouseDown(TMouseButton::mbLeft, 0, 1, 1);
    EXPECT_EQ(scene.GetFocused(), nullptr);
    allow = true;
    std::vector<std::string> focus;
    button->OnEnterFocus = [&](TObject*) { focus.push_back("enter"); };
    button->OnKillFocus = [&](TObject*) { focus.push_back("kill"); };
    button->MouseDown(TMouseButton::mbLeft, 0, 1, 1);
    EXPECT_EQ(scene.GetFocused(), button);
    EXPECT_TRUE(button->IsFocused());
    scene.updates.clear();
    scene.SetFocused(nullptr);
    EXPECT_FALSE(button->IsFocused());
    // Taking and then losing the focus fires OnEnterFocus, then OnKillFocus, once each.
    EXPECT_EQ(focus, (std::vector<std::string> { "enter", "kill" }));
    // The repaint covers the button's 10..50 by 20..40, widened by 5 on every side.
    ASSERT_FALSE(scene.updates.empty());
    EXPECT_EQ(scene.updates[0], (TvxRect { 5, 15, 55, 45 })); // repainted with the focus margin
}

TEST_F(Input, DialogKeyStopsOnceAChildTookTheKey)
{
    // Counts the DialogKey calls it gets and, when takes is set, clears the key to mark it
    // handled.
    struct TKeyTaker : TvxVisualObject {
        using TvxVisualObject::TvxVisualObject;
        void DialogKey(uint16_t& key, TShiftState) override
        {
            ++seen;
            if (takes)
                key = 0;
        }
        int seen = 0;
        bool takes = false;
    };
    auto* a = new TKeyTaker(nullptr);
    auto* hidden = new TKeyTaker(nullptr);
    auto* b = new TKeyTaker(nullptr);
    auto* c = new TKeyTaker(nullptr);
    for (auto* o : { a, hidden, b, c })
        root->AddObject(o);
    hidden->SetVisible(false);
    b->takes = true;
    uint16_t key = 13;
    root->DialogKey(key, 0);
    EXPECT_EQ(key, 0);
    // Each object's count sits in its own decimal digit. 101 means a and b saw the key once,
    // hidden was skipped, and c was never reached after b cleared the key.
    EXPECT_EQ(a->seen + hidden->seen * 10 + b->seen * 100 + c->seen * 1000, 101);
}

TEST_F(Input, TabOrderMovesAndWaitsForLoading)
{
    auto* second = new TvxControl(nullptr);
    auto* third = new TvxControl(nullptr);
    root->AddObject(second);
    root->AddObject(third);
    EXPECT_EQ(button->TabOrder(), 0);
    // 99 is past the end of three controls, so the button moves to the last place, 2, and second
    // moves up to 0.
    button->SetTabOrder(99);
    EXPECT_EQ(button->TabOrder(), 2);
    EXPECT_EQ(second->TabOrder(), 0);
    // Deleting second closes the gap, so third moves from 1 to 0.
    delete second;
    EXPECT_EQ(third->TabOrder(), 0);

    // Loading: stored values wait for the parent's Loaded; a later child wins a shared place.
    TvxVisualObject panel(nullptr);
    std::vector<TvxControl*> c;
    panel.SetLoadingState(true);
    for (int i = 0; i < 4; ++i) {
        c.push_back(new TvxControl(nullptr));
        c.back()->SetLoadingState(true);
        panel.AddObject(c.back());
    }
    c[0]->SetTabOrder(2);
    c[2]->SetTabOrder(0);
    c[3]->SetTabOrder(7);
    // While loading, the stored tab orders are held back and the list keeps its insertion order.
    EXPECT_EQ(panel.TabList()[0], c[0]);
    for (TvxControl* x : c)
        x->SetLoadingState(false);
    panel.SetLoadingState(false);
    panel.Loaded();
    // After Loaded, c[2] asked for 0 and c[0] for 2, while c[3] asked for 7, past the end, so it
    // goes last. c[1], which asked for nothing, ends in the place left free.
    EXPECT_EQ(panel.TabList(), (std::vector<TvxVisualObject*> { c[2], c[1], c[0], c[3] }));
}

TEST_F(Input, CaretIsARectangleMadeByClassName)
{
    RegisterShapeClasses();
    button->SetCaretPosition({ 2.5f, 3.5f });
    TvxVisualObject* caret = button->Caret();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->ClassName(), "TvxRectangle");
    EXPECT_EQ(caret->Position()->Point(), (TvxPoint { 2, 4 })); // whole units, halves to even
    // The caret is 3 wide and, here, as tall as the 20-high button. It starts hidden, ignores the
    // mouse, is locked, and has Stored off.
    EXPECT_EQ(caret->Width(), 3);
    EXPECT_EQ(caret->Height(), 20);
    EXPECT_FALSE(caret->Visible());
    EXPECT_FALSE(caret->HitTest());
    EXPECT_TRUE(caret->Locked());
    EXPECT_FALSE(caret->Stored());
    // Colours read back through property paths as text: a hash sign followed by the eight hex
    // digits of the colour value.
    EXPECT_EQ(GetPropertyValue(*caret, "Fill.Color"), TValue(std::string("#FF0000FF")));
    EXPECT_EQ(GetPropertyValue(*caret, "Stroke.Style"), TValue(int64_t(vgBrushNone)));
    button->ShowCaret();
    EXPECT_TRUE(caret->Visible());
    button->SetCaretColor(0xFF00FF00);
    EXPECT_EQ(GetPropertyValue(*caret, "Fill.Color"), TValue(std::string("#FF00FF00")));
    button->HideCaret();
    EXPECT_FALSE(caret->Visible());
    EXPECT_EQ(root->ObjectAtPoint({ 12, 22 }), button); // the caret never takes the mouse
}

TEST_F(Input, ActiveControlTakesTheFocusWhenLoaded)
{
    button->SetCanFocused(true);
    // scene.activeControl names the control to focus, and Loaded on that control hands it the
    // focus.
    scene.activeControl = button;
    button->Loaded();
    EXPECT_EQ(scene.GetFocused(), button);
}

} // namespace hx::test

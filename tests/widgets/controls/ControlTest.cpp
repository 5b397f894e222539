// What the buttons and toggles do with pointer and key input: the click rule with drags out and
// back, double clicks, buttons that stay pressed, dialog keys, check boxes, radio groups across
// a whole scene, the bitmap button's picture choice and placement, and the hover colour of a
// styled button on the manual animation clock.
#include "scene/canvas/TvxBitmap.h"
#include "tests/widgets/controls/StyleWorld.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/controls/TvxButton.h"
#include "widgets/controls/TvxCheckBox.h"
#include "widgets/controls/TvxLabel.h"
#include "widgets/effects/TvxEffect.h"
#include "widgets/shapes/TvxShape.h"
#include "widgets/shapes/TvxText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hx::test {

namespace {

    struct Controls : ::testing::Test {
        TStyleWorld world;
        TStyleScene scene { 300, 200 };
        TvxVisualObject* root = new TvxVisualObject(nullptr);
        std::vector<std::string> log;

        Controls()
        {
            root->SetBounds(0, 0, 300, 200);
            scene.AddObject(root);
        }
        template <class T> T* Add(TvxVisualObject* parent = nullptr)
        {
            auto* c = new T(nullptr);
            (parent ? parent : root)->AddObject(c);
            return c;
        }
        void Press(TvxVisualObject* c, float x, float y, TShiftState extra = 0)
        {
            c->MouseDown(TMouseButton::mbLeft, TShiftState(ssLeft | extra), x, y);
        }
        void Release(TvxVisualObject* c, float x, float y) { c->MouseUp(TMouseButton::mbLeft, 0, x, y); }
        void Drag(TvxVisualObject* c, float x, float y) { c->MouseMove(ssLeft, x, y, 0, 0); }
        void Key(TvxVisualObject* c, uint16_t key)
        {
            char16_t ch = 0;
            c->KeyDown(key, ch, 0);
        }
    };

    // Records each "IsPressed" announcement with the state it announced.
    class TWatchedButton : public TvxButton {
    public:
        using TvxButton::TvxButton;
        std::vector<bool> announced;

    protected:
        void AnnouncePressed() override
        {
            announced.push_back(IsPressed());
            TvxButton::AnnouncePressed();
        }
    };

} // namespace

TEST_F(Controls, ButtonClickRule)
{
    auto* b = Add<TWatchedButton>();
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    scene.Render(); // applying the style announces the present state once
    EXPECT_EQ(b->announced, (std::vector<bool> { false }));
    b->announced.clear();

    // Dragged out and released outside: no click; the state followed the pointer.
    Press(b, 10, 10);
    EXPECT_TRUE(b->IsPressed());
    Drag(b, 90, 10);
    EXPECT_FALSE(b->IsPressed());
    Release(b, 90, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->announced, (std::vector<bool> { true, false, false }));

    // Out and back in, released inside: one click.
    Press(b, 10, 10);
    Drag(b, -5, 10);
    Drag(b, 20, 10);
    Release(b, 20, 10);
    EXPECT_EQ(clicks, 1);

    // The right and bottom edges count as inside.
    Press(b, 10, 10);
    Release(b, 80, 22);
    EXPECT_EQ(clicks, 2);

    // A double click clicks twice: the first release, then the double click itself.
    clicks = 0;
    Press(b, 10, 10);
    Release(b, 10, 10);
    Press(b, 10, 10, ssDouble);
    Release(b, 10, 10);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, ButtonsThatStayPressedAndCodeThatPresses)
{
    auto* b = Add<TvxButton>();
    b->SetIsPressed(true); // ignored: the button does not stay pressed
    EXPECT_FALSE(b->IsPressed());
    b->SetStaysPressed(true);
    b->SetIsPressed(true);
    EXPECT_TRUE(b->IsPressed());
    Press(b, 5, 5);
    Release(b, 5, 5);
    EXPECT_FALSE(b->IsPressed());
    Press(b, 5, 5);
    Drag(b, 200, 5); // a toggled button does not follow the pointer
    Release(b, 200, 5);
    EXPECT_TRUE(b->IsPressed());
}

TEST_F(Controls, RepeatClickWaitsThenRepeatsWhileHeld)
{
    auto* b = Add<TvxButton>();
    b->SetRepeatClick(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Press(b, 5, 5);
    world.Advance(500); // the first firing only switches to the fast pace
    EXPECT_EQ(clicks, 0);
    world.Advance(300);
    EXPECT_EQ(clicks, 3);
    Release(b, 5, 5); // the release clicks once more, then nothing repeats
    world.Advance(300);
    EXPECT_EQ(clicks, 4);
}

TEST_F(Controls, AFocusedControlShowsFocusInItsNewLook)
{
    auto* b = Add<TvxButton>();
    b->SetFocus();
    ASSERT_TRUE(b->IsFocused());
    auto glowOf = [&] {
        for (TvxObject* o : b->StyleObject()->Children())
            if (auto* e = dynamic_cast<TvxEffect*>(o))
                return e;
        return static_cast<TvxEffect*>(nullptr);
    };
    ASSERT_NE(glowOf(), nullptr);
    EXPECT_TRUE(glowOf()->Enabled());
    b->UpdateStyle(); // a fresh copy, its glow stored off
    ASSERT_NE(glowOf(), nullptr);
    EXPECT_TRUE(glowOf()->Enabled());
}

TEST_F(Controls, KeysAndDialogKeysClick)
{
    auto* ok = Add<TvxButton>();
    auto* cancel = Add<TvxButton>();
    ok->SetDefault(true);
    cancel->SetCancel(true);
    std::string clicked;
    ok->OnClick = [&](TObject*) { clicked += "ok "; };
    cancel->OnClick = [&](TObject*) { clicked += "cancel "; };
    int modal = 0;
    ok->SetModalResult(1);
    ok->OnModalResult = [&](TvxCustomButton&, int r) { modal = r; };

    Key(ok, VK_SPACE_KEY);
    Key(ok, VK_RETURN_KEY);
    EXPECT_EQ(clicked, "ok ok ");
    EXPECT_EQ(modal, 1);

    clicked.clear();
    for (uint16_t key : { VK_RETURN_KEY, VK_ESCAPE_KEY, uint16_t(65) }) {
        uint16_t k = key;
        root->DialogKey(k, 0);
        EXPECT_EQ(k, key == 65 ? 65 : 0);
    }
    EXPECT_EQ(clicked, "ok cancel ");
}

TEST_F(Controls, CheckBoxToggles)
{
    auto* c = Add<TvxCheckBox>();
    std::string events;
    c->OnClick = [&](TObject*) { events += c->IsChecked() ? "click(checked) " : "click(unchecked) "; };
    c->OnChange = [&](TObject*) { events += "change "; };

    Press(c, 5, 5);
    EXPECT_TRUE(c->IsPressed());
    Release(c, 5, 5);
    EXPECT_TRUE(c->IsChecked());
    EXPECT_FALSE(c->IsPressed());
    EXPECT_EQ(events, "click(unchecked) change "); // OnClick before the change

    // Released outside: nothing changes.
    Press(c, 5, 5);
    Drag(c, 500, 5);
    EXPECT_FALSE(c->IsPressed());
    Release(c, 500, 5);
    EXPECT_TRUE(c->IsChecked());

    // A double click toggles twice; Space and Enter toggle.
    Press(c, 5, 5);
    Release(c, 5, 5);
    Press(c, 5, 5, ssDouble);
    Release(c, 5, 5);
    EXPECT_TRUE(c->IsChecked());
    Key(c, VK_SPACE_KEY);
    EXPECT_FALSE(c->IsChecked());
    Key(c, VK_RETURN_KEY);
    EXPECT_TRUE(c->IsChecked());
    c->SetData(TValue(std::string("yes"))); // not a Boolean: unchecks
    EXPECT_FALSE(c->IsChecked());
}

TEST_F(Controls, RadioGroupsSpanTheWholeScene)
{
    // Two group boxes; "C" buttons in both exclude each other; the empty name is one group.
    auto* left = Add<TvxGroupBox>();
    auto* right = Add<TvxGroupBox>();
    auto* c1 = Add<TvxRadioButton>(left);
    auto* c2 = Add<TvxRadioButton>(right);
    c1->SetGroupName("C");
    c2->SetGroupName("C");
    auto* addTime = Add<TvxRadioButton>(left);
    auto* lastTime = Add<TvxRadioButton>(right);
    std::string events;
    for (auto entry : { std::pair { c1, "c1" }, { c2, "c2" }, { addTime, "add" }, { lastTime, "last" } }) {
        auto* rb = entry.first;
        const char* name = entry.second;
        rb->OnChange = [&events, rb, name](TObject*) { events += std::string(name) + (rb->IsChecked() ? "+ " : "- "); };
    }

    c1->SetIsChecked(true);
    lastTime->SetIsChecked(true);
    EXPECT_EQ(events, "c1+ last+ ");

    // Checking from code unchecks the members first, then announces itself.
    events.clear();
    c2->SetIsChecked(true);
    EXPECT_EQ(events, "c1- c2+ ");
    addTime->SetIsChecked(true);
    EXPECT_FALSE(lastTime->IsChecked());
    EXPECT_TRUE(c2->IsChecked()); // another group is untouched

    // A checked button cannot be unchecked by clicking it or by code while no other member is.
    events.clear();
    Press(c2, 5, 5);
    Release(c2, 5, 5);
    c2->SetIsChecked(false);
    EXPECT_TRUE(c2->IsChecked());
    EXPECT_EQ(events, "");

    // Alone, without a scene: checking works, unchecking never does.
    TvxRadioButton alone(nullptr);
    alone.SetIsChecked(true);
    alone.SetIsChecked(false);
    EXPECT_TRUE(alone.IsChecked());
}

TEST_F(Controls, BitmapButtonPicksAndPlacesItsPicture)
{
    auto* b = Add<TvxBitmapStateButton>();
    b->SetBounds(0, 0, 29, 29);
    struct Case {
        int w, h;
        TvxRect want;
    };
    // Larger pictures are scaled down by the larger ratio and centred; smaller ones keep their size.
    for (const Case& c : { Case { 36, 38, { 1, 0, 28, 29 } }, Case { 21, 21, { 4, 4, 25, 25 } } }) {
        TvxBitmap picture(c.w, c.h);
        const TvxRect r = b->PictureRect(picture);
        EXPECT_EQ(r.Left, c.want.Left);
        EXPECT_EQ(r.Top, c.want.Top);
        EXPECT_EQ(r.Right, c.want.Right);
        EXPECT_EQ(r.Bottom, c.want.Bottom);
    }

    b->Bitmap()->SetSize(3, 3);
    b->BitmapHot()->SetSize(4, 4);
    b->BitmapDown()->SetSize(5, 5);
    EXPECT_EQ(&b->CurrentBitmap(), b->Bitmap());
    b->MouseEnter();
    EXPECT_EQ(&b->CurrentBitmap(), b->BitmapHot());
    Press(b, 5, 5);
    EXPECT_EQ(&b->CurrentBitmap(), b->BitmapDown());
    Release(b, 5, 5);

    // The published property ignores what it is given.
    TvxBitmap other(9, 9);
    const TPropInfo* prop = b->ClassType().FindProperty("Bitmap");
    ASSERT_NE(prop, nullptr);
    prop->set(*b, TValue(static_cast<TPersistent*>(&other)));
    EXPECT_EQ(b->Bitmap()->Width(), 3);

    // No entry anywhere: the button has no style and draws itself.
    scene.Render();
    EXPECT_EQ(b->StyleObject(), nullptr);
}

TEST_F(Controls, HoverColourAnimatesOnTheManualClock)
{
    auto* b = Add<TvxButton>();
    scene.Render();
    auto* face = dynamic_cast<TvxShape*>(b->FindByResourceName("background"));
    ASSERT_NE(face, nullptr);
    const TvxColor rest = face->Fill()->Color();
    b->MouseEnter();
    world.Advance(99); // three ticks of 0.2 s
    const TvxColor mid = face->Fill()->Color();
    world.Advance(200);
    const TvxColor hover = face->Fill()->Color();
    EXPECT_NE(mid, rest);
    EXPECT_NE(mid, hover);
    EXPECT_EQ(hover, 0xFFCFE3F5u); // the default style's hover face
    // Leaving before the end runs back from where the colour is.
    b->MouseLeave();
    world.Advance(33);
    const TvxColor back = face->Fill()->Color();
    EXPECT_NE(back, hover);
    world.Advance(300);
    EXPECT_EQ(face->Fill()->Color(), rest);
    // Pressed inside: the pressed face.
    b->MouseEnter();
    Press(b, 5, 5);
    world.Advance(300);
    EXPECT_EQ(face->Fill()->Color(), 0xFFA9CBEAu);
}

TEST_F(Controls, TextReachesTheStyleBeforeAndAfterItIsApplied)
{
    auto* label = Add<TvxLabel>();
    label->SetText(u"字体：");
    label->SetTextAlign(TvxTextAlign::vgTextAlignFar);
    scene.Render();
    auto* text = dynamic_cast<TvxText*>(label->FindByResourceName("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), u"字体：");
    EXPECT_EQ(text->HorzTextAlign(), TvxTextAlign::vgTextAlignFar);
    EXPECT_TRUE(text->WordWrap());
    label->SetText(u"星座：");
    EXPECT_EQ(text->Text(), u"星座：");
    // The colour comes from the entry's "foreground".
    EXPECT_EQ(text->Fill()->Color(), 0xFF34465Au);

    label->SetAutoSize(true);
    EXPECT_FALSE(label->WordWrap());
    EXPECT_GT(label->Width(), 10.f);
    EXPECT_LT(label->Width(), 120.f);
}

} // namespace hx::test

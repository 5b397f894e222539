// Style lookup and application: where a control's entry comes from (the window's library, the
// default style, the parent class's entry in the default style only, the window's own objects),
// private copies per control, part searches that stop at nested controls, restyling when the
// library or the scene's Style changes, and the built-in libraries themselves.
#include "scene/ClassBuilder.h"
#include "scene/ClassSelfCheck.h"
#include "scene/ObjectReader.h"
#include "scene/ObjectText.h"
#include "scene/ObjectWriter.h"
#include "scene/canvas/TvxResourceObjects.h"
#include "tests/widgets/controls/StyleWorld.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/controls/TvxButton.h"
#include "widgets/controls/TvxCheckBox.h"
#include "widgets/controls/TvxLabel.h"
#include "widgets/shapes/TvxRectangle.h"
#include "widgets/shapes/TvxText.h"
#include "widgets/styles/DefaultStyle.h"
#include "widgets/styles/StyleData.h"
#include "widgets/styles/TvxResources.h"
#include "widgets/styles/TvxStyleLookup.h"

#include <gtest/gtest.h>

namespace hx::test {

// A button kind with no entry of its own anywhere: it can only get its parent's.
class TvxFancyButton : public TvxButton {
    HX_CLASS(TvxFancyButton)
    explicit TvxFancyButton(TComponent* owner)
        : TvxButton(owner)
    {
    }
};
HX_REGISTER_CLASS(TvxFancyButton, TvxButton) { }

namespace {

    // A window library whose entries are told apart from the default style's by a part named
    // "from-window".
    constexpr char WindowLibrary[] = R"(object TvxBackground
  object TvxLayout
    ResourceName = 'buttonstyle'
    object TvxRectangle
      ResourceName = 'from-window'
      HitTest = False
    end
    object TvxText
      ResourceName = 'text'
      HitTest = False
    end
  end
  object TvxLayout
    ResourceName = 'labelstyle'
    object TvxText
      ResourceName = 'text'
      HitTest = False
    end
  end
end
)";

    struct StyleLookup : ::testing::Test {
        TStyleWorld world;
        TStyleScene scene { 200, 100 };
        TvxResources library { nullptr };
        TvxVisualObject* root = new TvxVisualObject(nullptr);

        StyleLookup()
        {
            root->SetBounds(0, 0, 200, 100);
            scene.AddObject(root);
            library.SetResource(WindowLibrary);
        }
        ~StyleLookup() override { scene.SetStyle(nullptr); }

        template <class T> T* Add(float x = 0, float y = 0)
        {
            auto* c = new T(nullptr);
            c->SetPosition({ x, y });
            root->AddObject(c);
            return c;
        }
        static bool FromWindow(TvxControl* c) { return c->FindByResourceName("from-window") != nullptr; }
    };

} // namespace

TEST_F(StyleLookup, EntriesComeFromTheWindowLibraryThenTheDefaultStyle)
{
    ASSERT_NE(library.Root(), nullptr);
    scene.SetStyle(&library);
    auto* inWindow = Add<TvxButton>();
    inWindow->ApplyStyleLookup();
    EXPECT_TRUE(FromWindow(inWindow));

    // A class the window's library lacks gets the default style's entry.
    auto* check = Add<TvxCheckBox>();
    check->ApplyStyleLookup();
    ASSERT_NE(check->StyleObject(), nullptr);
    EXPECT_NE(check->FindByResourceName("checkmark"), nullptr);

    // A named resource absent from the window's library is found in the default style.
    auto* spin = Add<TvxCircleButton>();
    spin->SetResource("transparentcirclebuttonstyle");
    ASSERT_NE(spin->StyleObject(), nullptr);
    EXPECT_NE(spin->FindByResourceName("background"), nullptr);

    // The same button in a scene without a library looks like the default style's.
    scene.SetStyle(nullptr);
    EXPECT_FALSE(FromWindow(inWindow));
    EXPECT_NE(inWindow->FindByResourceName("background"), nullptr);
}

TEST_F(StyleLookup, AParentClassEntryComesFromTheDefaultStyleOnly)
{
    scene.SetStyle(&library);
    auto* fancy = Add<TvxFancyButton>();
    fancy->ApplyStyleLookup();
    // The window's "buttonstyle" is not taken for a TvxFancyButton; the default style's is.
    ASSERT_NE(fancy->StyleObject(), nullptr);
    EXPECT_FALSE(FromWindow(fancy));
    EXPECT_NE(fancy->FindByResourceName("background"), nullptr);
    EXPECT_EQ(TvxStyleLookup::EntryNameOf("TvxFancyButton"), "FancyButtonstyle");
}

TEST_F(StyleLookup, ResourceNamesAndTheWindowsOwnObjects)
{
    auto* button = Add<TvxButton>();
    button->ApplyStyleLookup();
    TvxObject* first = button->StyleObject();
    ASSERT_NE(first, nullptr);

    // An unknown name keeps the look there is (the class's entry again).
    button->SetResource("nosuchstyle");
    EXPECT_NE(button->FindByResourceName("background"), nullptr);

    // A stored object of the window, found by its ResourceName, is copied as the look.
    auto* face = Add<TvxRectangle>(150, 0);
    face->SetResourceName("ownface");
    face->Fill()->SetColor(0xFF123456);
    button->SetResource("ownface");
    auto* copy = dynamic_cast<TvxRectangle*>(button->StyleObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, face);
    EXPECT_EQ(copy->Fill()->Color(), 0xFF123456u);
    EXPECT_EQ(copy->ResourceName(), "");

    // A control named like its own resource does not look itself up.
    auto* self = Add<TvxButton>();
    self->SetResourceName("selfstyle");
    self->SetResource("selfstyle");
    EXPECT_EQ(self->StyleObject(), nullptr);
}

TEST_F(StyleLookup, TheAppliedCopyIsTheFirstChildLockedAndNeverStored)
{
    auto* button = Add<TvxButton>();
    auto* child = Add<TvxRectangle>();
    button->AddObject(child);
    int applied = 0;
    button->OnApplyResource = [&](TObject*) { ++applied; };
    scene.Render(); // the look arrives before the first paint
    auto* style = static_cast<TvxVisualObject*>(button->StyleObject());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(button->Child(0), style);
    EXPECT_EQ(style->Align(), TvxAlign::vaContents);
    EXPECT_FALSE(style->Stored());
    auto* background = static_cast<TvxVisualObject*>(button->FindByResourceName("background"));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->Locked());
    EXPECT_FALSE(background->Stored());
    // The window's stored form holds the child, not the style.
    EXPECT_EQ(button->SaveToText().find("TvxLayout"), std::string::npos);
}

TEST_F(StyleLookup, TwoControlsGetIndependentCopies)
{
    auto* a = Add<TvxButton>(0, 0);
    auto* b = Add<TvxButton>(0, 30);
    scene.Render();
    auto* faceA = dynamic_cast<TvxShape*>(a->FindByResourceName("background"));
    auto* faceB = dynamic_cast<TvxShape*>(b->FindByResourceName("background"));
    ASSERT_TRUE(faceA && faceB);
    EXPECT_NE(faceA, faceB);
    const TvxColor rest = faceB->Fill()->Color();
    a->MouseEnter();
    world.Advance(300);
    EXPECT_NE(faceA->Fill()->Color(), rest);
    EXPECT_EQ(faceB->Fill()->Color(), rest);
}

TEST_F(StyleLookup, PartSearchesStopAtNestedControls)
{
    auto* check = Add<TvxCheckBox>();
    auto* inner = new TvxButton(nullptr);
    check->AddObject(inner);
    scene.Render();
    ASSERT_NE(inner->StyleObject(), nullptr);
    TvxObject* own = check->FindByResourceName("text");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, inner->FindByResourceName("text"));
    EXPECT_EQ(own->Parent(), check->StyleObject());

    // Without a look of its own, a control finds nothing inside the nested one.
    auto* bare = Add<TvxTextControl>();
    bare->SetResource("nosuchstyle");
    auto* nested = new TvxButton(nullptr);
    bare->AddObject(nested);
    nested->ApplyStyleLookup();
    ASSERT_NE(nested->FindByResourceName("text"), nullptr);
    EXPECT_EQ(bare->FindByResourceName("text"), nullptr);
}

TEST_F(StyleLookup, ReplacingTheLibraryOrTheScenesStyleRestylesEveryControl)
{
    auto* button = Add<TvxButton>();
    auto* label = Add<TvxLabel>(0, 40);
    label->SetText(u"字体：");
    scene.Render();
    EXPECT_FALSE(FromWindow(button));

    scene.SetStyle(&library);
    EXPECT_TRUE(FromWindow(button));
    // Values set before the new look reach its parts.
    auto* text = dynamic_cast<TvxText*>(label->FindByResourceName("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), u"字体：");

    const int before = scene.restyled;
    library.SetResource("");
    EXPECT_EQ(library.Root(), nullptr);
    EXPECT_EQ(scene.restyled, before + 1);
    EXPECT_FALSE(FromWindow(button));
}

TEST_F(StyleLookup, AScenesLibraryGoingAwayLeavesTheDefaultStyle)
{
    auto* library2 = new TvxResources(nullptr);
    library2->SetResource(WindowLibrary);
    scene.SetStyle(library2);
    auto* button = Add<TvxButton>();
    button->ApplyStyleLookup();
    EXPECT_TRUE(FromWindow(button));
    delete library2;
    EXPECT_EQ(scene.GetStyle(), nullptr);
    EXPECT_FALSE(FromWindow(button));
}

TEST_F(StyleLookup, ResourcesBinRoundTripsAndBadDataGivesNoLibrary)
{
    const std::vector<uint8_t> bin = library.SaveToBinary();
    ASSERT_FALSE(bin.empty());
    TvxResources copy(nullptr);
    copy.LoadFromBinary(bin);
    ASSERT_NE(copy.Root(), nullptr);
    EXPECT_NE(copy.Root()->FindByResourceName("buttonstyle"), nullptr);
    EXPECT_NE(copy.Root()->FindByResourceName("labelstyle"), nullptr);

    // Through the component's stored form, as a window layout holds it.
    std::string text;
    ASSERT_TRUE(ObjectBinaryToText(WriteComponentToBinary(library), text));
    EXPECT_NE(text.find("ResourcesBin"), std::string::npos);
    TvxResources stored(nullptr);
    std::vector<uint8_t> form;
    ASSERT_TRUE(ObjectTextToBinary(text, form));
    ReadComponentFromBinary(form, stored, {});
    ASSERT_NE(stored.Root(), nullptr);
    EXPECT_NE(stored.Root()->FindByResourceName("labelstyle"), nullptr);

    const std::vector<uint8_t> junk { 'T', 'P', 'F', '0', 0xFF, 0x01 };
    copy.LoadFromBinary(junk);
    EXPECT_EQ(copy.Root(), nullptr);
}

TEST(BuiltInStyles, TheDefaultStyleHoldsEveryEntryTheWindowsUse)
{
    TStyleWorld world;
    FreeDefaultStyle();
    EXPECT_EQ(LoadedDefaultStyle(), nullptr);
    TvxObject* root = DefaultStyle();
    ASSERT_NE(root, nullptr);
    struct Entry {
        const char* name;
        std::vector<const char*> parts;
    };
    const Entry entries[] = {
        { "backgroundstyle", {} },
        { "buttonstyle", { "background", "text", "foreground" } },
        { "labelstyle", { "text", "foreground" } },
        { "checkboxstyle", { "background", "checkmark", "text", "foreground" } },
        { "radiobuttonstyle", { "background", "checkmark", "text", "foreground" } },
        { "groupboxstyle", { "background", "text", "foreground" } },
        { "textboxstyle", { "content", "foreground", "selection" } },
        { "numberboxstyle", { "content", "foreground", "selection" } },
        { "spinboxstyle", { "content", "foreground", "selection", "minusbutton", "plusbutton" } },
        { "transparentcirclebuttonstyle", { "background", "text" } },
        { "combotextboxstyle", { "content" } },
        { "combolistboxstyle", { "content", "selection" } },
        { "listboxitemstyle", { "text", "check" } },
        { "scrollbarstyle", { "background" } },
        { "comboboxstyle", { "content" } },
        { "combopopupstyle", {} },
        { "trackbarstyle", { "background" } },
        { "thumbbarstyle", { "background" } },
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        TvxObject* entry = root->FindByResourceName(e.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->IsVisual());
        for (const char* p : e.parts)
            EXPECT_NE(entry->FindByResourceName(p), nullptr) << p;
    }
    // No entry for the bitmap button or its parent class: it draws itself.
    EXPECT_EQ(root->FindByResourceName("bitmapstatebuttonstyle"), nullptr);
    EXPECT_EQ(root->FindByResourceName("custombuttonstyle"), nullptr);

    // The windows' library has the same entries but leaves the round transparent buttons to
    // the default style.
    TvxResources windows(nullptr);
    windows.LoadFromBinary(HoraluxStyleData());
    ASSERT_NE(windows.Root(), nullptr);
    EXPECT_NE(windows.Root()->FindByResourceName("spinboxstyle"), nullptr);
    EXPECT_EQ(windows.Root()->FindByResourceName("transparentcirclebuttonstyle"), nullptr);
}

} // namespace hx::test

namespace hx::test {

TEST(StyleClasses, TablesPassTheSelfCheck)
{
    TStyleWorld world;
    for (const TClassInfo* cls : { &TvxResources::StaticClass(), &TvxTextControl::StaticClass(),
             &TvxCustomButton::StaticClass(), &TvxButton::StaticClass(), &TvxCircleButton::StaticClass(),
             &TvxBitmapStateButton::StaticClass(), &TvxCheckBox::StaticClass(), &TvxRadioButton::StaticClass(),
             &TvxLabel::StaticClass(), &TvxGroupBox::StaticClass() }) {
        SCOPED_TRACE(cls->Name());
        EXPECT_EQ(FindClass(cls->Name()), cls);
        for (const std::string& problem : CheckClassTable(*cls)) {
            // By design: only a button that stays pressed takes IsPressed from outside.
            if (problem.find("IsPressed set to true reads back false") == std::string::npos)
                ADD_FAILURE() << problem;
        }
    }
}

} // namespace hx::test

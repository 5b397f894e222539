#include "ShapeFixture.h"
#include "widgets/shapes/TvxText.h"

namespace hx::test {

namespace {

    struct TextPainting : ShapeScene {
        TvxText* Text(float x, float y, float w, float h, const std::u16string& text)
        {
            auto* t = Add<TvxText>(x, y, w, h);
            t->SetText(text);
            t->Font()->SetFamily("DejaVu Sans");
            t->Font()->SetSize(16);
            return t;
        }
    };

    float CentreX(const TvxRect& r) { return (r.Left + r.Right) / 2; }
    float CentreY(const TvxRect& r) { return (r.Top + r.Bottom) / 2; }

} // namespace

// A text made in code is black, centred and wrapped, and has no outline around its area.
TEST_F(TextPainting, DefaultTextIsBlackCentredWrappedWithoutOutline)
{
    auto* t = Add<TvxText>(0, 0, 200, 100);
    scene.Render();
    EXPECT_EQ(Ink({ 0, 0, 300, 300 }, 0), TvxRect {}); // no text, nothing at all

    t->SetText(u"HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH");
    scene.Render();
    const TvxRect ink = Ink({ 0, 0, 300, 300 });
    EXPECT_NEAR(CentreX(ink), 100, 3);
    EXPECT_NEAR(CentreY(ink), 50, 3);
    EXPECT_GT(ink.Height(), 15); // wrapped onto more than one line
    EXPECT_LE(ink.Right, 200);
    EXPECT_EQ(At(int(CentreX(ink)), int(CentreY(ink))) & 0x00FFFFFF, 0u); // black ink only
}

TEST_F(TextPainting, AlignmentPlacesTheTextInItsArea)
{
    struct Case {
        TvxTextAlign horz, vert;
        float wantX, wantY; // where the ink's centre lies, roughly, in a 200 x 100 area
    } cases[] = {
        { TvxTextAlign::vgTextAlignNear, TvxTextAlign::vgTextAlignNear, 20, 10 },
        { TvxTextAlign::vgTextAlignFar, TvxTextAlign::vgTextAlignFar, 180, 90 },
        { TvxTextAlign::vgTextAlignCenter, TvxTextAlign::vgTextAlignFar, 100, 90 },
        { TvxTextAlign::vgTextAlignNear, TvxTextAlign::vgTextAlignCenter, 20, 50 },
    };
    for (const Case& c : cases) {
        auto* t = Text(0, 0, 200, 100, u"HHHH");
        t->SetHorzTextAlign(c.horz);
        t->SetVertTextAlign(c.vert);
        scene.Render();
        const TvxRect ink = Ink({ 0, 0, 300, 300 });
        EXPECT_NEAR(CentreX(ink), c.wantX, 8) << int(c.horz) << "/" << int(c.vert);
        EXPECT_NEAR(CentreY(ink), c.wantY, 8) << int(c.horz) << "/" << int(c.vert);
        delete t;
    }
}

TEST_F(TextPainting, StretchFillsTheAreaWithTheText)
{
    auto* t = Text(0, 0, 200, 120, u"HI");
    t->SetAutoSize(true);
    t->SetStretch(true);
    EXPECT_FALSE(t->AutoSize()); // stretching switches automatic sizing off
    scene.Render();
    const TvxRect ink = Ink({ 0, 0, 300, 300 });
    EXPECT_GT(ink.Width(), 150); // both letters, stretched more across than down
    EXPECT_GT(ink.Right, 170);
    EXPECT_GT(ink.Height(), 70);
    EXPECT_NEAR(CentreX(ink), 100, 10);
    EXPECT_LE(ink.Right, 200);
    EXPECT_LE(ink.Bottom, 120);
}

TEST_F(TextPainting, AutoSizeFollowsTextFontAndWrap)
{
    auto* t = Text(10, 10, 50, 80, u"");
    t->SetWordWrap(false);
    t->SetAutoSize(true);
    EXPECT_EQ(t->Width(), 50); // empty text: size unchanged
    EXPECT_EQ(t->Height(), 80);

    t->SetText(u"Hello world");
    const float width = t->Width();
    EXPECT_GT(width, 60);
    EXPECT_EQ(t->Height(), 80); // centred vertically: the height stays
    scene.Render();
    EXPECT_LE(Ink({ 0, 0, 300, 300 }).Right, 10 + width); // the text fits the new width

    t->SetText(u"Hello world, again");
    EXPECT_GT(t->Width(), width);
    const float longer = t->Width();
    t->Font()->SetSize(32); // the font's change sizes again
    EXPECT_GT(t->Width(), longer * 1.6f);

    t->SetVertTextAlign(TvxTextAlign::vgTextAlignNear);
    t->SetText(u"Hello");
    EXPECT_GT(t->Height(), 30); // one line at 32 px
    EXPECT_LT(t->Height(), 60);

    // Wrapped: the width stays and the text's lines give the height.
    t->SetWordWrap(true);
    t->SetWidth(120);
    t->SetText(u"one two three four five six seven");
    EXPECT_EQ(t->Width(), 120);
    EXPECT_GT(t->Height(), 100);
}

TEST_F(TextPainting, AutoSizeRunsAfterARealign)
{
    auto* parent = Add<TvxVisualObject>(0, 0, 200, 100);
    auto* t = Text(0, 0, 10, 10, u"Hello");
    t->SetWordWrap(false);
    root->RemoveObject(t);
    parent->AddObject(t);
    t->SetAlign(TvxAlign::vaLeft); // the pass gives it the parent's height and its own width
    t->SetAutoSize(true);
    const float width = t->Width();
    parent->SetHeight(60);
    EXPECT_EQ(t->Height(), 60);
    EXPECT_EQ(t->Width(), width);
}

TEST(TextSizing, AStoredAutoSizedTextSizesWhenItReachesAScene)
{
    TTestScene scene;
    std::unique_ptr<TvxObject> read(TvxObject::CreateFromText(
        "object TvxText\n  Text = 'Hello there'\n  WordWrap = False\n  AutoSize = True\nend\n", nullptr));
    auto* t = dynamic_cast<TvxText*>(read.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 50); // no canvas yet
    scene.AddObject(read.release());
    EXPECT_GT(t->Width(), 50);
}

TEST(TextChanges, FontAndTextChangesRepaint)
{
    TTestScene scene;
    auto* t = new TvxText(nullptr);
    scene.AddObject(t);
    scene.updates.clear();
    t->Font()->SetSize(20);
    EXPECT_FALSE(scene.updates.empty());
    scene.updates.clear();
    t->SetText(u"x");
    EXPECT_FALSE(scene.updates.empty());
    scene.updates.clear();
    t->SetText(u"x");
    EXPECT_TRUE(scene.updates.empty()); // unchanged: nothing to do
}

} // namespace hx::test

/*
 * Renders object trees into the test scene's cairo canvas and checks single pixels as 0xAARRGGBB
 * values, with colour premultiplied by alpha. The Painting fixture makes a 100 x 100 scene and
 * root. Rect adds a filled rectangle with its stroke off, so only the fill shows; Group adds a
 * plain object; and At reads a canvas pixel after Render. TTestEffect is an effect drawn after its
 * object: it paints a 4 x 4 blue square into the top-left of the picture and counts its calls.
 */
#include "../canvas/CanvasProbe.h"
#include "TestScene.h"
#include "scene/canvas/TvxBitmap.h"
#include "scene/visual/IvxEffect.h"
#include "widgets/shapes/TvxRectangle.h"

#include <gtest/gtest.h>

namespace hx::test {

namespace {

    constexpr uint32_t Red = 0xFFFF0000;

    struct Painting : ::testing::Test {
        TTestScene scene { 100, 100 };
        TvxVisualObject* root = new TvxVisualObject(nullptr);

        void SetUp() override
        {
            root->SetBounds(0, 0, 100, 100);
            scene.AddObject(root);
        }

        TvxRectangle* Rect(TvxVisualObject* parent, TvxRect r, uint32_t color = Red)
        {
            auto* o = new TvxRectangle(nullptr);
            o->SetBounds(r.Left, r.Top, r.Right, r.Bottom); // read as x, y, width, height
            o->Fill()->SetColor(color);
            o->Stroke()->SetStyle(vgBrushNone);
            parent->AddObject(o);
            return o;
        }
        TvxVisualObject* Group(TvxVisualObject* parent, TvxRect r)
        {
            auto* o = new TvxVisualObject(nullptr);
            o->SetBounds(r.Left, r.Top, r.Right, r.Bottom); // read as x, y, width, height
            parent->AddObject(o);
            return o;
        }
        uint32_t At(int x, int y) { return scene.CairoCanvas().Pixel(x, y); }
    };

    // Draws a blue square over the object's picture, after the object.
    class TTestEffect : public TvxObject, public IvxEffect {
    public:
        TTestEffect()
            : TvxObject(nullptr)
        {
        }
        bool EffectEnabled() const override { return true; }
        bool DrawsAfterObject() const override { return true; }
        bool ReplacesObject() const override { return replaces; }
        TvxRect GetRect(const TvxRect& r) const override { return r; }
        TvxPoint GetOffset() const override { return {}; }
        void ProcessEffect(TvxCanvas&, TvxBitmap& picture, float) override
        {
            ++processed;
            // Writes blue into at most the top-left 4 x 4 pixels, fewer if the picture is smaller.
            for (int y = 0; y < 4 && y < picture.Height(); ++y)
                for (int x = 0; x < 4 && x < picture.Width(); ++x)
                    picture.Scanline(y)[x] = 0xFF0000FF;
        }
        bool replaces = false;
        int processed = 0;
    };

} // namespace

TEST_F(Painting, ChildrenAreDrawnUnderTheirMatrices)
{
    Rect(root, { 10, 10, 40, 40 });
    auto* scaled = Group(root, { 50, 0, 60, 10 });
    scaled->Scale()->SetPoint({ 2, 2 });
    Rect(scaled, { 0, 0, 10, 10 }, 0xFF00FF00);
    scene.Render();
    EXPECT_EQ(At(20, 20), Red);
    EXPECT_EQ(At(5, 5), 0u);
    EXPECT_EQ(At(65, 15), 0xFF00FF00u); // 10 units scaled by 2 from x = 50
    EXPECT_EQ(At(75, 15), 0u);
}

TEST_F(Painting, OpacityClipAndDisabledDimming)
{
    auto* half = Rect(root, { 0, 0, 10, 10 });
    half->SetOpacity(0.5f);
    auto* clip = Group(root, { 0, 50, 20, 20 });
    clip->SetClipChildren(true);
    Rect(clip, { 0, 0, 40, 40 });
    auto* panel = Group(root, { 50, 50, 50, 50 });
    auto* button = Group(panel, { 0, 0, 20, 20 });
    Rect(button, { 0, 0, 20, 20 });
    button->SetEnabled(false);
    scene.Render();
    // Half-opaque red is premultiplied, so alpha and red both read 0x80, within a tolerance of 2.
    EXPECT_TRUE(Near(At(5, 5), 0x80800000, 2));
    // The rectangle is 40 x 40, but its parent clips it to 0..20 by 50..70.
    EXPECT_EQ(At(10, 60), Red);
    EXPECT_EQ(At(30, 60), 0u); // outside the clipping parent
    // The button is below the root's child: 0.8, its rectangle one level lower: 0.64.
    EXPECT_TRUE(Near(At(60, 60), 0xA3A30000, 2));
}

TEST_F(Painting, OnlyChildrenMeetingTheRedrawnAreaArePainted)
{
    Rect(root, { 0, 0, 10, 10 });
    Rect(root, { 60, 60, 10, 10 });
    // Only 50..100 on each axis is redrawn. Of the two rectangles only the one at 60..70 meets
    // that area, so one OnBeforePaint call follows.
    scene.SetPaintRects({ { 50, 50, 100, 100 } });
    int painted = 0;
    for (TvxObject* c : root->Children())
        static_cast<TvxVisualObject*>(c)->OnBeforePaint = [&](TObject*, TvxCanvas&, const TvxRect&) { ++painted; };
    scene.Render();
    EXPECT_EQ(painted, 1);
}

TEST_F(Painting, ZeroSizedObjectsAreNotPainted)
{
    auto* r = Rect(root, { 10, 10, 0, 30 });
    bool painted = false;
    r->OnBeforePaint = [&](TObject*, TvxCanvas&, const TvxRect&) { painted = true; };
    scene.Render();
    // A width of 0 skips painting, so OnBeforePaint never fires.
    EXPECT_FALSE(painted);
}

TEST_F(Painting, ScreenshotHoldsTheObjectAtFullSize)
{
    auto* g = Group(root, { 30, 30, 20, 10 });
    g->SetRotateAngle(45);
    Rect(g, { 0, 0, 10, 10 });
    scene.updates.clear();
    // The 20 x 10 group is drawn unrotated into its own bitmap: red in the left 10 columns, empty
    // beyond them.
    std::unique_ptr<TvxBitmap> shot = g->MakeScreenshot();
    ASSERT_EQ(shot->Width(), 20);
    ASSERT_EQ(shot->Height(), 10);
    EXPECT_EQ(shot->Pixel(5, 5), Red);
    EXPECT_EQ(shot->Pixel(15, 5), 0u);
    EXPECT_EQ(g->RotateAngle(), 45); // put back afterwards
    EXPECT_EQ(g->X(), 30);
    // Making the screenshot leaves no repaint requests behind and turns updates back on.
    EXPECT_TRUE(scene.updates.empty());
    EXPECT_FALSE(scene.GetDisableUpdate());
}

TEST_F(Painting, EffectPictureIsMadeOnceAndDrawnOverTheObject)
{
    auto* g = Group(root, { 20, 20, 20, 20 });
    Rect(g, { 0, 0, 20, 20 });
    auto* effect = new TTestEffect();
    g->AddObject(effect);
    EXPECT_TRUE(g->HasEnabledEffects());
    scene.Render();
    // The blue corner lands at the group's (1, 1), which is (21, 21) on the canvas; the rest of
    // the square stays red.
    EXPECT_EQ(At(21, 21), 0xFF0000FFu);
    EXPECT_EQ(At(30, 30), Red);
    scene.Render();
    EXPECT_EQ(effect->processed, 1); // the cached picture is drawn again
    // A size change makes the picture again, so ProcessEffect runs a second time.
    g->SetWidth(30);
    scene.Render();
    EXPECT_EQ(effect->processed, 2);
}

TEST_F(Painting, VisualBrushPaintsTheObject)
{
    auto* source = Rect(root, { 0, 0, 10, 10 }, 0xFF00FF00);
    source->SetVisible(false);
    auto* target = Rect(root, { 50, 50, 20, 20 });
    target->Fill()->SetStyle(vgBrushVisual);
    // source is hidden, yet the brush paints it, stretched from 10 x 10 over the 20 x 20 target at
    // 50..70. So green shows at both (55, 55) and (68, 68), and nothing shows at source's own
    // place.
    target->Fill()->Visual().SetVisualObject(source);
    scene.Render();
    EXPECT_EQ(At(55, 55), 0xFF00FF00u);
    EXPECT_EQ(At(68, 68), 0xFF00FF00u);
    EXPECT_EQ(At(5, 5), 0u);
    target->SetOpacity(0.5f); // drawn through a picture at half strength
    scene.Render();
    // Half-strength green is premultiplied, so alpha and green both read 0x80; (75, 75) lies
    // outside the target's 50..70.
    EXPECT_TRUE(Near(At(55, 55), 0x80008000, 2));
    EXPECT_EQ(At(75, 75), 0u);
}

TEST_F(Painting, RectangleSidesAndRadii)
{
    auto* r = Rect(root, { 10, 10, 40, 20 });
    r->Stroke()->SetStyle(vgBrushSolid);
    r->Stroke()->SetColor(0xFF0000FF);
    r->SetStrokeThickness(2);
    // With only the top and bottom sides set, lines show at rows 10 and 29, and the fill runs out
    // to x 10 and 49.
    r->SetSides(vgSideTop | vgSideBottom);
    scene.Render();
    EXPECT_EQ(At(30, 10), 0xFF0000FFu); // top line
    EXPECT_EQ(At(30, 29), 0xFF0000FFu); // bottom line
    EXPECT_EQ(At(10, 20), Red); // the fill reaches the left edge: no line there
    EXPECT_EQ(At(49, 20), Red);

    // A radius wider than half the rectangle is reduced to half of it.
    auto* round = Rect(root, { 60, 60, 12, 30 });
    // Here 10 becomes 6, half of the 12 width; yRadius 6 is below half of the 30 height and stays.
    round->SetxRadius(10);
    round->SetyRadius(6);
    scene.Render();
    // The corner pixel (60, 60) falls outside the rounded corner and is nearly transparent.
    EXPECT_LT(At(60, 60) >> 24, 0x10u);
    EXPECT_EQ(At(66, 61), Red); // the corner ends at the middle
}

} // namespace hx::test

namespace hx::test {

TEST(PaintingClipParent, AChildWithClipParentClipsItsParentsOwnPainting)
{
    TTestScene scene;
    auto* root = new TvxVisualObject(nullptr);
    root->SetBounds(0, 0, 100, 100);
    scene.AddObject(root);
    auto* shape = new TvxRectangle(nullptr);
    shape->SetBounds(10, 10, 40, 40);
    shape->Fill()->SetColor(0xFFFF0000);
    shape->Stroke()->SetStyle(vgBrushNone);
    root->AddObject(shape);
    auto* window = new TvxVisualObject(nullptr);
    window->SetBounds(0, 0, 10, 10);
    // window covers only shape's top-left 10 x 10, which is 10..20 on the canvas. With ClipParent
    // set, shape's own red shows only there, so (15, 15) is red and (30, 30) is empty.
    window->SetClipParent(true);
    shape->AddObject(window);
    scene.Render();
    EXPECT_EQ(scene.CairoCanvas().Pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(scene.CairoCanvas().Pixel(30, 30), 0u);
}

} // namespace hx::test

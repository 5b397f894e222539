#include "ShapeFixture.h"
#include "widgets/shapes/TvxBackground.h"
#include "widgets/shapes/TvxEllipse.h"
#include "widgets/shapes/TvxLayout.h"
#include "widgets/shapes/TvxPath.h"
#include "widgets/shapes/TvxRectangle.h"
#include "widgets/shapes/TvxRoundRect.h"

namespace hx::test {

namespace {

    constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF;

    template <class T> T* Unstroked(T* shape, uint32_t fill = Red)
    {
        shape->Fill()->SetColor(fill);
        shape->Stroke()->SetStyle(vgBrushNone);
        return shape;
    }

    // A background whose applied style the test chooses (the styles library sets it for real).
    class TStyledBackground : public TvxBackground {
    public:
        using TvxBackground::TvxBackground;
        void SetStyleObject(TvxObject* style) { styleObject_ = style; }
    };

} // namespace

using ShapePainting = ShapeScene;

TEST_F(ShapePainting, RoundRectRoundsByHalfTheShorterSide)
{
    Unstroked(Add<TvxRoundRect>(0, 0, 60, 20)); // radius 10
    auto* tall = Unstroked(Add<TvxRoundRect>(100, 0, 20, 60)); // radius 10
    tall->SetCorners(vgCornerTopLeft);
    scene.Render();
    EXPECT_EQ(AlphaAt(0, 0), 0u);
    EXPECT_EQ(AlphaAt(1, 2), 0u); // inside the square corner, outside the quarter circle
    EXPECT_EQ(At(1, 10), Red); // the round end reaches the side at mid-height
    EXPECT_EQ(At(30, 0), Red);
    EXPECT_EQ(AlphaAt(59, 1), 0u);
    EXPECT_EQ(AlphaAt(100, 0), 0u); // only the top-left corner is rounded
    EXPECT_EQ(At(119, 0), Red);
    EXPECT_EQ(At(100, 59), Red);
}

TEST_F(ShapePainting, OutlinesLieInsideTheObject)
{
    auto* e = Add<TvxEllipse>(10, 10, 40, 40);
    e->SetStrokeThickness(4);
    e->Stroke()->SetColor(Blue);
    e->Fill()->SetColor(Red);
    scene.Render();
    EXPECT_EQ(Ink({ 0, 0, 100, 100 }, 0x80), (TvxRect { 10, 10, 50, 50 }));
    EXPECT_EQ(At(30, 11), Blue);
    EXPECT_EQ(At(30, 30), Red);
}

TEST_F(ShapePainting, EllipseHitsOnlyInsideTheEllipse)
{
    auto* e = Add<TvxEllipse>(0, 0, 100, 50);
    auto* flat = Add<TvxEllipse>(0, 100, 100, 0);
    struct Case {
        float x, y;
        bool hit;
    } cases[] = { { 50, 25, true }, { 99, 25, true }, { 50, 1, true }, { 5, 5, false }, { 95, 45, false },
        { 101, 25, false } };
    for (const Case& c : cases)
        EXPECT_EQ(e->PointInObject(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_FALSE(flat->PointInObject(50, 100)); // no area, no hit (and no division by zero)
}

TEST_F(ShapePainting, PathWrapModes)
{
    struct Case {
        TvxPathWrap mode;
        const char* data;
        TvxRect ink; // in the 40 x 20 path at (0, 0)
    } cases[] = {
        { TvxPathWrap::vgPathStretch, "M5,5 L15,5 L15,15 L5,15 Z", { 0, 0, 40, 20 } },
        { TvxPathWrap::vgPathOriginal, "M5,5 L15,5 L15,15 L5,15 Z", { 5, 5, 15, 15 } },
        { TvxPathWrap::vgPathOriginal, "M30,10 L50,10 L50,30 L30,30 Z", { 30, 10, 40, 20 } }, // clipped
        { TvxPathWrap::vgPathFit, "M5,5 L15,5 L15,15 L5,15 Z", { 15, 5, 25, 15 } }, // never enlarged
        { TvxPathWrap::vgPathFit, "M0,0 L80,0 L80,20 L0,20 Z", { 0, 5, 40, 15 } }, // halved
        { TvxPathWrap::vgPathTile, "M0,0 L10,0 L10,10 L0,10 Z", { 0, 0, 40, 20 } },
    };
    for (const Case& c : cases) {
        auto* path = Unstroked(Add<TvxPath>(0, 0, 40, 20));
        path->SetWrapMode(c.mode);
        path->Data()->SetData(c.data);
        scene.Render();
        EXPECT_EQ(Ink({ 0, 0, 100, 100 }, 0x80), c.ink) << c.data << " mode " << int(c.mode);
        delete path;
    }
}

TEST_F(ShapePainting, TiledPathRepeatsAtItsBoundsSize)
{
    auto* path = Unstroked(Add<TvxPath>(0, 0, 40, 20));
    path->SetWrapMode(TvxPathWrap::vgPathTile);
    path->Data()->SetData("M0,0 L4,0 L4,4 L0,4 Z M0,0 L10,10"); // a 4 x 4 square in a 10 x 10 cell
    scene.Render();
    for (auto [x, y] : { std::pair { 1, 1 }, { 11, 1 }, { 31, 11 } })
        EXPECT_EQ(At(x, y), Red) << x << "," << y;
    EXPECT_EQ(AlphaAt(6, 1), 0u);
    EXPECT_EQ(AlphaAt(1, 6), 0u);
}

// A single point has no outline to draw, and hit tests as the object's rectangle.
TEST_F(ShapePainting, PathOfOnePointDrawsNothingAndHitsAsARectangle)
{
    auto* path = Add<TvxPath>(10, 10, 40, 20);
    path->Data()->MoveTo({ 5, 5 });
    scene.Render();
    EXPECT_EQ(Ink({ 0, 0, 100, 100 }, 0), TvxRect {});
    EXPECT_TRUE(path->PointInObject(12, 12));
    EXPECT_FALSE(path->PointInObject(9, 12));

    path->Data()->SetData("M0,0 L10,0 L0,10 Z"); // a triangle over the top-left half
    EXPECT_TRUE(path->PointInObject(15, 15));
    EXPECT_FALSE(path->PointInObject(45, 27));
    EXPECT_FALSE(path->PointInObject(55, 15)); // outside the object altogether
}

TEST_F(ShapePainting, LayoutPaintsNothingAndLetsTheMouseThrough)
{
    auto* under = Unstroked(Add<TvxRectangle>(0, 0, 50, 50));
    auto* layout = Add<TvxLayout>(0, 0, 50, 50);
    scene.Render();
    EXPECT_EQ(Ink({ 0, 0, 100, 100 }), (TvxRect { 0, 0, 50, 50 }));
    EXPECT_EQ(root->ObjectAtPoint({ 25, 25 }), under);
    EXPECT_FALSE(layout->HitTest());
}

// The root of a transparent window shows only its own children, not its style's background;
// anywhere else the style shows unless the background fills itself.
TEST(BackgroundPainting, TransparentRootHidesItsStyle)
{
    TTestScene scene(100, 100); // transparent
    auto* bg = new TStyledBackground(nullptr);
    bg->SetBounds(0, 0, 100, 100);
    auto* style = Unstroked(new TvxRectangle(nullptr), Blue);
    style->SetBounds(0, 0, 100, 100);
    bg->AddObject(style);
    bg->SetStyleObject(style);
    auto* picture = Unstroked(new TvxRectangle(nullptr));
    picture->SetBounds(20, 20, 60, 60);
    bg->AddObject(picture);
    scene.AddObject(bg);
    scene.Render();
    EXPECT_EQ(scene.CairoCanvas().Pixel(5, 5), 0u);
    EXPECT_EQ(scene.CairoCanvas().Pixel(50, 50), Red);
    EXPECT_TRUE(style->Visible()); // hidden for the painting only

    // Inside another object the style shows...
    auto* holder = new TvxVisualObject(nullptr);
    holder->SetBounds(0, 0, 100, 100);
    scene.RemoveObject(bg);
    holder->AddObject(bg);
    scene.AddObject(holder);
    scene.Render();
    EXPECT_EQ(scene.CairoCanvas().Pixel(5, 5), Blue);
    // ...until the background has a fill of its own, which it paints instead.
    bg->Fill()->SetStyle(vgBrushSolid);
    scene.Render();
    EXPECT_EQ(scene.CairoCanvas().Pixel(5, 5), 0xFFE0E0E0u);
    EXPECT_EQ(scene.CairoCanvas().Pixel(50, 50), Red);
}

TEST(BackgroundPainting, FillChangeRepaints)
{
    TTestScene scene(100, 100);
    auto* bg = new TvxBackground(nullptr);
    bg->SetBounds(0, 0, 100, 100);
    scene.AddObject(bg);
    scene.updates.clear();
    bg->Fill()->SetColor(0xFF112233);
    EXPECT_FALSE(scene.updates.empty());
    scene.Render();
    EXPECT_EQ(scene.CairoCanvas().Pixel(5, 5), 0u); // still no fill style
    bg->SetOpacity(0.5f);
    bg->Fill()->SetStyle(vgBrushSolid);
    scene.Render();
    EXPECT_TRUE(Near(scene.CairoCanvas().Pixel(5, 5), 0x7F08111A, 1)); // premultiplied, half opacity
}

} // namespace hx::test

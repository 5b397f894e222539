/*
 * Checks the software canvas TvxCanvasCairo. Covered here are buffer sizing, pixel results of
 * fills, opacity and premultiplied alpha, corner shapes, gradient, resource, bitmap and visual
 * brushes, dashes, matrices, saved states, clipping, paths, polygons, bitmap drawing, a canvas
 * that draws into a bitmap, and flushing to a headless window. The Canvas fixture gives each case
 * a 64x64 buffer cleared to zero and an opaque red fill. Pixel reads back the buffer's stored
 * value, which after a fill is premultiplied: a half-alpha white reads 0x40404040, not 0x40FFFFFF.
 */
#include "CanvasProbe.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/canvas/TvxResourceObjects.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace hx;
using namespace hx::test;

namespace {

struct Canvas : ::testing::Test {
    TvxCanvasCairo c { 64, 64 };
    void SetUp() override
    {
        c.Clear(0);
        c.Fill().SetColor(0xFFFF0000);
    }
};

} // namespace

TEST(CanvasBuffer, SizesBelowOneGiveOnePixel)
{
    TvxCanvasCairo c(0, 0);
    EXPECT_EQ(c.Width(), 1);
    EXPECT_EQ(c.Height(), 1);
    // Each side is clamped on its own, so (-3, 7) becomes 1x7.
    c.ResizeBuffer(-3, 7);
    EXPECT_EQ(c.Width(), 1);
    EXPECT_EQ(c.Height(), 7);
    c.ResizeBuffer(0, 0);
    c.Fill().SetColor(0xFF00FF00);
    c.FillRect({ 0, 0, 1, 1 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(0, 0), 0xFF00FF00u);
}

TEST(CanvasBuffer, AbsurdSizeLeavesACanvasThatDrawsNothing)
{
    // 100000 x 100000 pixels at 4 bytes each would need 40 GB. The buffer is left null, drawing
    // and clearing become no-ops, and SaveCanvas returns -1.
    TvxCanvasCairo c(100000, 100000);
    EXPECT_EQ(c.Buffer(), nullptr);
    c.FillRect({ 0, 0, 10, 10 }, 0, 0, AllCorners, 1);
    c.Clear(0xFFFFFFFF);
    EXPECT_EQ(c.SaveCanvas(), -1);
    // Resizing to a usable size gives the canvas a working buffer again.
    c.ResizeBuffer(2, 2);
    ASSERT_NE(c.Buffer(), nullptr);
}

TEST_F(Canvas, ClearRectWritesTheValueUnpremultipliedOverTruncatedAndRoundedEdges)
{
    // The left and top edges are truncated, 0.7 to 0, and the right and bottom edges are rounded,
    // 2.4 to 2 and 2.6 to 3. That writes columns 0 to 1 and rows 0 to 2.
    c.ClearRect({ 0.7f, 0.7f, 2.4f, 2.6f }, 0x80FFFFFF);
    EXPECT_EQ(c.Pixel(0, 0), 0x80FFFFFFu);
    EXPECT_EQ(c.Pixel(1, 2), 0x80FFFFFFu);
    EXPECT_EQ(c.Pixel(2, 0), 0u); // Round(2.4) = 2 is the first pixel not written
    EXPECT_EQ(c.Pixel(0, 3), 0u);
    // The rectangle is cut to {0, 62, 64, 64} before it is written.
    c.ClearRect({ -10, 62, 100, 100 }, 0xFF0000FF); // cut to the buffer
    EXPECT_EQ(c.Pixel(63, 63), 0xFF0000FFu);
}

TEST_F(Canvas, OpacityScalesAlphaByTruncation)
{
    c.Fill().SetColor(0x80FFFFFF);
    c.FillRect({ 0, 0, 10, 10 }, 0, 0, AllCorners, 0.5f);
    // 0x80 * 0.5 gives alpha 0x40, and the colour channels are premultiplied by it.
    EXPECT_EQ(c.Pixel(5, 5), 0x40404040u); // premultiplied 0x40 white
    c.Fill().SetColor(0xFFFF0000);
    c.FillRect({ 20, 0, 30, 10 }, 0, 0, AllCorners, 0.5f);
    EXPECT_EQ(c.Pixel(25, 5), 0x7F7F0000u); // Trunc(127.5)
}

TEST_F(Canvas, RadiusLargerThanHalfTheSideIsCutToHalf)
{
    TvxCanvasCairo cut(64, 64), half(64, 64);
    for (auto* k : { &cut, &half }) {
        k->Clear(0);
        k->Fill().SetColor(0xFF0000FF);
    }
    // The radii 300 and 300 on a 40x20 rectangle are cut to half of each side, 20 and 10. The
    // result must match the explicit half radii pixel for pixel.
    cut.FillRect({ 2, 2, 42, 22 }, 300, 300, AllCorners, 1);
    half.FillRect({ 2, 2, 42, 22 }, 20, 10, AllCorners, 1);
    EXPECT_EQ(std::memcmp(cut.Buffer(), half.Buffer(), 64 * 64 * 4), 0);
    EXPECT_EQ(cut.Pixel(22, 12), 0xFF0000FFu);
    EXPECT_EQ(cut.Pixel(2, 2), 0u);
}

TEST_F(Canvas, EmptyCornersFillAPlainRectangle)
{
    // A corner mask of 0 shapes no corner, so the radii have no effect and the corner pixels are
    // filled.
    c.FillRect({ 0, 0, 20, 20 }, 8, 8, 0, 1);
    EXPECT_EQ(c.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(19, 19), 0xFFFF0000u);
}

TEST(CanvasCorners, EachCornerTypeCutsTheCornerItsWay)
{
    // A 160 square, radius 40, only the top-left corner shaped; probes on the diagonal.
    struct Case {
        const char* name;
        TvxCorners corners;
        TvxCornerType type;
        uint32_t at2, at15, at27, at35;
    } cases[] = {
        { "none", vgCornerTopRight, TvxCornerType::vgCornerRound, 255, 255, 255, 255 },
        { "round", vgCornerTopLeft, TvxCornerType::vgCornerRound, 0, 255, 255, 255 },
        { "bevel", vgCornerTopLeft, TvxCornerType::vgCornerBevel, 0, 0, 255, 255 },
        { "inner round", vgCornerTopLeft, TvxCornerType::vgCornerInnerRound, 0, 0, 255, 255 },
        { "inner line", vgCornerTopLeft, TvxCornerType::vgCornerInnerLine, 0, 0, 0, 255 },
    };
    for (const auto& k : cases) {
        TvxCanvasCairo c(170, 170);
        c.Clear(0);
        c.Fill().SetColor(0xFFFFFFFF);
        c.FillRect({ 0, 0, 160, 160 }, 40, 40, k.corners, 1, k.type);
        EXPECT_EQ(Alpha(c, 2, 2), k.at2) << k.name;
        EXPECT_EQ(Alpha(c, 15, 15), k.at15) << k.name;
        EXPECT_EQ(Alpha(c, 27, 27), k.at27) << k.name;
        EXPECT_EQ(Alpha(c, 35, 35), k.at35) << k.name;
        EXPECT_EQ(Alpha(c, 159, 159), 255u) << k.name;
        // The round corner passes the point at 45 degrees on the circle: (40 - 40/sqrt 2).
        if (k.type == TvxCornerType::vgCornerRound && k.corners == vgCornerTopLeft) {
            EXPECT_LE(Alpha(c, 10, 10), 40u);
            EXPECT_GE(Alpha(c, 12, 12), 215u);
        }
    }
}

TEST_F(Canvas, GradientPointsInsideTheRangeExtendTheirEndColours)
{
    auto& g = c.Fill().Gradient();
    // Above 20% of the height the first colour is held, and below 80% the last. At row 50 the
    // centre 50.5 gives (0.505 - 0.2) / 0.6 = 0.508, so red is about 255 * 0.492 = 0x7D and blue
    // about 0x82.
    g.SetPoints({ { 0xFFFF0000, 0.2f }, { 0xFF0000FF, 0.8f } });
    c.Fill().SetStyle(TvxBrushStyle::vgBrushGradient);
    c.ResizeBuffer(10, 100);
    c.Clear(0);
    c.FillRect({ 0, 0, 10, 100 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(5, 0), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(5, 18), 0xFFFF0000u);
    EXPECT_TRUE(Near(c.Pixel(5, 50), 0xFF7D0082, 2)); // row centre 50.5: 0.508 of the way
    EXPECT_EQ(c.Pixel(5, 81), 0xFF0000FFu);
    EXPECT_EQ(c.Pixel(5, 99), 0xFF0000FFu);
}

TEST_F(Canvas, LinearGradientMirrorsBeyondItsStop)
{
    auto& g = c.Fill().Gradient();
    g.SetPoints({ { 0xFF000000, 0 }, { 0xFFFFFFFF, 1 } });
    // A stop at half the height makes the ramp run over 32 rows and then reflect. Row 16 is
    // mid-grey, and row 31 is close to white.
    g.StopPosition().SetPoint({ 0, 0.5f });
    c.Fill().SetStyle(TvxBrushStyle::vgBrushGradient);
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    EXPECT_TRUE(Near(c.Pixel(10, 16), 0xFF808080, 3));
    EXPECT_TRUE(Near(c.Pixel(10, 31), 0xFFFFFFFF, 9));
    EXPECT_EQ(c.Pixel(10, 47), c.Pixel(10, 16)); // 47.5 / 32 reads as 16.5 / 32
}

TEST_F(Canvas, RadialGradientRunsFromTheEllipseToItsCentre)
{
    auto& g = c.Fill().Gradient();
    g.SetPoints({ { 0xFF0000FF, 0 }, { 0xFFFF0000, 1 } });
    g.SetStyle(TvxGradientStyle::vgRadialGradient);
    c.Fill().SetStyle(TvxBrushStyle::vgBrushGradient);
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    // The last point's colour is at the centre and the first point's colour is on the ellipse,
    // which is inscribed in the rectangle.
    EXPECT_TRUE(Near(c.Pixel(32, 32), 0xFFFF0000, 6));
    EXPECT_TRUE(Near(c.Pixel(32, 1), 0xFF0000FF, 12));
    EXPECT_EQ(c.Pixel(1, 1), 0u); // outside the ellipse nothing is painted
}

TEST_F(Canvas, BrushesThatCannotPaintDrawNothing)
{
    // Each of these styles has nothing to paint with, so the buffer stays clear.
    c.Fill().SetStyle(TvxBrushStyle::vgBrushBitmap); // no pixels
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    c.Fill().SetStyle(TvxBrushStyle::vgBrushResource); // nothing to resolve
    c.FillEllipse({ 0, 0, 64, 64 }, 1);
    c.Fill().SetStyle(TvxBrushStyle::vgBrushNone);
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    c.Stroke().SetStyle(TvxBrushStyle::vgBrushNone);
    c.DrawRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(32, 32), 0u);
    EXPECT_EQ(c.Pixel(0, 0), 0u);
}

TEST_F(Canvas, ResourceBrushPaintsWithTheResolvedBrush)
{
    auto* green = new TvxBrushObject(nullptr);
    green->SetName("greenBrush"); // the resource name follows the component name
    green->Brush().SetColor(0xFF00FF00);
    c.Fill().SetStyle(vgBrushResource);
    // The resource is looked up by name without regard to case.
    c.Fill().Resource().SetResourceName("GREENBRUSH");
    c.FillRect({ 0, 0, 8, 8 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(4, 4), 0xFF00FF00u);

    auto* blue = new TvxBrushObject(nullptr);
    blue->Brush().SetColor(0xFF0000FF);
    // An object set directly takes precedence over the name.
    c.Fill().Resource().SetResource(blue); // by object, before the name
    c.FillRect({ 0, 0, 8, 8 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(4, 4), 0xFF0000FFu);

    // A destroyed resource object leaves the link empty, not dangling.
    delete blue;
    // Once the object is gone, the fill falls back to the name and paints green again. After green
    // is deleted as well, nothing is painted.
    EXPECT_EQ(c.Fill().Resource().Resource(), nullptr);
    c.FillRect({ 0, 0, 8, 8 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(4, 4), 0xFF00FF00u);
    delete green;
    c.Clear(0);
    c.FillRect({ 0, 0, 8, 8 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(4, 4), 0u);
}

TEST_F(Canvas, BitmapBrushTilesAndStretches)
{
    auto& bm = c.Fill().Bitmap().Bitmap();
    bm.SetSize(2, 1);
    bm.Pixels()[0] = 0xFFFF0000;
    bm.Pixels()[1] = 0xFF0000FF;
    c.Fill().SetStyle(TvxBrushStyle::vgBrushBitmap);
    c.FillRect({ 0, 0, 8, 4 }, 0, 0, AllCorners, 1);
    // The 2-pixel tile repeats from x = 0, so x = 4 lands on the red pixel and x = 5 on the blue
    // one.
    EXPECT_EQ(c.Pixel(4, 2), 0xFFFF0000u); // tiles repeat from the origin
    EXPECT_EQ(c.Pixel(5, 2), 0xFF0000FFu);

    c.Clear(0);
    c.StrokeThickness = 0;
    c.Fill().Bitmap().SetWrapMode(vgWrapTileStretch);
    // Stretched over 40 pixels, each source pixel covers half the width. At opacity 0.5, full red
    // becomes 0x7F7F0000.
    c.FillRect({ 0, 0, 40, 10 }, 0, 0, AllCorners, 0.5f);
    EXPECT_TRUE(Near(c.Pixel(2, 5), 0x7F7F0000, 2));
    EXPECT_TRUE(Near(c.Pixel(37, 5), 0x7F00007F, 2));
}

namespace {

struct RedPainter : TvxObject, IvxVisualSource {
    RedPainter()
        : TvxObject(nullptr)
    {
    }
    TvxRect seen;
    float opacity = -1;
    // Records the rectangle and opacity it is given and changes the fill and the pen. The test
    // then checks that the visual brush puts the caller's state back.
    void PaintTo(TvxCanvas& canvas, const TvxRect& r, float o) override
    {
        // Paints the whole 64x64 area, so any pixel left clear shows the clipping done by the
        // brush.
        seen = r;
        opacity = o;
        canvas.Fill().SetColor(0xFFFF0000);
        canvas.Fill().SetStyle(TvxBrushStyle::vgBrushSolid);
        canvas.StrokeThickness = 9;
        canvas.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    }
};

} // namespace

TEST_F(Canvas, VisualBrushPaintsClippedToTheShapeAndRestoresTheCanvas)
{
    RedPainter painter;
    c.Fill().SetStyle(TvxBrushStyle::vgBrushVisual);
    c.Fill().Visual().SetVisualObject(&painter);
    c.StrokeThickness = 2;
    c.FillEllipse({ 0, 0, 64, 64 }, 0.75f);
    EXPECT_EQ(painter.seen, (TvxRect { 0, 0, 64, 64 }));
    EXPECT_EQ(painter.opacity, 0.75f);
    EXPECT_EQ(c.Pixel(32, 32), 0xFFFF0000u);
    // The corner pixel lies outside the ellipse, so the painter's full-square fill is clipped away
    // there.
    EXPECT_EQ(c.Pixel(1, 1), 0u);
    EXPECT_EQ(c.StrokeThickness, 2);
    EXPECT_EQ(c.Fill().Style(), TvxBrushStyle::vgBrushVisual);
}

TEST(CanvasDash, SettingTheSameStyleTwiceKeepsTheArray)
{
    TvxCanvasCairo c(4, 4);
    c.SetStrokeDash(TvxStrokeDash::vgDashDashDot);
    c.SetStrokeDash(TvxStrokeDash::vgDashDashDot);
    // Setting the same style a second time does not append the pattern again.
    EXPECT_EQ(c.DashArray, (std::vector<float> { 3, 1, 1, 1 }));
    c.SetStrokeDash(TvxStrokeDash::vgDashDashDotDot);
    EXPECT_EQ(c.DashArray, (std::vector<float> { 3, 1, 1, 1, 1, 1 }));
    c.DashArray = { 5, 2 };
    c.SetStrokeDash(TvxStrokeDash::vgDashCustom); // keeps what the caller set
    EXPECT_EQ(c.DashArray, (std::vector<float> { 5, 2 }));
    c.SetStrokeDash(TvxStrokeDash::vgDashSolid);
    EXPECT_TRUE(c.DashArray.empty());
}

TEST_F(Canvas, DashesAreInUnitsOfThePenWidth)
{
    c.StrokeThickness = 2;
    c.Stroke().SetColor(0xFF000000);
    // The dash array {3, 1} is scaled by the width of 2, giving 6 on and 2 off. So x = 3 is on, x
    // = 6 is off, and x = 9 is on again.
    c.SetStrokeDash(TvxStrokeDash::vgDashDash); // 6 on, 2 off at width 2
    c.DrawLine({ 0, 10 }, { 64, 10 }, 1);
    EXPECT_EQ(Alpha(c, 3, 10), 255u);
    EXPECT_EQ(Alpha(c, 6, 10), 0u);
    EXPECT_EQ(Alpha(c, 9, 10), 255u);
    // An array cairo cannot use draws solid and leaves the canvas working.
    c.DashArray = { 0, 0 };
    c.DrawLine({ 0, 20 }, { 64, 20 }, 1);
    EXPECT_EQ(Alpha(c, 6, 20), 255u);
}

TEST_F(Canvas, ZeroWidthPenDrawsOneDevicePixel)
{
    c.StrokeThickness = 0;
    c.Stroke().SetColor(0xFF000000);
    c.SetMatrix(TvxMatrix::Scaling(4, 4));
    // With a scale of 4, y = 5.125 maps to 20.5, the centre of row 20. A hairline one device pixel
    // wide therefore leaves row 21 clear.
    c.DrawLine({ 0, 5.125f }, { 10, 5.125f }, 1);
    EXPECT_EQ(Alpha(c, 8, 20), 255u);
    EXPECT_EQ(Alpha(c, 8, 21), 0u);
}

TEST_F(Canvas, DegenerateMatrixDrawsNothingAndDoesNotBreakTheCanvas)
{
    // A zero x scale cannot be inverted. The fill draws nothing, and the canvas works again once
    // the matrix is restored.
    c.SetMatrix(TvxMatrix::Scaling(0, 1));
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(0, 0), 0u);
    c.SetMatrix(TvxMatrix::Identity());
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(0, 0), 0xFFFF0000u);
}

TEST_F(Canvas, MultiplyMatrixAppliesBeforeThePresentTransform)
{
    c.SetMatrix(TvxMatrix::Translation(10, 0));
    c.MultiplyMatrix(TvxMatrix::Scaling(2, 2));
    // The scale applies first, so x 0..5 becomes 0..10, and then the translation moves it to
    // 10..20. Column 20 is the first that is not painted.
    c.FillRect({ 0, 0, 5, 5 }, 0, 0, AllCorners, 1); // lands on 10..20
    EXPECT_EQ(c.Pixel(10, 9), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(19, 0), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(20, 0), 0u);
    EXPECT_EQ(c.Pixel(9, 0), 0u);
}

TEST_F(Canvas, SaveAndRestoreReuseEntriesAndPutStateBack)
{
    const int a = c.SaveCanvas();
    c.Fill().SetColor(0xFF00FF00);
    c.StrokeThickness = 7;
    c.SetStrokeDash(TvxStrokeDash::vgDashDot);
    c.Font().SetSize(30);
    c.SetMatrix(TvxMatrix::Translation(5, 5));
    c.IntersectClipRect({ 0, 0, 2, 2 });
    const int b = c.SaveCanvas();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    c.RestoreCanvas(b);
    // Restoring b frees its slot, so the next save reuses slot 1.
    EXPECT_EQ(c.SaveCanvas(), 1); // the released entry is taken again
    c.RestoreCanvas(a); // also drops the state saved inside it
    // Indexes out of range, such as 99 and -1, are ignored.
    c.RestoreCanvas(99);
    c.RestoreCanvas(-1);
    // Released entries stay allocated for reuse, so the count remains 2.
    EXPECT_EQ(c.SavedStateCount(), 2u);
    EXPECT_EQ(c.Fill().Color(), 0xFFFF0000u);
    EXPECT_EQ(c.StrokeThickness, 0); // a new canvas has no pen width until the scene sets one
    EXPECT_TRUE(c.DashArray.empty());
    EXPECT_EQ(c.Font().Size(), 11);
    EXPECT_EQ(c.Matrix(), TvxMatrix::Identity());
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1); // clip gone with the state
    EXPECT_EQ(c.Pixel(40, 40), 0xFFFF0000u);
}

TEST_F(Canvas, ClipRectsUnionIntersectAndExclude)
{
    const TvxRect rects[] = { { 0, 0, 10, 10 }, { 20, 0, 30, 10 } };
    c.SetClipRects(rects);
    // The clip is the union of the two rectangles minus the top-left 5x5 square. That leaves (2,
    // 2) and the gap at x = 15 unpainted.
    c.ExcludeClipRect({ 0, 0, 5, 5 });
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(7, 7), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(2, 2), 0u);
    EXPECT_EQ(c.Pixel(25, 5), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(15, 5), 0u);
    c.ResetClipRect();
    // After the reset, the intersection leaves only 40..50 paintable.
    c.IntersectClipRect({ 40, 40, 50, 50 });
    c.FillRect({ 0, 0, 64, 64 }, 0, 0, AllCorners, 1);
    EXPECT_EQ(c.Pixel(45, 45), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(55, 55), 0u);
}

TEST_F(Canvas, PathsAreMappedFromTheirBoundsOntoTheRectangle)
{
    TvxPathData tri;
    tri.SetData("M 0 0 L 1 0 L 0 1 Z"); // bounds 0..1
    // The path's bounds, 0..1, are mapped onto 10..50. The triangle fills the part above the
    // diagonal, so (45, 45) lies beyond it.
    c.FillPath(tri, { 10, 10, 50, 50 }, 1);
    EXPECT_EQ(c.Pixel(12, 12), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(45, 45), 0u);
    EXPECT_EQ(c.Pixel(5, 5), 0u);

    EXPECT_TRUE(c.PtInPath({ 11, 11 }, { 10, 10, 50, 50 }, tri));
    EXPECT_FALSE(c.PtInPath({ 45, 45 }, { 10, 10, 50, 50 }, tri));
    // A point outside the target rectangle is never inside the path.
    EXPECT_FALSE(c.PtInPath({ 5, 5 }, { 0, 0, 4, 4 }, tri)); // outside the rectangle
    TvxPathData flat;
    flat.SetData("M 0 0 L 10 0");
    // With zero height the path has no area. It contains no point, and drawing it leaves (32, 0)
    // clear.
    EXPECT_FALSE(c.PtInPath({ 5, 0 }, { 0, 0, 10, 10 }, flat)); // zero area
    c.Clear(0);
    c.DrawPath(flat, { 0, 0, 64, 64 }, 1);
    EXPECT_EQ(c.Pixel(32, 0), 0u);
}

TEST_F(Canvas, DrawPathStrokesEachSegmentAndClosesToTheFigureStart)
{
    TvxPathData sq;
    sq.SetData("M 0 0 H 1 V 1 H 0 Z");
    c.StrokeThickness = 2;
    c.Stroke().SetColor(0xFF0000FF);
    c.DrawPath(sq, { 10, 10, 40, 40 }, 1);
    // The square maps to 10..40. The closing segment runs down x = 10, and a 2-wide stroke covers
    // columns 9 to 11.
    EXPECT_EQ(c.Pixel(10, 25), 0xFF0000FFu); // the closing segment
    EXPECT_EQ(c.Pixel(25, 39), 0xFF0000FFu);
    EXPECT_EQ(c.Pixel(25, 25), 0u);
    EXPECT_EQ(c.Pixel(8, 8), 0u); // flat caps, no joins past the corners

    // A figure without a move-to starts at its first point, not at the origin.
    c.Clear(0);
    TvxPathData open;
    open.SetPoints({ { TvxPathPointKind::LineTo, { 0, 0 } }, { TvxPathPointKind::LineTo, { 1, 0 } },
        { TvxPathPointKind::LineTo, { 1, 1 } } });
    // With no move-to, the figure starts at its first point, which maps to (20, 20). The first
    // segment therefore crosses (30, 20).
    c.DrawPath(open, { 20, 20, 40, 40 }, 1);
    EXPECT_EQ(c.Pixel(30, 20), 0xFF0000FFu);
    EXPECT_EQ(c.Pixel(10, 10), 0u);
    // Filling closes the open figure. The triangle (20, 20), (40, 20), (40, 40) covers (38, 22)
    // but not (22, 38).
    c.FillPath(open, { 20, 20, 40, 40 }, 1);
    EXPECT_EQ(c.Pixel(38, 22), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(22, 38), 0u);
}

TEST_F(Canvas, PolygonsCloseAtTheGapMarker)
{
    // The gap marker ends the first triangle and starts a second. Each is closed on its own, so
    // (30, 30) between them stays empty.
    c.FillPolygon({ { 0, 0 }, { 20, 0 }, { 0, 20 }, PolygonGap, { 40, 40 }, { 60, 40 }, { 60, 60 } }, 1);
    EXPECT_EQ(c.Pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(57, 43), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(30, 30), 0u);
}

TEST_F(Canvas, HighSpeedBitmapDrawingUsesNearestNeighbour)
{
    TvxBitmap bm(2, 1);
    bm.Pixels()[0] = 0xFFFF0000;
    bm.Pixels()[1] = 0xFF0000FF;
    // Each source pixel covers 10 destination pixels, so column 9 is red and column 10 is blue,
    // with no blend at the seam.
    c.DrawBitmap(bm, { 0, 0, 2, 1 }, { 0, 0, 20, 10 }, 1, true);
    EXPECT_EQ(c.Pixel(9, 5), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(10, 5), 0xFF0000FFu);
    c.DrawBitmap(bm, { 0, 0, 2, 1 }, { 0, 20, 20, 30 }, 1, false);
    EXPECT_NE(c.Pixel(9, 25), 0xFFFF0000u); // smoothed across the seam
    c.DrawBitmap(bm, { 0, 0, 2, 1 }, { 30, 0, 50, 10 }, 0.5f, true);
    // At opacity 0.5, the red pixel premultiplied is about 0x80800000.
    EXPECT_TRUE(Near(c.Pixel(31, 5), 0x80800000, 1));
    c.DrawBitmap(bm, { 0, 0, 2, 1 }, { 30, 20, 50, 30 }, 0, true);
    EXPECT_EQ(c.Pixel(31, 25), 0u);
}

TEST(CanvasOnBitmap, DrawsIntoTheBitmapsPixels)
{
    TvxBitmap target(16, 16);
    TvxCanvas& c = target.Canvas();
    EXPECT_EQ(c.Width(), 16);
    c.Fill().SetColor(0xFF00FF00);
    c.FillRect({ 0, 0, 8, 8 }, 0, 0, AllCorners, 1);
    // EndScene is called before the bitmap's pixels are read.
    c.EndScene();
    EXPECT_EQ(target.Pixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(12, 12), 0u);
    // Row 3 of a 16-wide bitmap starts 3 * 16 = 48 pixels in. Row 16 is past the end and gives
    // null.
    EXPECT_EQ(c.GetBitmapScanline(target, 3), target.Pixels() + 48);
    EXPECT_EQ(c.GetBitmapScanline(target, 16), nullptr);

    TvxBitmap src(4, 4);
    src.Clear(0xFFFF0000);
    target.Clear(0);
    // The 4x4 source is scaled to 8x8 in the top-left corner, so (7, 7) is covered and (9, 9) is
    // not.
    c.DrawThumbnail(src, 8, 8); // scaled by 8 / 4
    EXPECT_EQ(target.Pixel(7, 7), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(9, 9), 0u);
}

TEST_F(Canvas, FlushPushesTheWholeBufferWithTheChangedRectanglesInWholePixels)
{
    c.Clear(0x80000080); // straight colour, premultiplied to 0x80000040; pushed as it is
    headless::HeadlessPlatform platform;
    auto window = platform.CreateLayeredWindow("scene", WindowKind::Tool);
    auto& w = static_cast<headless::HeadlessWindow&>(*window);
    c.FlushBuffer(*window);
    ASSERT_EQ(w.PushCount(), 1);
    // A whole-buffer push sends the buffer with no changed boxes.
    EXPECT_TRUE(w.Pushes()[0].changed.empty()) << "a whole push names no boxes";
    EXPECT_EQ(w.Pushes()[0].width, 64);
    EXPECT_EQ(w.PixelAt(63, 63), 0x80000040u);

    // Only the rectangles go over, widened to the pixels they touch and cut to the buffer.
    c.ClearRect({ 0, 0, 64, 64 }, 0xFF00FF00);
    const TvxRect rects[] = { { 2.9f, 2.2f, 4.5f, 3.7f }, { 60, 60, 70, 70 } };
    c.FlushBufferRects(*window, rects);
    ASSERT_EQ(w.PushCount(), 2);
    // {2.9, 2.2, 4.5, 3.7} widens to x 2..5 and y 2..4, which is the box (2, 2, 3, 2). {60, 60,
    // 70, 70} is cut to the 64-pixel buffer, giving (60, 60, 4, 4).
    EXPECT_EQ(w.Pushes()[1].changed, (std::vector<PixelBox> { { 2, 2, 3, 2 }, { 60, 60, 4, 4 } }));
    EXPECT_EQ(w.PixelAt(2, 2), 0xFF00FF00u);
    EXPECT_EQ(w.PixelAt(4, 3), 0xFF00FF00u);
    // (5, 3) lies outside both boxes, so the window keeps the colour from the first push.
    EXPECT_EQ(w.PixelAt(5, 3), 0x80000040u);
    EXPECT_EQ(w.PixelAt(63, 63), 0xFF00FF00u);

    // Rectangles wholly outside promise that nothing changed.
    c.FlushBufferRect(*window, { 100, 100, 120, 120 });
    ASSERT_EQ(w.PushCount(), 3);
    ASSERT_EQ(w.Pushes()[2].changed.size(), 1u);
    // The single box is empty, telling the window that nothing changed.
    EXPECT_TRUE(w.Pushes()[2].changed[0].Empty());
}

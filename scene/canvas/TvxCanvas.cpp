/*
 * Backend-independent part of the canvas. It holds the dash presets behind SetStrokeDash and a
 * text-width helper built on MeasureText. It turns polygons and arcs into TvxPathData and hands
 * them to the pure virtual FillPath and DrawPath, with the path's own bounds as the target
 * rectangle. A line-height setter forwards to FontChanged.
 */
#include "scene/canvas/TvxCanvas.h"

#include <algorithm>
#include <cmath>

namespace hx {

const std::vector<std::string>& TextAlignNames()
{
    static const std::vector<std::string> names { "vgTextAlignCenter", "vgTextAlignNear", "vgTextAlignFar" };
    return names;
}

TvxCanvas::TvxCanvas()
{
    // The hook runs whenever the font calls OnChange, which is after the derived canvas is fully
    // built, so the virtual FontChanged reaches its override.
    font_.OnChange = [this](TObject*) { FontChanged(); };
}

TvxCanvas::~TvxCanvas() = default;

void TvxCanvas::SetStrokeDash(TvxStrokeDash d)
{
    // Because of this early return, selecting the current preset again does not overwrite a
    // DashArray or DashOffset that was edited directly.
    if (d == dash_)
        return;
    dash_ = d;
    switch (d) {
    case TvxStrokeDash::vgDashSolid:
        DashArray.clear();
        break;
    case TvxStrokeDash::vgDashDash:
        // Lengths are in pen widths, since StrokeCurrentPath multiplies them by the line width:
        // {3, 1} at width 2 draws 6 on and 2 off.
        DashArray = { 3, 1 };
        break;
    case TvxStrokeDash::vgDashDot:
        DashArray = { 1, 1 };
        break;
    case TvxStrokeDash::vgDashDashDot:
        DashArray = { 3, 1, 1, 1 };
        break;
    case TvxStrokeDash::vgDashDashDotDot:
        DashArray = { 3, 1, 1, 1, 1, 1 };
        break;
    case TvxStrokeDash::vgDashCustom:
        return; // the array and offset stay as they are
    }
    // Every preset restarts its pattern from the beginning.
    DashOffset = 0;
}

namespace {

    // Builds path items from a point list in which PolygonGap separates figures: {A, B, C, gap, D,
    // E} gives MoveTo A, LineTo B, LineTo C, Close, MoveTo D, LineTo E, plus a final Close when
    // closeLast is set. Leading or repeated gaps add nothing, because a Close is only emitted
    // after a figure has points.
    void PolygonPath(TvxPathData& path, const TvxPolygon& points, bool closeLast)
    {
        std::vector<TvxPathPoint> pts;
        bool newFigure = true;
        for (const TvxPoint& p : points) {
            if (p == PolygonGap) {
                if (!newFigure)
                    pts.push_back({ TvxPathPointKind::Close, {} });
                newFigure = true;
                continue;
            }
            pts.push_back({ newFigure ? TvxPathPointKind::MoveTo : TvxPathPointKind::LineTo, p });
            newFigure = false;
        }
        // Filling closes the last figure and drawing leaves it open; figures ended by a gap are
        // closed either way.
        if (closeLast && !newFigure)
            pts.push_back({ TvxPathPointKind::Close, {} });
        // A close item repeats its figure's first point, so that the bounds stay those of the points.
        TvxPoint start;
        for (auto& p : pts) {
            if (p.Kind == TvxPathPointKind::MoveTo)
                start = p.Point;
            else if (p.Kind == TvxPathPointKind::Close)
                p.Point = start;
        }
        path.SetPoints(std::move(pts));
    }

} // namespace

void TvxCanvas::FillPolygon(const TvxPolygon& points, float opacity)
{
    TvxPathData path;
    PolygonPath(path, points, true);
    // Passing the path's own bounds as the target rectangle maps the points onto themselves, so
    // the polygon lands at its given coordinates.
    FillPath(path, path.GetBounds(), opacity);
}

void TvxCanvas::DrawPolygon(const TvxPolygon& points, float opacity)
{
    TvxPathData path;
    PolygonPath(path, points, false);
    DrawPath(path, path.GetBounds(), opacity);
}

float TvxCanvas::TextWidth(const std::u16string& text)
{
    // MeasureText leaves the rectangle alone for empty text, which would read as 10000 wide.
    if (text.empty())
        return 0;
    // No wrapping and a very wide box, so the text is measured as a single line.
    TvxRect r { 0, 0, 10000, 20 };
    MeasureText(r, r, text, false, TvxTextAlign::vgTextAlignNear, TvxTextAlign::vgTextAlignCenter);
    return r.Width();
}

void TvxCanvas::BuildArc(TvxPathData& path, TvxPoint c, TvxPoint radius, float startAngle, float sweepAngle)
{
    path.Clear();
    const double a0 = startAngle * M_PI / 180.0;
    const double sweep = std::clamp(double(sweepAngle), -360.0, 360.0) * M_PI / 180.0;
    // Each curve covers at most a quarter turn: 200 degrees gives n = 3 pieces of about 66.7
    // degrees. The small epsilon keeps exactly 90 or 180 degrees from rounding up to an extra
    // piece. A zero sweep still yields one curve, collapsed onto the start point.
    const int n = std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    const double seg = sweep / n;
    // Cubic approximation of a circular arc of angle seg, with control points k along the tangents
    // at both ends. Scaling the unit circle per axis by radius.X and radius.Y makes the same k
    // serve for the ellipse.
    const double k = 4.0 / 3.0 * std::tan(seg / 4);
    auto pt = [&](double a) {
        return TvxPoint { float(c.X + radius.X * std::cos(a)), float(c.Y + radius.Y * std::sin(a)) };
    };
    path.MoveTo(pt(a0));
    double a = a0;
    for (int i = 0; i < n; ++i) {
        const double b = a + seg;
        const TvxPoint p0 = pt(a), p1 = pt(b);
        // The tangent at angle a is (-sin a, cos a); c2 steps back from p1 along the tangent at b.
        const TvxPoint c1 { float(p0.X - k * radius.X * std::sin(a)), float(p0.Y + k * radius.Y * std::cos(a)) };
        const TvxPoint c2 { float(p1.X + k * radius.X * std::sin(b)), float(p1.Y - k * radius.Y * std::cos(b)) };
        path.CurveTo(c1, c2, p1);
        a = b;
    }
}

void TvxCanvas::FillArc(TvxPoint center, TvxPoint radius, float startAngle, float sweepAngle, float opacity)
{
    TvxPathData path;
    // The arc is not joined to the centre; how the open figure is closed is left to FillPath.
    BuildArc(path, center, radius, startAngle, sweepAngle);
    FillPath(path, path.GetBounds(), opacity);
}

void TvxCanvas::DrawArc(TvxPoint center, TvxPoint radius, float startAngle, float sweepAngle, float opacity)
{
    TvxPathData path;
    BuildArc(path, center, radius, startAngle, sweepAngle);
    DrawPath(path, path.GetBounds(), opacity);
}

void TvxCanvas::SetLineHeight(float px)
{
    // Negative and NaN values both become 0 (the font's own spacing), since NaN fails the
    // comparison.
    px = px > 0 ? px : 0;
    if (px == lineHeight_)
        return;
    lineHeight_ = px;
    // The layout's line-height attribute is rebuilt from lineHeight_ there.
    FontChanged();
}

} // namespace hx

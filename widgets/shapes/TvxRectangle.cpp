/*
 * Publishes the radii, the corner set, the corner type and the side set, and paints from them.
 * With all four sides, the canvas fills and outlines the rect directly. Otherwise the fill is
 * widened under each missing side, and PaintPartialOutline strokes one path that moves across the
 * missing sides. The set setters mask unknown bits, and every setter calls Changed only on a real
 * change.
 */
#include "widgets/shapes/TvxRectangle.h"

#include "scene/ClassBuilder.h"
#include "scene/canvas/TvxPathData.h"

#include <algorithm>

namespace hx {

HX_REGISTER_CLASS(TvxRectangle, TvxShape)
{
    b.Single("yRadius", &TvxRectangle::yRadius, &TvxRectangle::SetyRadius).Default(0);
    b.Single("xRadius", &TvxRectangle::xRadius, &TvxRectangle::SetxRadius).Default(0);
    b.Set("Corners", { "vgCornerTopLeft", "vgCornerTopRight", "vgCornerBottomLeft", "vgCornerBottomRight" },
         &TvxRectangle::Corners, &TvxRectangle::SetCorners)
        .Default(AllCorners);
    b.Enum("CornerType", { "vgCornerRound", "vgCornerBevel", "vgCornerInnerRound", "vgCornerInnerLine" },
         &TvxRectangle::CornerType, &TvxRectangle::SetCornerType)
        .Default(TvxCornerType::vgCornerRound);
    b.Set("Sides", { "vgSideTop", "vgSideLeft", "vgSideBottom", "vgSideRight" }, &TvxRectangle::Sides,
         &TvxRectangle::SetSides)
        .Default(AllSides);
}

TvxRectangle::TvxRectangle(TComponent* owner)
    : TvxShape(owner)
{
}

void TvxRectangle::SetyRadius(float v)
{
    if (v == yRadius_)
        return;
    yRadius_ = v;
    Changed();
}

void TvxRectangle::SetxRadius(float v)
{
    if (v == xRadius_)
        return;
    xRadius_ = v;
    Changed();
}

void TvxRectangle::SetCorners(TvxCorners v)
{
    // Bits outside AllCorners are dropped first, so a value differing only there counts as no
    // change.
    v &= AllCorners;
    if (v == corners_)
        return;
    corners_ = v;
    Changed();
}

void TvxRectangle::SetCornerType(TvxCornerType v)
{
    if (v == cornerType_)
        return;
    cornerType_ = v;
    Changed();
}

void TvxRectangle::SetSides(TvxSides v)
{
    // Bits outside AllSides are dropped first, as for the corners.
    v &= AllSides;
    if (v == sides_)
        return;
    sides_ = v;
    Changed();
}

void TvxRectangle::Paint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    const TvxRect r = ShapeRect();
    // Radii are held to half of each side: r 40x10 with yRadius 8 gives yr 5, and a negative size
    // gives 0.
    const float xr = std::clamp(xRadius_, 0.0f, std::max(0.0f, r.Width() / 2));
    const float yr = std::clamp(yRadius_, 0.0f, std::max(0.0f, r.Height() / 2));
    const float opacity = AbsoluteOpacity();
    // With every side present, the canvas draws the whole outline itself.
    if (sides_ == AllSides) {
        c->FillRect(r, xr, yr, corners_, opacity, cornerType_);
        c->DrawRect(r, xr, yr, corners_, opacity, cornerType_);
        return;
    }
    // The fill reaches the edge wherever no line is drawn.
    const float d = Stroked() ? StrokeThickness() / 2 : 0;
    TvxRect f = r;
    // With thickness 2 and only the bottom side present, f grows by 1 at the top, left and right,
    // out to where a drawn line's outer half would reach.
    if (!(sides_ & vgSideTop))
        f.Top -= d;
    if (!(sides_ & vgSideLeft))
        f.Left -= d;
    if (!(sides_ & vgSideBottom))
        f.Bottom += d;
    if (!(sides_ & vgSideRight))
        f.Right += d;
    c->FillRect(f, xr, yr, corners_, opacity, cornerType_);
    // Only the outline is drawn from the path; the fill above came from FillRect.
    PaintPartialOutline(*c, r, xr, yr);
}

// One path around r: each missing side is a move instead of a line; a corner is a curve only
// where it is one of Corners (the other corners are square).
void TvxRectangle::PaintPartialOutline(TvxCanvas& c, const TvxRect& r, float xr, float yr)
{
    constexpr float k = 0.5522847f; // control-point distance of a quarter ellipse
    // Corners not in Corners get zero radii, so their curve call below adds nothing and the
    // adjoining sides meet square.
    auto radii = [&](TvxCorner corner) { return corners_ & corner ? TvxPoint { xr, yr } : TvxPoint {}; };
    const TvxPoint tl = radii(vgCornerTopLeft), bl = radii(vgCornerBottomLeft);
    const TvxPoint br = radii(vgCornerBottomRight), tr = radii(vgCornerTopRight);
    TvxPathData path;
    // The two far corners fix the path's bounds to r, so that it maps onto r unchanged.
    path.MoveTo({ r.Right, r.Bottom });
    path.MoveTo({ r.Left, r.Top });
    // A missing side moves the pen instead of drawing, which breaks the outline there.
    auto side = [&](bool present, TvxPoint to) { present ? path.LineTo(to) : path.MoveTo(to); };
    auto corner = [&](TvxPoint from, TvxPoint cornerPoint, TvxPoint to) {
        // Zero radii make from and to the same point, so no curve is added.
        if (from == to)
            return;
        // Control points lie k of the way toward the corner: from (10,0) to (0,10) around (0,0),
        // c1 is about (4.48,0) and c2 about (0,4.48).
        const TvxPoint c1 { from.X + (cornerPoint.X - from.X) * k, from.Y + (cornerPoint.Y - from.Y) * k };
        const TvxPoint c2 { to.X + (cornerPoint.X - to.X) * k, to.Y + (cornerPoint.Y - to.Y) * k };
        path.CurveTo(c1, c2, to);
    };
    // The outline starts just after the top-left corner and runs down the left, along the bottom,
    // up the right and back along the top.
    path.MoveTo({ r.Left + tl.X, r.Top });
    // Corners are drawn whichever sides meet there, so a curve can stand alone between two missing
    // sides.
    corner({ r.Left + tl.X, r.Top }, { r.Left, r.Top }, { r.Left, r.Top + tl.Y });
    side(sides_ & vgSideLeft, { r.Left, r.Bottom - bl.Y });
    corner({ r.Left, r.Bottom - bl.Y }, { r.Left, r.Bottom }, { r.Left + bl.X, r.Bottom });
    side(sides_ & vgSideBottom, { r.Right - br.X, r.Bottom });
    corner({ r.Right - br.X, r.Bottom }, { r.Right, r.Bottom }, { r.Right, r.Bottom - br.Y });
    side(sides_ & vgSideRight, { r.Right, r.Top + tr.Y });
    corner({ r.Right, r.Top + tr.Y }, { r.Right, r.Top }, { r.Right - tr.X, r.Top });
    side(sides_ & vgSideTop, { r.Left + tl.X, r.Top });
    c.DrawPath(path, r, AbsoluteOpacity());
}

} // namespace hx

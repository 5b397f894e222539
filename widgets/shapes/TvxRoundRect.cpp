/*
 * Publishes the corner set and paints a rect whose chosen corners are rounded by half its shorter
 * side, filled and then outlined. SetCorners masks out bits beyond AllCorners and repaints only on
 * a change.
 */
#include "widgets/shapes/TvxRoundRect.h"

#include "scene/ClassBuilder.h"

namespace hx {

HX_REGISTER_CLASS(TvxRoundRect, TvxShape)
{
    b.Set("Corners", { "vgCornerTopLeft", "vgCornerTopRight", "vgCornerBottomLeft", "vgCornerBottomRight" },
         &TvxRoundRect::Corners, &TvxRoundRect::SetCorners)
        .Default(AllCorners);
}

TvxRoundRect::TvxRoundRect(TComponent* owner)
    : TvxShape(owner)
{
}

void TvxRoundRect::SetCorners(TvxCorners v)
{
    v &= AllCorners;
    if (v == corners_)
        return;
    corners_ = v;
    Changed();
}

void TvxRoundRect::Paint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    const TvxRect r = ShapeRect();
    // The shorter side is chosen from Width and Height but measured on ShapeRect. A Width of 100
    // and a Height of 40 give r.Height()/2, about 20, which turns the rect into a pill.
    const float radius = (Height() >= Width() ? r.Width() : r.Height()) / 2;
    const float opacity = AbsoluteOpacity();
    c->FillRect(r, radius, radius, corners_, opacity, TvxCornerType::vgCornerRound);
    c->DrawRect(r, radius, radius, corners_, opacity, TvxCornerType::vgCornerRound);
}

} // namespace hx

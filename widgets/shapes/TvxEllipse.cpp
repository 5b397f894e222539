/*
 * Fills and then outlines the ellipse within ShapeRect, and hit-tests against the ellipse filling
 * the full Width by Height.
 */
#include "widgets/shapes/TvxEllipse.h"

#include "scene/ClassBuilder.h"

namespace hx {

HX_REGISTER_CLASS(TvxEllipse, TvxShape) { }

TvxEllipse::TvxEllipse(TComponent* owner)
    : TvxShape(owner)
{
}

void TvxEllipse::Paint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    const TvxRect r = ShapeRect();
    const float opacity = AbsoluteOpacity();
    c->FillEllipse(r, opacity);
    c->DrawEllipse(r, opacity);
}

bool TvxEllipse::PointInObject(float x, float y)
{
    const float w = Width(), h = Height();
    // A zero width or height has no inside and would divide by zero below.
    if (w * h == 0)
        return false;
    const TvxPoint p = AbsoluteToLocal({ x, y });
    // Maps the point onto -1..1 per axis: with w 100 and local x 75, dx is 0.5; with dy also 0.5
    // the sum 0.5 is inside.
    const float dx = (2 * p.X - w) / w, dy = (2 * p.Y - h) / h;
    return dx * dx + dy * dy <= 1;
}

} // namespace hx

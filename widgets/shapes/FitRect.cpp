#include "widgets/shapes/FitRect.h"

#include "scene/visual/RectMath.h"

#include <algorithm>
#include <cmath>

namespace hx {

TvxRect FitRectInto(float w, float h, const TvxRect& into)
{
    const float iw = into.Width(), ih = into.Height();
    const float ratio = std::max(w / iw, h / ih);
    if (ratio >= 1) {
        w = RoundEven(w / ratio);
        h = RoundEven(h / ratio);
    }
    const float x = into.Left + RoundEven((iw - w) / 2);
    const float y = into.Top + RoundEven((ih - h) / 2);
    return { x, y, x + w, y + h };
}

TvxRect SnapToDevice(const TvxCanvas& canvas, const TvxRect& r)
{
    const TvxMatrix& m = canvas.Matrix();
    if (m.m12 != 0 || m.m21 != 0 || m.m11 == 0 || m.m22 == 0)
        return r;
    // Each edge on its own, so that pieces sharing an edge keep sharing it; halves go up so
    // that two edges with the same fraction keep their distance.
    auto snapX = [&](float x) { return (std::floor(x * m.m11 + m.m31 + 0.5f) - m.m31) / m.m11; };
    auto snapY = [&](float y) { return (std::floor(y * m.m22 + m.m32 + 0.5f) - m.m32) / m.m22; };
    return { snapX(r.Left), snapY(r.Top), snapX(r.Right), snapY(r.Bottom) };
}

} // namespace hx

#include "scene/host/UpdateRegion.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

    bool Contains(const TvxRect& outer, const TvxRect& inner)
    {
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right
            && inner.Bottom <= outer.Bottom;
    }

} // namespace

bool TvxUpdateRegion::Add(const TvxRect& r, float width, float height)
{
    if (r.Right - r.Left == 0 || r.Bottom - r.Top == 0)
        return false;
    // Anti-aliased edges spill into the pixel a fractional side ends in, so the right and
    // bottom sides take one more pixel than their whole part.
    const TvxRect snapped { std::trunc(r.Left), std::trunc(r.Top), std::trunc(r.Right) + 1, std::trunc(r.Bottom) + 1 };
    if (snapped.Right < 0 || snapped.Bottom < 0 || snapped.Left > width || snapped.Top > height)
        return false;
    for (const TvxRect& p : rects_) {
        if (Contains(p, snapped))
            return true;
    }
    rects_.push_back(snapped);
    return true;
}

std::vector<TvxRect> TvxUpdateRegion::Take()
{
    std::vector<TvxRect> out;
    out.swap(rects_);
    if (out.size() > kMergeAbove) {
        TvxRect u = out.front();
        for (const TvxRect& r : out) {
            u.Left = std::min(u.Left, r.Left);
            u.Top = std::min(u.Top, r.Top);
            u.Right = std::max(u.Right, r.Right);
            u.Bottom = std::max(u.Bottom, r.Bottom);
        }
        out.assign(1, u);
    }
    return out;
}

} // namespace hx

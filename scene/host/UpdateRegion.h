// The rectangles a scene still has to redraw, in scene pixels. Requests are snapped outward
// to whole pixels, kept only when they meet the scene, and a request already inside a
// pending rectangle adds nothing. A pass takes them all at once; past 20 they become one.
#pragma once

#include "scene/Geometry.h"

#include <cstddef>
#include <vector>

namespace hx {

class TvxUpdateRegion {
public:
    static constexpr std::size_t kMergeAbove = 20;

    // Queues r for a scene of width x height. False when r was dropped (empty, or not meeting
    // the scene; touching its edge counts as meeting).
    bool Add(const TvxRect& r, float width, float height);
    bool Empty() const { return rects_.empty(); }
    std::size_t Count() const { return rects_.size(); }
    const std::vector<TvxRect>& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }
    // Hands the pending rectangles to a pass (merged into their bounding rectangle when there
    // are more than kMergeAbove) and starts empty again.
    std::vector<TvxRect> Take();

private:
    std::vector<TvxRect> rects_;
};

} // namespace hx

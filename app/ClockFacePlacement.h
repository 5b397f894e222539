// Where the clock face goes on the desktop: a pure rule from the wanted place, the size of the
// face's visible part and the monitors' work areas, so that the face is always seen whole.
// The clock window applies it at start, when the work areas change and when the face grows.
#pragma once

#include "platform/Platform.h"

#include <span>

namespace hx {

struct FacePlace {
    int left = 0, top = 0;
    bool operator==(const FacePlace&) const = default;
};

// The face's home: its left edge 280 pixels short of the primary work area's right edge.
inline constexpr int kFaceHomeMargin = 280;
int ClockFaceHomeLeft(const WorkArea& primary);

// Moves `wanted` (the visible part's top-left; `width` x `height` in screen pixels) as little
// as possible so that the whole visible part lies inside one work area: the one it overlaps
// most, or, when it overlaps none, the nearest one (the first of equals; the primary's is
// first in `areas`). A face larger than that area is aligned with its left and top edges.
// No work areas: `wanted` as it is.
FacePlace PlaceClockFace(FacePlace wanted, int width, int height, std::span<const WorkArea> areas);

} // namespace hx

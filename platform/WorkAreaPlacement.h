// Where a window goes on the desktop: a pure rule that moves a wanted place by the least amount
// so that a box of the given size lies wholly inside one monitor's work area. The clock face
// and every skinned tool window are kept on the screen with it.
#pragma once

#include "platform/Platform.h"

#include <span>

namespace hx {

// A window's top-left corner in the desktop's coordinates (GDK's logical pixels).
struct ScreenPlace {
    int left = 0, top = 0;
    bool operator==(const ScreenPlace&) const = default;
};

// Moves `wanted` (the top-left of a `width` x `height` box, in the work areas' pixels) as
// little as possible so that the whole box lies inside one work area: the one it overlaps
// most, or, when it overlaps none, the nearest one (the first of equals; the primary's is
// first in `areas`). A box larger than that area keeps its top-left corner inside it, on the
// area's left or top edge. No work areas: `wanted` as it is.
ScreenPlace PlaceInWorkAreas(ScreenPlace wanted, int width, int height, std::span<const WorkArea> areas);

} // namespace hx

// Where the clock face goes on the desktop: its home near the primary work area's right edge.
// The clock window then keeps the face's visible part inside a work area with
// PlaceInWorkAreas, at start, when the work areas change and when the face grows.
#pragma once

#include "platform/Platform.h"

namespace hx {

// The face's home: its left edge 280 pixels short of the primary work area's right edge.
inline constexpr int kFaceHomeMargin = 280;
int ClockFaceHomeLeft(const WorkArea& primary);

} // namespace hx

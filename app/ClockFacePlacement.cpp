/*
 * Computes the face's home left edge from the primary work area.
 */
#include "app/ClockFacePlacement.h"

namespace hx {

int ClockFaceHomeLeft(const WorkArea& primary) { return primary.x + primary.width - kFaceHomeMargin; }

} // namespace hx

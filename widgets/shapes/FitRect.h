// The placement rules the picture and path shapes share: fitting a size into a rectangle
// without enlarging it (halves rounded to the even number), and snapping a destination to
// whole device pixels so that an unscaled picture is not resampled at a half-pixel offset.
#pragma once

#include "scene/Geometry.h"
#include "scene/canvas/TvxCanvas.h"

namespace hx {

// A w x h content fitted into `into`: scaled down (never up) to fit, keeping its aspect,
// and centred. Sizes and offsets are whole numbers, halves to the even one.
TvxRect FitRectInto(float w, float h, const TvxRect& into);

// r moved to whole device pixels under the canvas's matrix, when that matrix neither rotates
// nor skews; otherwise r unchanged.
TvxRect SnapToDevice(const TvxCanvas& canvas, const TvxRect& r);

} // namespace hx

// The stack blur the glow and shadow effects use: a triangular kernel of radius r, rows then
// columns, edges repeated, on premultiplied ARGB. Running sums make it linear in pixels
// whatever the radius.
#pragma once

#include <cstdint>

namespace hx {

class TvxBitmap;

// Radii past MaxBlurRadius are taken as MaxBlurRadius; r <= 0 does nothing.
constexpr int MaxBlurRadius = 1000;

void StackBlur(uint32_t* pixels, int width, int height, int radius);
void StackBlur(TvxBitmap& bitmap, int radius);

} // namespace hx

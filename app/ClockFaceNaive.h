// The clock face drawn the plain way: a new surface and layout, the glyph path of the whole
// text, the outline and six halo strokes, the gradient fill. It is the reference the cached
// renderer is measured and checked against, and its fallback for texts it cannot cache.
#pragma once

#include "platform/cairo/CairoPtr.h"

#include <cstdint>
#include <string>

namespace hx {

struct ClockFaceInput {
    std::string text; // the time text, UTF-8
    std::string font; // decides the window width only
    int fontSize = 0; // points for the width, pixels for the height and the glyphs
    uint32_t startColor = 0, endColor = 0; // ARGB
    // Device pixels per logical pixel: the face is drawn at fontSize x scale pixels with pens
    // scale times as wide, into a frame scale times the logical size (sharp on HiDPI).
    int scale = 1;
};

// Window width in device pixels: the text measured in input.font at input.fontSize points,
// 96 dpi, at least 1 logical pixel, times the scale.
int ClockFaceWidth(const ClockFaceInput& input);
// fontSize x scale device pixels.
int ClockFaceHeight(const ClockFaceInput& input);
// Logical pixels from the window's left edge that the drawn text can cover: the glyphs'
// advance at fontSize pixels and the widest halo's reach, at most the window width. The
// rest of the window is transparent.
int ClockFaceVisibleWidth(const ClockFaceInput& input);

// A premultiplied ARGB32 image of the window's size.
SurfacePtr RenderClockFaceNaive(const ClockFaceInput& input);

} // namespace hx

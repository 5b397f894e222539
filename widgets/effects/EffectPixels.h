// The pixel work and the geometry of the glow and shadow effects, on the off-screen bitmap
// that holds the owner's rendering (premultiplied ARGB). The effect objects call these; so will
// the painting of visual objects.
#pragma once

#include "scene/Geometry.h"
#include "scene/canvas/ColorText.h"

namespace hx {

class TvxBitmap;

struct TGlowParams {
    float Softness = 0.4f;
    TvxColor GlowColor = 0xFFFFD700;
    float Opacity = 0.9f;
};

struct TShadowParams {
    float Distance = 3;
    float Softness = 0.3f;
    TvxColor ShadowColor = 0xFF000000;
    float Opacity = 0.6f;
    float Direction = 45; // degrees; y grows downwards, so 45 is down and to the right
};

// Margin on each side of the off-screen bitmap, and the area the effect covers.
int GlowMargin(const TGlowParams& p);
TvxRect GlowRect(const TGlowParams& p, const TvxRect& owner);
int ShadowMargin(const TShadowParams& p);
TvxRect ShadowRect(const TShadowParams& p, const TvxRect& owner);

// The blur radius both effects use.
int EffectBlurRadius(float softness);

// Turns the owner's rendering into its glow: coloured, blurred, and knocked out where the owner
// is opaque (the owner is painted over it afterwards).
void ProcessGlow(TvxBitmap& bitmap, const TGlowParams& p);
// The same for a shadow; the knock-out follows the shadow's displacement (scaled by scale).
void ProcessShadow(TvxBitmap& bitmap, const TShadowParams& p, float scale);

// The building blocks, exposed for tests.
// Every pixel with alpha a > 0 becomes color at alpha Trunc(opacity * alpha(color)) * a / 255,
// premultiplied.
void Colorize(TvxBitmap& bitmap, TvxColor color, float opacity);
// Takes alpha * (255 - k) / 255 away at every pixel whose mask value k (read at (x + dx,
// y + dy), 0 outside) is not 0.
void KnockOut(TvxBitmap& bitmap, const uint8_t* mask, int dx, int dy);

} // namespace hx

/*
 * Computes the areas that glow and shadow effects cover, and turns an owner's premultiplied ARGB
 * rendering into the effect. Both process functions use the same order: save the owner's alpha as
 * a mask, colour every visible pixel, blur with a radius taken from the softness, then knock the
 * result out where the mask is opaque. The mask has to be taken before Colorize, which rewrites
 * alpha.
 */
#include "widgets/effects/EffectPixels.h"

#include "scene/canvas/TvxBitmap.h"
#include "widgets/effects/StackBlur.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace hx {

namespace {

    TvxRect Inflate(TvxRect r, float m) { return { r.Left - m, r.Top - m, r.Right + m, r.Bottom + m }; }

    double Radians(float degrees) { return degrees * std::numbers::pi / 180.0; }

    std::vector<uint8_t> AlphaMask(const TvxBitmap& bitmap)
    {
        const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
        std::vector<uint8_t> mask(n);
        const uint32_t* px = bitmap.Pixels();
        for (size_t i = 0; i < n; ++i)
            mask[i] = static_cast<uint8_t>(px[i] >> 24);
        return mask;
    }

    // Halves go to the even neighbour, as the shadow's knock-out offset is rounded.
    int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

// Softness 0.4 gives 0.4 * 23 = 9.2, truncated to 9, plus 4, so 13 pixels on each side.
int GlowMargin(const TGlowParams& p) { return static_cast<int>(p.Softness * 23) + 4; }

TvxRect GlowRect(const TGlowParams& p, const TvxRect& owner)
{
    return Inflate(owner, static_cast<float>(GlowMargin(p)));
}

int ShadowMargin(const TShadowParams& p) { return static_cast<int>(p.Softness * 20); }

TvxRect ShadowRect(const TShadowParams& p, const TvxRect& owner)
{
    TvxRect r = Inflate(owner, static_cast<float>(ShadowMargin(p)));
    const double d = Radians(p.Direction);
    // Direction 45 and distance 3 give dx = dy of about 2.12, which moves the whole inflated rect
    // down and to the right.
    const float dx = static_cast<float>(p.Distance * std::cos(d)), dy = static_cast<float>(p.Distance * std::sin(d));
    return { r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy };
}

// Softness 0 gives radius 5 and softness 1 gives 15, truncated toward zero.
int EffectBlurRadius(float softness) { return static_cast<int>(softness * 10 + 5); }

void Colorize(TvxBitmap& bitmap, TvxColor color, float opacity)
{
    // Opacity scales the colour's own alpha once. For example, alpha 255 at opacity 0.6 gives 153,
    // and a pixel with a = 128 then gets 153 * 128 / 255 = 76.
    const uint32_t alpha = static_cast<uint32_t>(opacity * static_cast<float>(color >> 24));
    const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
    uint32_t* px = bitmap.Pixels();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = px[i] >> 24;
        if (a == 0)
            continue;
        const uint32_t pa = alpha * a / 255;
        px[i] = pa << 24 | (r * pa / 255) << 16 | (g * pa / 255) << 8 | b * pa / 255;
    }
}

void KnockOut(TvxBitmap& bitmap, const uint8_t* mask, int dx, int dy)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    for (int y = 0; y < h; ++y) {
        const int my = y + dy;
        if (my < 0 || my >= h)
            continue;
        uint32_t* row = bitmap.Scanline(y);
        // The mask is read at the shifted position; pixels whose shifted row or column falls
        // outside the bitmap are left untouched.
        const uint8_t* mrow = mask + size_t(my) * w;
        for (int x = 0; x < w; ++x) {
            const int mx = x + dx;
            if (mx < 0 || mx >= w)
                continue;
            const uint32_t k = mrow[mx];
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (k == 0 || a == 0)
                continue;
            uint32_t c[3] = { (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF };
            // The channels are unpremultiplied by a and then multiplied by the reduced alpha na,
            // so the pixel keeps its colour and only loses coverage; k = 255 gives na = 0, a full
            // hole.
            const uint32_t na = a * (255 - k) / 255;
            for (uint32_t& ch : c)
                ch = std::min<uint32_t>(255, ch * 255 / a) * na / 255;
            row[x] = na << 24 | c[0] << 16 | c[1] << 8 | c[2];
        }
    }
}

void ProcessGlow(TvxBitmap& bitmap, const TGlowParams& p)
{
    if (bitmap.IsEmpty())
        return;
    const std::vector<uint8_t> mask = AlphaMask(bitmap);
    Colorize(bitmap, p.GlowColor, p.Opacity);
    StackBlur(bitmap, EffectBlurRadius(p.Softness));
    KnockOut(bitmap, mask.data(), 0, 0);
}

void ProcessShadow(TvxBitmap& bitmap, const TShadowParams& p, float scale)
{
    if (bitmap.IsEmpty())
        return;
    const std::vector<uint8_t> mask = AlphaMask(bitmap);
    Colorize(bitmap, p.ShadowColor, p.Opacity);
    StackBlur(bitmap, EffectBlurRadius(p.Softness));
    const double d = Radians(p.Direction);
    // The mask is read displaced by the shadow's offset, scaled to bitmap pixels and rounded to
    // whole pixels.
    KnockOut(
        bitmap, mask.data(), RoundEven(scale * p.Distance * std::cos(d)), RoundEven(scale * p.Distance * std::sin(d)));
}

} // namespace hx

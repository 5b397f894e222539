#include "widgets/effects/StackBlur.h"

#include "scene/canvas/TvxBitmap.h"

#include <algorithm>
#include <vector>

namespace hx {

namespace {

    // Exact sum / d for sum <= 255 * d, d < 2^20, by one multiply: the kernel's divisor
    // (r + 1)^2 as a 48-bit reciprocal rounded up.
    struct TDivider {
        explicit TDivider(uint64_t d)
            : mul(((uint64_t(1) << 48) + d - 1) / d)
        {
        }
        uint32_t operator()(uint32_t sum) const { return static_cast<uint32_t>((sum * mul) >> 48); }
        uint64_t mul;
    };

    struct TSums {
        uint32_t a = 0, r = 0, g = 0, b = 0;
        void Add(uint32_t p, uint32_t w = 1)
        {
            a += (p >> 24) * w;
            r += ((p >> 16) & 0xFF) * w;
            g += ((p >> 8) & 0xFF) * w;
            b += (p & 0xFF) * w;
        }
        void Sub(uint32_t p)
        {
            a -= p >> 24;
            r -= (p >> 16) & 0xFF;
            g -= (p >> 8) & 0xFF;
            b -= p & 0xFF;
        }
        void Add(const TSums& o) { a += o.a, r += o.r, g += o.g, b += o.b; }
        void Sub(const TSums& o) { a -= o.a, r -= o.r, g -= o.g, b -= o.b; }
    };

    // One line of n pixels, step apart, from src to dst (distinct buffers).
    //   sum(x)    = sum over k in -r..r of (r + 1 - |k|) p(x + k)
    //   out(x)    = the pixels at x - r .. x (each once), in(x) those at x + 1 .. x + r
    //   sum(x+1)  = sum(x) - out(x) + in(x) + p(x + r + 1)
    void BlurLine(const uint32_t* src, uint32_t* dst, int n, ptrdiff_t step, int r, const TDivider& div)
    {
        auto at = [&](int i) { return src[std::clamp(i, 0, n - 1) * step]; };
        TSums sum, out, in;
        for (int k = -r; k <= r; ++k) {
            const uint32_t p = at(k);
            sum.Add(p, static_cast<uint32_t>(r + 1 - std::abs(k)));
            if (k <= 0)
                out.Add(p);
            else
                in.Add(p);
        }
        for (int x = 0; x < n; ++x) {
            dst[x * step] = div(sum.a) << 24 | div(sum.r) << 16 | div(sum.g) << 8 | div(sum.b);
            const uint32_t entering = at(x + r + 1);
            sum.Sub(out);
            in.Add(entering);
            sum.Add(in);
            const uint32_t centre = at(x + 1);
            out.Sub(at(x - r));
            out.Add(centre);
            in.Sub(centre);
        }
    }

} // namespace

void StackBlur(uint32_t* pixels, int width, int height, int radius)
{
    if (radius <= 0 || width <= 0 || height <= 0 || !pixels)
        return;
    const int r = std::min(radius, MaxBlurRadius);
    const TDivider div(uint64_t(r + 1) * uint64_t(r + 1));
    std::vector<uint32_t> rows(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        BlurLine(pixels + size_t(y) * width, rows.data() + size_t(y) * width, width, 1, r, div);
    for (int x = 0; x < width; ++x)
        BlurLine(rows.data() + x, pixels + x, height, width, r, div);
}

void StackBlur(TvxBitmap& bitmap, int radius) { StackBlur(bitmap.Pixels(), bitmap.Width(), bitmap.Height(), radius); }

} // namespace hx

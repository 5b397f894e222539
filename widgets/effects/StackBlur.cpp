#include "widgets/effects/StackBlur.h"

#include "scene/canvas/TvxBitmap.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hx {

// The running sums, per channel and line:
//   sum(x)   = sum over k in -r..r of (r + 1 - |k|) p(x + k)
//   out(x)   = the pixels at x - r .. x (each once); in(x) those at x + 1 .. x + r
//   sum(x+1) = sum(x) - out(x) + in(x) + p(x + r + 1)
// so every output pixel costs the same few additions whatever the radius. Dividing by
// (r + 1)^2 multiplies by the reciprocal with half a step of bias: the quotient is exact
// because the sums are integers below 2^31 and a double carries 53 bits.
namespace {

    struct TDivider {
        explicit TDivider(int r)
        {
            const double d = double(r + 1) * double(r + 1);
            inv = 1.0 / d;
            bias = 0.5 / d;
        }
        uint8_t operator()(int32_t sum) const { return static_cast<uint8_t>(static_cast<int32_t>(sum * inv + bias)); }
        double inv, bias;
    };

    // First pass: each row into four planes (alpha, red, green, blue). The four channels go
    // through one loop, so that their running sums advance side by side.
    void BlurRows(const uint32_t* pixels, int w, int h, int r, const TDivider& div, std::vector<uint8_t>* planes)
    {
        // One row's channels, with r + 1 repeated edge pixels on each side: p(i) is l[i + r + 1].
        const int padded = w + 2 * (r + 1);
        std::vector<int32_t> line(size_t(4) * size_t(padded));
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = pixels + size_t(y) * w;
            const int32_t* p[4];
            int32_t sum[4] = {}, out[4] = {}, in[4] = {};
            for (int c = 0; c < 4; ++c) {
                int32_t* l = line.data() + size_t(c) * padded;
                const int shift = 24 - 8 * c;
                for (int x = 0; x < w; ++x)
                    l[x + r + 1] = int32_t((src[x] >> shift) & 0xFF);
                std::fill(l, l + r + 1, l[r + 1]);
                std::fill(l + r + 1 + w, l + padded, l[r + w]);
                p[c] = l + r + 1;
                for (int k = -r; k <= r; ++k) {
                    sum[c] += p[c][k] * (r + 1 - std::abs(k));
                    (k <= 0 ? out[c] : in[c]) += p[c][k];
                }
            }
            uint8_t* dst[4];
            for (int c = 0; c < 4; ++c)
                dst[c] = planes[c].data() + size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const int32_t entering = p[c][x + r + 1], centre = p[c][x + 1];
                    dst[c][x] = div(sum[c]);
                    sum[c] += in[c] - out[c] + entering;
                    out[c] += centre - p[c][x - r];
                    in[c] += entering - centre;
                }
            }
        }
    }

    // Second pass: down the columns of each plane, a whole row at a time so that every read is
    // a contiguous row.
    void BlurColumns(const std::vector<uint8_t>* planes, uint32_t* pixels, int w, int h, int r, const TDivider& div)
    {
        std::vector<int32_t> sum(static_cast<size_t>(w)), out(static_cast<size_t>(w)), in(static_cast<size_t>(w));
        std::vector<uint8_t> result(static_cast<size_t>(w));
        auto row = [&](const uint8_t* plane, int y) { return plane + size_t(std::clamp(y, 0, h - 1)) * w; };
        for (int c = 0; c < 4; ++c) {
            const uint8_t* plane = planes[c].data();
            std::fill(sum.begin(), sum.end(), 0);
            std::fill(out.begin(), out.end(), 0);
            std::fill(in.begin(), in.end(), 0);
            for (int k = -r; k <= r; ++k) {
                const uint8_t* p = row(plane, k);
                const int32_t weight = r + 1 - std::abs(k);
                int32_t* half = k <= 0 ? out.data() : in.data();
                for (int x = 0; x < w; ++x) {
                    sum[x] += p[x] * weight;
                    half[x] += p[x];
                }
            }
            for (int y = 0; y < h; ++y) {
                const uint8_t* entering = row(plane, y + r + 1);
                const uint8_t* centre = row(plane, y + 1);
                const uint8_t* leaving = row(plane, y - r);
                uint8_t* res = result.data();
                int32_t* s = sum.data();
                int32_t* o = out.data();
                int32_t* n = in.data();
                for (int x = 0; x < w; ++x) {
                    res[x] = div(s[x]);
                    s[x] += n[x] - o[x] + entering[x];
                    o[x] += centre[x] - leaving[x];
                    n[x] += entering[x] - centre[x];
                }
                uint32_t* px = pixels + size_t(y) * w;
                const int shift = 24 - 8 * c;
                if (c == 0)
                    for (int x = 0; x < w; ++x)
                        px[x] = uint32_t(res[x]) << shift;
                else
                    for (int x = 0; x < w; ++x)
                        px[x] |= uint32_t(res[x]) << shift;
            }
        }
    }

#if defined(__SSE2__)
    // The same sums with the four channels of a pixel in the four lanes of one register. The
    // division runs in single precision, which gives the exact quotient up to this radius
    // (checked exhaustively for every sum); wider radii take the scalar path.
    constexpr int MaxVectorRadius = 175;

    inline __m128i Unpack(uint32_t p, __m128i zero)
    {
        const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero);
        return _mm_unpacklo_epi16(v, zero);
    }

    inline uint32_t Pack(__m128i v)
    {
        v = _mm_packs_epi32(v, v);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    }

    struct TVectorDivider {
        explicit TVectorDivider(int r)
        {
            const double d = double(r + 1) * double(r + 1);
            inv = _mm_set1_ps(static_cast<float>(1.0 / d));
            bias = _mm_set1_ps(static_cast<float>(0.5 / d));
        }
        __m128i operator()(__m128i sum) const
        {
            return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sum), inv), bias));
        }
        __m128 inv, bias;
    };

    void VectorBlur(uint32_t* pixels, int w, int h, int r)
    {
        const TVectorDivider div(r);
        const __m128i zero = _mm_setzero_si128();
        std::vector<uint32_t> rows(size_t(w) * size_t(h));

        // One pixel's four channels, in a type that containers may hold.
        struct TLanes {
            __m128i v;
        };

        // Rows, from a copy unpacked to lanes once (each pixel is read three times), with r + 1
        // repeated edge pixels on each side: p(i) is line[i + r + 1].
        std::vector<TLanes> line(size_t(w) + 2 * size_t(r + 1));
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = pixels + size_t(y) * w;
            TLanes* l = line.data();
            const TLanes first { Unpack(src[0], zero) }, last { Unpack(src[w - 1], zero) };
            std::fill(l, l + r + 1, first);
            for (int x = 0; x < w; ++x)
                l[x + r + 1].v = Unpack(src[x], zero);
            std::fill(l + r + 1 + w, l + line.size(), last);
            const TLanes* p = l + r + 1;
            __m128i sum = zero, out = zero, in = zero;
            for (int k = -r; k <= r; ++k) {
                const __m128i v = p[k].v;
                sum = _mm_add_epi32(sum, _mm_mullo_epi16(v, _mm_set1_epi32(r + 1 - std::abs(k))));
                if (k <= 0)
                    out = _mm_add_epi32(out, v);
                else
                    in = _mm_add_epi32(in, v);
            }
            uint32_t* dst = rows.data() + size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                dst[x] = Pack(div(sum));
                const __m128i entering = p[x + r + 1].v, centre = p[x + 1].v;
                sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sub_epi32(in, out), entering));
                out = _mm_add_epi32(out, _mm_sub_epi32(centre, p[x - r].v));
                in = _mm_add_epi32(in, _mm_sub_epi32(entering, centre));
            }
        }

        // Columns, a whole row at a time so that every read is a contiguous row.
        std::vector<TLanes> sumv(size_t(w), { zero }), outv(size_t(w), { zero }), inv(size_t(w), { zero });
        TLanes* sum = sumv.data();
        TLanes* out = outv.data();
        TLanes* in = inv.data();
        auto row = [&](int y) { return rows.data() + size_t(std::clamp(y, 0, h - 1)) * w; };
        for (int k = -r; k <= r; ++k) {
            const uint32_t* p = row(k);
            const __m128i weight = _mm_set1_epi32(r + 1 - std::abs(k));
            TLanes* half = k <= 0 ? out : in;
            for (int x = 0; x < w; ++x) {
                const __m128i v = Unpack(p[x], zero);
                sum[x].v = _mm_add_epi32(sum[x].v, _mm_mullo_epi16(v, weight));
                half[x].v = _mm_add_epi32(half[x].v, v);
            }
        }
        for (int y = 0; y < h; ++y) {
            const uint32_t* e = row(y + r + 1);
            const uint32_t* c = row(y + 1);
            const uint32_t* l = row(y - r);
            uint32_t* dst = pixels + size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                dst[x] = Pack(div(sum[x].v));
                const __m128i entering = Unpack(e[x], zero), centre = Unpack(c[x], zero);
                sum[x].v = _mm_add_epi32(sum[x].v, _mm_add_epi32(_mm_sub_epi32(in[x].v, out[x].v), entering));
                out[x].v = _mm_add_epi32(out[x].v, _mm_sub_epi32(centre, Unpack(l[x], zero)));
                in[x].v = _mm_add_epi32(in[x].v, _mm_sub_epi32(entering, centre));
            }
        }
    }
#endif

} // namespace

void StackBlur(uint32_t* pixels, int width, int height, int radius)
{
    if (radius <= 0 || width <= 0 || height <= 0 || !pixels)
        return;
    const int r = std::min(radius, MaxBlurRadius);
#if defined(__SSE2__)
    if (r <= MaxVectorRadius) {
        VectorBlur(pixels, width, height, r);
        return;
    }
#endif
    const TDivider div(r);
    std::vector<uint8_t> planes[4];
    for (auto& p : planes)
        p.resize(size_t(width) * size_t(height));
    BlurRows(pixels, width, height, r, div, planes);
    BlurColumns(planes, pixels, width, height, r, div);
}

void StackBlur(TvxBitmap& bitmap, int radius) { StackBlur(bitmap.Pixels(), bitmap.Width(), bitmap.Height(), radius); }

} // namespace hx

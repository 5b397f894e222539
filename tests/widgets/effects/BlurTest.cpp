#include "scene/canvas/TvxBitmap.h"
#include "widgets/effects/StackBlur.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace hx::test {

namespace {

    // The blur written straight from its definition: triangular weights r + 1 - |k| over
    // 2r + 1 pixels, edges repeated, divided by (r + 1)^2, rows then columns.
    std::vector<uint32_t> Reference(const std::vector<uint32_t>& in, int w, int h, int r)
    {
        auto pass = [&](const std::vector<uint32_t>& src, bool rows) {
            std::vector<uint32_t> dst(src.size());
            const uint32_t d = uint32_t(r + 1) * uint32_t(r + 1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t sum[4] = {};
                    for (int k = -r; k <= r; ++k) {
                        const int sx = rows ? std::clamp(x + k, 0, w - 1) : x;
                        const int sy = rows ? y : std::clamp(y + k, 0, h - 1);
                        const uint32_t p = src[size_t(sy) * w + sx];
                        const uint32_t wt = uint32_t(r + 1 - std::abs(k));
                        for (int c = 0; c < 4; ++c)
                            sum[c] += ((p >> (24 - 8 * c)) & 0xFF) * wt;
                    }
                    dst[size_t(y) * w + x] = sum[0] / d << 24 | sum[1] / d << 16 | sum[2] / d << 8 | sum[3] / d;
                }
            return dst;
        };
        return pass(pass(in, true), false);
    }

    std::vector<uint32_t> RandomPremultiplied(int n, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::vector<uint32_t> px(static_cast<size_t>(n));
        for (uint32_t& p : px) {
            const uint32_t a = rng() & 0xFF;
            p = a << 24 | (rng() % (a + 1)) << 16 | (rng() % (a + 1)) << 8 | rng() % (a + 1);
        }
        return px;
    }

} // namespace

// Exactly the definition, also where the radius is wider than the picture, on both sides of the
// radius where the vector path hands over to the scalar one.
TEST(StackBlur, MatchesTheKernelsDefinition)
{
    struct {
        int w, h, r;
    } cases[] = { { 17, 9, 1 }, { 31, 23, 5 }, { 64, 40, 20 }, { 3, 1, 5 }, { 1, 7, 3 }, { 12, 12, 95 }, { 9, 14, 175 },
        { 13, 6, 176 }, { 20, 20, 400 } };
    unsigned seed = 1;
    for (auto& c : cases) {
        std::vector<uint32_t> px = RandomPremultiplied(c.w * c.h, seed++);
        const std::vector<uint32_t> expected = Reference(px, c.w, c.h, c.r);
        StackBlur(px.data(), c.w, c.h, c.r);
        EXPECT_EQ(px, expected) << c.w << "x" << c.h << " r=" << c.r;
    }
}

TEST(StackBlur, LeavesUniformPicturesAndZeroRadiusAlone)
{
    TvxBitmap bmp(20, 10);
    bmp.Clear(0x80402010);
    StackBlur(bmp, 7);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(bmp.Pixel(x, y), 0x80402010u);
    bmp.Scanline(5)[5] = 0xFFFFFFFF;
    StackBlur(bmp, 0);
    EXPECT_EQ(bmp.Pixel(5, 5), 0xFFFFFFFFu);
}

} // namespace hx::test

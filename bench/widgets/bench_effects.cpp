// The stack blur at the glow's and the shadow's radii, in pixels per second; and one glow of a
// button-sized picture.
#include "scene/canvas/TvxBitmap.h"
#include "widgets/effects/EffectPixels.h"
#include "widgets/effects/StackBlur.h"

#include <benchmark/benchmark.h>

namespace hx {

static void Fill(TvxBitmap& bmp)
{
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            bmp.Scanline(y)[x] = (x * 7 + y * 13) % 5 ? 0xFF808080 : 0;
}

// args: radius, side
static void BM_StackBlur(benchmark::State& state)
{
    const int radius = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
    TvxBitmap bmp(side, side);
    Fill(bmp);
    for (auto _ : state)
        StackBlur(bmp, radius);
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}
BENCHMARK(BM_StackBlur)
    ->Args({ 5, 500 })
    ->Args({ 20, 500 })
    ->Args({ 5, 1500 })
    ->Args({ 20, 1500 })
    ->Unit(benchmark::kMillisecond);

static void BM_GlowOnAButton(benchmark::State& state)
{
    TvxBitmap bmp(80 + 26, 22 + 26);
    for (auto _ : state) {
        state.PauseTiming();
        Fill(bmp);
        state.ResumeTiming();
        ProcessGlow(bmp, TGlowParams {});
    }
}
BENCHMARK(BM_GlowOnAButton)->Unit(benchmark::kMicrosecond);

} // namespace hx

BENCHMARK_MAIN();

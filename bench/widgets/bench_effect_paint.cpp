// A glowing button painted through its visual object on a 200 x 100 cairo canvas: with the
// picture made again (the glow's colour changes each time, as during a hover) and drawn from
// the cached picture (any other repaint).
#include "tests/scene/visual/TestScene.h"
#include "widgets/effects/TvxGlowEffect.h"
#include "widgets/shapes/TvxRectangle.h"

#include <benchmark/benchmark.h>

namespace hx {

namespace {

    struct TGlowingButton {
        test::TTestScene scene { 200, 100 };
        TvxVisualObject* root = new TvxVisualObject(nullptr);
        TvxGlowEffect* glow = new TvxGlowEffect(nullptr);

        TGlowingButton()
        {
            root->SetBounds(0, 0, 200, 100);
            scene.AddObject(root);
            auto* button = new TvxRectangle(nullptr);
            button->SetBounds(60, 39, 80, 22);
            root->AddObject(button);
            button->AddObject(glow);
        }
        ~TGlowingButton()
        {
            scene.RemoveObject(root);
            delete root;
        }
    };

} // namespace

static void BM_GlowPaintedAfresh(benchmark::State& state)
{
    TGlowingButton b;
    uint32_t colour = 0xFFFFD700;
    for (auto _ : state) {
        b.glow->SetGlowColor(colour ^= 1);
        b.scene.Render();
    }
}
BENCHMARK(BM_GlowPaintedAfresh)->Unit(benchmark::kMicrosecond);

static void BM_GlowFromTheCachedPicture(benchmark::State& state)
{
    TGlowingButton b;
    for (auto _ : state)
        b.scene.Render();
}
BENCHMARK(BM_GlowFromTheCachedPicture)->Unit(benchmark::kMicrosecond);

} // namespace hx

BENCHMARK_MAIN();

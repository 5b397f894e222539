// The cost of a control's look: reading the built-in default style (the first lookup pays it),
// applying a button's style (copy and binding), and one frame of a button's hover animation
// repainted into a 396 x 474 canvas (the pass, without the push to the window).
#include "tests/widgets/controls/StyleWorld.h"
#include "widgets/controls/TvxButton.h"
#include "widgets/shapes/TvxRectangle.h"
#include "widgets/styles/DefaultStyle.h"

#include <benchmark/benchmark.h>

using namespace hx;
using namespace hx::test;

static void BM_DefaultStyleLoad(benchmark::State& state)
{
    TStyleWorld world;
    for (auto _ : state) {
        FreeDefaultStyle();
        benchmark::DoNotOptimize(DefaultStyle());
    }
}
BENCHMARK(BM_DefaultStyleLoad)->Unit(benchmark::kMillisecond);

static void BM_ButtonStyleApply(benchmark::State& state)
{
    TStyleWorld world;
    DefaultStyle();
    TStyleScene scene(396, 474);
    auto* root = new TvxVisualObject(nullptr);
    root->SetBounds(0, 0, 396, 474);
    scene.AddObject(root);
    auto* button = new TvxButton(nullptr);
    button->SetBounds(150, 400, 80, 22);
    button->SetText(u"确定");
    root->AddObject(button);
    for (auto _ : state)
        button->UpdateStyle(); // a fresh copy of "buttonstyle", bound to the button
}
BENCHMARK(BM_ButtonStyleApply)->Unit(benchmark::kMicrosecond);

// One 33 ms tick of a running hover animation and the repaint of the button's area. The
// pointer enters and leaves every six frames so that an animation is always running.
static void BM_HoverFrame(benchmark::State& state)
{
    TStyleWorld world;
    TStyleScene scene(396, 474, int(state.range(0)));
    auto* page = new TvxRectangle(nullptr);
    page->SetBounds(0, 0, 396, 474);
    page->Fill()->SetColor(0xFFFEFDF9);
    page->Stroke()->SetStyle(vgBrushNone);
    scene.AddObject(page);
    auto* button = new TvxButton(nullptr);
    button->SetBounds(150, 400, 80, 22);
    button->SetText(u"确定");
    page->AddObject(button);
    scene.Render();
    const TvxRect area = button->GetUpdateRect();
    scene.SetPaintRects({ area });
    int frame = 0;
    for (auto _ : state) {
        if (frame % 12 == 0)
            button->MouseEnter();
        else if (frame % 12 == 6)
            button->MouseLeave();
        ++frame;
        world.Advance(33);
        scene.Render();
    }
}
BENCHMARK(BM_HoverFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The info panel's first appearance: the default style library read, the panel built from its
// stored layout with its pictures decoded, the weather page filled, and the first pass drawn and
// pushed to the (headless) window. Fresh each iteration; at scale 1 and 2.
#include "config/clock_data.h"
#include "info/InfoRecords.h"
#include "info/panel/clock_content.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/host/Toolkit.h"
#include "widgets/styles/DefaultStyle.h"
#include "widgets/styles/TvxStyleLookup.h"

#include <benchmark/benchmark.h>

using namespace hx;

static void BM_DefaultStyleAndPanelFirstPaint(benchmark::State& state)
{
    const int scale = int(state.range(0));
    Settings().City = "北京";
    Settings().Alpha = 10;
    InfoRecords().PublishWeather({ "晴", 30, 22, "南风", "3", "强" });
    headless::HeadlessPlatform platform;
    int pushes = 0;
    for (auto _ : state) {
        StartToolkit(platform);
        RegisterStyleClasses();
        FreeDefaultStyle();
        benchmark::DoNotOptimize(DefaultStyle());
        {
            Tfrm_content panel(platform);
            panel.ShowPage(0);
            auto* window = static_cast<headless::HeadlessWindow*>(panel.Form().Window());
            if (scale != 1)
                window->InjectScale(scale);
            platform.RunPending();
            pushes += window->PushCount();
        }
        FreeDefaultStyle();
        EndToolkit();
    }
    state.counters["pushes"] = benchmark::Counter(pushes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DefaultStyleAndPanelFirstPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

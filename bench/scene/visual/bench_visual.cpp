// Finding the object under the mouse in a tree of 500 visual objects: 25 panels of 19 cells
// each (a form's worth of controls and their style parts). The miss and the bottom-most hit
// walk every object; the target is 20 us per call.
#include "scene/visual/TvxVisualObject.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace hx;

namespace {

constexpr int Panels = 25, CellsPerPanel = 19; // 25 + 25 x 19 = 500 objects below the root

std::unique_ptr<TvxVisualObject> MakeTree()
{
    auto root = std::make_unique<TvxVisualObject>(nullptr);
    root->SetBounds(0, 0, 1000, 1000);
    root->SetHitTest(false);
    for (int p = 0; p < Panels; ++p) {
        auto* panel = new TvxVisualObject(nullptr);
        panel->SetBounds(float(p % 5) * 200, float(p / 5) * 200, 190, 190);
        panel->SetHitTest(false);
        root->AddObject(panel);
        for (int c = 0; c < CellsPerPanel; ++c) {
            auto* cell = new TvxVisualObject(nullptr);
            cell->SetBounds(5, 5 + float(c) * 9.5f, 180, 9);
            if (c % 3 == 0)
                cell->SetRotateAngle(0.5f);
            panel->AddObject(cell);
        }
    }
    return root;
}

void BM_ObjectAtPointMiss(benchmark::State& state)
{
    auto root = MakeTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(root->ObjectAtPoint({ 997, 997 }));
}
BENCHMARK(BM_ObjectAtPointMiss)->Unit(benchmark::kMicrosecond);

void BM_ObjectAtPointFirstPanel(benchmark::State& state)
{
    auto root = MakeTree();
    if (!root->ObjectAtPoint({ 20, 10 }))
        state.SkipWithError("no object found");
    for (auto _ : state)
        benchmark::DoNotOptimize(root->ObjectAtPoint({ 20, 10 }));
}
BENCHMARK(BM_ObjectAtPointFirstPanel)->Unit(benchmark::kMicrosecond);

// After a move of the root every absolute matrix is worked out again on the way.
void BM_ObjectAtPointAfterMove(benchmark::State& state)
{
    auto root = MakeTree();
    float x = 0;
    for (auto _ : state) {
        x = x == 0 ? 1 : 0;
        root->Position()->SetX(x);
        benchmark::DoNotOptimize(root->ObjectAtPoint({ 20, 10 }));
    }
}
BENCHMARK(BM_ObjectAtPointAfterMove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

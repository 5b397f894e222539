// One tick of the animation clock with ten colour animations running on brush colours (the
// hover animations of a window's buttons), without the repaint.
#include "scene/ClassBuilder.h"
#include "scene/canvas/TvxBrush.h"
#include "tests/scene/SceneFixtures.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/TvxAniThread.h"
#include "widgets/animations/TvxColorAnimation.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace hx {

class TBenchShape : public TvxObject {
    HX_CLASS(TBenchShape)
    explicit TBenchShape(TComponent* owner)
        : TvxObject(owner, true)
    {
    }
    TvxBrush* Fill() const { return fill_.get(); }

private:
    std::unique_ptr<TvxBrush> fill_ = std::make_unique<TvxBrush>();
};

HX_REGISTER_CLASS(TBenchShape, TvxObject) { b.Object("Fill", &TBenchShape::Fill); }

namespace {

    // Time moves only when the benchmark says so; the timer is never armed for real.
    class TManualHost final : public IAniClockHost {
    public:
        double Seconds() override { return now; }
        TimerId StartTimer(unsigned, std::function<void()>) override { return 1; }
        void StopTimer(TimerId) override { }
        bool Pump() override { return false; }
        double now = 0;
    };

} // namespace

static void BM_ClockTick_TenColorAnimations(benchmark::State& state)
{
    TManualHost host;
    TvxAniThread::SetHost(&host);
    test::TTestScene scene;
    auto* root = new TBenchShape(nullptr);
    scene.AddObject(root);
    for (int i = 0; i < 10; ++i) {
        auto* shape = new TBenchShape(nullptr);
        root->AddObject(shape);
        auto* a = new TvxColorAnimation(nullptr);
        a->SetPropertyName("Fill.Color");
        a->SetStartValue(0xFF202020);
        a->SetStopValue(0xFFE0C040);
        a->SetLoop(true);
        a->SetAutoReverse(true);
        shape->AddObject(a);
        a->Start();
    }
    for (auto _ : state) {
        host.now += 0.033;
        TvxAniThread::Instance().Tick();
    }
    benchmark::DoNotOptimize(root->Child(0));
    scene.RemoveObject(root);
    delete root;
    TvxAniThread::SetHost(nullptr);
}
BENCHMARK(BM_ClockTick_TenColorAnimations)->Unit(benchmark::kMicrosecond);

} // namespace hx

BENCHMARK_MAIN();

// The scene host on a real X window (a private Xvfb unless DISPLAY is set): a full pass of a
// 396 x 474 window, the pass of one 80 x 22 control (with the X server's round trip), 25
// requests of one loop turn, and a pass's cost against the number of objects outside it.
#include "platform/gtk/GtkPlatform.h"
#include "scene/host/Toolkit.h"
#include "scene/host/TvxForm.h"
#include "scene/host/TvxScene.h"
#include "tests/support/GtkOnXvfb.h"
#include "widgets/shapes/TvxBackground.h"
#include "widgets/shapes/TvxRoundRect.h"
#include "widgets/shapes/TvxText.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <gdk/gdk.h>
#include <glib.h>
#include <memory>
#include <thread>

namespace hx {
namespace {

    using namespace std::chrono_literals;

    std::unique_ptr<test::GtkOnXvfb> gtk;
    IPlatform* platform = nullptr;

    bool StartDisplay()
    {
        gtk = std::make_unique<test::GtkOnXvfb>("bench_host", "1280x800x24", test::GtkOnXvfb::Display::CallersIfSet);
        platform = gtk->Platform();
        return platform != nullptr;
    }

    // A window like the settings window: a filled background and rows of labelled 80 x 22
    // controls; `extra` small objects lie in a strip at the bottom, outside every control's pass.
    struct Window {
        std::unique_ptr<TvxForm> form;
        TvxVisualObject* control = nullptr;

        explicit Window(int extra)
        {
            form = std::make_unique<TvxForm>(*platform);
            form->SetLeft(50);
            form->SetTop(50);
            form->SetClientWidth(396);
            form->SetClientHeight(474);
            auto* scene = new TvxScene(form.get());
            scene->SetAlign(TAlign::alClient);
            scene->SetTransparency(true);
            scene->SetParentComponent(form.get());
            auto* root = new TvxBackground(form.get());
            root->Fill()->SetStyle(vgBrushSolid);
            root->Fill()->SetColor(0xE0304050);
            root->SetHitTest(false);
            scene->AddObject(root);
            for (int row = 0; row < 12; ++row) {
                for (int col = 0; col < 3; ++col) {
                    auto* box = new TvxRoundRect(form.get());
                    box->SetBounds(20 + col * 125, 20 + row * 36, 80, 22);
                    box->Fill()->SetColor(0xFF6080C0);
                    root->AddObject(box);
                    auto* label = new TvxText(form.get());
                    label->SetBounds(0, 0, 80, 22);
                    label->SetText(u"设置 Item");
                    label->Fill()->SetColor(0xFFFFFFFF);
                    box->AddObject(label);
                    if (!control)
                        control = box;
                }
            }
            for (int i = 0; i < extra; ++i) {
                auto* dot = new TvxRoundRect(form.get());
                dot->SetBounds(float(5 + (i % 50) * 7.7f), float(444 + (i / 50) % 4 * 6), 6, 6);
                root->AddObject(dot);
            }
            form->Show();
            test::PumpFor(300ms);
        }
        TvxScene& Scene() { return *form->Scene(); }
    };

    void Sync() { gdk_display_sync(gdk_display_get_default()); }

    void BM_FullPass(benchmark::State& state)
    {
        if (!platform) {
            state.SkipWithError("no X display");
            return;
        }
        Window w(0);
        for (auto _ : state) {
            w.Scene().AddUpdateRect({ 0, 0, 396, 474 });
            w.Scene().Render();
            Sync();
        }
    }
    BENCHMARK(BM_FullPass)->Unit(benchmark::kMillisecond)->UseRealTime();

    // One control's rectangle, drawn and pushed, and the X server done with it.
    void BM_ControlPass(benchmark::State& state)
    {
        if (!platform) {
            state.SkipWithError("no X display");
            return;
        }
        Window w(int(state.range(0)));
        uint32_t color = 0xFF6080C0;
        for (auto _ : state) {
            static_cast<TvxRoundRect*>(w.control)->Fill()->SetColor(color ^= 0x00FFFFFF);
            w.Scene().Render();
            Sync();
        }
        state.counters["objects"] = double(108 + state.range(0));
    }
    BENCHMARK(BM_ControlPass)->ArgName("extra")->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

    // The whole window with many objects, for comparison with the control's pass above.
    void BM_FullPassManyObjects(benchmark::State& state)
    {
        if (!platform) {
            state.SkipWithError("no X display");
            return;
        }
        Window w(int(state.range(0)));
        for (auto _ : state) {
            w.Scene().AddUpdateRect({ 0, 0, 396, 474 });
            w.Scene().Render();
            Sync();
        }
    }
    BENCHMARK(BM_FullPassManyObjects)->ArgName("extra")->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

    // 25 requests in one loop turn, then the loop: the passes are counted.
    void BM_TwentyFiveRequests(benchmark::State& state)
    {
        if (!platform) {
            state.SkipWithError("no X display");
            return;
        }
        Window w(0);
        int turns = 0;
        const int before = w.Scene().PassCount();
        for (auto _ : state) {
            for (int i = 0; i < 25; ++i)
                w.Scene().AddUpdateRect(
                    { float(10 + i * 14), float(10 + i * 17), float(20 + i * 14), float(30 + i * 17) });
            while (g_main_context_iteration(nullptr, FALSE)) { }
            ++turns;
        }
        state.counters["passes_per_25"] = double(w.Scene().PassCount() - before) / turns;
    }
    BENCHMARK(BM_TwentyFiveRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace hx

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (hx::StartDisplay())
        hx::StartToolkit(*hx::platform);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hx::EndToolkit();
    hx::platform = nullptr;
    hx::gtk.reset();
    return 0;
}

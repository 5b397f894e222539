// The clock window's push on a real X window (a private Xvfb unless DISPLAY is set): the faces
// of consecutive seconds, each pushed whole or with the renderer's changed box. CPU time is
// this process's (the X server's share is not in it), per push. The push runs at the window's
// scale (run it under GDK_SCALE=2 for a HiDPI desktop; the `scale` counter says which); the
// pixel work alone is measured at scales 1 and 2.
#include "app/ClockFaceRenderer.h"
#include "app/ClockFaceStyle.h"
#include "platform/gtk/AlphaShape.h"
#include "platform/gtk/FontAliases.h"
#include "platform/gtk/GtkLayeredWindow.h"
#include "platform/gtk/GtkPlatform.h"
#include "tests/support/GtkOnXvfb.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hx {
namespace {

    using namespace std::chrono_literals;

    std::unique_ptr<test::GtkOnXvfb> gtk;
    IPlatform* platform = nullptr;

    bool StartDisplay()
    {
        gtk = std::make_unique<test::GtkOnXvfb>(
            "bench_layeredwindow", "1280x800x24", test::GtkOnXvfb::Display::CallersIfSet);
        platform = gtk->Platform();
        return platform != nullptr;
    }

    struct Face {
        std::vector<uint8_t> pixels;
        int width, height, stride;
        PixelBox changed;
    };

    // A minute of the running clock's faces, as the renderer gives them one after the other.
    const std::vector<Face>& Faces(int scale)
    {
        static std::vector<Face> byScale[3];
        std::vector<Face>& faces = byScale[std::clamp(scale, 1, 2)];
        if (faces.empty()) {
            std::vector<Face>& out = faces;
            ClockFaceRenderer renderer;
            for (int pass = 0; pass < 2; ++pass) // the second pass is the warm one that is kept
                for (int s = 0; s < 60; ++s) {
                    char text[16];
                    std::snprintf(text, sizeof text, "10:23:%02d", s);
                    const ClockFaceFrame f
                        = renderer.Render({ text, "宋体", 60, 0xFFFF8000, 0xFF0080FF, std::clamp(scale, 1, 2) });
                    if (pass == 1)
                        out.push_back(
                            { std::vector<uint8_t>(f.pixels, f.pixels + static_cast<size_t>(f.stride) * f.height),
                                f.width, f.height, f.stride, f.changed });
                }
        }
        return faces;
    }

    void BM_PushConsecutiveSeconds(benchmark::State& state)
    {
        if (!platform) {
            state.SkipWithError("no X display");
            return;
        }
        const bool hinted = state.range(0) != 0;
        GtkLayeredWindow window("Horalux", WindowKind::Clock, nullptr);
        const int scale = window.ScaleFactor();
        const std::vector<Face>& faces = Faces(scale);
        window.SetPosition(100, 100);
        window.Push({ faces.back().pixels.data(), faces.back().width, faces.back().height, faces.back().stride, scale,
            kFaceWindowAlpha });
        window.Show();
        test::PumpFor(300ms);
        size_t i = 0;
        double boxShare = 0;
        for (auto _ : state) {
            const Face& f = faces[i % faces.size()];
            // Each face's box is against the face before it, the last one's included.
            window.Push({ f.pixels.data(), f.width, f.height, f.stride, scale, kFaceWindowAlpha },
                hinted ? std::span(&f.changed, 1) : std::span<const PixelBox>());
            boxShare += double(f.changed.width) * f.changed.height / (double(f.width) * f.height);
            if (++i % 100 == 0) {
                state.PauseTiming();
                while (g_main_context_iteration(nullptr, FALSE)) { }
                state.ResumeTiming();
            }
        }
        state.counters["box_share"] = boxShare / double(i);
        state.counters["scale"] = scale;
    }
    BENCHMARK(BM_PushConsecutiveSeconds)->ArgName("hint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

    // The window's own pixel work per push, without X: scaling and comparing the whole frame or
    // the box, and the shape from the box's alpha.
    void BM_ScaleAndShapeConsecutiveSeconds(benchmark::State& state)
    {
        const bool hinted = state.range(0) != 0;
        const std::vector<Face>& faces = Faces(static_cast<int>(state.range(1)));
        const Face& last = faces.back();
        std::vector<uint8_t> kept(last.pixels.size());
        ScaleByConstantAlpha(
            last.pixels.data(), last.stride, kept.data(), last.stride, last.width, last.height, kFaceWindowAlpha);
        cairo_region_t* shape = RegionFromAlpha(last.pixels.data(), last.width, last.height, last.stride);
        size_t i = 0;
        for (auto _ : state) {
            const Face& f = faces[i++ % faces.size()];
            const cairo_rectangle_int_t box = hinted
                ? cairo_rectangle_int_t { f.changed.x, f.changed.y, f.changed.width, f.changed.height }
                : cairo_rectangle_int_t { 0, 0, f.width, f.height };
            if (box.width <= 0 || box.height <= 0)
                continue;
            const cairo_rectangle_int_t changed
                = ScaleByConstantAlphaInBox(f.pixels.data(), f.stride, kept.data(), f.stride, box, kFaceWindowAlpha);
            if (changed.width > 0) {
                cairo_region_t* inBox = RegionFromAlphaInBox(f.pixels.data(), f.stride, box);
                ReplaceRegionInBox(shape, box, inBox);
                cairo_region_destroy(inBox);
            }
        }
        cairo_region_destroy(shape);
    }
    BENCHMARK(BM_ScaleAndShapeConsecutiveSeconds)
        ->ArgNames({ "hint", "scale" })
        ->Args({ 0, 1 })
        ->Args({ 1, 1 })
        ->Args({ 0, 2 })
        ->Args({ 1, 2 })
        ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace hx

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    hx::LoadFontAliases(); // 宋体 as the program finds it, with or without a display
    hx::StartDisplay();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hx::platform = nullptr;
    hx::gtk.reset();
    return 0;
}

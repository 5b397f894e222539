// Painting what an info panel is made of: a 280 x 330 transparent background root with the
// notepad picture fitted, a title and a wrapped body text, and two round buttons; and a
// button face as a nine-piece picture. A full repaint of the panel is part of its first show.
#include "../../../tests/scene/visual/TestScene.h"
#include "widgets/shapes/TvxBackground.h"
#include "widgets/shapes/TvxImage.h"
#include "widgets/shapes/TvxRoundRect.h"
#include "widgets/shapes/TvxText.h"

#include <benchmark/benchmark.h>

using namespace hx;

namespace {

void Fill(TvxBitmap& b, uint32_t colour)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.Scanline(y)[x] = colour ^ uint32_t((x * 7 + y * 13) & 0x1F);
}

void BM_PanelRepaint(benchmark::State& state)
{
    test::TTestScene scene(280, 330);
    auto* root = new TvxBackground(nullptr);
    root->SetBounds(0, 0, 280, 330);
    scene.AddObject(root);
    auto* image = new TvxImage(nullptr);
    image->SetAlign(TvxAlign::vaClient);
    TvxBitmap picture(280, 330);
    Fill(picture, 0xFFF4EED8);
    image->SetBitmap(picture);
    root->AddObject(image);
    auto* title = new TvxText(nullptr);
    title->SetBounds(20, 8, 200, 24);
    title->Font()->SetSize(16);
    title->SetText(u"今日天气");
    image->AddObject(title);
    auto* body = new TvxText(nullptr);
    body->SetBounds(20, 50, 240, 250);
    body->SetHorzTextAlign(TvxTextAlign::vgTextAlignNear);
    body->SetVertTextAlign(TvxTextAlign::vgTextAlignNear);
    body->SetText(u"北京 晴 15℃ ~ 26℃\n风向：南风 3-4级\n紫外线强度：强\n空气质量：良\n"
                  u"穿衣指数：建议穿薄型T恤衫、短裙等夏季服装。\n洗车指数：适宜");
    image->AddObject(body);
    for (int i = 0; i < 2; ++i) {
        auto* button = new TvxRoundRect(nullptr);
        button->SetBounds(220 + float(i) * 28, 6, 24, 24);
        image->AddObject(button);
    }
    for (auto _ : state)
        scene.Render();
}
BENCHMARK(BM_PanelRepaint)->Unit(benchmark::kMillisecond);

void BM_NinePieceButton(benchmark::State& state)
{
    test::TTestScene scene(80, 22);
    auto* image = new TvxImage(nullptr);
    image->SetBounds(0, 0, 80, 22);
    TvxBitmap face(24, 22);
    Fill(face, 0xFF3070C0);
    image->SetBitmap(face);
    image->BitmapMargins()->SetRect({ 8, 8, 8, 8 });
    scene.AddObject(image);
    for (auto _ : state)
        scene.Render();
}
BENCHMARK(BM_NinePieceButton)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

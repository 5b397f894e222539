// A real cairo scene with one plain root object for the shape tests, and pixel helpers.
#pragma once

#include "../../scene/canvas/CanvasProbe.h"
#include "../../scene/visual/TestScene.h"
#include "scene/canvas/TvxBitmap.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace hx::test {

struct ShapeScene : ::testing::Test {
    TTestScene scene { 300, 340 };
    TvxVisualObject* root = new TvxVisualObject(nullptr);

    void SetUp() override
    {
        root->SetBounds(0, 0, 300, 340);
        scene.AddObject(root);
    }

    template <class T> T* Add(float x, float y, float w, float h, TvxVisualObject* parent = nullptr)
    {
        auto* o = new T(nullptr);
        o->SetBounds(x, y, w, h);
        (parent ? parent : root)->AddObject(o);
        return o;
    }
    uint32_t At(int x, int y) { return scene.CairoCanvas().Pixel(x, y); }
    uint32_t AlphaAt(int x, int y) { return At(x, y) >> 24; }

    // The box around every pixel with alpha above `threshold` (empty when there is none).
    TvxRect Ink(TvxRect within, uint32_t threshold = 0x40)
    {
        TvxRect r { 1e9f, 1e9f, -1e9f, -1e9f };
        for (int y = int(within.Top); y < int(within.Bottom); ++y) {
            for (int x = int(within.Left); x < int(within.Right); ++x) {
                if (AlphaAt(x, y) <= threshold)
                    continue;
                r.Left = std::min(r.Left, float(x));
                r.Top = std::min(r.Top, float(y));
                r.Right = std::max(r.Right, float(x + 1));
                r.Bottom = std::max(r.Bottom, float(y + 1));
            }
        }
        return r.Left > r.Right ? TvxRect {} : r;
    }
};

// A w x h picture whose pixels come from colour(x, y) (opaque colours, so premultiplied as is).
inline std::unique_ptr<TvxBitmap> MakePicture(int w, int h, const std::function<uint32_t(int, int)>& colour)
{
    auto b = std::make_unique<TvxBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->Scanline(y)[x] = colour(x, y);
    return b;
}

} // namespace hx::test

// A canvas at scale 2 draws in logical units onto twice the device pixels: edges fall on device
// pixels (sharp, not a scale-1 picture blown up), and the picture matches a scale-1 drawing of
// twice the size, exactly in flat areas and closely near anti-aliased edges.
#include "CanvasProbe.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

using namespace hx;
using namespace hx::test;

namespace {

void DrawScene(TvxCanvasCairo& c, float k)
{
    c.Clear(0);
    c.Fill().SetColor(0xFF2060C0);
    c.FillRect({ 3.5f * k, 2.5f * k, 20 * k, 11 * k }, 0, 0, AllCorners, 1);
    c.Font().SetFamily("DejaVu Sans");
    c.Font().SetSize(14 * k);
    c.Fill().SetColor(0xFF000000);
    c.FillText({ 22 * k, 0, 78 * k, 30 * k }, { 0, 0, 80 * k, 30 * k }, u"Hx", false, 1, TvxTextAlign::vgTextAlignNear);
}

TEST(CanvasScale, TheBufferHasDevicePixelsAndThePushCarriesTheScale)
{
    TvxCanvasCairo c(40, 30, 2);
    EXPECT_EQ(c.Width(), 40);
    EXPECT_EQ(c.BufferWidth(), 80);
    EXPECT_EQ(c.BufferHeight(), 60);
    headless::HeadlessPlatform platform;
    auto window = platform.CreateLayeredWindow("scene", WindowKind::Tool);
    c.FlushBufferRect(*window, { 1.25f, 1.25f, 2.5f, 2.5f });
    auto& w = static_cast<headless::HeadlessWindow&>(*window);
    ASSERT_EQ(w.PushCount(), 1);
    EXPECT_EQ(w.Pushes()[0].scale, 2);
    EXPECT_EQ(w.Width(), 40) << "the window's logical size";
    EXPECT_EQ(w.Pushes()[0].changed, (std::vector<PixelBox> { { 2, 2, 3, 3 } }));

    // A new scale is a new, empty buffer of the same logical size.
    c.Clear(0xFFFFFFFF);
    c.SetScale(3);
    EXPECT_EQ(c.BufferWidth(), 120);
    EXPECT_EQ(c.Pixel(0, 0), 0u);
}

TEST(CanvasScale, ShapesAndTextAreSharpAndMatchTwiceTheSizeAtScaleOne)
{
    TvxCanvasCairo hi(80, 30, 2), big(160, 60, 1);
    DrawScene(hi, 1);
    DrawScene(big, 2);
    ASSERT_EQ(hi.BufferWidth(), big.BufferWidth());

    // The rectangle from 3.5 to 20: device pixels 7..39, whole, with no blurred border.
    EXPECT_EQ(hi.Pixel(7, 5), 0xFF2060C0u);
    EXPECT_EQ(hi.Pixel(6, 5), 0u);
    EXPECT_EQ(hi.Pixel(39, 21), 0xFF2060C0u);
    EXPECT_EQ(hi.Pixel(40, 21), 0u);
    EXPECT_EQ(hi.Pixel(20, 4), 0u);

    int ink = 0, solid = 0, differ = 0;
    for (int y = 0; y < hi.BufferHeight(); ++y)
        for (int x = 0; x < hi.BufferWidth(); ++x) {
            const uint32_t a = hi.Pixel(x, y), b = big.Pixel(x, y);
            ink += x >= 44 && (a >> 24) != 0;
            solid += x >= 44 && (a >> 24) >= 0xF0; // text is drawn at 0.99 opacity
            if (!Near(a, b, 2) && differ++ < 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << Near(a, b, 2).message();
        }
    // Text drawn at the device's resolution has solid stems, as a blown-up one would not.
    EXPECT_GT(ink, 100);
    EXPECT_GT(solid, ink / 3);
}

} // namespace

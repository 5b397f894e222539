// Under GDK_SCALE=2 a frame pushed at scale 2 must be the X window's device pixels exactly (a
// one-pixel checkerboard survives no resampling), both when GTK draws it whole and when a box
// goes straight to the window; its logical size is the frame's half. A clock window takes frames
// of pieces at scale 2 too, composed on the server in device pixels.
// clang-format off
// gtest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format on

#include "platform/PiecesWindow.h"
#include "platform/gtk/GtkLayeredWindow.h"
#include "tests/support/GtkOnXvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::vector<uint32_t> WindowPixels(GtkWidget* widget, int w, int h)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XSync(display, False);
    XImage* image = XGetImage(display, GDK_WINDOW_XID(gdkWindow), 0, 0, w, h, AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    if (!image)
        return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) | (image->depth == 24 ? 0xFF000000u : 0u));
    XDestroyImage(image);
    return out;
}

std::vector<uint32_t> Checkerboard(int w, int h, uint32_t a, uint32_t b)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = ((x + y) & 1) ? a : b;
    return px;
}

TEST(GtkScale, AFrameAtTheWindowsScaleIsPutOneToOne)
{
    setenv("GDK_SCALE", "2", 1);
    hx::test::GtkOnXvfb gtk("gtk_scale_tests", "640x480x24");
    hx::IPlatform* platform = gtk.Platform();
    ASSERT_TRUE(platform) << "no private X display (Xvfb) could be started";

    auto window = platform->CreateLayeredWindow("scaled", hx::WindowKind::Tool);
    ASSERT_EQ(window->ScaleFactor(), 2);
    const int w = 40, h = 24; // device pixels
    std::vector<uint32_t> frame = Checkerboard(w, h, 0xFFFF0000, 0xFF0000FF);
    window->SetPosition(20, 20);
    window->Push({ reinterpret_cast<const uint8_t*>(frame.data()), w, h, w * 4, 2, 255 });
    window->Show();
    EXPECT_EQ(window->Width(), w / 2);
    EXPECT_EQ(window->Height(), h / 2);
    hx::test::PumpFor(400ms);
    GtkWidget* widget = static_cast<hx::GtkLayeredWindow*>(window.get())->Widget();
    ASSERT_TRUE(gtk_widget_get_mapped(widget));
    EXPECT_EQ(WindowPixels(widget, w, h), frame) << "drawn whole by GTK";

    // A box of its own colours, sent straight to the X window.
    for (int y = 5; y < 9; ++y)
        for (int x = 11; x < 17; ++x)
            frame[static_cast<size_t>(y) * w + x] = ((x + y) & 1) ? 0xFF00FF00 : 0xFFFFFFFF;
    const hx::PixelBox box { 11, 5, 6, 4 };
    window->Push({ reinterpret_cast<const uint8_t*>(frame.data()), w, h, w * 4, 2, 255 }, std::span(&box, 1));
    hx::test::PumpFor(100ms);
    EXPECT_EQ(WindowPixels(widget, w, h), frame) << "a changed box";

    // The clock's path: a piece of device pixels (strokes only, no fill coverage) on a clock
    // window of scale 2 is put 1:1, like the pushed frame.
    auto clock = platform->CreateLayeredWindow("clock", hx::WindowKind::Clock);
    const std::vector<uint32_t> blank(frame.size(), 0);
    clock->SetPosition(20, 100);
    clock->Push({ reinterpret_cast<const uint8_t*>(blank.data()), w, h, w * 4, 2, 255 });
    clock->Show();
    hx::test::PumpFor(400ms);
    GtkWidget* clockWidget = static_cast<hx::GtkLayeredWindow*>(clock.get())->Widget();
    ASSERT_TRUE(gtk_widget_get_mapped(clockWidget));
    const std::vector<uint32_t> strokes = Checkerboard(w, h, 0xFF00FF00, 0xFFFF0000);
    const int coverageStride = (w + 3) / 4 * 4;
    const std::vector<uint8_t> coverage(static_cast<size_t>(coverageStride) * h, 0);
    hx::PiecePlacement piece;
    piece.a = 0, piece.b = w, piece.id = 1, piece.width = w, piece.height = h;
    piece.color = reinterpret_cast<const uint8_t*>(strokes.data()), piece.colorStride = w * 4;
    piece.coverage = coverage.data(), piece.coverageStride = coverageStride;
    hx::PieceFrame pieces;
    pieces.width = w, pieces.height = h, pieces.scale = 2;
    pieces.startColor = pieces.endColor = 0xFFFFFFFF;
    pieces.placements = &piece, pieces.count = 1;
    pieces.changed = { 0, 0, w, h };
    ASSERT_TRUE(clock->Pieces());
    ASSERT_TRUE(clock->Pieces()->ShowPieces(pieces, 255)) << "pieces refused at scale 2";
    hx::test::PumpFor(100ms);
    EXPECT_EQ(WindowPixels(clockWidget, w, h), strokes) << "a frame of pieces";
    // A frame of scale 1 is not the window's device pixels: refused, pushed as pixels instead.
    pieces.scale = 1;
    EXPECT_FALSE(clock->Pieces()->ShowPieces(pieces, 255));
}

} // namespace

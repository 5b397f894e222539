// Under GDK_SCALE=2 a frame pushed at scale 2 must be the X window's device pixels exactly (a
// one-pixel checkerboard survives no resampling), both when GTK draws it whole and when a box
// goes straight to the window; its logical size is the frame's half.
// clang-format off
// gtest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format on

#include "platform/gtk/GtkLayeredWindow.h"
#include "platform/gtk/GtkPlatform.h"
#include "tests/support/PrivateXvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

void Pump(std::chrono::milliseconds forAbout)
{
    const auto end = std::chrono::steady_clock::now() + forAbout;
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) { }
        std::this_thread::sleep_for(5ms);
    }
}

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
    hx::test::PrivateXvfb xvfb("640x480x24");
    ASSERT_TRUE(xvfb.Started());
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("GDK_SCALE", "2", 1);
    int argc = 1;
    static char name[] = "gtk_scale_tests";
    static char* argvStore[] = { name, nullptr };
    char** argv = argvStore;
    auto platform = hx::CreateGtkPlatform(argc, argv);
    ASSERT_TRUE(platform);

    auto window = platform->CreateLayeredWindow("scaled", hx::WindowKind::Tool);
    ASSERT_EQ(window->ScaleFactor(), 2);
    const int w = 40, h = 24; // device pixels
    std::vector<uint32_t> frame = Checkerboard(w, h, 0xFFFF0000, 0xFF0000FF);
    window->SetPosition(20, 20);
    window->Push({ reinterpret_cast<const uint8_t*>(frame.data()), w, h, w * 4, 2, 255 });
    window->Show();
    EXPECT_EQ(window->Width(), w / 2);
    EXPECT_EQ(window->Height(), h / 2);
    Pump(400ms);
    GtkWidget* widget = static_cast<hx::GtkLayeredWindow*>(window.get())->Widget();
    ASSERT_TRUE(gtk_widget_get_mapped(widget));
    EXPECT_EQ(WindowPixels(widget, w, h), frame) << "drawn whole by GTK";

    // A box of its own colours, sent straight to the X window.
    for (int y = 5; y < 9; ++y)
        for (int x = 11; x < 17; ++x)
            frame[static_cast<size_t>(y) * w + x] = ((x + y) & 1) ? 0xFF00FF00 : 0xFFFFFFFF;
    const hx::PixelBox box { 11, 5, 6, 4 };
    window->Push({ reinterpret_cast<const uint8_t*>(frame.data()), w, h, w * 4, 2, 255 }, std::span(&box, 1));
    Pump(100ms);
    EXPECT_EQ(WindowPixels(widget, w, h), frame) << "a changed box";
}

} // namespace

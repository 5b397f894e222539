// Input through a real X server: keys and text typed with xdotool (XTest) reach a focused tool
// window as virtual keys, control characters and input-method text; a modal run ends on
// EndModal; a captured pointer reports motion outside the window. Its own executable: GTK
// binds one display per process.
#include "platform/gtk/GtkLayeredWindow.h"
#include "tests/support/GtkOnXvfb.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class GtkInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The plain input method: what it commits is fixed, whatever the machine has installed.
        setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
        gtk_ = new hx::test::GtkOnXvfb("gtk_input_tests", "640x480x24");
        platform_ = gtk_->Platform();
    }

    static void TearDownTestSuite()
    {
        platform_ = nullptr;
        delete gtk_;
        gtk_ = nullptr;
    }

    void SetUp() override
    {
        if (!platform_)
            FAIL() << "no private X display (Xvfb) could be started";
        window_ = platform_->CreateLayeredWindow("tool", hx::WindowKind::Tool);
        pixels_.assign(60 * 40, 0xFF204080);
        window_->SetPosition(50, 50);
        window_->Push({ reinterpret_cast<const uint8_t*>(pixels_.data()), 60, 40, 60 * 4, 1, 255 });
        window_->Show();
        ASSERT_TRUE(PumpUntil([&] { return window_->HasFocus(); })) << "a shown tool window takes the focus";
    }

    void TearDown() override { window_.reset(); }

    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3000ms)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            while (g_main_context_iteration(nullptr, FALSE)) { }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Runs xdotool while the loop turns, so that keyboard-map changes it makes for a character
    // are seen while its keys arrive.
    static void Xdo(const std::string& args)
    {
        auto done = std::async(
            std::launch::async, [args] { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); });
        PumpUntil([&] { return done.wait_for(0ms) == std::future_status::ready; }, 10000ms);
        EXPECT_EQ(done.get(), 0) << "xdotool " << args;
        PumpUntil([] { return false; }, 60ms); // the last events
    }

    static inline hx::test::GtkOnXvfb* gtk_ = nullptr;
    static inline hx::IPlatform* platform_ = nullptr;
    std::unique_ptr<hx::ILayeredWindow> window_;
    std::vector<uint32_t> pixels_;
};

TEST_F(GtkInputTest, KeysArriveAsVirtualKeyCodes)
{
    struct Case {
        const char* keysym;
        int vk;
    } cases[] = { { "Escape", 27 }, { "Return", 13 }, { "Tab", 9 }, { "Left", 37 }, { "Up", 38 }, { "Right", 39 },
        { "Down", 40 }, { "Home", 36 }, { "End", 35 }, { "KP_Add", 107 }, { "KP_Subtract", 109 }, { "Menu", 93 },
        { "F5", 116 }, { "BackSpace", 8 }, { "Delete", 46 }, { "a", 'A' }, { "Z", 'Z' }, { "7", '7' },
        { "exclam", '1' } }; // Shift+1 is still the key '1'
    std::vector<int> down, up;
    window_->OnKeyDown = [&](const hx::KeyEvent& e) {
        if (e.key != 16) // Shift, which xdotool holds for the upper-case keys
            down.push_back(e.key);
    };
    window_->OnKeyUp = [&](const hx::KeyEvent& e) {
        if (e.key != 16)
            up.push_back(e.key);
    };
    std::string args = "key";
    std::vector<int> want;
    for (const Case& c : cases) {
        args += std::string(" ") + c.keysym;
        want.push_back(c.vk);
    }
    Xdo(args);
    EXPECT_EQ(down, want);
    EXPECT_EQ(up, want);
}

TEST_F(GtkInputTest, ControlKeysGiveControlCharactersAndPlainKeysText)
{
    std::vector<int> chars;
    std::u16string text;
    unsigned ctrlState = 0;
    window_->OnChar = [&](char16_t c, unsigned state) {
        chars.push_back(c);
        if (c == 3)
            ctrlState = state;
    };
    window_->OnTextInput = [&](const std::u16string& t) { text += t; };
    Xdo("key ctrl+c Return BackSpace Tab Escape ctrl+z b");
    EXPECT_EQ(chars, (std::vector<int> { 3, 13, 8, 9, 27, 26 }));
    EXPECT_TRUE(ctrlState & hx::kCtrlHeld);
    EXPECT_EQ(text, u"b");
}

TEST_F(GtkInputTest, ChineseTypedThroughTheInputMethodArrivesAsText)
{
    std::u16string text;
    window_->OnTextInput = [&](const std::u16string& t) { text += t; };
    Xdo("type --delay 30 '中文字'");
    EXPECT_EQ(text, u"中文字");
}

TEST_F(GtkInputTest, AModalRunEndsOnEndModalFromAPostedCall)
{
    bool ran = false;
    platform_->Post([&] {
        ran = window_->InModal();
        window_->EndModal();
    });
    window_->RunModal();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(window_->InModal());
    // A hide ends it too (a window closed while modal).
    platform_->Post([&] { window_->Hide(); });
    window_->RunModal();
    EXPECT_FALSE(window_->IsShowing());
}

TEST_F(GtkInputTest, ACapturedPointerReportsMotionOutsideTheWindow)
{
    std::vector<std::pair<double, double>> moves;
    window_->OnMouseMove = [&](const hx::MouseEvent& e) { moves.emplace_back(e.x, e.y); };
    Xdo("mousemove 60 60");
    window_->SetCapture(true);
    ASSERT_TRUE(window_->HasCapture());
    Xdo("mousemove 400 300");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), (std::pair<double, double>(350, 250))) << "in window coordinates";
    window_->SetCapture(false);
    moves.clear();
    Xdo("mousemove 420 320");
    EXPECT_TRUE(moves.empty()) << "released, the window sees no motion outside it";
}

TEST_F(GtkInputTest, TheSecondPressOfADoubleClickIsFlaggedAndWheelNotchesAre120)
{
    std::vector<std::string> log;
    window_->OnMouseDown = [&](const hx::MouseEvent& e) {
        log.push_back("down" + std::to_string(e.button) + (e.doubleClick ? " double" : ""));
    };
    window_->OnMouseWheel = [&](const hx::WheelEvent& e) { log.push_back("wheel " + std::to_string(e.delta)); };
    window_->OnMouseEnter = [&] { log.push_back("enter"); };
    window_->OnMouseLeave = [&] { log.push_back("leave"); };
    Xdo("mousemove 300 300");
    Xdo("mousemove 70 70");
    // Three quick presses: the second is a double click, the third a plain press again.
    Xdo("click --repeat 3 --delay 60 1");
    Xdo("click 3");
    Xdo("click 4 click 5");
    Xdo("mousemove 300 300");
    const std::vector<std::string> want { "enter", "down1", "down1 double", "down1", "down3", "wheel 120", "wheel -120",
        "leave" };
    EXPECT_EQ(log, want);
}

TEST_F(GtkInputTest, ASizeFromTheWindowManagerAsksTheOwnerForAFrame)
{
    std::vector<std::pair<int, int>> sizes;
    window_->OnResize = [&](int w, int h) { sizes.emplace_back(w, h); };
    // What a window manager's resize drag does to the X window (there is none on this display).
    GdkWindow* gdkWindow = gtk_widget_get_window(static_cast<hx::GtkLayeredWindow*>(window_.get())->Widget());
    gdk_window_resize(gdkWindow, 45, 30);
    ASSERT_TRUE(PumpUntil([&] { return !sizes.empty(); }));
    EXPECT_EQ(sizes.back(), (std::pair<int, int>(45, 30)));
    // The owner's frame of that size is no news.
    std::vector<uint32_t> smaller(45 * 30, 0xFF000000);
    window_->Push({ reinterpret_cast<const uint8_t*>(smaller.data()), 45, 30, 45 * 4, 1, 255 });
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_EQ(window_->Width(), 45);
}

} // namespace

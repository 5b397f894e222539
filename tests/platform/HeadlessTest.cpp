/*
 * Tests the headless platform's fake time, its cross-thread Invoke and its in-memory layered
 * windows. Timers fire only as Advance moves the fake clock. Invoke blocks a worker until the
 * draining thread runs the work or Quit releases it. Windows hit-test input by pixel alpha, record
 * what their owner sets and route injected input to the handler callbacks. The tool-window fixture
 * pushes one opaque frame and logs every callback as a string, so a test compares a whole event
 * sequence at once.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <thread>

namespace hx::headless {
namespace {

    using namespace std::chrono_literals;

    TEST(HeadlessPlatform, AdvanceFiresTimersInTimeOrder)
    {
        HeadlessPlatform p;
        std::vector<std::string> log;
        // Timers fire in time order: the 400 ms timer fires at 400 and 800, the 1000 ms one at
        // 1000.
        p.StartTimer(1000, [&] { log.push_back("second"); });
        const auto fast = p.StartTimer(400, [&] { log.push_back("fast"); });
        p.Advance(1000ms);
        EXPECT_EQ(log, (std::vector<std::string> { "fast", "fast", "second" }));
        p.StopTimer(fast);
        log.clear();
        p.Advance(1000ms);
        // After StopTimer only the 1000 ms timer fires in the next second.
        EXPECT_EQ(log, (std::vector<std::string> { "second" }));
    }

    TEST(HeadlessPlatform, InvokeRunsOnTheDrainingThreadAndQuitReleasesWaiters)
    {
        HeadlessPlatform p;
        std::thread::id ranOn;
        std::thread worker([&] { EXPECT_TRUE(p.Invoke([&] { ranOn = std::this_thread::get_id(); })); });
        // WaitAndRunPending returns false until it has run something, so this loops until the
        // worker's Invoke arrives.
        while (!p.WaitAndRunPending(10ms)) { }
        worker.join();
        EXPECT_EQ(ranOn, std::this_thread::get_id());

        bool result = true;
        std::thread blocked([&] { result = p.Invoke([] {}); });
        // The pause lets the worker block in Invoke before Quit, which must release it with false.
        std::this_thread::sleep_for(20ms);
        p.Quit();
        blocked.join();
        EXPECT_FALSE(result);
        EXPECT_FALSE(p.Invoke([] {})); // after the loop has ended, nothing waits
    }

    TEST(HeadlessWindow, InputPassesThroughTransparentPixels)
    {
        HeadlessPlatform p;
        auto w = p.CreateLayeredWindow("clock", WindowKind::Clock);
        auto* hw = static_cast<HeadlessWindow*>(w.get());
        // The first pixel has alpha 0 and the second alpha 1. Input passes through only the
        // zero-alpha pixel, so one of the two moves arrives.
        uint32_t pixels[2] = { 0x00000000, 0x01000000 };
        // Width 2, height 1, and a stride of 8 bytes for two 4-byte pixels at scale 1.
        w->Push({ reinterpret_cast<uint8_t*>(pixels), 2, 1, 8, 1, 200 });
        int moves = 0;
        w->OnMouseMove = [&](const MouseEvent&) { ++moves; };
        hw->SimulateMouseMove(0, 0);
        hw->SimulateMouseMove(1, 0);
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(p.Windows().size(), 1u);
        w.reset();
        // Destroying the window removes it from the platform's list.
        EXPECT_TRUE(p.Windows().empty());
    }

    // A tool window with one opaque 4x4 frame at scale 2 (2x2 logical) and every event recorded.
    struct ToolWindowFixture : ::testing::Test {
        HeadlessPlatform p;
        std::unique_ptr<ILayeredWindow> owned = p.CreateLayeredWindow("tool", WindowKind::Tool);
        HeadlessWindow& w = *static_cast<HeadlessWindow*>(owned.get());
        std::vector<std::string> log;
        // All sixteen pixels are opaque black, so every point of the frame takes input.
        std::vector<uint32_t> pixels = std::vector<uint32_t>(16, 0xFF000000);

        void SetUp() override
        {
            // The 16-byte stride holds four 4-byte pixels; at scale 2 the logical size is 2x2.
            w.Push({ reinterpret_cast<const uint8_t*>(pixels.data()), 4, 4, 16, 2, 255 });
            auto mouse = [this](const char* kind) {
                return [this, kind](const MouseEvent& e) {
                    log.push_back(std::string(kind) + " " + std::to_string(e.button) + (e.doubleClick ? " double" : "")
                        + " @" + std::to_string(e.x) + "," + std::to_string(e.y));
                };
            };
            w.OnMouseDown = mouse("down");
            w.OnMouseUp = mouse("up");
            w.OnMouseMove = mouse("move");
            w.OnContextMenu = mouse("menu");
            w.OnMouseWheel = [this](const WheelEvent& e) {
                log.push_back("wheel " + std::to_string(e.delta) + (e.horizontal ? " h" : ""));
            };
            w.OnMouseEnter = [this] { log.push_back("enter"); };
            w.OnMouseLeave = [this] { log.push_back("leave"); };
            w.OnKeyDown = [this](const KeyEvent& e) { log.push_back("keydown " + std::to_string(e.key)); };
            w.OnKeyUp = [this](const KeyEvent& e) { log.push_back("keyup " + std::to_string(e.key)); };
            w.OnChar = [this](char16_t c, unsigned) { log.push_back("char " + std::to_string(int(c))); };
            w.OnTextInput = [this](const std::u16string& t) { log.push_back("text " + std::to_string(t.size())); };
            w.OnFocusIn = [this] { log.push_back("focus in"); };
            w.OnFocusOut = [this] { log.push_back("focus out"); };
            w.OnScaleChanged = [this](int s) { log.push_back("scale " + std::to_string(s)); };
            w.OnResize
                = [this](int cx, int cy) { log.push_back("resize " + std::to_string(cx) + "x" + std::to_string(cy)); };
        }
        MouseEvent At(double x, double y, int button = 0)
        {
            MouseEvent e;
            e.x = x, e.y = y, e.button = button;
            return e;
        }
    };

    TEST_F(ToolWindowFixture, EveryInjectedEventReachesItsHandler)
    {
        EXPECT_EQ(w.Width(), 2) << "logical size = frame / scale";
        w.Show();
        w.InjectMouseMove(At(1.5, 0.5));
        w.SimulateDoubleClick(1, 1);
        w.SimulateRightClick(0, 0);
        WheelEvent wheel;
        wheel.delta = -120;
        w.InjectWheel(wheel);
        w.InjectEnter();
        w.InjectLeave();
        KeyEvent key;
        key.key = 27;
        w.InjectKeyDown(key);
        w.InjectKeyUp(key);
        w.InjectChar(3, kCtrlHeld);
        w.InjectText(u"中文字");
        w.InjectScale(2);
        w.InjectScale(2); // no change, no event
        w.InjectResize(2, 2); // the size it has
        w.InjectResize(5, 3);
        w.Hide();
        // Show brings focus in and Hide brings focus out. A double click records down, up, a down
        // flagged double, then up. A right click reports button 3 with the menu between down and
        // up. Repeating the current scale or resizing to the current 2x2 size sends nothing.
        const std::vector<std::string> want { "focus in", "move 0 @1.500000,0.500000", "down 1 @1.000000,1.000000",
            "up 1 @1.000000,1.000000", "down 1 double @1.000000,1.000000", "up 1 @1.000000,1.000000",
            "down 3 @0.000000,0.000000", "menu 3 @0.000000,0.000000", "up 3 @0.000000,0.000000", "wheel -120", "enter",
            "leave", "keydown 27", "keyup 27", "char 3", "text 3", "scale 2", "resize 5x3", "focus out" };
        EXPECT_EQ(log, want);
    }

    TEST_F(ToolWindowFixture, KeysNeedFocusAndTheMouseNeedsPixelsOrTheCapture)
    {
        KeyEvent key;
        key.key = 'A';
        // Keys and text are dropped while the window is neither shown nor focused, and (5, 5) lies
        // outside the 2x2 frame.
        w.InjectKeyDown(key); // not shown, not focused
        w.InjectText(u"a");
        w.InjectMouseMove(At(5, 5)); // outside the frame
        EXPECT_TRUE(log.empty());

        w.Show();
        w.SetCapture(true);
        // The capture delivers this move although it lies outside the frame.
        w.InjectMouseMove(At(5, 5));
        w.Hide(); // hiding releases the capture
        EXPECT_FALSE(w.HasCapture());
        w.InjectMouseMove(At(5, 5));
        EXPECT_EQ(log, (std::vector<std::string> { "focus in", "move 0 @5.000000,5.000000", "focus out" }));
    }

    TEST_F(ToolWindowFixture, RecordsWhatTheOwnerSets)
    {
        w.SetCursor(MouseCursor::IBeam);
        w.SetTooltip(u"tip", { 1, 2, 3, 4 });
        w.SetImeCursor({ 5, 6, 1, 12 });
        w.SetTextInput(false);
        w.BeginResize(ResizeEdge::BottomRight, At(1, 1, 1));
        EXPECT_EQ(w.Cursor(), MouseCursor::IBeam);
        EXPECT_EQ(w.TooltipText(), u"tip");
        EXPECT_EQ(w.TooltipArea(), (LogicalRect { 1, 2, 3, 4 }));
        EXPECT_EQ(w.ImeCursor(), (LogicalRect { 5, 6, 1, 12 }));
        EXPECT_FALSE(w.TextInput());
        EXPECT_EQ(w.ResizeRequests(), std::vector<ResizeEdge> { ResizeEdge::BottomRight });
        // An empty tooltip text clears the recorded area.
        w.SetTooltip(u"", { 1, 2, 3, 4 });
        EXPECT_EQ(w.TooltipArea(), LogicalRect {});

        // Boxes are recorded with each push, and only they are copied.
        std::vector<uint32_t> white(16, 0xFFFFFFFF);
        const PixelBox box { 2, 2, 1, 1 };
        // A push with a changed box copies just that box: frame pixel (2, 2) turns white while (3,
        // 3) keeps the first push's black. The count of 2 includes SetUp's push.
        w.Push({ reinterpret_cast<const uint8_t*>(white.data()), 4, 4, 16, 2, 255 }, std::span(&box, 1));
        ASSERT_EQ(w.PushCount(), 2);
        EXPECT_EQ(w.Pushes()[1].changed, std::vector<PixelBox> { box });
        EXPECT_EQ(w.PixelAt(2, 2), 0xFFFFFFFFu);
        EXPECT_EQ(w.PixelAt(3, 3), 0xFF000000u);
    }

    TEST_F(ToolWindowFixture, AModalRunRunsPostedWorkUntilEndModalOrAHide)
    {
        w.Show();
        p.Post([&] { w.InjectText(u"x"); });
        p.Post([&] {
            EXPECT_TRUE(w.InModal());
            w.EndModal();
        });
        // Both posted tasks run inside the modal run, and the second one ends it.
        w.RunModal();
        EXPECT_FALSE(w.InModal());
        EXPECT_EQ(w.ModalRuns(), 1);
        EXPECT_EQ(log.back(), "text 1");

        p.Post([&] { w.InjectCloseRequest(); }); // unhandled: a tool window hides, which ends the run
        w.RunModal();
        EXPECT_FALSE(w.IsShowing());
        // Each RunModal call is counted, whichever way it ended.
        EXPECT_EQ(w.ModalRuns(), 2);
    }

} // namespace
} // namespace hx::headless

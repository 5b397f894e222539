// The deterministic desktop used by tests: a settable clock that drives the timers,
// a post queue drained on the test's thread (the "UI thread"), in-memory windows whose
// last pushed pixels can be read, scripted menus, and recorded shell, power and time calls.
#pragma once

#include "platform/Platform.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace hx::headless {

class HeadlessPlatform;

// One push as the window took it.
struct PushRecord {
    int width = 0, height = 0, scale = 1; // device pixels
    uint8_t constantAlpha = 255;
    std::vector<PixelBox> changed; // empty: a full push
};

class HeadlessWindow final : public ILayeredWindow {
public:
    HeadlessWindow(HeadlessPlatform* owner, std::string title, WindowKind kind)
        : owner_(owner)
        , title_(std::move(title))
        , kind_(kind)
    {
    }
    ~HeadlessWindow() override;

    void SetPosition(int left, int top) override;
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return width_ / scale_; }
    int Height() const override { return height_ / scale_; }
    // A tool window takes the focus when shown, as on the desktop.
    void Show() override;
    void Hide() override;
    bool IsShowing() const override { return showing_; }
    // Takes the promise at its word and copies the boxes only, as a real window would: a wrong
    // box then shows as wrong pixels.
    void Push(const LayerFrame& frame, std::span<const PixelBox> changed = {}) override;
    int ScaleFactor() const override { return windowScale_; }
    void SetCursor(MouseCursor shape) override { cursor_ = shape; }
    void SetCapture(bool on) override { captured_ = on && showing_; }
    bool HasCapture() const override { return captured_; }
    void SetTooltip(const std::u16string& text, const LogicalRect& area) override;
    void SetTextInput(bool on) override { textInput_ = on; }
    void SetImeCursor(const LogicalRect& caret) override { imeCursor_ = caret; }
    bool HasFocus() const override { return focused_; }
    // Runs the platform's posted work until EndModal, a hide, or the platform's Quit: tests
    // inject events from posted calls.
    void RunModal() override;
    void EndModal() override { modal_ = false; }
    bool InModal() const override { return modal_; }
    void BeginMove(const MouseEvent& from) override;
    void BeginResize(ResizeEdge edge, const MouseEvent& from) override;

    // --- what the window was told ---
    const std::string& Title() const { return title_; }
    WindowKind Kind() const { return kind_; }
    int PushCount() const { return static_cast<int>(pushes_.size()); }
    const std::vector<PushRecord>& Pushes() const { return pushes_; }
    uint8_t ConstantAlpha() const { return constantAlpha_; }
    // The last pushed pixel at device pixel (x, y), premultiplied ARGB; 0 outside the buffer.
    uint32_t PixelAt(int x, int y) const;
    // Whether a click at logical (x, y) would reach the window (alpha > 0, as on the desktop).
    bool HitTest(double x, double y) const;
    int MoveRequests() const { return moveRequests_; }
    const std::vector<ResizeEdge>& ResizeRequests() const { return resizes_; }
    MouseCursor Cursor() const { return cursor_; }
    const std::u16string& TooltipText() const { return tooltip_; }
    const LogicalRect& TooltipArea() const { return tooltipArea_; }
    // The pointer rests at logical (x, y): the tip that would open there (asked of
    // OnTooltipQuery when set), or empty where none opens (off the area, on a pixel the mouse
    // passes through, a hidden window). Shown tips are counted and the last one kept.
    std::u16string HoverForTooltip(double x, double y);
    int TooltipsShown() const { return tooltipsShown_; }
    const std::u16string& ShownTooltip() const { return shownTooltip_; }
    bool TextInput() const { return textInput_; }
    const LogicalRect& ImeCursor() const { return imeCursor_; }
    int ModalRuns() const { return modalRuns_; }

    // --- injected input: every event reaches the owner as the desktop would deliver it ---
    // Mouse events at transparent pixels pass through unless the window has the capture.
    void InjectMouseDown(const MouseEvent& e);
    void InjectMouseUp(const MouseEvent& e);
    void InjectMouseMove(const MouseEvent& e);
    void InjectWheel(const WheelEvent& e);
    void InjectEnter();
    void InjectLeave();
    // Key events and text reach a focused window only.
    void InjectKeyDown(const KeyEvent& e);
    void InjectKeyUp(const KeyEvent& e);
    void InjectChar(char16_t code, unsigned state = 0);
    void InjectText(const std::u16string& text);
    void InjectFocus(bool in);
    void InjectScale(int scale);
    // The window manager's resize (logical size); the window keeps its frame until a push.
    void InjectResize(int width, int height);
    void InjectCloseRequest();

    // Scripted gestures. A drag delivered by the window manager after BeginMove: moves the window.
    void SimulateMouseMove(int x, int y, bool leftDown = false);
    void SimulateMouseDown(int x, int y, int button = 1);
    // Press, release, and the second press flagged double, release.
    void SimulateDoubleClick(int x, int y);
    // A right press (OnMouseDown, then OnContextMenu) and its release.
    void SimulateRightClick(int x, int y);
    void SimulateWindowManagerMove(int dx, int dy);

private:
    friend class HeadlessPlatform;
    MouseEvent Event(double x, double y, int button) const;
    bool Reaches(double x, double y) const { return captured_ || HitTest(x, y); }

    HeadlessPlatform* owner_;
    std::string title_;
    WindowKind kind_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0; // size in device pixels
    int scale_ = 1; // the last frame's
    int windowScale_ = 1;
    bool showing_ = false;
    bool focused_ = false;
    std::vector<PushRecord> pushes_;
    uint8_t constantAlpha_ = 255;
    std::vector<uint32_t> pixels_;
    int moveRequests_ = 0;
    bool moving_ = false;
    std::vector<ResizeEdge> resizes_;
    MouseCursor cursor_ = MouseCursor::Default;
    bool captured_ = false;
    std::u16string tooltip_;
    LogicalRect tooltipArea_;
    std::u16string shownTooltip_;
    int tooltipsShown_ = 0;
    bool textInput_ = true;
    LogicalRect imeCursor_;
    bool modal_ = false;
    int modalRuns_ = 0;
};

class HeadlessMenu final : public IContextMenu {
public:
    explicit HeadlessMenu(HeadlessPlatform* owner)
        : owner_(owner)
    {
    }
    ~HeadlessMenu() override;
    void SetItems(std::vector<MenuItem> items) override { items_ = std::move(items); }
    void SetChecked(int index, bool checked) override;
    bool IsChecked(int index) const override;
    void Popup(const MouseEvent& at) override;

    const std::vector<MenuItem>& Items() const { return items_; }
    bool IsOpen() const { return open_; }
    // Chooses item `index` of the open menu, as a user's click does; the menu closes first.
    void Choose(int index);

private:
    friend class HeadlessPlatform;
    HeadlessPlatform* owner_;
    std::vector<MenuItem> items_;
    bool open_ = false;
};

class RecordingPower final : public IPower {
public:
    bool PowerOff() override { return Record("PowerOff"); }
    bool Reboot() override { return Record("Reboot"); }
    bool Suspend() override { return Record("Suspend"); }
    bool MonitorOff() override { return Record("MonitorOff"); }

    std::vector<std::string> Calls() const;
    void SetResult(bool accepted) { result_ = accepted; }

private:
    bool Record(const char* name);
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    bool result_ = true;
};

class RecordingSystemClock final : public ISystemClock {
public:
    bool SetTime(SystemTimePoint t) override;
    std::vector<SystemTimePoint> Calls() const;
    void SetResult(bool accepted) { result_ = accepted; }

private:
    mutable std::mutex mutex_;
    std::vector<SystemTimePoint> calls_;
    bool result_ = true;
};

class HeadlessPlatform final : public IPlatform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    SystemTimePoint Now() override;
    void Post(std::function<void()> fn) override;
    bool Invoke(std::function<void()> fn) override;
    TimerId StartTimer(unsigned intervalMs, std::function<void()> fn) override;
    void StopTimer(TimerId id) override;
    // Run processes posted work (and Invoke hand-overs) as they arrive until Quit; the clock
    // does not move by itself: tests move it with Advance.
    void Run() override;
    void Quit() override;
    WorkArea GetWorkArea() override { return workAreas_.front(); }
    std::vector<WorkArea> GetWorkAreas() override { return workAreas_; }
    std::unique_ptr<ILayeredWindow> CreateLayeredWindow(const std::string& title, WindowKind kind) override;
    std::unique_ptr<IContextMenu> CreateContextMenu() override;
    void OpenUrl(const std::string& url) override;
    LongTimeFormat GetLongTimeFormat() override { return timeFormat_; }
    IPower& Power() override { return power_; }
    ISystemClock& SystemClock() override { return systemClock_; }
    std::string ConfigDir() override { return configDir_; }

    // --- test controls (call them on the test's thread, which is the UI thread) ---
    void SetNow(SystemTimePoint t);
    void SetLocalNow(int year, int month, int day, int hour, int minute, int second, int ms = 0);
    // Moves the clock forward, firing every timer whose moment passes, in time order, and
    // running posted work after each step.
    void Advance(std::chrono::milliseconds by);
    // Runs the posted work and hand-overs that are waiting; returns how many ran.
    int RunPending();
    // Waits (up to `timeout`, real time) until some work is posted, then runs it.
    bool WaitAndRunPending(std::chrono::milliseconds timeout);
    bool Quitting() const;
    // How many repeating timers are running now.
    int TimerCount() const;

    void SetWorkArea(WorkArea area) { workAreas_ = { area }; }
    // Every monitor's work area, the primary's first (at least one). Tells nobody: a change
    // while running also needs InjectWorkAreasChanged, as on the desktop.
    void SetWorkAreas(std::vector<WorkArea> areas);
    void InjectWorkAreasChanged();
    void SetTimeFormat(LongTimeFormat f) { timeFormat_ = std::move(f); }
    void SetConfigDir(std::string dir) { configDir_ = std::move(dir); }
    std::vector<std::string> OpenedUrls() const { return urls_; }
    RecordingPower& Recorder() { return power_; }
    RecordingSystemClock& ClockRecorder() { return systemClock_; }
    // The windows and menus created so far, in order of creation (owned by their creators).
    const std::vector<HeadlessWindow*>& Windows() const { return windows_; }
    const std::vector<HeadlessMenu*>& Menus() const { return menus_; }

private:
    friend class HeadlessWindow;
    friend class HeadlessMenu;

    struct Timer {
        unsigned interval;
        SystemTimePoint due;
        std::function<void()> fn;
    };

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool quitting_ = false;
    SystemTimePoint now_;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    std::vector<WorkArea> workAreas_ { { 0, 0, 1280, 770 } };
    LongTimeFormat timeFormat_;
    std::string configDir_;
    std::vector<std::string> urls_;
    RecordingPower power_;
    RecordingSystemClock systemClock_;
    std::vector<HeadlessWindow*> windows_;
    std::vector<HeadlessMenu*> menus_;
};

} // namespace hx::headless

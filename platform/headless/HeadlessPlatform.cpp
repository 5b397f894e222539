/*
 * Implements the test desktop: windows keep a copy of the pushed pixels and route injected input
 * through hit tests and focus to their handlers, and menus run the handler of a chosen item. The
 * platform keeps a mutex-guarded post queue, a virtual clock and a timer map. Post and Invoke may
 * come from any thread; RunPending, WaitAndRunPending, Run and Advance drain the queue on the
 * calling thread, and Advance steps the clock through the timers' due times. Windows and menus
 * register with the platform when created and unregister when destroyed. The platform's destructor
 * detaches any that remain, and Quit drops queued work, which makes waiting Invoke calls return
 * false.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

namespace hx::headless {

// ---- window ----

HeadlessWindow::~HeadlessWindow()
{
    // A window that outlives its platform has owner_ nulled by the platform's destructor, so it
    // skips the erase.
    if (owner_)
        std::erase(owner_->windows_, this);
}

void HeadlessWindow::SetPosition(int left, int top)
{
    left_ = left;
    top_ = top;
}

void HeadlessWindow::Show()
{
    showing_ = true;
    if (kind_ == WindowKind::Tool)
        InjectFocus(true);
}

void HeadlessWindow::Hide()
{
    showing_ = false;
    captured_ = false;
    modal_ = false;
    if (focused_)
        InjectFocus(false);
}

void HeadlessWindow::Push(const LayerFrame& f, std::span<const PixelBox> changed)
{
    // Stride is in bytes and must hold at least width four-byte pixels; rejected frames are
    // neither recorded nor copied.
    if (!f.pixels || f.width <= 0 || f.height <= 0 || f.stride < f.width * 4 || f.scale < 1)
        return; // the desktop refuses these too
    PushRecord record { f.width, f.height, f.scale, f.constantAlpha, { changed.begin(), changed.end() } };
    // A box list can only patch a buffer of the same geometry, so the first push, an empty box
    // list, or any change of size, scale or constant alpha replaces the whole buffer.
    const bool whole = changed.empty() || pushes_.empty() || f.width != width_ || f.height != height_
        || f.scale != scale_ || f.constantAlpha != constantAlpha_;
    pushes_.push_back(std::move(record));
    if (whole) {
        width_ = f.width;
        height_ = f.height;
        scale_ = f.scale;
        constantAlpha_ = f.constantAlpha;
        // The buffer is packed (row pitch = width) while the source rows are stride bytes apart,
        // so rows are copied one by one.
        pixels_.assign(static_cast<size_t>(width_) * height_, 0);
        for (int y = 0; y < height_; ++y)
            std::memcpy(&pixels_[static_cast<size_t>(y) * width_], f.pixels + static_cast<size_t>(y) * f.stride,
                static_cast<size_t>(width_) * 4);
        return;
    }
    // Each box is clipped to the buffer, e.g. x = -5, width 10 on an 8-wide buffer copies columns
    // 0 to 4; a box wholly outside gives x0 >= x1 and copies nothing. Pixels outside the boxes
    // keep their old values.
    for (const PixelBox& box : changed) {
        const int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.width, width_);
        const int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.height, height_);
        for (int y = y0; y < y1 && x0 < x1; ++y)
            std::memcpy(&pixels_[static_cast<size_t>(y) * width_ + x0],
                f.pixels + static_cast<size_t>(y) * f.stride + 4 * x0, static_cast<size_t>(x1 - x0) * 4);
    }
}

uint32_t HeadlessWindow::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

bool HeadlessWindow::HitTest(double x, double y) const
{
    // Logical to device coordinates use the last frame's scale, e.g. x = 2.6 at scale 2 reads
    // column floor(5.2) = 5; the top byte is the alpha, and pixels outside the buffer read 0 and
    // so miss.
    return (PixelAt(static_cast<int>(std::floor(x * scale_)), static_cast<int>(std::floor(y * scale_))) >> 24) != 0;
}

void HeadlessWindow::SetTooltip(const std::u16string& text, const LogicalRect& area)
{
    tooltip_ = text;
    // With no text and no query handler the area is cleared, so HoverForTooltip finds no area to
    // match.
    tooltipArea_ = text.empty() && !OnTooltipQuery ? LogicalRect {} : area;
}

std::u16string HeadlessWindow::HoverForTooltip(double x, double y)
{
    const LogicalRect& a = tooltipArea_;
    // The point must be on an opaque pixel of a showing window and inside the half-open area [x, x
    // + width) by [y, y + height).
    if (!showing_ || !HitTest(x, y) || x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height)
        return {};
    std::u16string text = tooltip_;
    if (OnTooltipQuery) {
        // Copied before the call so the query may replace OnTooltipQuery while it runs.
        auto query = OnTooltipQuery;
        text = query(x, y);
    }
    // An empty answer neither counts as shown nor replaces the last shown tip.
    if (!text.empty()) {
        ++tooltipsShown_;
        shownTooltip_ = text;
    }
    return text;
}

void HeadlessWindow::RunModal()
{
    // A nested RunModal on a modal window, or one on a detached window, returns at once without
    // counting a run.
    if (modal_ || !owner_)
        return;
    modal_ = true;
    ++modalRuns_;
    HeadlessPlatform* owner = owner_;
    // Each wait lasts at most 50 ms of real time, so EndModal or Hide (which clear modal_) are
    // noticed within that time even when nothing is posted.
    while (modal_ && !owner->Quitting())
        owner->WaitAndRunPending(std::chrono::milliseconds(50));
    modal_ = false;
}

void HeadlessWindow::BeginMove(const MouseEvent&)
{
    // Only marks the window; SimulateWindowManagerMove then applies one drag and clears the mark.
    // Starting a move or resize ends the capture as the window manager takes over the pointer.
    ++moveRequests_;
    moving_ = true;
    captured_ = false;
}

void HeadlessWindow::BeginResize(ResizeEdge edge, const MouseEvent&)
{
    resizes_.push_back(edge);
    captured_ = false;
}

MouseEvent HeadlessWindow::Event(double x, double y, int button) const
{
    MouseEvent e;
    e.x = x;
    e.y = y;
    // Root coordinates are the window's position plus the floored logical point, e.g. left 100 and
    // x = 10.7 give rootX 110.
    e.rootX = left_ + static_cast<int>(std::floor(x));
    e.rootY = top_ + static_cast<int>(std::floor(y));
    e.button = button;
    return e;
}

namespace {
    template <typename Handler, typename... Args> void Call(const Handler& handler, const Args&... args)
    {
        if (handler) {
            // Calling a copy keeps the callable alive even if the handler assigns a new one to its
            // own member.
            auto copy = handler; // the handler may replace itself
            copy(args...);
        }
    }
} // namespace

void HeadlessWindow::InjectMouseDown(const MouseEvent& e)
{
    // Without capture, presses on transparent pixels never reach the handlers and do not focus a
    // tool window.
    if (!Reaches(e.x, e.y))
        return;
    if (kind_ == WindowKind::Tool && !focused_)
        InjectFocus(true);
    Call(OnMouseDown, e);
    // Button 3 is the right button here, as SimulateRightClick and SimulateMouseDown use it.
    if (e.button == 3)
        Call(OnContextMenu, e);
}

void HeadlessWindow::InjectMouseUp(const MouseEvent& e)
{
    if (Reaches(e.x, e.y))
        Call(OnMouseUp, e);
}

void HeadlessWindow::InjectMouseMove(const MouseEvent& e)
{
    if (Reaches(e.x, e.y))
        Call(OnMouseMove, e);
}

void HeadlessWindow::InjectWheel(const WheelEvent& e)
{
    if (Reaches(e.x, e.y))
        Call(OnMouseWheel, e);
}

void HeadlessWindow::InjectEnter() { Call(OnMouseEnter); }
void HeadlessWindow::InjectLeave() { Call(OnMouseLeave); }

void HeadlessWindow::InjectKeyDown(const KeyEvent& e)
{
    if (focused_)
        Call(OnKeyDown, e);
}

void HeadlessWindow::InjectKeyUp(const KeyEvent& e)
{
    if (focused_)
        Call(OnKeyUp, e);
}

void HeadlessWindow::InjectChar(char16_t code, unsigned state)
{
    if (focused_)
        Call(OnChar, code, state);
}

void HeadlessWindow::InjectText(const std::u16string& text)
{
    if (focused_ && !text.empty())
        Call(OnTextInput, text);
}

void HeadlessWindow::InjectFocus(bool in)
{
    // Repeated focus changes to the same state are ignored, so OnFocusIn and OnFocusOut alternate.
    if (in == focused_)
        return;
    focused_ = in;
    Call(in ? OnFocusIn : OnFocusOut);
}

void HeadlessWindow::InjectScale(int scale)
{
    // Scales below 1 and repeats of the current scale raise no event.
    if (scale < 1 || scale == windowScale_)
        return;
    windowScale_ = scale;
    Call(OnScaleChanged, scale);
}

void HeadlessWindow::InjectResize(int width, int height)
{
    // Compares against the logical size of the last frame; the stored size changes only when a
    // frame of the new size is pushed.
    if (width != Width() || height != Height())
        Call(OnResize, width, height);
}

void HeadlessWindow::InjectCloseRequest()
{
    // A handler, when set, decides alone; without one only a tool window hides, and other kinds
    // ignore the request.
    if (OnCloseRequest)
        Call(OnCloseRequest);
    else if (kind_ == WindowKind::Tool)
        Hide();
}

void HeadlessWindow::SimulateMouseMove(int x, int y, bool leftDown)
{
    auto e = Event(x, y, 0);
    e.state = leftDown ? unsigned(kLeftHeld) : 0u;
    InjectMouseMove(e);
}

void HeadlessWindow::SimulateMouseDown(int x, int y, int button)
{
    auto e = Event(x, y, button);
    // Buttons other than 1 and 3 are reported as the middle button held.
    e.state = button == 1 ? kLeftHeld : button == 3 ? kRightHeld : kMiddleHeld;
    InjectMouseDown(e);
}

void HeadlessWindow::SimulateDoubleClick(int x, int y)
{
    auto press = Event(x, y, 1);
    press.state = kLeftHeld;
    // The releases carry no held-button state, and only the second press is flagged as a double
    // click.
    const auto release = Event(x, y, 1);
    InjectMouseDown(press);
    InjectMouseUp(release);
    press.doubleClick = true;
    InjectMouseDown(press);
    InjectMouseUp(release);
}

void HeadlessWindow::SimulateRightClick(int x, int y)
{
    auto press = Event(x, y, 3);
    press.state = kRightHeld;
    InjectMouseDown(press);
    InjectMouseUp(Event(x, y, 3));
}

void HeadlessWindow::SimulateWindowManagerMove(int dx, int dy)
{
    // Only a move begun with BeginMove is applied, and only once.
    if (!moving_)
        return;
    left_ += dx;
    top_ += dy;
    moving_ = false;
}

// ---- menu ----

HeadlessMenu::~HeadlessMenu()
{
    if (owner_)
        std::erase(owner_->menus_, this);
}

void HeadlessMenu::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < static_cast<int>(items_.size()))
        items_[index].checked = checked;
}

bool HeadlessMenu::IsChecked(int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) && items_[index].checked;
}

void HeadlessMenu::Popup(const MouseEvent&)
{
    if (OnPopup)
        OnPopup();
    open_ = true;
}

void HeadlessMenu::Choose(int index)
{
    if (!open_ || index < 0 || index >= static_cast<int>(items_.size()))
        return;
    // The menu closes before the handler runs, so a handler that pops the menu up again leaves it
    // open.
    open_ = false;
    auto handler = items_[index].onClick; // the handler may replace the items
    if (handler)
        handler();
}

// ---- recorders ----

bool RecordingPower::Record(const char* name)
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back(name);
    // Every call is recorded, whatever result is configured.
    return result_;
}

std::vector<std::string> RecordingPower::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

bool RecordingSystemClock::SetTime(SystemTimePoint t)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(t);
    return result_;
}

std::vector<SystemTimePoint> RecordingSystemClock::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// ---- platform ----

HeadlessPlatform::HeadlessPlatform()
    : now_(std::chrono::system_clock::now())
{
}

HeadlessPlatform::~HeadlessPlatform()
{
    // Quit first breaks pending Invoke waits; then surviving windows and menus are detached so
    // their destructors do not touch the platform's lists.
    Quit();
    for (auto* w : windows_)
        w->owner_ = nullptr;
    for (auto* m : menus_)
        m->owner_ = nullptr;
}

SystemTimePoint HeadlessPlatform::Now()
{
    std::lock_guard lock(mutex_);
    return now_;
}

void HeadlessPlatform::SetWorkAreas(std::vector<WorkArea> areas)
{
    // An empty list is ignored, so GetWorkArea always has a front element.
    if (!areas.empty())
        workAreas_ = std::move(areas);
}

void HeadlessPlatform::InjectWorkAreasChanged() { OnWorkAreasChanged.Notify(); }

void HeadlessPlatform::SetNow(SystemTimePoint t)
{
    std::lock_guard lock(mutex_);
    now_ = t;
    // Moving the clock restarts every timer a full interval after the new time, rather than firing
    // those whose old due time was passed.
    for (auto& [id, timer] : timers_)
        timer.due = t + std::chrono::milliseconds(timer.interval);
}

void HeadlessPlatform::SetLocalNow(int year, int month, int day, int hour, int minute, int second, int ms)
{
    LocalDateTime l;
    l.year = year;
    l.month = month;
    l.day = day;
    l.hour = hour;
    l.minute = minute;
    l.second = second;
    l.millisecond = ms;
    SetNow(FromLocal(l));
}

void HeadlessPlatform::Post(std::function<void()> fn)
{
    {
        std::lock_guard lock(mutex_);
        // Work posted after Quit is dropped silently.
        if (quitting_)
            return;
        queue_.push_back(std::move(fn));
    }
    cv_.notify_all();
}

bool HeadlessPlatform::Invoke(std::function<void()> fn)
{
    auto done = std::make_shared<std::promise<bool>>();
    auto result = done->get_future();
    {
        std::lock_guard lock(mutex_);
        if (quitting_)
            return false;
        // The queue holds the only reference, so dropping the queue breaks the promise.
        queue_.push_back([fn = std::move(fn), done = std::move(done)] {
            fn();
            done->set_value(true);
        });
    }
    cv_.notify_all();
    // Quit abandons the queue: the promise is then destroyed unset and get() throws.
    try {
        return result.get();
    } catch (const std::future_error&) {
        return false;
    }
}

TimerId HeadlessPlatform::StartTimer(unsigned intervalMs, std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    // Ids start at 1 and count up, so a stopped timer's id is not handed out again.
    const TimerId id = nextTimer_++;
    timers_[id] = Timer { intervalMs, now_ + std::chrono::milliseconds(intervalMs), std::move(fn) };
    return id;
}

void HeadlessPlatform::StopTimer(TimerId id)
{
    std::lock_guard lock(mutex_);
    timers_.erase(id);
}

int HeadlessPlatform::TimerCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(timers_.size());
}

int HeadlessPlatform::RunPending()
{
    int ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return ran;
            // The lock is released before fn runs, so fn may Post, Invoke or start timers without
            // deadlocking; work it posts runs in the same drain.
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        fn();
        ++ran;
    }
}

bool HeadlessPlatform::WaitAndRunPending(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock lock(mutex_);
        // Returns false on timeout; when woken by Quit with an empty queue it still returns false
        // since nothing ran.
        if (!cv_.wait_for(lock, timeout, [this] { return !queue_.empty() || quitting_; }))
            return false;
    }
    return RunPending() > 0;
}

void HeadlessPlatform::Advance(std::chrono::milliseconds by)
{
    SystemTimePoint target;
    {
        std::lock_guard lock(mutex_);
        // The target is fixed before any callback, so timers or posts that read Now see the clock
        // at each timer's due time, never beyond target.
        target = now_ + by;
    }
    RunPending();
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end()) {
                now_ = target;
                break;
            }
            now_ = next->second.due;
            // A zero interval still advances by 1 ms, so a zero-interval timer fires once per
            // millisecond instead of looping forever at one instant. E.g. a 100 ms timer due at
            // 100 with Advance(250) fires at 100 and 200, then due is 300.
            next->second.due += std::chrono::milliseconds(std::max(1u, next->second.interval));
            fn = next->second.fn; // a copy: the callback may stop its own timer
        }
        fn();
        RunPending();
    }
    RunPending();
}

void HeadlessPlatform::Run()
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Quit wins over queued work: once quitting_ is set Run returns without draining.
            cv_.wait(lock, [this] { return !queue_.empty() || quitting_; });
            if (quitting_)
                return;
        }
        RunPending();
    }
}

void HeadlessPlatform::Quit()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
        // The queue is swapped out under the lock so the dropped calls are destroyed after the
        // lock is released.
        dropped.swap(queue_);
    }
    cv_.notify_all();
    // `dropped` dies here: hand-overs still waiting in it are released with false.
}

bool HeadlessPlatform::Quitting() const
{
    std::lock_guard lock(mutex_);
    return quitting_;
}

std::unique_ptr<ILayeredWindow> HeadlessPlatform::CreateLayeredWindow(const std::string& title, WindowKind kind)
{
    auto w = std::make_unique<HeadlessWindow>(this, title, kind);
    windows_.push_back(w.get());
    return w;
}

std::unique_ptr<IContextMenu> HeadlessPlatform::CreateContextMenu()
{
    auto m = std::make_unique<HeadlessMenu>(this);
    menus_.push_back(m.get());
    return m;
}

void HeadlessPlatform::OpenUrl(const std::string& url) { urls_.push_back(url); }

} // namespace hx::headless

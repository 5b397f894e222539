#include "app/Horalux_main.h"

#include "platform/Log.h"
#include "tasks/TaskSchedule.h"

#include <algorithm>
#include <cstdlib>
#include <glib.h>
#include <optional>

namespace hx {
namespace {

    // Test hook: a fixed, faster pacing pause for the end-to-end soak run; otherwise the
    // ticks follow the system clock's seconds.
    std::optional<std::chrono::milliseconds> PacingPause()
    {
        if (const char* env = std::getenv("HORALUX_TICK_MS"); env && *env) {
            const long ms = std::strtol(env, nullptr, 10);
            if (ms >= 1 && ms <= 10000)
                return std::chrono::milliseconds(ms);
        }
        return std::nullopt;
    }

    std::u16string Utf16(const std::string& text)
    {
        glong length = 0;
        gunichar2* converted = g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &length, nullptr);
        if (!converted)
            return {};
        std::u16string out(reinterpret_cast<const char16_t*>(converted), static_cast<size_t>(length));
        g_free(converted);
        return out;
    }

    long long HourKey(const LocalDateTime& t)
    {
        return static_cast<long long>(EncodeDateTime({ t.year, t.month, t.day, 0, 0, 0, 0, 0 })) * 24 + t.hour;
    }

} // namespace

std::string HomePageUrl()
{
    if (const char* env = std::getenv("HORALUX_HOME_URL"); env && *env)
        return env;
    return "https://www.brightfen.com/";
}

// ---- Tfrm_clock ----

Tfrm_clock::Tfrm_clock(IPlatform& platform, KeyStore& store, ClockServices services)
    : platform_(platform)
    , store_(store)
    , services_(std::move(services))
    , window_(platform.CreateLayeredWindow("Horalux", WindowKind::Clock))
    , menu_(platform.CreateContextMenu())
    , format_(platform.GetLongTimeFormat())
{
    // The window is created borderless, on top, without a taskbar button and with per-pixel
    // alpha by the platform; what is left of the create handler is the settings.
    Settings().ShowIndex = -1;
    LoadSettings(Settings(), store_, platform_.GetWorkArea().width);
    RestoreTask(Settings(), platform_.Now());

    BuildMenu();
    window_->OnMouseMove = [this](const MouseEvent& e) {
        // Only a move with the left button held starts the window manager's move: on X11 a
        // move started without a pressed button would glue the window to the pointer.
        if (e.LeftDown())
            window_->BeginMove(e);
    };
    window_->OnMouseDown = [this](const MouseEvent& e) {
        if (e.doubleClick && e.button == 1 && content_)
            content_->Show();
    };
    window_->OnContextMenu = [this](const MouseEvent& e) { menu_->Popup(e); };
    // Built when a tip is about to open, never per tick: it binds the almanac and formats a date.
    window_->OnTooltipQuery = [this](double, double) { return Utf16(TooltipText()); };
    window_->SetTooltip(u"", { 0, 0, 1 << 14, 1 << 14 });
    // The face is redrawn at once in the new device pixels, not at the next second.
    window_->OnScaleChanged = [this](int) {
        if (pacing_)
            pacing_->DrawNow();
    };
    workAreasLink_ = platform_.OnWorkAreasChanged.Connect([this] { PlaceFace({ window_->Left(), window_->Top() }); });
    platform_.OnLocaleChanged = [this] { format_ = platform_.GetLongTimeFormat(); };

    timer1_ = platform_.StartTimer(1000, [this] { Timer1Timer(); });
}

Tfrm_clock::~Tfrm_clock()
{
    workAreasLink_.Reset();
    platform_.StopTimer(timer1_);
    if (blinkTimer_)
        platform_.StopTimer(blinkTimer_);
    // The pacing thread reads the window and the settings: it must be gone first.
    if (pacing_)
        pacing_->Stop();
    pacing_.reset();
    SaveSettings(Settings(), store_, window_->Left(), window_->Top());
}

void Tfrm_clock::SetToolWindows(Tfrm_content* content, Tfrm_set* set, Tfrm_task* task)
{
    content_ = content;
    set_ = set;
    task_ = task;
}

void Tfrm_clock::BuildMenu()
{
    auto page = [this](int position) {
        return [this, position] {
            ShowPage(position);
            Settings().ShowIndex = position;
        };
    };
    std::vector<MenuItem> items(7);
    items[N1] = { "显示天气", false, false, page(N1) };
    items[N2] = { "星座运势", false, false, page(N2) };
    items[N3] = { "黄历信息", false, false, page(N3) };
    items[N4] = { "定时任务", true, false, [this] {
                     if (task_)
                         task_->ShowModal();
                 } };
    items[N5] = { "设置...", false, false, [this] {
                     if (set_)
                         set_->ShowModal();
                 } };
    items[N7] = { "查看更新", false, false, [this] { OpenHomePage(); } };
    items[N6] = { "退出程序", false, false, [this] { Close(); } };
    menu_->SetItems(std::move(items));
    menu_->OnPopup = [this] { menu_->SetChecked(N4, Settings().TaskArmed); };
}

std::pair<int, int> Tfrm_clock::VisibleFaceSize() const
{
    ClockFaceInput input;
    input.font = Settings().Font;
    input.fontSize = Settings().FontSize;
    int width = 1;
    for (int hour : { 11, 23 }) {
        input.text = FormatLongTime(format_, { 2026, 12, 28, hour, 58, 58, 0, 1 });
        width = std::max(width, ClockFaceVisibleWidth(input));
    }
    return { width, std::max(1, Settings().FontSize) };
}

void Tfrm_clock::PlaceFace(ScreenPlace wanted)
{
    placedFor_ = { Settings().Font, Settings().FontSize };
    const auto [width, height] = VisibleFaceSize();
    const std::vector<WorkArea> areas = platform_.GetWorkAreas();
    const ScreenPlace place = PlaceInWorkAreas(wanted, width, height, areas);
    if (place != wanted)
        Log("clock window: moved from " + std::to_string(wanted.left) + "," + std::to_string(wanted.top) + " to "
            + std::to_string(place.left) + "," + std::to_string(place.top)
            + " so that the whole face is on the screen");
    if (place.left != window_->Left() || place.top != window_->Top())
        window_->SetPosition(place.left, place.top);
}

void Tfrm_clock::FollowFaceSize()
{
    if (placedFor_ != std::pair<std::string, int>(Settings().Font, Settings().FontSize))
        PlaceFace({ window_->Left(), window_->Top() });
}

void Tfrm_clock::FormShow()
{
    // The face's home is near the primary work area's right edge, at the stored top; wherever
    // that would cut the face, the nearest place that shows it whole.
    const std::vector<WorkArea> areas = platform_.GetWorkAreas();
    window_->SetPosition(areas.empty() ? Settings().FrmLeft : ClockFaceHomeLeft(areas.front()), Settings().FrmTop);
    PlaceFace({ window_->Left(), window_->Top() });
    window_->Show();
    pacing_ = std::make_unique<TshowClock>(platform_, *window_, Settings(), format_, PacingPause());
    // The next ten minutes' pieces of the face are drawn right after the first tick.
    pacing_->SetWarmAhead(std::chrono::minutes(10));
    pacing_->Start();
    if (services_.StartFetch)
        services_.StartFetch();
    if (services_.SyncTime)
        services_.SyncTime();
}

void Tfrm_clock::Timer1Timer()
{
    FollowFaceSize();
    TaskTrigger(Settings(), platform_);
    HourlyRefresh(ToLocal(platform_.Now()));
}

void Tfrm_clock::HourlyRefresh(const LocalDateTime& now)
{
    if (now.minute != 3)
        return;
    // Once per hour, on the first tick of its minute 3, not on every tick of that minute.
    const long long hour = HourKey(now);
    if (hour == refreshedHour_)
        return;
    refreshedHour_ = hour;
    if (services_.StartFetch)
        services_.StartFetch();
    if (Settings().CheckTime && services_.SyncTime)
        services_.SyncTime();
}

void Tfrm_clock::OnInfoArrived()
{
    if (Settings().ShowIndex >= 0)
        ShowPage(Settings().ShowIndex);
}

void Tfrm_clock::ShowPage(int page)
{
    if (content_)
        content_->ShowPage(page);
}

void Tfrm_clock::showNext()
{
    int& index = Settings().ShowIndex;
    index = index + 1 > 2 ? 0 : index + 1;
    ShowPage(index);
}

void Tfrm_clock::OpenHomePage() { platform_.OpenUrl(HomePageUrl()); }

void Tfrm_clock::Close() { platform_.Quit(); }

void Tfrm_clock::ShowYourself()
{
    Log("instance: another start asked this clock to show itself");
    window_->Show();
    if (blinkTimer_)
        return; // already blinking
    // Off, on, off, on: four steps of 150 ms, ending shown.
    blinkSteps_ = 0;
    window_->Hide();
    blinkTimer_ = platform_.StartTimer(150, [this] {
        if (++blinkSteps_ % 2 == 1)
            window_->Show();
        else
            window_->Hide();
        if (blinkSteps_ >= 3) {
            platform_.StopTimer(blinkTimer_);
            blinkTimer_ = 0;
        }
    });
}

// ---- HoraluxApp ----

HoraluxApp::HoraluxApp(IPlatform& platform, ClockServices services)
    : platform_(platform)
    , store_(std::filesystem::path(platform.ConfigDir()) / "settings.conf")
    , services_(services)
{
    // Saves killed half-way leave their temp files; the store removes them while no save runs.
    store_.RemoveStaleTempFiles();
    clock_ = std::make_unique<Tfrm_clock>(platform_, store_, std::move(services));
    content_ = std::make_unique<Tfrm_content>(platform_);
    set_ = std::make_unique<Tfrm_set>(platform_);
    task_ = std::make_unique<Tfrm_task>(platform_);
    clock_->SetToolWindows(content_.get(), set_.get(), task_.get());
    content_->showNext = [this] { clock_->showNext(); };
    content_->OpenHomePage = [this] { clock_->OpenHomePage(); };
    content_->ClockWindow = &clock_->Window();
    // SIGTERM, SIGINT and the session's end leave exactly as "退出程序" does.
    platform_.OnSessionEnd = [this] { clock_->Close(); };
}

HoraluxApp::~HoraluxApp()
{
    platform_.OnSessionEnd = nullptr;
    if (services_.StopAll)
        services_.StopAll();
    clock_->SetToolWindows(nullptr, nullptr, nullptr);
    task_.reset();
    set_.reset();
    content_.reset();
    clock_.reset();
}

void HoraluxApp::Run()
{
    Show();
    platform_.Run();
}

} // namespace hx

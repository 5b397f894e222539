/*
 * Runs the program on GTK under X11: the main loop, hand-overs from other threads, timers,
 * termination signals, work areas and the machine services. Post and Invoke queue closures on
 * posts_, and StartTimer queues them as timer sources; each closure carries the shared LoopState.
 * RunPosted, RunInvoked and RunTimer check its ending and destroyed flags under its mutex before
 * calling anything, so nothing runs after Quit, after Run returns or after the platform is
 * destroyed. Invoke from another thread then blocks on the state's condition variable until the UI
 * thread has run or skipped the call.
 */
#include "platform/gtk/GtkPlatform.h"

#include "platform/Log.h"
#include "platform/gtk/FontAliases.h"
#include "platform/gtk/GtkContextMenu.h"
#include "platform/gtk/GtkLayeredWindow.h"
#include "platform/gtk/GtkPostQueue.h"
#include "platform/gtk/GtkServices.h"
#include "platform/gtk/GtkTimerSource.h"
#include "platform/gtk/GtkWorkAreas.h"

#include <atomic>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <langinfo.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace hx {
namespace {

    // What the queued hand-overs and timers hold, so that a late callback can see that nobody
    // wants it any more.
    struct LoopState {
        // Guards both flags and every InvokeCall's flags; changed is notified whenever a waiting
        // Invoke may be able to leave.
        std::mutex mutex;
        std::condition_variable changed;
        bool ending = false; // Quit was called or Run returned: hand-overs are refused
        bool destroyed = false; // the platform is gone: queued callbacks do nothing
    };

    struct PostedCall {
        std::shared_ptr<LoopState> state;
        std::function<void()> fn;
    };

    // Shared by the waiting thread and the queued closure, always under LoopState's mutex: running
    // while fn executes, done once fn ran or was skipped, ran only if fn actually ran, abandoned
    // once the waiter has given up.
    struct InvokeCall {
        std::function<void()> fn;
        bool running = false, done = false, ran = false, abandoned = false;
    };

    // Holds shared_ptrs, so the call's flags stay valid even after a waiting Invoke has returned.
    struct InvokeSource {
        std::shared_ptr<LoopState> state;
        std::shared_ptr<InvokeCall> call;
    };

    struct TimerCall {
        std::shared_ptr<LoopState> state;
        std::function<void()> fn;
    };

    // The flags are checked under the lock, but fn runs after it is released, so fn may itself
    // Post or Invoke without blocking on the same mutex.
    gboolean RunPosted(gpointer data)
    {
        auto* call = static_cast<PostedCall*>(data);
        {
            std::lock_guard lock(call->state->mutex);
            if (call->state->ending || call->state->destroyed)
                return G_SOURCE_REMOVE;
        }
        call->fn();
        return G_SOURCE_REMOVE;
    }

    gboolean RunInvoked(gpointer data)
    {
        auto* source = static_cast<InvokeSource*>(data);
        LoopState& state = *source->state;
        InvokeCall& call = *source->call;
        {
            std::lock_guard lock(state.mutex);
            // A skipped call still sets done, so the waiter returns false at once rather than
            // waiting for ending.
            if (call.abandoned || state.ending || state.destroyed) {
                call.done = true;
                state.changed.notify_all();
                return G_SOURCE_REMOVE;
            }
            // While running is set, Invoke keeps waiting even if the loop starts ending, so it
            // never returns while fn is still executing.
            call.running = true;
        }
        call.fn();
        {
            std::lock_guard lock(state.mutex);
            call.running = false;
            call.done = true;
            call.ran = true;
        }
        state.changed.notify_all();
        return G_SOURCE_REMOVE;
    }

    gboolean RunTimer(gpointer data)
    {
        auto* timer = static_cast<TimerCall*>(data);
        {
            // Like a window timer, nothing fires once the loop has ended, even if someone
            // turns GLib's default context again.
            std::lock_guard lock(timer->state->mutex);
            // A skipped tick leaves the timer in place: only StopTimer or the destructor removes
            // it.
            if (timer->state->ending || timer->state->destroyed)
                return G_SOURCE_CONTINUE;
        }
        // A copy: the callback may stop (and so free) its own timer.
        auto fn = timer->fn;
        fn();
        return G_SOURCE_CONTINUE;
    }

    // An empty HOME counts as unset; next comes the password entry's home directory, then /tmp.
    std::string HomeDir()
    {
        if (const char* home = std::getenv("HOME"); home && *home)
            return home;
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            return pw->pw_dir;
        return "/tmp";
    }

    class GtkPlatform final : public IPlatform {
    public:
        // The constructing thread becomes the UI thread that Invoke compares against, so it must
        // be the one that calls Run.
        GtkPlatform()
            : state_(std::make_shared<LoopState>())
            , uiThread_(std::this_thread::get_id())
            , loop_(g_main_loop_new(nullptr, FALSE))
            , power_(CreateDesktopPower())
            , clock_(CreateDesktopSystemClock())
        {
            // GLib delivers these from the main loop, not in signal context, so SessionEnd may
            // freely use GTK and the log.
            for (int sig : { SIGTERM, SIGINT, SIGHUP })
                signalSources_.push_back(g_unix_signal_add(sig, OnSignal, this));
            workAreas_ = std::make_unique<GtkWorkAreas>([this] { OnWorkAreasChanged.Notify(); });
        }

        // The flags are set before anything is torn down: a closure dispatched later, or a close
        // request from a window that outlives the platform, then finds destroyed and does nothing.
        ~GtkPlatform() override
        {
            {
                std::lock_guard lock(state_->mutex);
                state_->ending = true;
                state_->destroyed = true;
            }
            // Wakes any thread blocked in Invoke; it abandons its call unless fn is already
            // running.
            state_->changed.notify_all();
            workAreas_.reset();
            for (guint id : signalSources_)
                g_source_remove(id);
            for (auto& [id, source] : timers_)
                g_source_remove(source);
            g_main_loop_unref(loop_);
        }

        SystemTimePoint Now() override { return std::chrono::system_clock::now(); }

        // After ending, fn is dropped. It is checked again at dispatch, because ending may be set
        // while it is queued.
        void Post(std::function<void()> fn) override
        {
            {
                std::lock_guard lock(state_->mutex);
                if (state_->ending)
                    return;
            }
            posts_.Push([call = PostedCall { state_, std::move(fn) }]() mutable { RunPosted(&call); });
        }

        bool Invoke(std::function<void()> fn) override
        {
            // On the UI thread fn runs inline: queuing it and waiting would block the very loop
            // that has to run it.
            if (std::this_thread::get_id() == uiThread_) {
                {
                    std::lock_guard lock(state_->mutex);
                    if (state_->ending)
                        return false;
                }
                fn();
                return true;
            }
            auto call = std::make_shared<InvokeCall>();
            call->fn = std::move(fn);
            // The lock is held from the ending check until wait releases it, so an EndLoop between
            // the two cannot go unnoticed.
            std::unique_lock lock(state_->mutex);
            if (state_->ending)
                return false;
            posts_.Push([source = InvokeSource { state_, call }]() mutable { RunInvoked(&source); });
            // Once the loop is ending nobody will run fn: leave, unless it is already running,
            // in which case it finishes first (it cannot wait for us, we hold nothing it needs).
            state_->changed.wait(lock, [&] { return call->done || (state_->ending && !call->running); });
            // done takes precedence. If ending arrives while fn runs, the wait continues until
            // RunInvoked sets done, and Invoke then returns true.
            if (call->done)
                return call->ran;
            // A later dispatch sees abandoned and skips fn, because its caller has already
            // returned false.
            call->abandoned = true;
            return false;
        }

        TimerId StartTimer(unsigned intervalMs, std::function<void()> fn) override
        {
            // Ids start at 1 and are never reused within one platform; timers_ maps them to GLib
            // source ids.
            const TimerId id = nextTimer_++;
            const guint source = AddTimerSource(
                intervalMs, [call = TimerCall { state_, std::move(fn) }]() mutable { RunTimer(&call); });
            timers_[id] = source;
            return id;
        }

        // An unknown or already stopped id is ignored.
        void StopTimer(TimerId id) override
        {
            auto it = timers_.find(id);
            if (it == timers_.end())
                return;
            g_source_remove(it->second);
            timers_.erase(it);
        }

        // Returns at once if Quit came first. Because ending is never cleared, a second Run
        // returns at once as well.
        void Run() override
        {
            {
                std::lock_guard lock(state_->mutex);
                if (state_->ending)
                    return;
            }
            g_main_loop_run(loop_);
            EndLoop();
        }

        void Quit() override
        {
            // Order matters: ending goes first so no queued work runs, then nested modal loops
            // end, since each would keep the outer run from returning.
            EndLoop();
            GtkLayeredWindow::EndAllModal();
            g_main_loop_quit(loop_);
        }

        // The primary monitor, else the first one, else a fixed area, so callers always get a
        // rectangle.
        WorkArea GetWorkArea() override
        {
            GdkDisplay* display = gdk_display_get_default();
            GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
            if (!monitor && display)
                monitor = gdk_display_get_monitor(display, 0);
            if (!monitor) {
                Log("platform: no monitor found; assuming a 1280x800 work area");
                return { 0, 0, 1280, 800 };
            }
            GdkRectangle r {};
            gdk_monitor_get_workarea(monitor, &r);
            return { r.x, r.y, r.width, r.height };
        }

        std::vector<WorkArea> GetWorkAreas() override
        {
            std::vector<WorkArea> areas = GtkWorkAreas::List();
            if (areas.empty())
                areas.push_back(GetWorkArea());
            return areas;
        }

        // A clock window's close goes through SessionEnd. The weak state and the destroyed check
        // stop a window that outlives the platform from calling into it.
        std::unique_ptr<ILayeredWindow> CreateLayeredWindow(const std::string& title, WindowKind kind) override
        {
            // A tool window asked to close hides; the clock's close is the program's end.
            if (kind == WindowKind::Tool)
                return std::make_unique<GtkLayeredWindow>(title, kind, nullptr);
            std::weak_ptr<LoopState> weak = state_;
            return std::make_unique<GtkLayeredWindow>(title, kind, [this, weak] {
                auto state = weak.lock();
                if (state && !state->destroyed)
                    SessionEnd("the window manager asked the window to close");
            });
        }

        std::unique_ptr<IContextMenu> CreateContextMenu() override { return std::make_unique<GtkContextMenu>(); }

        void OpenUrl(const std::string& url) override
        {
            GError* error = nullptr;
            // A failure is only logged; the caller is not told.
            if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
                Log("shell: could not open " + url + ": " + (error ? error->message : "unknown error"));
                g_clear_error(&error);
            }
        }

        LongTimeFormat GetLongTimeFormat() override
        {
            // Some locales leave T_FMT empty; the 12-hour format with the locale's AM and PM
            // strings is used then.
            std::string format = nl_langinfo(T_FMT);
            if (format.empty())
                format = nl_langinfo(T_FMT_AMPM);
            return ParseTimeFormat(format, nl_langinfo(AM_STR), nl_langinfo(PM_STR));
        }

        IPower& Power() override { return *power_; }
        ISystemClock& SystemClock() override { return *clock_; }

        std::string ConfigDir() override
        {
            // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
            const char* xdg = std::getenv("XDG_CONFIG_HOME");
            // For example, XDG_CONFIG_HOME=cfg is ignored and the base becomes HOME plus /.config.
            const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDir() + "/.config";
            return base + "/Brightfen/Horalux";
        }

    private:
        static gboolean OnSignal(gpointer self)
        {
            static_cast<GtkPlatform*>(self)->SessionEnd("a termination signal arrived");
            // Returning CONTINUE keeps the handler, so a repeated signal is handled again.
            return G_SOURCE_CONTINUE;
        }

        void SessionEnd(const char* why)
        {
            Log(std::string("platform: ending: ") + why);
            // The owner's OnSessionEnd, when set, takes over entirely: Quit is not called, so
            // ending the loop is up to it. The copy lets the handler reset OnSessionEnd while it
            // runs.
            if (auto handler = OnSessionEnd)
                handler();
            else
                Quit();
        }

        // Sets only ending: queued closures still find the platform alive but run nothing.
        void EndLoop()
        {
            {
                std::lock_guard lock(state_->mutex);
                state_->ending = true;
            }
            state_->changed.notify_all();
        }

        // Shared with every queued closure and timer, so their checks stay valid after the
        // platform is gone.
        std::shared_ptr<LoopState> state_;
        GtkPostQueue posts_;
        std::thread::id uiThread_;
        GMainLoop* loop_;
        std::vector<guint> signalSources_;
        std::map<TimerId, guint> timers_;
        TimerId nextTimer_ = 1;
        std::unique_ptr<IPower> power_;
        std::unique_ptr<ISystemClock> clock_;
        std::unique_ptr<GtkWorkAreas> workAreas_;
    };

} // namespace

// Returns null when GTK cannot open the display; nothing else is created then.
std::unique_ptr<IPlatform> CreateGtkPlatform(int& argc, char**& argv)
{
    // Before nl_langinfo and GTK read the locale, so the time format and text follow the user's
    // settings.
    std::setlocale(LC_ALL, "");
    // A Wayland client can neither place itself nor stay on top: always talk X11 (XWayland).
    // Once per process: GDK keeps a copy of the list and drops the previous one unfreed.
    static const bool x11Only = (gdk_set_allowed_backends("x11"), true);
    (void)x11Only;
    // Nothing here draws with OpenGL, yet GDK would load the GL driver to pick its visuals
    // (with Mesa's llvmpipe, some 50 MB of resident memory). A user's own setting stands.
    g_setenv("GDK_GL", "disable", FALSE);
    // Before GTK or Pango first resolve a font, or the aliases would not be seen.
    LoadFontAliases();
    if (!gtk_init_check(&argc, &argv)) {
        Log("platform: cannot open the X display (is DISPLAY set?)");
        return nullptr;
    }
    // Once per process, even if more than one platform is created.
    static std::once_flag named;
    std::call_once(named, [] { g_set_application_name("Horalux"); });
    return std::make_unique<GtkPlatform>();
}

} // namespace hx

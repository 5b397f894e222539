/*
 * Sets the system clock by first calling a kernel setter (clock_settime on CLOCK_REALTIME unless
 * one is injected), then timedated's SetTime over the system bus, and reads timedated's NTP
 * properties. The last refusal text is kept under a mutex for LastRefusal and cleared by any
 * success. Only the first refusal is logged for the life of the object.
 */
#include "platform/linux/LinuxSystemClock.h"

#include "platform/Log.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/SystemBus.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace hx {
namespace {

    // Applies to both the SetTime call and the property read on the bus.
    constexpr int kTimedatedTimeoutMs = 2000;

} // namespace

LinuxSystemClock::LinuxSystemClock()
    : setKernel_([](const timespec& ts) { return clock_settime(CLOCK_REALTIME, &ts); })
{
}

LinuxSystemClock::LinuxSystemClock(KernelSetter setter)
    : setKernel_(std::move(setter))
{
}

bool LinuxSystemClock::SetTime(SystemTimePoint t)
{
    using namespace std::chrono;
    const auto usec = duration_cast<microseconds>(t.time_since_epoch()).count();
    timespec ts {};
    ts.tv_sec = static_cast<time_t>(usec / 1000000);
    ts.tv_nsec = static_cast<long>(usec % 1000000) * 1000;
    // Division truncates toward zero, so times before the epoch leave a negative remainder; e.g.
    // -1,500,000 us gives -1 s and -500,000,000 ns, normalised to -2 s and 500,000,000 ns.
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000;
        --ts.tv_sec;
    }
    // errno is cleared so the message below reflects only the setter's failure.
    errno = 0;
    if (setKernel_(ts) == 0) {
        std::lock_guard lock(mutex_);
        lastRefusal_.clear();
        return true;
    }
    const std::string kernelError = std::strerror(errno);

    std::string busError;
    // SetTime(x usec_utc, b relative, b interactive)
    if (linux_bus::CallSystemBus("org.freedesktop.timedate1", "/org/freedesktop/timedate1", "org.freedesktop.timedate1",
            "SetTime", g_variant_new("(xbb)", static_cast<gint64>(usec), FALSE, FALSE), kTimedatedTimeoutMs,
            busError)) {
        std::lock_guard lock(mutex_);
        lastRefusal_.clear();
        return true;
    }
    const std::string why = "clock_settime: " + kernelError + "; timedated: " + busError;
    bool first;
    {
        std::lock_guard lock(mutex_);
        lastRefusal_ = why;
        first = !refusalLogged_;
        // refusalLogged_ is never reset, even after a later success, so later refusals stay
        // silent.
        refusalLogged_ = true;
    }
    // The hourly check would say the same every hour.
    if (first)
        Log("nettime: the clock was not set (" + why + "); this is not logged again in this run");
    return false;
}

std::string LinuxSystemClock::LastRefusal() const
{
    std::lock_guard lock(mutex_);
    return lastRefusal_;
}

TimeServiceState LinuxSystemClock::TimeService()
{
    TimeServiceState state;
    std::string error;
    GVariant* reply = linux_bus::CallSystemBusForReply("org.freedesktop.timedate1", "/org/freedesktop/timedate1",
        "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", "org.freedesktop.timedate1"),
        kTimedatedTimeoutMs, error);
    if (!reply)
        return state; // no timedated: nobody else keeps the time that we know of
    GVariant* props = g_variant_get_child_value(reply, 0);
    gboolean ntp = FALSE, synced = FALSE;
    const bool haveNtp = g_variant_lookup(props, "NTP", "b", &ntp);
    const bool haveSynced = g_variant_lookup(props, "NTPSynchronized", "b", &synced);
    // The state counts as known only when the NTP property is present; synchronized is read
    // independently of it.
    state.known = haveNtp;
    state.keepsTime = haveNtp && ntp;
    state.synchronized = haveSynced && synced;
    // Both the child value and the reply are owned references and are released here.
    g_variant_unref(props);
    g_variant_unref(reply);
    return state;
}

std::unique_ptr<ISystemClock> CreateLinuxSystemClock() { return std::make_unique<LinuxSystemClock>(); }

} // namespace hx

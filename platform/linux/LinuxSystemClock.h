// Sets the machine's clock: clock_settime when the process holds CAP_SYS_TIME, otherwise
// timedated's SetTime over the system bus (polkit decides, without asking the user), and reads
// timedated's NTP and NTPSynchronized. A refusal returns false; the first one of the object's
// life leaves one line in the log (the program keeps one object for its whole run).
#pragma once

#include "platform/SystemClock.h"

#include <ctime>
#include <functional>
#include <mutex>
#include <string>

namespace hx {

class LinuxSystemClock final : public ISystemClock {
public:
    // How the kernel clock is set: clock_settime(CLOCK_REALTIME) unless a test swaps it,
    // so that tests reach the timedated path without touching the real clock.
    using KernelSetter = std::function<int(const timespec&)>;

    LinuxSystemClock();
    explicit LinuxSystemClock(KernelSetter setter);

    bool SetTime(SystemTimePoint t) override;
    TimeServiceState TimeService() override;
    std::string LastRefusal() const override;

private:
    KernelSetter setKernel_;
    mutable std::mutex mutex_;
    std::string lastRefusal_;
    bool refusalLogged_ = false;
};

} // namespace hx

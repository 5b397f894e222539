// What the last time check found: when it ran, which server, how far this machine's clock was
// off, and whether the clock was set or why not. Kept for the clock's tooltip; the decision
// whether to set the clock at all is here too, so that it can be tested on its own.
#pragma once

#include "platform/DateTime.h"
#include "platform/SystemClock.h"

#include <string>

namespace hx {

struct TimeCheck {
    enum class Outcome {
        None, // no check yet
        SystemSynchronized, // the system keeps the time and is synchronised: only measured
        SystemNotYetSynchronized, // the system keeps the time but has not synchronised yet
        Set, // we set the clock
        Refused, // we tried to set it and the system refused
        ServerUnreachable, // no usable answer from the server
    };
    Outcome outcome = Outcome::None;
    SystemTimePoint when {}; // this machine's time when the check ended
    std::string server; // host or host:port as asked
    double offsetSeconds = 0; // server's time minus ours; meaningless for None and ServerUnreachable
    std::string reason; // Refused: the system's answer
};

// A system that keeps its own time is never fought: we only measure against it.
inline bool ShouldSetClock(const TimeServiceState& service) { return !(service.known && service.keepsTime); }

} // namespace hx

// Setting the machine's clock, and what the system's own time service says about it.
// A refusal (no privilege, no time service) returns false.
#pragma once

#include "platform/DateTime.h"

#include <string>

namespace hx {

// The system's time service as it reports itself (timedated on Linux).
struct TimeServiceState {
    bool known = false; // the service answered
    bool keepsTime = false; // it synchronises the clock itself (NTP on)
    bool synchronized = false; // the clock is synchronised right now
};

class ISystemClock {
public:
    virtual ~ISystemClock() = default;
    virtual bool SetTime(SystemTimePoint t) = 0;
    // Asked before every correction, off the UI thread. Where nobody can be asked: unknown.
    virtual TimeServiceState TimeService() { return {}; }
    // Why the last SetTime was refused, in plain words; empty when it was not.
    virtual std::string LastRefusal() const { return {}; }
};

} // namespace hx

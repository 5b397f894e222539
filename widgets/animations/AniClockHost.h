// What the animation clock takes from the desktop: a steady time in seconds, a repeating timer
// on the UI thread, and one round of the UI loop for waits. The platform one serves the
// program; tests give the headless platform with its settable time.
#pragma once

#include "platform/Platform.h"

#include <functional>

namespace hx {

class IAniClockHost {
public:
    virtual ~IAniClockHost() = default;
    virtual double Seconds() = 0; // never goes back
    virtual TimerId StartTimer(unsigned intervalMs, std::function<void()> tick) = 0;
    virtual void StopTimer(TimerId id) = 0;
    // Runs what the UI loop has waiting, once; false when this host cannot run the loop.
    virtual bool Pump() = 0;
};

// Steady time since an arbitrary origin, unaffected by corrections of the wall clock.
double SteadySeconds();

class TPlatformAniClockHost final : public IAniClockHost {
public:
    // pump: one round of the platform's loop (empty: waits give up at once).
    explicit TPlatformAniClockHost(
        IPlatform& platform, std::function<double()> seconds = SteadySeconds, std::function<void()> pump = {})
        : platform_(platform)
        , seconds_(std::move(seconds))
        , pump_(std::move(pump))
    {
    }
    double Seconds() override { return seconds_(); }
    TimerId StartTimer(unsigned intervalMs, std::function<void()> tick) override
    {
        return platform_.StartTimer(intervalMs, std::move(tick));
    }
    void StopTimer(TimerId id) override { platform_.StopTimer(id); }
    bool Pump() override
    {
        if (!pump_)
            return false;
        pump_();
        return true;
    }

private:
    IPlatform& platform_;
    std::function<double()> seconds_;
    std::function<void()> pump_;
};

} // namespace hx

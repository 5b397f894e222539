// The one animation clock of the program: a 33 ms timer on the UI thread that advances every
// running animation of every scene. It sleeps (no timer armed) while no animation runs and
// wakes with the first one that starts.
#pragma once

#include "platform/Platform.h"

#include <vector>

namespace hx {

class IAniClockHost;
class TvxAnimation;

class TvxAniThread {
public:
    static constexpr unsigned Interval = 33; // ms

    // The clock, created on first need and kept until exit.
    static TvxAniThread& Instance();
    // Where time and the timer come from (the toolkit's start; tests). Without a host the clock
    // keeps its list but nothing advances it. The host must outlive its use.
    static void SetHost(IAniClockHost* host);
    static IAniClockHost* Host();

    void Add(TvxAnimation* a); // once; arms the timer with the first running animation
    void Remove(TvxAnimation* a); // disarms it with the last
    bool Contains(const TvxAnimation* a) const;
    int Count() const { return static_cast<int>(list_.size()); }
    bool IsArmed() const { return armed_; }
    double LastDelta() const { return lastDelta_; }

    // One timer tick: advances every running animation by the time since the last tick.
    void Tick();

private:
    TvxAniThread();
    void Arm();
    void Disarm();
    double Now() const; // seconds since the clock was made

    std::vector<TvxAnimation*> list_; // not owned
    double startTime_ = 0;
    double lastTime_ = 0;
    double lastDelta_ = 0;
    bool armed_ = false;
    TimerId timer_ = 0;
    IAniClockHost* armedOn_ = nullptr;
};

} // namespace hx

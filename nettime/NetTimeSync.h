// The clock window's time correction without blocking it: the system's time service is asked
// and the exchange runs on a thread of their own, and the result is applied on the UI thread
// through IPlatform::Post, so the face keeps ticking while the server is slow or silent. When
// the system keeps its own time the offset is only measured. One correction runs at a time.
#pragma once

#include "nettime/Clock_Time.h"
#include "nettime/TimeCheck.h"
#include "platform/Platform.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace hx {

class NetTimeSync {
public:
    NetTimeSync() = default;
    ~NetTimeSync() { Stop(); }
    NetTimeSync(const NetTimeSync&) = delete;
    NetTimeSync& operator=(const NetTimeSync&) = delete;

    // Starts a correction unless one is still running or one succeeded less than
    // `minInterval` ago (a public pool must not be asked sixty times in one minute).
    // Returns whether a query was started. Call on the UI thread.
    // `clock` replaces the platform's system clock (tests); it must outlive the query.
    bool Start(IPlatform& platform, const std::string& server = "", ISystemClock* clock = nullptr);
    // Cancels a running query and waits for its thread (at most one wait slice, ~50 ms). The
    // result of a query is applied through a post that uses this object: keep it alive as long
    // as the platform runs posts (the program's one instance lives until exit).
    void Stop();
    bool Running() const;
    // What the last finished check found (outcome None before the first).
    TimeCheck Last() const;

    std::chrono::milliseconds minInterval { std::chrono::minutes(10) };
    std::chrono::milliseconds bound { kNetTimeBound };

private:
    void Record(const TimeCheck& check);

    mutable std::mutex mutex_;
    std::jthread worker_;
    bool running_ = false;
    bool haveSuccess_ = false;
    std::chrono::steady_clock::time_point lastSuccess_ {};
    TimeCheck last_;
    TimeCheck::Outcome lastLogged_ = TimeCheck::Outcome::None;
};

// The program's one instance, for the clock window's show handler and its hourly tick.
bool SyncClockAsync(IPlatform& platform);
// At exit, before the platform goes away.
void StopClockSync();
// What the program's last check found, for the tooltip.
TimeCheck LastClockCheck();

} // namespace hx

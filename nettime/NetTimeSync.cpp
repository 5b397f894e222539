/*
 * Runs one time check at a time on a jthread worker. The worker reads the system's time-service
 * state, queries the server, clears running_ and notes the success time under the mutex, then
 * posts the rest to the UI thread. The posted work measures the offset and uses ShouldSetClock to
 * decide whether to set the clock. It passes a TimeCheck to Record, which stores it for Last and
 * logs only when the outcome differs from the previous one. The free functions share one
 * function-local static instance.
 */
#include "nettime/NetTimeSync.h"

#include "nettime/Clock_Time.h"
#include "platform/Log.h"

#include <cstdio>

namespace hx {
namespace {

    std::string SignedSeconds(double s)
    {
        char buf[32];
        // The sign is always shown: 1.5 gives "+1.50 s" and -0.004 gives "-0.00 s".
        std::snprintf(buf, sizeof buf, "%+.2f s", s);
        return buf;
    }

    std::string ServerName(const std::string& server)
    {
        const auto parsed = ParseNtpServer(server);
        if (!parsed)
            return server;
        // A server on kNtpPort is named by its host alone, any other port as host:port, and an
        // unparsable string as given.
        return parsed->port == kNtpPort ? parsed->host : parsed->host + ":" + std::to_string(parsed->port);
    }

} // namespace

bool NetTimeSync::Start(IPlatform& platform, const std::string& server, ISystemClock* clockOverride)
{
    std::lock_guard lock(mutex_);
    if (running_)
        return false;
    // A success 5 minutes ago, with minInterval at 10 minutes, returns false and starts no query.
    // Failures never set haveSuccess_, so they do not hold back the next try.
    if (haveSuccess_ && std::chrono::steady_clock::now() - lastSuccess_ < minInterval)
        return false;
    // running_ is false, so the old worker has passed its own locked section and takes mutex_ no
    // more. Joining while holding the lock therefore waits only for its last post and return.
    if (worker_.joinable())
        worker_.join(); // the previous query has finished; only its thread remains
    running_ = true;
    // Copied under the lock, so the thread does not read the member while the UI thread may change
    // it.
    const auto limit = bound;
    ISystemClock* clock = clockOverride ? clockOverride : &platform.SystemClock();
    // server is copied, but platform is captured by reference, so the platform must outlive the
    // thread.
    worker_ = std::jthread([this, &platform, clock, server, limit](std::stop_token stop) {
        // The system first: a desktop that keeps its own time must not be fought.
        const TimeServiceState service = clock->TimeService();
        const auto result = QueryNetInstant(server, limit, stop);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            if (result) {
                haveSuccess_ = true;
                lastSuccess_ = result->received;
            }
        }
        // A stopped query posts nothing, but running_ and lastSuccess_ above are still updated.
        if (stop.stop_requested())
            return;
        const std::string name = ServerName(server);
        if (!result) {
            platform.Post([this, &platform, name] {
                TimeCheck check;
                check.outcome = TimeCheck::Outcome::ServerUnreachable;
                check.when = platform.Now();
                check.server = name;
                Record(check);
            });
            return;
        }
        const NetTime time = *result;
        platform.Post([this, &platform, clock, time, service, name] {
            // The hand-over takes a moment; the server's time has moved on by as much.
            const auto late = std::chrono::steady_clock::now() - time.received;
            const SystemTimePoint serverNow
                = time.instant + std::chrono::duration_cast<SystemTimePoint::duration>(late);
            TimeCheck check;
            check.when = platform.Now();
            check.server = name;
            // Positive means the server is ahead: a serverNow of 12:00:02 against a local 12:00:00
            // gives +2.0.
            check.offsetSeconds = std::chrono::duration<double>(serverNow - check.when).count();
            if (!ShouldSetClock(service)) {
                check.outcome = service.synchronized ? TimeCheck::Outcome::SystemSynchronized
                                                     : TimeCheck::Outcome::SystemNotYetSynchronized;
            } else if (clock->SetTime(serverNow)) {
                check.outcome = TimeCheck::Outcome::Set;
            } else {
                check.outcome = TimeCheck::Outcome::Refused;
                check.reason = clock->LastRefusal();
            }
            Record(check);
        });
    });
    return true;
}

void NetTimeSync::Record(const TimeCheck& check)
{
    TimeCheck::Outcome before;
    {
        std::lock_guard lock(mutex_);
        last_ = check;
        // The previous outcome is read and replaced in one locked step.
        before = lastLogged_;
        lastLogged_ = check.outcome;
    }
    // Hourly checks say something only when what they find changes; a refusal is logged by
    // the system clock itself, once per run.
    if (check.outcome == before)
        return;
    // Reached only when the outcome changes, so a clock set every hour logs once. Refused,
    // ServerUnreachable and None still update lastLogged_ but log nothing here, and a Set that
    // follows one of them logs again.
    const std::string offset = SignedSeconds(check.offsetSeconds);
    switch (check.outcome) {
    case TimeCheck::Outcome::SystemSynchronized:
        Log("nettime: the system keeps the time itself and is synchronised; " + check.server + " finds it off by "
            + offset + "; the clock is left to the system");
        break;
    case TimeCheck::Outcome::SystemNotYetSynchronized:
        Log("nettime: the system keeps the time itself but has not synchronised yet; " + check.server
            + " finds it off by " + offset + "; the clock is left to the system");
        break;
    case TimeCheck::Outcome::Set:
        Log("nettime: the clock was set from " + check.server + " (it was off by " + offset + ")");
        break;
    case TimeCheck::Outcome::Refused:
    case TimeCheck::Outcome::ServerUnreachable:
    case TimeCheck::Outcome::None:
        break;
    }
}

TimeCheck NetTimeSync::Last() const
{
    std::lock_guard lock(mutex_);
    return last_;
}

void NetTimeSync::Stop()
{
    std::jthread worker;
    {
        std::lock_guard lock(mutex_);
        // The worker is moved out under the lock, so it is joined without holding mutex_, which
        // the worker still needs for its own update.
        worker = std::move(worker_);
    }
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
}

bool NetTimeSync::Running() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

namespace {
    NetTimeSync& Instance()
    {
        // Built on the first call; its destructor calls Stop at program exit.
        static NetTimeSync sync;
        return sync;
    }
} // namespace

bool SyncClockAsync(IPlatform& platform) { return Instance().Start(platform); }

void StopClockSync() { Instance().Stop(); }

TimeCheck LastClockCheck() { return Instance().Last(); }

} // namespace hx

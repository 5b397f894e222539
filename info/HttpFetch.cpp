/*
 * Runs each HTTP exchange in the child helper and turns what it returns into an HttpReply.
 * Exchange finds the helper and starts it with the mode and limits as arguments and the URL on
 * standard input. It then reads the reply pipe until end of file, a cancel, the deadline or the
 * size cap, and waits for the exit. On any other ending it kills and reaps the child. Only a clean
 * exit leads to frame decoding. FetchCancel is shared with another thread: its flag and its
 * eventfd, guarded by a mutex, let Cancel wake a wait that is blocked in poll.
 */
#include "info/HttpFetch.h"

#include "info/FetchChild.h"
#include "info/fetcher/FetchFrame.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hx {
namespace {

    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;

    // What the helper may take beyond the exchange's own limit (which libcurl keeps inside the
    // helper) before it is killed: its start, libcurl's set-up, writing the reply.
    constexpr milliseconds HelperGrace { 1000 };

    // The eventfd that FetchCancel::Cancel writes to while this transfer waits.
    class CancelWake {
    public:
        // Without a FetchCancel no eventfd is made, and the wait relies on the deadline alone. If
        // eventfd fails, cancellation is still seen through the flag, polled in the short slices
        // that Slice gives.
        explicit CancelWake(FetchCancel* cancel)
            : cancel_(cancel)
        {
            if (!cancel_)
                return;
            fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (fd_ >= 0)
                cancel_->Attach(fd_);
        }
        ~CancelWake()
        {
            // Detach runs before close and under FetchCancel's mutex, so a concurrent Cancel never
            // writes to a closed or reused descriptor.
            if (fd_ >= 0) {
                cancel_->Detach();
                close(fd_);
            }
        }
        CancelWake(const CancelWake&) = delete;
        CancelWake& operator=(const CancelWake&) = delete;

        int Fd() const { return fd_; }
        bool Cancelled() const { return cancel_ && cancel_->Cancelled(); }
        // Without an eventfd (descriptors exhausted) the wait looks at the flag every 20 ms.
        int Slice(int ms) const { return cancel_ && fd_ < 0 && ms > 20 ? 20 : ms; }

    private:
        FetchCancel* cancel_;
        int fd_ = -1;
    };

    int MillisLeft(Clock::time_point deadline)
    {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        // Rounded up by one millisecond so that poll does not return just before the deadline and
        // spin; capped at one hour to fit an int. With 2.7 ms left this truncates to 2 and returns
        // 3; a deadline already passed returns 0.
        return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left + 1, 60 * 60 * 1000));
    }

    HttpReply Outcome(HttpOutcome outcome, std::string error)
    {
        HttpReply reply;
        reply.outcome = outcome;
        reply.error = std::move(error);
        return reply;
    }

    enum class Wait { Eof, Cancelled, Overdue, TooLarge, ReadError };

    // Reads the helper's output to its end, unless the cancel, the deadline or the size cap
    // comes first.
    Wait ReadReply(FetchChild& child, const CancelWake& wake, Clock::time_point deadline, size_t cap,
        std::string& bytes, int& readErrno)
    {
        char chunk[64 * 1024];
        for (;;) {
            // Checked before every wait, so a cancel that came before the eventfd was attached is
            // still seen.
            if (wake.Cancelled())
                return Wait::Cancelled;
            int left = MillisLeft(deadline);
            if (left == 0)
                return Wait::Overdue;
            pollfd fds[2] = { { child.ReplyFd(), POLLIN, 0 }, { wake.Fd(), POLLIN, 0 } };
            // The second entry is left out when there is no eventfd. A wake-up on it leaves the
            // first entry's revents at zero, which loops back to the Cancelled check.
            int ready = poll(fds, wake.Fd() >= 0 ? 2 : 1, wake.Slice(left));
            if (ready < 0 && errno != EINTR) {
                readErrno = errno;
                return Wait::ReadError;
            }
            // Timeouts, interrupts and wake-ups without reply data loop back to the checks. A
            // closed pipe sets POLLHUP, and the read then returns 0.
            if (ready <= 0 || fds[0].revents == 0)
                continue;
            ssize_t n = read(child.ReplyFd(), chunk, sizeof chunk);
            if (n == 0)
                return Wait::Eof;
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                readErrno = errno;
                return Wait::ReadError;
            }
            // Checked before appending, so bytes never exceeds cap; the partial reply is simply
            // not used after TooLarge.
            if (bytes.size() + static_cast<size_t>(n) > cap)
                return Wait::TooLarge;
            bytes.append(chunk, static_cast<size_t>(n));
        }
    }

    // After the end of its output the helper exits at once; one that lingers is handled as one
    // that overran its time.
    Wait AwaitExit(FetchChild& child, const CancelWake& wake, Clock::time_point deadline, std::optional<int>& status)
    {
        // The pauses grow 1, 2, 4, 8, 16 and then stay at 20 ms, so a prompt exit is seen quickly
        // without a busy loop.
        for (int pause = 1;; pause = std::min(pause * 2, 20)) {
            if (child.TryReap(status))
                return Wait::Eof;
            if (wake.Cancelled())
                return Wait::Cancelled;
            int left = MillisLeft(deadline);
            if (left == 0)
                return Wait::Overdue;
            pollfd fd { wake.Fd(), POLLIN, 0 };
            // With no eventfd nfds is 0, and poll is a plain sleep.
            poll(&fd, wake.Fd() >= 0 ? 1 : 0, std::min(pause, left));
        }
    }

    std::string HowItEnded(const std::optional<int>& status)
    {
        // An unknown status or a zero exit gives no message, and the frame then decides the
        // outcome.
        if (!status)
            return {};
        if (WIFSIGNALED(*status)) {
            int sig = WTERMSIG(*status);
            const char* name = strsignal(sig);
            return "the fetch helper died of signal " + std::to_string(sig)
                + (name ? std::string(" (") + name + ")" : "");
        }
        if (WIFEXITED(*status) && WEXITSTATUS(*status) != 0)
            return "the fetch helper exited with status " + std::to_string(WEXITSTATUS(*status));
        return {};
    }

    HttpReply Exchange(const std::string& url, const HttpLimits& limits, FetchCancel* cancel, bool headersOnly)
    {
        // A cancel that came before the call means nothing is spawned.
        if (cancel && cancel->Cancelled())
            return Outcome(HttpOutcome::Cancelled, "cancelled");
        std::string tried;
        const std::string helper = FindFetchHelper(tried);
        if (helper.empty())
            return Outcome(
                HttpOutcome::Unreachable, "the fetch helper horalux-fetch was not found (looked for " + tried + ")");

        const auto start = Clock::now();
        // A 5000 ms total limit gives the helper until 6000 ms after start.
        const auto deadline = start + limits.totalTimeout + HelperGrace;
        FetchChild child;
        std::string error;
        // The arguments are the mode, the connect and total timeouts each raised to at least 1,
        // and the body limit; the URL goes on standard input instead.
        const std::vector<std::string> args
            = { headersOnly ? "check" : "get", std::to_string(std::max<int64_t>(1, limits.connectTimeout.count())),
                  std::to_string(std::max<int64_t>(1, limits.totalTimeout.count())), std::to_string(limits.maxBytes) };
        if (!child.Start(helper, args, url, error))
            return Outcome(HttpOutcome::Unreachable, "the fetch helper " + helper + " cannot be started: " + error);

        // Attached only after the start; a cancel in between is caught by the flag checks in both
        // waits.
        CancelWake wake(cancel);
        std::string bytes;
        int readErrno = 0;
        std::optional<int> status;
        // The cap on raw bytes is the frame size for maxBytes of body, so an oversized reply is
        // cut off before decoding.
        Wait wait = ReadReply(child, wake, deadline, FrameMaxBytes(limits.maxBytes), bytes, readErrno);
        if (wait == Wait::Eof)
            wait = AwaitExit(child, wake, deadline, status);
        // Every ending other than a reaped exit kills and reaps the child here; after SIGKILL,
        // Reap returns at once.
        if (wait != Wait::Eof) {
            child.Kill();
            status = child.Reap();
        }
        switch (wait) {
        case Wait::Eof:
            break;
        case Wait::Cancelled:
            return Outcome(HttpOutcome::Cancelled, "cancelled");
        case Wait::Overdue:
            return Outcome(HttpOutcome::Failed,
                "the fetch helper was still running after "
                    + std::to_string((limits.totalTimeout + HelperGrace).count()) + " ms and was stopped");
        case Wait::TooLarge:
            return Outcome(HttpOutcome::Failed,
                "the fetch helper's reply went over " + std::to_string(FrameMaxBytes(limits.maxBytes))
                    + " bytes and it was stopped");
        case Wait::ReadError:
            return Outcome(
                HttpOutcome::Failed, std::string("reading the fetch helper's reply: ") + std::strerror(readErrno));
        }
        // A crash or a non-zero exit takes precedence over whatever the helper wrote, even a whole
        // frame.
        if (std::string death = HowItEnded(status); !death.empty())
            return Outcome(HttpOutcome::Failed, death);
        HttpReply reply;
        std::string why;
        if (!DecodeFetchFrame(bytes, limits.maxBytes, reply, why))
            return Outcome(HttpOutcome::Failed, "the fetch helper's reply is not a whole frame: " + why);
        return reply;
    }

} // namespace

void FetchCancel::Cancel()
{
    // The flag is set before the mutex is taken, so a wait without an eventfd sees it on its next
    // slice. The write happens under the mutex so that Detach cannot close the descriptor in
    // between.
    cancelled_.store(true);
    std::lock_guard lock(mutex_);
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        // Writing 1 makes the eventfd readable, which ends the poll. The result is not needed
        // because the flag already holds the state.
        [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    }
}

void FetchCancel::Attach(int wakeFd)
{
    std::lock_guard lock(mutex_);
    wakeFd_ = wakeFd;
}

void FetchCancel::Detach()
{
    std::lock_guard lock(mutex_);
    wakeFd_ = -1;
}

HttpReply HttpGet(const std::string& url, const HttpLimits& limits, FetchCancel* cancel)
{
    return Exchange(url, limits, cancel, false);
}

bool CheckUrl(const std::string& url, const HttpLimits& limits, FetchCancel* cancel)
{
    // Any outcome other than Ok, including a cancel, reads as false.
    return Exchange(url, limits, cancel, true).outcome == HttpOutcome::Ok;
}

std::string UrlEscape(const std::string& text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    // Three output bytes per input byte is the most any input can need.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // Keeps only the unreserved characters of RFC 3986 and escapes every other byte in
        // upper-case hex: a space becomes %20, and each byte of a UTF-8 character is escaped on
        // its own.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 0xF]);
        }
    }
    return out;
}

} // namespace hx

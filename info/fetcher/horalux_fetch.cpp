// horalux-fetch: one HTTP exchange for the clock, in a process of its own, so that libcurl and
// the TLS stack it brings never load into the clock (their memory, and a crash in them).
//
//   horalux-fetch get|check CONNECT_MS TOTAL_MS MAX_BYTES   < URL
//
// The address comes on standard input, not on the command line, since it may carry an access
// value that `ps` would show to every user. The reply goes to standard output as one frame
// (FetchFrame.h); every fault, bad arguments included, is reported in the frame, and nothing
// is ever written about the address elsewhere.
#include "info/fetcher/CurlExchange.h"
#include "info/fetcher/FetchFrame.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <curl/curl.h>
#include <unistd.h>

namespace {

constexpr size_t MaxUrlBytes = 64 * 1024;

bool ParseNumber(const char* text, long long low, long long high, long long& out)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && ptr != text && out >= low && out <= high;
}

// Reads standard input to its end; false when it holds more than MaxUrlBytes or cannot be read.
bool ReadUrl(std::string& url)
{
    char chunk[4096];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        url.append(chunk, static_cast<size_t>(n));
        if (url.size() > MaxUrlBytes)
            return false;
    }
}

bool WriteAll(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

hx::HttpReply Refused(hx::HttpOutcome outcome, const char* why)
{
    hx::HttpReply reply;
    reply.outcome = outcome;
    reply.error = why;
    return reply;
}

hx::HttpReply Run(int argc, char** argv)
{
    long long connectMs = 0, totalMs = 0, maxBytes = 0;
    bool headersOnly = argc == 5 && std::strcmp(argv[1], "check") == 0;
    if (argc != 5 || (!headersOnly && std::strcmp(argv[1], "get") != 0)
        || !ParseNumber(argv[2], 1, 24LL * 3600 * 1000, connectMs)
        || !ParseNumber(argv[3], 1, 24LL * 3600 * 1000, totalMs) || !ParseNumber(argv[4], 0, 1LL << 30, maxBytes))
        return Refused(hx::HttpOutcome::Failed, "fetch helper: bad arguments (a helper of another version?)");
    std::string url;
    if (!ReadUrl(url))
        return Refused(hx::HttpOutcome::Unreachable, "fetch helper: no readable address of at most 64 KiB");
    if (url.find('\0') != std::string::npos)
        return Refused(hx::HttpOutcome::Unreachable, "fetch helper: the address holds a NUL byte");
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return Refused(hx::HttpOutcome::Failed, "libcurl could not be initialised");
    hx::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(connectMs);
    limits.totalTimeout = std::chrono::milliseconds(totalMs);
    limits.maxBytes = static_cast<size_t>(maxBytes);
    return hx::CurlExchange(url, limits, headersOnly);
}

} // namespace

int main(int argc, char** argv)
{
    // A clock that went away closes the pipe: the write fails and the helper ends quietly.
    std::signal(SIGPIPE, SIG_IGN);
    const bool written = WriteAll(hx::EncodeFetchFrame(Run(argc, argv)));
    // Nothing is left to do: no library clean-up that could still fail after the reply is out.
    _exit(written ? 0 : 1);
}

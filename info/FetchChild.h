// The fetch helper (horalux-fetch) as a child process of the clock: where it is, and one run of
// it, started with posix_spawn (the clock is multi-threaded: no fork) with the address already
// waiting on its standard input, its reply on a pipe. The owner reaps it; whatever path the
// owner takes, the destructor kills and reaps a child still there, so no run leaves a zombie.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hx {

class FetchChild {
public:
    FetchChild() = default;
    ~FetchChild();
    FetchChild(const FetchChild&) = delete;
    FetchChild& operator=(const FetchChild&) = delete;

    // Starts `program` with `args` and `input` on its standard input; false, with the reason in
    // `error`, when it cannot be started.
    bool Start(
        const std::string& program, const std::vector<std::string>& args, const std::string& input, std::string& error);

    // The read end of the child's standard output: non-blocking, close-on-exec.
    int ReplyFd() const { return reply_; }

    // SIGKILL, once; the child still has to be reaped.
    void Kill();

    // True once the child has ended and is reaped; `status` is its wait status, or empty when
    // the system no longer knew the child (someone else reaped it).
    bool TryReap(std::optional<int>& status);
    // Waits for the end; for a killed child this is at once.
    std::optional<int> Reap();

private:
    pid_t pid_ = -1;
    int reply_ = -1;
    bool killed_ = false;
};

// The helper to run: the installed layout next to the program (bin/horalux,
// lib/horalux/horalux-fetch), then the build tree's. Empty, with the places looked at in
// `tried`, when there is none.
std::string FindFetchHelper(std::string& tried);

// Tests run a stand-in helper; an empty path restores the search above.
void SetFetchHelperForTests(std::string path);

} // namespace hx

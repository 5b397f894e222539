/*
 * Log serialises every line under one function-local mutex, so lines from several threads never
 * interleave. A sink installed through SetLogSink takes each line as it is, with no time stamp.
 * Without one, Log stamps the line with the local time and writes it to stderr and, when one could
 * be opened, to the log file.
 */
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sys/time.h>

namespace hx {
namespace {

    std::mutex& LogMutex()
    {
        static std::mutex m;
        return m;
    }

    std::function<void(std::string_view)>& Sink()
    {
        static std::function<void(std::string_view)> sink;
        return sink;
    }

    std::FILE* LogFile()
    {
        // The lambda runs once, on the first Log without a sink, so later changes to the
        // environment are not seen. When no variable is set, or fopen fails, the file stays null
        // and only stderr is written.
        static std::FILE* file = [] {
            std::filesystem::path path;
            if (const char* env = std::getenv("HORALUX_LOG"); env && *env)
                path = env;
            else if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
                path = std::filesystem::path(state) / "horalux" / "horalux.log";
            else if (const char* home = std::getenv("HOME"); home && *home)
                path = std::filesystem::path(home) / ".local" / "state" / "horalux" / "horalux.log";
            else
                return static_cast<std::FILE*>(nullptr);
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            return std::fopen(path.c_str(), "a");
        }();
        return file;
    }

} // namespace

void Log(std::string_view line)
{
    std::lock_guard lock(LogMutex());
    // The sink runs with the mutex held, and std::mutex is not recursive, so a sink must not call
    // Log or SetLogSink.
    if (Sink()) {
        Sink()(line);
        return;
    }
    timeval tv {};
    gettimeofday(&tv, nullptr);
    tm local {};
    localtime_r(&tv.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Microseconds become whole milliseconds, so 123456 µs prints as ".123" and 7000 µs prints as
    // ".007" through %03ld.
    const long ms = static_cast<long>(tv.tv_usec / 1000);
    // With %.*s exactly n bytes are printed, so the string_view need not end in a null.
    const int n = static_cast<int>(line.size());
    std::fprintf(stderr, "horalux: %s.%03ld %.*s\n", stamp, ms, n, line.data());
    if (std::FILE* f = LogFile()) {
        std::fprintf(f, "%s.%03ld %.*s\n", stamp, ms, n, line.data());
        std::fflush(f);
    }
}

void SetLogSink(std::function<void(std::string_view)> sink)
{
    std::lock_guard lock(LogMutex());
    Sink() = std::move(sink);
}

} // namespace hx

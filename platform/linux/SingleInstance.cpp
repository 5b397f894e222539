/*
 * Enforces one running process per key. The constructor derives a lock path and a socket path from
 * a hash of the key, inside a private runtime folder. Acquire takes a non-blocking flock on the
 * lock file, and the process that gets it calls Listen to serve "show" requests on a unix stream
 * socket from a background jthread. A later process whose Acquire reports AnotherRunning calls
 * AskToShow, which connects, sends the request line and reads back "shown <pid>". Stop wakes the
 * serving thread through a pipe and closes its descriptors. The destructor also unlinks the
 * socket, but only if this object bound it, and then drops the lock by closing its file.
 */
#include "platform/linux/SingleInstance.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace hx {
namespace {

    // The whole request, newline included. Serve compares the line it read, plus a newline,
    // against this, and AskToShow sends it without the trailing NUL.
    constexpr char kRequest[] = "show\n";
    // Bounds how long either side waits for a line, so a silent peer cannot hold the serving
    // thread or the asking process indefinitely.
    constexpr int kReplyTimeoutMs = 1000;

    // Sixteen zero-padded lowercase hex digits plus the NUL that snprintf writes, hence 17 bytes;
    // e.g. 255 gives 00000000000000ff.
    std::string Hex64(uint64_t v)
    {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
        return buf;
    }

    // FNV-1a: a short, stable file name for a folder path of any length.
    uint64_t Fnv1a(const std::string& s)
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

    // Fails when the path plus its terminating NUL does not fit in sun_path, so callers never get
    // a truncated address that would name a different socket.
    bool FillAddress(const std::string& path, sockaddr_un& addr)
    {
        addr = {};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof addr.sun_path)
            return false;
        // size() + 1 copies the NUL as well; the check above guarantees it fits.
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        return true;
    }

    // Reads one short line within the time limit.
    std::string ReadLine(int fd, int timeoutMs)
    {
        std::string line;
        // One deadline covers the whole line rather than each byte: every poll gets only the time
        // that remains, so a peer trickling bytes still cannot exceed timeoutMs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Caps the line at 64 characters, so a peer that never sends a newline cannot grow it
        // without bound within the time limit.
        while (line.size() < 64) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char c;
            const ssize_t n = ::read(fd, &c, 1);
            // End of file, a read error and the newline all end the line. The newline itself is
            // not kept, which is why Serve appends one before comparing.
            if (n <= 0 || c == '\n')
                break;
            line += c;
        }
        return line;
    }

} // namespace

std::string SingleInstance::RuntimeDir()
{
    // Only an absolute value is used; an unset, empty or relative one falls through to the folder
    // under /tmp.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/')
        return xdg;
    // Without a runtime directory (a bare X session, a container) a private folder in /tmp
    // does its job; one that someone else made, or that others can enter, is not trusted.
    const std::string dir = "/tmp/horalux-" + std::to_string(::getuid());
    // EEXIST is accepted because the folder may remain from an earlier run; the checks below
    // decide whether it can be used.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st { };
    // lstat rather than stat, so a symlink at that name fails S_ISDIR. The owner must be this uid,
    // and group and others must have no permission bits at all.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    return dir;
}

SingleInstance::SingleInstance(const std::string& key, std::string runtimeDir)
    : dir_(runtimeDir.empty() ? RuntimeDir() : std::move(runtimeDir))
{
    // Without a folder both paths stay empty; Acquire then reports Unchecked and AskToShow returns
    // 0.
    if (dir_.empty())
        return;
    // Equal keys give equal names in every process, which lets a second start find the first one's
    // lock and socket, whatever the key's length.
    const std::string base = dir_ + "/horalux-" + Hex64(Fnv1a(key));
    lockPath_ = base + ".lock";
    socketPath_ = base + ".sock";
}

SingleInstance::~SingleInstance()
{
    // Stop comes first, so the serving thread is joined before the socket is unlinked and the lock
    // released.
    Stop();
    // Still holding the lock: the socket is ours to remove.
    if (bound_)
        ::unlink(socketPath_.c_str());
    // Closing the descriptor is what releases the flock.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

SingleInstance::Outcome SingleInstance::Acquire()
{
    if (dir_.empty()) {
        Log("instance: no private runtime folder ($XDG_RUNTIME_DIR unset and /tmp/horalux-<uid> not usable); "
            "not checking for another running clock");
        return Outcome::Unchecked;
    }
    // O_NOFOLLOW refuses a symlink at the lock path; mode 0600 applies only when the file is
    // created here.
    lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        Log("instance: cannot open " + lockPath_ + ": " + std::strerror(errno)
            + "; not checking for another running clock");
        return Outcome::Unchecked;
    }
    // LOCK_NB makes this a test rather than a wait. The lock lasts as long as lockFd_ stays open,
    // and the kernel drops it if the process dies.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close can overwrite it.
        const int err = errno;
        ::close(lockFd_);
        lockFd_ = -1;
        // EWOULDBLOCK is the only error that means another holder; any other failure is logged and
        // treated as Unchecked.
        if (err == EWOULDBLOCK)
            return Outcome::AnotherRunning;
        Log("instance: cannot lock " + lockPath_ + ": " + std::strerror(err)
            + "; not checking for another running clock");
        return Outcome::Unchecked;
    }
    // The holder's pid, for whoever looks (the lock itself is what counts).
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first keeps a shorter pid from leaving behind digits of a longer earlier one.
    if (::ftruncate(lockFd_, 0) == 0 && ::pwrite(lockFd_, pid.data(), pid.size(), 0) < 0) {
        // Only informative; the lock holds without it.
    }
    return Outcome::First;
}

void SingleInstance::Listen(std::function<void()> onShow)
{
    // Only the lock holder serves, and only once; a second call while the thread runs does
    // nothing.
    if (lockFd_ < 0 || thread_.joinable())
        return;
    sockaddr_un addr;
    if (!FillAddress(socketPath_, addr)) {
        Log("instance: the socket path " + socketPath_ + " is too long; show requests are not served");
        return;
    }
    // A socket left by a clock that was killed: we hold the lock, so nobody serves it.
    ::unlink(socketPath_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With umask 077 while binding, the socket file is created accessible only to this user; the
    // old mask is restored right after.
    const mode_t old = ::umask(077);
    const bool bound = listenFd_ >= 0 && ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(old);
    // Recorded as soon as bind succeeds, so the destructor unlinks the socket file even if listen
    // or pipe2 fails afterwards.
    bound_ = bound;
    if (!bound || ::listen(listenFd_, 4) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        Log("instance: cannot serve show requests on " + socketPath_ + ": " + std::strerror(errno));
        if (listenFd_ >= 0)
            ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    onShow_ = std::move(onShow);
    // onShow_ is assigned before the thread starts, so Serve always sees the final callback.
    thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

void SingleInstance::Serve(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        // The second entry is the read end of the wake pipe; any event on it, hang-up included,
        // ends the loop.
        pollfd p[2] = { { listenFd_, POLLIN, 0 }, { wakeFds_[0], POLLIN, 0 } };
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // One request per connection, served in turn on this thread, so a client that sends
        // nothing holds it for up to kReplyTimeoutMs. Anything other than the exact request line
        // is closed without a reply.
        if (ReadLine(fd, kReplyTimeoutMs) + "\n" == kRequest) {
            if (onShow_)
                onShow_();
            const std::string reply = "shown " + std::to_string(::getpid()) + "\n";
            if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) {
                // The asker gave up waiting; nothing to do.
            }
        }
        ::close(fd);
    }
}

void SingleInstance::Stop()
{
    if (thread_.joinable()) {
        // request_stop alone cannot interrupt the blocking poll in Serve, so a byte is also
        // written to the wake pipe.
        thread_.request_stop();
        const char c = 'x';
        if (::write(wakeFds_[1], &c, 1) < 0) {
            // The pipe cannot be full: one byte, written once.
        }
        thread_.join();
    }
    // Resetting each descriptor to -1 makes a second call, such as the destructor's after an
    // explicit Stop, do nothing.
    for (int& fd : wakeFds_)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    if (listenFd_ >= 0)
        ::close(std::exchange(listenFd_, -1));
}

long SingleInstance::AskToShow(std::chrono::milliseconds wait)
{
    sockaddr_un addr;
    // An empty socket path means the constructor found no runtime folder.
    if (socketPath_.empty() || !FillAddress(socketPath_, addr))
        return 0;
    const auto until = std::chrono::steady_clock::now() + wait;
    // Retries every 50 ms until the deadline, because the holder may not have bound its socket yet
    // and connect then fails. The body runs at least once, even with a zero wait.
    do {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 0;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            long pid = 0;
            if (::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1)) {
                const std::string reply = ReadLine(fd, kReplyTimeoutMs);
                // The reply must begin with "shown "; the digits after it, parsed in base 10, are
                // the holder's pid.
                if (reply.rfind("shown ", 0) == 0)
                    pid = std::strtol(reply.c_str() + 6, nullptr, 10);
            }
            ::close(fd);
            // A connection that gave no usable pid is retried, the same as a refused one.
            if (pid > 0)
                return pid;
        } else {
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return 0;
}

} // namespace hx

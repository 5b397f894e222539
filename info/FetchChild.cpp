#include "info/FetchChild.h"

#include "info/PrivateFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hx {
namespace {

    std::mutex& OverrideMutex()
    {
        static std::mutex m;
        return m;
    }

    std::string& Override()
    {
        static std::string path;
        return path;
    }

    // A pipe end that landed on 0, 1 or 2 (the clock started with a standard stream closed)
    // would be dup2'ed onto itself, which keeps its close-on-exec: move it out of the way.
    bool MoveAboveStdio(int& fd)
    {
        if (fd > STDERR_FILENO)
            return true;
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(fd);
        fd = moved;
        return moved >= 0;
    }

    void CloseFd(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    struct Pipe {
        int read = -1, write = -1;
        ~Pipe()
        {
            CloseFd(read);
            CloseFd(write);
        }
        bool Open()
        {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0)
                return false;
            read = fds[0];
            write = fds[1];
            return MoveAboveStdio(read) && MoveAboveStdio(write);
        }
    };

    // Spawn attributes and file actions, destroyed on every path.
    struct SpawnSetup {
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attr;
        bool actionsOk = false, attrOk = false;
        ~SpawnSetup()
        {
            if (actionsOk)
                posix_spawn_file_actions_destroy(&actions);
            if (attrOk)
                posix_spawnattr_destroy(&attr);
        }
    };

} // namespace

FetchChild::~FetchChild()
{
    if (pid_ > 0) {
        Kill();
        Reap();
    }
    CloseFd(reply_);
}

bool FetchChild::Start(
    const std::string& program, const std::vector<std::string>& args, const std::string& input, std::string& error)
{
    Pipe in, out;
    if (!in.Open() || !out.Open()) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // The input goes into the pipe before the child exists, so that writing it can neither
    // block nor raise SIGPIPE in the clock; a pipe holds 64 KiB, far more than an address.
    if (fcntl(in.write, F_SETFL, O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < input.size()) {
        ssize_t n = write(in.write, input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "the address (" + std::to_string(input.size()) + " bytes) does not fit the helper's pipe";
            return false;
        }
        written += static_cast<size_t>(n);
    }
    CloseFd(in.write);

    SpawnSetup setup;
    setup.actionsOk = posix_spawn_file_actions_init(&setup.actions) == 0;
    setup.attrOk = posix_spawnattr_init(&setup.attr) == 0;
    if (!setup.actionsOk || !setup.attrOk) {
        error = "posix_spawn set-up failed";
        return false;
    }
    // Standard input and output become the pipes; standard error stays the clock's; every other
    // descriptor is closed, whether or not whoever opened it asked for close-on-exec.
    posix_spawn_file_actions_adddup2(&setup.actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // The clock's threads may block signals or catch them; the helper starts with the defaults.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (rc != 0) {
        error = std::strerror(rc);
        return false;
    }
    pid_ = pid;
    killed_ = false;
    reply_ = out.read;
    out.read = -1;
    fcntl(reply_, F_SETFL, O_NONBLOCK);
    return true;
}

void FetchChild::Kill()
{
    if (pid_ > 0 && !killed_) {
        kill(pid_, SIGKILL);
        killed_ = true;
    }
}

bool FetchChild::TryReap(std::optional<int>& status)
{
    if (pid_ <= 0)
        return true;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR))
        return false;
    status = r == pid_ ? std::optional<int>(st) : std::nullopt;
    pid_ = -1;
    return true;
}

std::optional<int> FetchChild::Reap()
{
    if (pid_ <= 0)
        return std::nullopt;
    int st = 0;
    pid_t r;
    do
        r = waitpid(pid_, &st, 0);
    while (r < 0 && errno == EINTR);
    pid_ = -1;
    return r > 0 ? std::optional<int>(st) : std::nullopt;
}

std::string FindFetchHelper(std::string& tried)
{
    {
        std::lock_guard lock(OverrideMutex());
        if (!Override().empty())
            return Override();
    }
    std::vector<std::string> candidates;
    // The installed layout first, so that an installed program never runs a helper left in a
    // build folder.
    if (const std::filesystem::path dir = PrivateFilesDir(); !dir.empty())
        candidates.push_back((dir / "horalux-fetch").string());
#ifdef HX_FETCH_HELPER_BUILD_PATH
    candidates.emplace_back(HX_FETCH_HELPER_BUILD_PATH);
#endif
    tried.clear();
    for (const std::string& path : candidates) {
        if (access(path.c_str(), X_OK) == 0)
            return path;
        tried += (tried.empty() ? "" : ", ") + path;
    }
    return {};
}

void SetFetchHelperForTests(std::string path)
{
    std::lock_guard lock(OverrideMutex());
    Override() = std::move(path);
}

} // namespace hx

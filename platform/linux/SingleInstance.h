// One running clock per settings folder: an flock on a lock file in the desktop's runtime
// directory, and a unix socket beside it on which a later start asks the running clock to
// show itself. The rules (paths, fallback, protocol) are in docs/single-instance.md.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace hx {

class SingleInstance {
public:
    enum class Outcome {
        First, // this process holds the lock and may serve show requests
        AnotherRunning, // a running process holds it: ask it to show itself and leave
        Unchecked, // no usable runtime directory or lock: run, but nothing is enforced
    };

    // key names what is single (the program passes its settings folder); runtimeDir empty
    // means RuntimeDir().
    explicit SingleInstance(const std::string& key, std::string runtimeDir = {});
    // Stops serving, removes the socket and releases the lock.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. Logs why when the outcome is Unchecked.
    Outcome Acquire();

    // After First: serves show requests on a thread of its own; onShow runs on that thread
    // (hand it to the UI thread with IPlatform::Post). Stop ends the thread.
    void Listen(std::function<void()> onShow);
    void Stop();

    // After AnotherRunning: asks the running process to show itself, trying for up to `wait`
    // (it may be between taking the lock and opening its socket). Gives its pid, or 0 when
    // it did not answer.
    long AskToShow(std::chrono::milliseconds wait);

    const std::string& LockPath() const { return lockPath_; }
    const std::string& SocketPath() const { return socketPath_; }

    // $XDG_RUNTIME_DIR when it is an absolute path; otherwise /tmp/horalux-<uid>, created
    // with mode 0700 and used only when it is a folder of ours that nobody else can enter.
    // Empty when neither is usable.
    static std::string RuntimeDir();

private:
    void Serve(std::stop_token stop);

    std::string dir_, lockPath_, socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    bool bound_ = false;
    int wakeFds_[2] = { -1, -1 };
    std::function<void()> onShow_;
    std::jthread thread_;
};

} // namespace hx

// GTK bound to a private X server, for the tests and benchmarks of the real desktop: the server
// starts, DISPLAY names it, and a first platform binds GTK to it for the whole process (GTK keeps
// its first display). A loop's end is final for one platform, so tests take fresh ones from
// NewPlatform(); the server ends after the first platform, with the object.
#pragma once

#include "platform/gtk/GtkPlatform.h"
#include "tests/support/PrivateXvfb.h"

#include <chrono>
#include <cstdlib>
#include <glib.h>
#include <memory>
#include <string>
#include <thread>

namespace hx::test {

class GtkOnXvfb {
public:
    // Whether a DISPLAY the caller already has is used instead of a private server (benchmarks
    // may run on a real desktop; tests never do).
    enum class Display { Private, CallersIfSet };

    // name: the program name GTK is given; screen: Xvfb's "WxHxDepth".
    explicit GtkOnXvfb(const char* name, const char* screen = "1280x800x24", Display use = Display::Private)
        : name_(name)
    {
        const char* callers = std::getenv("DISPLAY");
        if (use == Display::Private || !callers || !*callers) {
            xvfb_ = std::make_unique<PrivateXvfb>(screen);
            if (!xvfb_->Started())
                return;
            setenv("DISPLAY", xvfb_->Display().c_str(), 1);
        }
        platform_ = NewPlatform();
    }

    GtkOnXvfb(const GtkOnXvfb&) = delete;
    GtkOnXvfb& operator=(const GtkOnXvfb&) = delete;

    // The first platform; null when no X display could be had.
    IPlatform* Platform() const { return platform_.get(); }

    std::unique_ptr<IPlatform> NewPlatform()
    {
        int argc = 1;
        char* argvStore[] = { name_.data(), nullptr };
        char** argv = argvStore;
        return CreateGtkPlatform(argc, argv);
    }

private:
    std::string name_;
    std::unique_ptr<PrivateXvfb> xvfb_; // declared first: ends after the platform
    std::unique_ptr<IPlatform> platform_;
};

// Turns the GTK loop for a while, so that maps, configure events and first draws come through.
inline void PumpFor(std::chrono::milliseconds forAbout)
{
    const auto end = std::chrono::steady_clock::now() + forAbout;
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) { }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace hx::test

/*
 * Tests SingleInstance with a fresh temp dir as each test's runtime folder. The first instance for
 * a settings key holds the lock. A later one with the same key gets AnotherRunning and, through
 * the holder's socket, asks it to show itself, receiving the holder's pid. It receives 0 if nobody
 * answers within the wait. The tests also cover a stale socket from a killed process, owner-only
 * socket permissions, the choice of runtime folder, and running Unchecked when no folder exists.
 */
#include "platform/linux/SingleInstance.h"

#include "tests/support/LogCapture.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace hx {
namespace {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;

    class SingleInstanceTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            std::string tmpl = (fs::temp_directory_path() / "hx-instance-XXXXXX").string();
            // mkdtemp fills in the Xs in place, which std::string::data allows.
            ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
            dir = tmpl;
        }
        void TearDown() override { fs::remove_all(dir); }
        std::string dir;
    };

    TEST_F(SingleInstanceTest, TheSecondStartFindsTheFirstAndAsksItToShowItself)
    {
        SingleInstance first("/home/u/.config/Brightfen/Horalux", dir);
        ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::First);
        std::atomic<int> shown = 0;
        first.Listen([&shown] { ++shown; });

        SingleInstance second("/home/u/.config/Brightfen/Horalux", dir);
        EXPECT_EQ(second.LockPath(), first.LockPath());
        EXPECT_EQ(second.Acquire(), SingleInstance::Outcome::AnotherRunning);
        // Both instances live in this process, so the pid answered is its own. The show callback
        // has already run when the answer returns.
        EXPECT_EQ(second.AskToShow(2s), static_cast<long>(::getpid()));
        EXPECT_EQ(shown, 1);

        // Other settings are another clock.
        SingleInstance other("/elsewhere/Brightfen/Horalux", dir);
        EXPECT_EQ(other.Acquire(), SingleInstance::Outcome::First);
        EXPECT_NE(other.LockPath(), first.LockPath());
    }

    TEST_F(SingleInstanceTest, TheLockGoesWithItsHolderAndAStaleSocketIsReplaced)
    {
        std::string socketPath;
        {
            SingleInstance first("key", dir);
            ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::First);
            socketPath = first.SocketPath();
        }
        // A bound socket file outlives its descriptor, so this checks that the destructor removed
        // it.
        EXPECT_FALSE(fs::exists(socketPath)); // removed on a clean exit

        // A socket left by a killed clock: bound, but nobody listens.
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(stale);

        SingleInstance next("key", dir);
        // The lock went with the destroyed holder, so this is First again and must replace the
        // stale file to listen.
        ASSERT_EQ(next.Acquire(), SingleInstance::Outcome::First);
        std::atomic<int> shown = 0;
        next.Listen([&shown] { ++shown; });
        SingleInstance asker("key", dir);
        ASSERT_EQ(asker.Acquire(), SingleInstance::Outcome::AnotherRunning);
        EXPECT_GT(asker.AskToShow(2s), 0);
        EXPECT_EQ(shown, 1);
        // No group or other permission bits on the socket.
        EXPECT_EQ(
            fs::status(socketPath).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }

    TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerGivesZeroAfterTheWait)
    {
        SingleInstance first("key", dir);
        ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::First); // never listens
        SingleInstance second("key", dir);
        ASSERT_EQ(second.Acquire(), SingleInstance::Outcome::AnotherRunning);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(second.AskToShow(300ms), 0);
        // Returning well within 2 s shows the 300 ms wait is honoured.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    }

    TEST_F(SingleInstanceTest, RuntimeFolderFromXdgElseAPrivateOneInTmp)
    {
        const char* saved = std::getenv("XDG_RUNTIME_DIR");
        const std::string savedValue = saved ? saved : "";
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        EXPECT_EQ(SingleInstance::RuntimeDir(), dir);
        ::setenv("XDG_RUNTIME_DIR", "relative/run", 1); // not absolute: not a runtime folder
        // The fallback is made with mode 0700 for this user.
        const std::string fallback = "/tmp/horalux-" + std::to_string(::getuid());
        EXPECT_EQ(SingleInstance::RuntimeDir(), fallback);
        struct stat st { };
        ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        saved ? ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
    }

    TEST(SingleInstanceWithoutFolder, RunsUncheckedAndSaysSo)
    {
        test::LogCapture log;
        // With no runtime folder there is neither lock nor socket: the start goes ahead with one
        // log line.
        SingleInstance instance("key", "/nonexistent/hx-runtime");
        EXPECT_EQ(instance.Acquire(), SingleInstance::Outcome::Unchecked);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("not checking for another running clock"), std::string::npos);
    }

} // namespace
} // namespace hx

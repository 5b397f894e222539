#include "platform/linux/LinuxServices.h"

#include "nettime/Fast_net.h"
#include "nettime/NetTimeSync.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/LinuxSystemClock.h"
#include "tasks/Fast_power.h"
#include "tests/nettime/NtpPeers.h"
#include "tests/platform_linux/PrivateBus.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateXvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using hx::test::PrivateBus;

namespace {

using hx::test::LogCapture;

class SystemBusTest : public ::testing::Test {
protected:
    // One daemon for the whole suite. The PrivateBus constructor points DBUS_SYSTEM_BUS_ADDRESS at
    // it, so the code under test finds it as the system bus.
    static void SetUpTestSuite() { bus_ = new PrivateBus; }
    static void TearDownTestSuite()
    {
        // Deleting the bus stops the daemon and restores the address variable.
        delete bus_;
        bus_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(bus_->Ok()) << "the private dbus-daemon did not start";
        // The bus is shared, so whatever a previous test set is reset here.
        bus_->Refuse(false);
        bus_->SetTimeService(false, false);
        // Recorded calls are never cleared, so each test keeps its starting count and NewCalls
        // slices from there.
        seen_ = bus_->Calls().size();
    }
    // The calls that arrived during this test.
    std::vector<std::string> NewCalls() const
    {
        auto all = bus_->Calls();
        return { all.begin() + static_cast<long>(seen_), all.end() };
    }
    static PrivateBus* bus_;
    size_t seen_ = 0;
};
PrivateBus* SystemBusTest::bus_ = nullptr;

} // namespace

using LinuxPowerTest = SystemBusTest;

// "(false,)" is GVariant text for a one-boolean tuple: each request is sent with interaction off.
TEST_F(LinuxPowerTest, AsksLogindWithoutInteraction)
{
    hx::LinuxPower power;
    EXPECT_TRUE(power.PowerOff());
    EXPECT_TRUE(power.Reboot());
    EXPECT_TRUE(power.Suspend());
    EXPECT_EQ(NewCalls(),
        (std::vector<std::string> { "org.freedesktop.login1.Manager.PowerOff(false,)",
            "org.freedesktop.login1.Manager.Reboot(false,)", "org.freedesktop.login1.Manager.Suspend(false,)" }));
}

TEST_F(LinuxPowerTest, TaskActionsReachLogindOnce)
{
    const auto power = hx::CreateLinuxPower();
    hx::PowerShutdown(*power);
    hx::PowerRestart(*power);
    hx::PowerSuspend(*power);
    EXPECT_EQ(NewCalls(),
        (std::vector<std::string> { "org.freedesktop.login1.Manager.PowerOff(false,)",
            "org.freedesktop.login1.Manager.Reboot(false,)", "org.freedesktop.login1.Manager.Suspend(false,)" }));
}

// Even when refused, the call reaches the bus exactly once. The first log line carries the D-Bus
// error name and the second the task's own wording.
TEST_F(LinuxPowerTest, ARefusalIsLoggedWithItsReason)
{
    bus_->Refuse(true);
    LogCapture log;
    const auto power = hx::CreateLinuxPower();
    hx::PowerShutdown(*power);
    EXPECT_EQ(NewCalls().size(), 1u);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("AccessDenied"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("refused to shut down"), std::string::npos) << lines[1];
}

// A socket path that does not exist and an unused display: both requests return false with one log
// line each.
TEST(LinuxPowerWithoutServices, NoBusOrDisplayFailsQuietly)
{
    const std::string oldBus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS") ? std::getenv("DBUS_SYSTEM_BUS_ADDRESS") : "";
    const std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/hx-bus", 1);
    setenv("DISPLAY", ":4711", 1);
    LogCapture log;
    hx::LinuxPower power;
    EXPECT_FALSE(power.PowerOff());
    EXPECT_FALSE(power.MonitorOff());
    EXPECT_EQ(log.Lines().size(), 2u);
    // EXPECT failures do not return early, so the environment is always restored here.
    oldBus.empty() ? unsetenv("DBUS_SYSTEM_BUS_ADDRESS") : setenv("DBUS_SYSTEM_BUS_ADDRESS", oldBus.c_str(), 1);
    oldDisplay.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", oldDisplay.c_str(), 1);
}

using LinuxClockTest = SystemBusTest;

// The kernel clock is never touched here: a stand-in refuses as a user without CAP_SYS_TIME.
TEST_F(LinuxClockTest, FallsBackToTimedated)
{
    int kernelCalls = 0;
    // 1704067200500 ms must arrive split into 1704067200 s and 500000000 ns. The setter then
    // refuses, as an unprivileged kernel call would.
    hx::LinuxSystemClock clock([&](const timespec& ts) {
        ++kernelCalls;
        EXPECT_EQ(ts.tv_sec, 1704067200);
        EXPECT_EQ(ts.tv_nsec, 500000000);
        errno = EPERM;
        return -1;
    });
    const auto t = hx::SystemTimePoint(std::chrono::milliseconds(1704067200500));
    EXPECT_TRUE(clock.SetTime(t));
    EXPECT_EQ(kernelCalls, 1);
    // timedated's SetTime takes microseconds: 1704067200500 ms × 1000 = 1704067200500000, not
    // relative and not interactive.
    EXPECT_EQ(
        NewCalls(), std::vector<std::string> { "org.freedesktop.timedate1.SetTime(1704067200500000, false, false)" });
}

TEST_F(LinuxClockTest, KernelFirstAndOneLogLineWhenBothRefuse)
{
    hx::LinuxSystemClock kernelOk([](const timespec&) { return 0; });
    EXPECT_TRUE(kernelOk.SetTime(hx::SystemTimePoint {}));
    EXPECT_TRUE(NewCalls().empty());

    bus_->Refuse(true);
    LogCapture log;
    hx::LinuxSystemClock clock([](const timespec&) {
        errno = EPERM;
        return -1;
    });
    EXPECT_FALSE(clock.SetTime(hx::SystemTimePoint {}));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not permitted"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("not allowed"), std::string::npos) << lines[0];
}

TEST_F(LinuxClockTest, ReadsWhetherTheSystemKeepsTheTimeItself)
{
    struct Case {
        bool ntp, synced;
    };
    for (const Case c : { Case { true, true }, Case { true, false }, Case { false, false } }) {
        bus_->SetTimeService(c.ntp, c.synced);
        const hx::TimeServiceState state = hx::LinuxSystemClock().TimeService();
        EXPECT_TRUE(state.known);
        EXPECT_EQ(state.keepsTime, c.ntp);
        EXPECT_EQ(state.synchronized, c.synced);
    }
    EXPECT_TRUE(NewCalls().empty()); // reading properties sets nothing

    // This is non-null because SetUp asserted the bus started, and starting it set the variable.
    const std::string oldBus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/hx-bus", 1);
    EXPECT_FALSE(hx::LinuxSystemClock().TimeService().known);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", oldBus.c_str(), 1);
}

// The whole hourly check: the stand-in timedated says what the system does, a scripted server
// on loopback answers 2.5 s ahead of the headless desktop's clock.
class TimeCheckTest : public SystemBusTest {
protected:
    // NTP seconds count from 1900, so this exceeds the Unix value used above by 2208988800.
    static constexpr uint32_t kSecs2024 = 3913056000u; // 2024-01-01 00:00:00 UTC

    // Fixes the headless clock at kSecs2024. A minInterval of 0 lets every call run a fresh check.
    // The headless platform is pumped until an outcome appears or 3 s pass.
    hx::TimeCheck Check(hx::ISystemClock& clock)
    {
        platform.SetNow(hx::NtpToInstant(kSecs2024, 0));
        hx::NetTimeSync sync;
        sync.minInterval = std::chrono::milliseconds(0);
        EXPECT_TRUE(sync.Start(platform, server.Address(), &clock));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (sync.Last().outcome == hx::TimeCheck::Outcome::None && std::chrono::steady_clock::now() < until)
            platform.WaitAndRunPending(std::chrono::milliseconds(20));
        sync.Stop();
        return sync.Last();
    }

    hx::test::UdpResponder server { [](const std::vector<uint8_t>& req) {
        // The fraction 0x80000000 is half a second, so the reply is 2.5 s ahead of the headless
        // clock.
        return std::vector<hx::test::ScriptedDatagram> { { hx::test::GoodReply(req, kSecs2024 + 2, 0x80000000u) } };
    } };
    hx::headless::HeadlessPlatform platform;
    int kernelCalls = 0;
    hx::LinuxSystemClock::KernelSetter refusingKernel = [this](const timespec&) {
        ++kernelCalls;
        errno = EPERM;
        return -1;
    };
};

// With NTP on, the offset is only measured: the kernel is never tried, timedated gets no SetTime,
// and each check writes one line.
TEST_F(TimeCheckTest, ASystemThatKeepsItsTimeIsOnlyMeasured)
{
    for (bool synced : { true, false }) {
        bus_->SetTimeService(true, synced);
        LogCapture log;
        hx::LinuxSystemClock clock(refusingKernel);
        const hx::TimeCheck check = Check(clock);
        EXPECT_EQ(check.outcome,
            synced ? hx::TimeCheck::Outcome::SystemSynchronized : hx::TimeCheck::Outcome::SystemNotYetSynchronized);
        EXPECT_NEAR(check.offsetSeconds, 2.5, 0.3);
        EXPECT_EQ(check.server, server.Address());
        EXPECT_EQ(check.when, hx::NtpToInstant(kSecs2024, 0));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("left to the system"), std::string::npos) << log.Lines()[0];
    }
    EXPECT_EQ(kernelCalls, 0);
    EXPECT_TRUE(NewCalls().empty()); // timedated was never asked to set the time
}

// The first check falls from the refusing kernel to timedated. The next three are refused by both
// and try the kernel again each time, 1 + 3 = 4 calls, yet only the first refusal is logged.
TEST_F(TimeCheckTest, WithoutASystemServiceTheClockIsSetAndARefusalIsLoggedOncePerRun)
{
    hx::LinuxSystemClock clock(refusingKernel);
    hx::TimeCheck check = Check(clock);
    EXPECT_EQ(check.outcome, hx::TimeCheck::Outcome::Set); // timedated took it
    ASSERT_EQ(NewCalls().size(), 1u);
    EXPECT_EQ(NewCalls()[0].rfind("org.freedesktop.timedate1.SetTime(", 0), 0u);

    bus_->Refuse(true);
    LogCapture log;
    for (int hour = 0; hour < 3; ++hour) {
        check = Check(clock);
        EXPECT_EQ(check.outcome, hx::TimeCheck::Outcome::Refused);
        EXPECT_NE(check.reason.find("not permitted"), std::string::npos) << check.reason;
        EXPECT_NE(check.reason.find("not allowed"), std::string::npos) << check.reason;
        EXPECT_NEAR(check.offsetSeconds, 2.5, 0.3);
    }
    EXPECT_EQ(kernelCalls, 4);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("not logged again"), std::string::npos) << log.Lines()[0];
}

TEST_F(TimeCheckTest, ASilentServerIsRecordedAsUnreachable)
{
    // A responder with no script never replies. The 200 ms bound makes the check give up long
    // before the 3 s wait.
    hx::test::UdpResponder silent(nullptr);
    hx::LinuxSystemClock clock(refusingKernel);
    hx::NetTimeSync sync;
    sync.bound = std::chrono::milliseconds(200);
    ASSERT_TRUE(sync.Start(platform, silent.Address(), &clock));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (sync.Last().outcome == hx::TimeCheck::Outcome::None && std::chrono::steady_clock::now() < until)
        platform.WaitAndRunPending(std::chrono::milliseconds(20));
    EXPECT_EQ(sync.Last().outcome, hx::TimeCheck::Outcome::ServerUnreachable);
    EXPECT_EQ(sync.Last().server, silent.Address());
    EXPECT_EQ(kernelCalls, 0);
}

// Xvfb has no DPMS, which is the case of a server that cannot turn its monitor off: the
// request must be refused with a log line, and Xlib must not take the process down.
TEST(LinuxMonitorOff, ServerWithoutDpmsIsARefusal)
{
    // Skips rather than fails where Xvfb cannot be started.
    const hx::test::PrivateXvfb xvfb("64x64x24");
    if (!xvfb.Started())
        GTEST_SKIP() << "Xvfb did not start";
    const std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    {
        LogCapture log;
        hx::LinuxPower power;
        EXPECT_FALSE(power.MonitorOff());
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("DPMS"), std::string::npos) << lines[0];
    }
    oldDisplay.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", oldDisplay.c_str(), 1);
}

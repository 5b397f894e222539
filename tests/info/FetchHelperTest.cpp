// The fetch through its helper process: a cancel that must not wait for the server, helpers
// that are missing, crash, hang or send garbage, and the frame they reply in.
#include "TestHttpServer.h"
#include "info/FetchChild.h"
#include "info/HttpFetch.h"
#include "info/fetcher/FetchFrame.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace hx {
namespace {

    using namespace std::chrono_literals;
    using test::HttpAnswer;
    using test::HttpRequest;
    using test::TestHttpServer;

    // The processes whose parent is this one, zombies included: "pid cmdline" each.
    std::vector<std::string> Children()
    {
        std::vector<std::string> children;
        const std::string self = std::to_string(getpid());
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string pid = entry.path().filename();
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // pid (comm) state ppid ...: the command name may hold spaces, so count from ")".
            auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 1));
            std::string state, ppid;
            rest >> state >> ppid;
            if (ppid != self)
                continue;
            std::ifstream cmdline(entry.path() / "cmdline");
            std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
            children.push_back(pid + " " + state + " " + args);
        }
        return children;
    }

    TEST(FetchHelper, CancelDuringAStalledTransferEndsItAtOnceAndLeavesNoChild)
    {
        TestHttpServer server([](const HttpRequest&) { return HttpAnswer::Hanging(); });
        FetchCancel cancel;
        HttpReply reply;
        // Production limits: only the cancel can end this exchange quickly.
        std::thread worker([&] { reply = HttpGet(server.Base() + "/xml.php?password=hunter2&city=x", {}, &cancel); });
        for (int i = 0; i < 400 && server.Requests().empty(); ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(server.Requests().size(), 1u);
        // The running helper got the address on its input, not where `ps` shows it.
        auto running = Children();
        ASSERT_EQ(running.size(), 1u);
        EXPECT_EQ(running[0].find("hunter2"), std::string::npos) << running[0];

        auto start = std::chrono::steady_clock::now();
        cancel.Cancel();
        worker.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
        EXPECT_EQ(reply.outcome, HttpOutcome::Cancelled);
        auto left = Children();
        EXPECT_TRUE(left.empty()) << left.front();

        // A cancelled worker starts no further helper.
        EXPECT_EQ(HttpGet(server.Base() + "/", {}, &cancel).outcome, HttpOutcome::Cancelled);
        EXPECT_EQ(server.Requests().size(), 1u);
    }

    // Stand-in helpers, as shell scripts in a private folder.
    class BrokenHelper : public ::testing::Test {
    protected:
        BrokenHelper()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "hx-fetch-XXXXXX").string();
            dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
            HttpReply ok;
            ok.outcome = HttpOutcome::Ok;
            ok.status = 200;
            ok.body = "ok";
            std::ofstream(dir_ + "/frame") << EncodeFetchFrame(ok);
        }
        ~BrokenHelper() override
        {
            SetFetchHelperForTests("");
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }

        std::string Script(const std::string& name, const std::string& body)
        {
            std::string path = dir_ + "/" + name;
            std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            return path;
        }

        std::string dir_;
    };

    TEST_F(BrokenHelper, EveryFaultGivesASafeOutcomeAndNoChildRemains)
    {
        ASSERT_FALSE(dir_.empty());
        const std::string frame = dir_ + "/frame";
        const size_t frameSize = std::filesystem::file_size(frame);
        struct Case {
            const char* name;
            std::string script; // empty: the helper does not exist
            HttpOutcome outcome;
            const char* error;
        } cases[] = {
            { "whole frame (the stand-in works)", "cat " + frame, HttpOutcome::Ok, "" },
            { "missing", "", HttpOutcome::Unreachable, "cannot be started: No such file or directory" },
            { "garbage", "printf 'HTTP/1.1 200 OK\\r\\n\\r\\nhello'", HttpOutcome::Failed, "no frame mark" },
            { "nothing at all", "exit 0", HttpOutcome::Failed, "no reply at all" },
            { "truncated", "head -c " + std::to_string(frameSize - 1) + " " + frame, HttpOutcome::Failed, "cut short" },
            { "trailing bytes", "cat " + frame + "; printf x", HttpOutcome::Failed, "1 bytes after the frame" },
            { "crash after a whole frame", "cat " + frame + "; kill -SEGV $$", HttpOutcome::Failed, "signal 11" },
            { "exit status after a whole frame", "cat " + frame + "; exit 3", HttpOutcome::Failed, "status 3" },
            { "endless output", "exec yes", HttpOutcome::Failed, "went over" },
            { "hangs", "exec sleep 60", HttpOutcome::Failed, "still running" },
            { "closes its output and lingers", "exec >&-; sleep 60", HttpOutcome::Failed, "still running" },
        };
        HttpLimits limits;
        limits.totalTimeout = 100ms;
        limits.maxBytes = 1000;
        for (const Case& c : cases) {
            SetFetchHelperForTests(c.script.empty() ? dir_ + "/missing" : Script("helper", c.script));
            auto start = std::chrono::steady_clock::now();
            HttpReply reply = HttpGet("http://127.0.0.1:9/", limits);
            EXPECT_EQ(reply.outcome, c.outcome) << c.name << ": " << reply.error;
            EXPECT_NE(reply.error.find(c.error), std::string::npos) << c.name << ": " << reply.error;
            EXPECT_TRUE(reply.outcome == HttpOutcome::Ok || reply.body.empty()) << c.name;
            // The watchdog: the time limit and a second's grace, never the helper's own pace.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << c.name;
            auto left = Children();
            EXPECT_TRUE(left.empty()) << c.name << ": " << left[0];
        }
    }

    TEST(FetchFrame, OnlyAWholeFrameIsRead)
    {
        HttpReply sent;
        sent.outcome = HttpOutcome::Ok;
        sent.status = 404;
        sent.contentType = "text/xml; charset=gbk";
        sent.body = std::string("\0\x01reply", 7);
        const std::string frame = EncodeFetchFrame(sent);
        HttpReply got;
        std::string why;
        ASSERT_TRUE(DecodeFetchFrame(frame, 7, got, why)) << why;
        EXPECT_EQ(got.status, 404);
        EXPECT_EQ(got.contentType, sent.contentType);
        EXPECT_EQ(got.body, sent.body);
        EXPECT_FALSE(DecodeFetchFrame(frame, 6, got, why)) << "body over the cap";
        for (size_t n = 0; n < frame.size(); ++n)
            EXPECT_FALSE(DecodeFetchFrame(frame.substr(0, n), 7, got, why)) << n;
        EXPECT_FALSE(DecodeFetchFrame(frame + '\0', 7, got, why));

        // Bytes a broken helper could write in the header's place.
        const std::pair<size_t, char> damage[] = {
            { 0, 'X' }, // the mark
            { 4, '\x03' }, // an outcome that does not exist (Cancelled is never sent)
            { 5, '\x01' }, // status 16777620
            { 11, '\x7f' }, // a content-type length far over its cap
        };
        for (const auto& [at, byte] : damage) {
            std::string bad = frame;
            bad[at] = byte;
            EXPECT_FALSE(DecodeFetchFrame(bad, 1 << 30, got, why)) << at;
        }
        // A failed exchange carries no body and its error text is one line.
        HttpReply failed;
        failed.outcome = HttpOutcome::Failed;
        failed.status = 200;
        failed.body = "partial";
        failed.error = "line one\nline two";
        ASSERT_TRUE(DecodeFetchFrame(EncodeFetchFrame(failed), 100, got, why)) << why;
        EXPECT_EQ(got.outcome, HttpOutcome::Failed);
        EXPECT_EQ(got.body, "");
        EXPECT_EQ(got.error, "line one line two");
    }

    TEST(UrlEscape, EncodesEveryByteButUnreservedAscii)
    {
        const std::pair<std::string, const char*> cases[] = {
            { "AZaz09-._~", "AZaz09-._~" },
            { "a b&c=d#e/f?g%+", "a%20b%26c%3Dd%23e%2Ff%3Fg%25%2B" },
            { "北", "%E5%8C%97" },
            { std::string("\0\x7f\xff", 3), "%00%7F%FF" },
            { "", "" },
        };
        for (const auto& [in, out] : cases)
            EXPECT_EQ(UrlEscape(in), out) << in;
    }

} // namespace
} // namespace hx

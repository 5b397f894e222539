// Several listeners of one piece of news (the clock and the shown tool windows): a listener that
// drops another, or itself, while being told, and a connection that outlives its notice.
#include "platform/Notice.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hx {
namespace {

    TEST(Notice, ListenersMayDropListenersWhileBeingToldAndOutliveTheNotice)
    {
        auto notice = std::make_unique<Notice>();
        std::string told;
        Notice::Connection first, second, third;
        first = notice->Connect([&] {
            told += "1";
            second.Reset(); // a window destroyed by another's handler
        });
        second = notice->Connect([&] { told += "2"; });
        third = notice->Connect([&] {
            told += "3";
            third.Reset(); // drops itself, its function still running
        });
        notice->Notify();
        EXPECT_EQ(told, "13");
        notice->Notify();
        EXPECT_EQ(told, "131");
        EXPECT_TRUE(first.Connected());
        EXPECT_FALSE(third.Connected());

        Notice::Connection moved = std::move(first);
        notice->Notify();
        EXPECT_EQ(told, "1311") << "a moved connection keeps listening";
        notice.reset();
        EXPECT_FALSE(moved.Connected());
        moved.Reset(); // after the notice is gone: nothing to touch
    }

} // namespace
} // namespace hx

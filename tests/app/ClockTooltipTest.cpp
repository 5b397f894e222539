/*
 * Tests that TimeCheckText turns a time-check record into one status line: how long ago the check
 * was, the signed offset to two decimals, and what was done. They also test that ClockTooltipText
 * joins the date with its weekday, the lunar date taken from the almanac text's 农历 field, and that
 * status line. Every record is timed against the one fixed instant Now.
 */
#include "app/ClockTooltip.h"

#include <gtest/gtest.h>

namespace hx {
namespace {
    using namespace std::chrono_literals;
    using O = TimeCheck::Outcome;

    const SystemTimePoint Now = SystemTimePoint(std::chrono::seconds(1797148800)); // any instant

    // Sets when to Now minus ago, so a negative ago puts the check after Now.
    TimeCheck Check(O outcome, std::chrono::seconds ago, double offset = 0.24, std::string reason = {})
    {
        TimeCheck c;
        c.outcome = outcome;
        c.when = Now - ago;
        c.server = "pool.ntp.org";
        c.offsetSeconds = offset;
        c.reason = std::move(reason);
        return c;
    }

    TEST(TimeCheckText, SaysWhenHowFarAndWhatWasDone)
    {
        // 7259 s shows as 2小时前, so elapsed time is cut down to whole units. 59 s is still 刚才 and
        // 60 s is 1分钟前. -0.001 prints as +0.00.
        const std::pair<TimeCheck, const char*> cases[] = {
            { TimeCheck {}, "校时：尚未校时" },
            { Check(O::SystemSynchronized, 180s), "校时：3分钟前，偏差 +0.24 秒，已由系统同步" },
            { Check(O::SystemNotYetSynchronized, 59s, -1.5),
                "校时：刚才，偏差 -1.50 秒，系统校时服务尚未同步，未修改时钟" },
            { Check(O::Set, 7200s + 59s, 12.345), "校时：2小时前，偏差 +12.35 秒，已校准" },
            { Check(O::Refused, 3 * 86400s, -0.001, "clock_settime: Operation not permitted"),
                "校时：3天前，偏差 +0.00 秒，未能校准：系统不允许本程序修改时间" },
            { Check(O::ServerUnreachable, 60s), "校时：1分钟前，未能连接时间服务器 pool.ntp.org" },
            { Check(O::Set, -30s), "校时：刚才，偏差 +0.24 秒，已校准" }, // the clock went back since
        };
        for (const auto& [check, text] : cases)
            EXPECT_EQ(TimeCheckText(check, Now), text);
    }

    TEST(ClockTooltipText, DateWithWeekdayLunarDateAndTheLastCheck)
    {
        // The last field is the weekday index: 4 gives 星期四 here and 0 gives 星期日 below.
        const LocalDateTime today { 2026, 12, 10, 14, 3, 0, 0, 4 };
        const std::string almanac = "农历:丙午年冬月初二/干支:丙午年 庚子月 戊午日/生肖:马/宜:破屋坏垣";
        EXPECT_EQ(ClockTooltipText(today, almanac, Check(O::SystemSynchronized, 180s), Now),
            "2026年12月10日 星期四\n农历丙午年冬月初二\n校时：3分钟前，偏差 +0.24 秒，已由系统同步");

        // No library, or a text without the field: no lunar line rather than a wrong one.
        const LocalDateTime sunday { 2026, 12, 13, 0, 0, 0, 0, 0 };
        // None of these yields a lunar line: an empty text, one where 农历 is not the first field,
        // and one with an empty 农历 value.
        for (const char* text : { "", "干支:丙午年/农历:x", "农历:" })
            EXPECT_EQ(ClockTooltipText(sunday, text, TimeCheck {}, Now), "2026年12月13日 星期日\n校时：尚未校时")
                << text;
    }

} // namespace
} // namespace hx

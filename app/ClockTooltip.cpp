/*
 * Builds the tooltip text from the date, the almanac's lunar field and the last time check, each
 * as a separate string step with no shared state.
 */
#include "app/ClockTooltip.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace hx {
namespace {

    constexpr std::array<const char*, 7> Weekdays = { "日", "一", "二", "三", "四", "五", "六" };

    // "刚才", "3分钟前", "2小时前", "5天前"; a check stamped in the future (the clock was set
    // back since) counts as just now.
    std::string Ago(SystemTimePoint when, SystemTimePoint now)
    {
        const long long s = std::chrono::duration_cast<std::chrono::seconds>(now - when).count();
        // A negative difference, from a future stamp, also lands here; 7200 s reads "2小时前".
        if (s < 60)
            return "刚才";
        if (s < 3600)
            return std::to_string(s / 60) + "分钟前";
        if (s < 86400)
            return std::to_string(s / 3600) + "小时前";
        return std::to_string(s / 86400) + "天前";
    }

    std::string Offset(double seconds)
    {
        // -0.004 rounds to -0.0, which compares equal to 0, so assigning 0 makes %+ print "+0.00".
        double rounded = std::round(seconds * 100) / 100;
        if (rounded == 0)
            rounded = 0; // no "-0.00"
        char buf[48];
        std::snprintf(buf, sizeof buf, "偏差 %+.2f 秒", rounded);
        return buf;
    }

    // The "农历:" field of the almanac text, without its label.
    std::string LunarDate(std::string_view almanac)
    {
        constexpr std::string_view Label = "农历:";
        // The field is the text before the first '/', or the whole text when there is none; empty
        // is returned without the label or with nothing after it.
        const std::string_view field = almanac.substr(0, almanac.find('/'));
        if (field.substr(0, Label.size()) != Label || field.size() == Label.size())
            return {};
        return std::string(field.substr(Label.size()));
    }

} // namespace

std::string TimeCheckText(const TimeCheck& check, SystemTimePoint now)
{
    using O = TimeCheck::Outcome;
    if (check.outcome == O::None)
        return "校时：尚未校时";
    const std::string head = "校时：" + Ago(check.when, now);
    switch (check.outcome) {
    case O::SystemSynchronized:
        return head + "，" + Offset(check.offsetSeconds) + "，已由系统同步";
    case O::SystemNotYetSynchronized:
        return head + "，" + Offset(check.offsetSeconds) + "，系统校时服务尚未同步，未修改时钟";
    case O::Set:
        return head + "，" + Offset(check.offsetSeconds) + "，已校准";
    case O::Refused:
        return head + "，" + Offset(check.offsetSeconds) + "，未能校准：系统不允许本程序修改时间";
    case O::ServerUnreachable:
        return head + "，未能连接时间服务器 " + check.server;
    case O::None:
        break;
    }
    // Reached only for an outcome value outside the listed cases, showing just the age.
    return head;
}

std::string ClockTooltipText(
    const LocalDateTime& today, std::string_view almanacText, const TimeCheck& check, SystemTimePoint now)
{
    std::string text = std::to_string(today.year) + "年" + std::to_string(today.month) + "月"
        + std::to_string(today.day) + "日 星期" + Weekdays[static_cast<size_t>(today.weekday % 7 + 7) % 7];
    if (const std::string lunar = LunarDate(almanacText); !lunar.empty())
        text += "\n农历" + lunar;
    text += "\n" + TimeCheckText(check, now);
    return text;
}

} // namespace hx

// The text shown when the pointer rests on the clock face: today's full date with its weekday,
// today's lunar date from the almanac library, and the last time check in words. A pure
// function, built when the tooltip opens (never per tick).
#pragma once

#include "nettime/TimeCheck.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace hx {

// today: the local date (and weekday) to show; almanacText: AlmanacOutPut's text for that day
// (its "农历:" field is used; empty when the library is missing); check: LastClockCheck();
// now: the current instant, for "3分钟前".
std::string ClockTooltipText(
    const LocalDateTime& today, std::string_view almanacText, const TimeCheck& check, SystemTimePoint now);

// The time-check line alone ("校时：3分钟前，偏差 +0.24 秒，已由系统同步").
std::string TimeCheckText(const TimeCheck& check, SystemTimePoint now);

} // namespace hx

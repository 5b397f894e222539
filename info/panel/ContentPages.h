// The texts of the info panel's three pages, built from the fetched records: the weather and
// horoscope bodies and the almanac's title and body. Plain UTF-8 text, no toolkit, so the
// rules can be read and tested on their own.
#pragma once

#include "info/InfoRecords.h"

#include <string>
#include <string_view>

namespace hx {

// The panel's pages, as ShowIndex numbers them.
enum ContentPage { PageWeather = 0, PageAstro = 1, PageAlmanac = 2 };

// A line break on the panel: carriage return and line feed.
inline constexpr std::string_view ContentBreak = "\r\n";

struct AlmanacPageText {
    std::string title;
    std::string body; // every line followed by ContentBreak
};

// 天气：…, 气温：low～high℃, direction：power级, 紫外线：…, one empty line between them.
std::string WeatherBody(const TweatherRec& w);
// 整体运：n  幸运色：…, an empty line, the summary.
std::string AstroBody(const TastroRec& a);

// The title shown when the almanac text has no first line (empty text, library missing).
inline constexpr std::string_view AlmanacFallbackTitle = "黄历信息";

// "/" separates fields; the first line, without "农历:", is the title; the last five lines
// are the library's and are not shown. A text of fewer than six lines keeps all its lines
// after the title (nothing of the library's tail can be told apart then).
AlmanacPageText AlmanacPage(std::string_view text);

} // namespace hx

/*
 * Builds the info panel's page texts from the fetched records. WeatherBody and AstroBody join
 * record fields with an empty line (two ContentBreaks) between items. AlmanacPage turns every "/"
 * into CR so that each field becomes a line, splits the text with SplitLines, takes the first line
 * as the title and joins the middle lines into the body.
 */
#include "info/panel/ContentPages.h"

#include <vector>

namespace hx {

namespace {

    // CR, LF or CR LF end a line; a final break adds no empty line.
    std::vector<std::string> SplitLines(std::string_view s)
    {
        std::vector<std::string> lines;
        std::string line;
        // Set while the current line has characters not yet pushed, so "a\n" gives one line,
        // "a\nb" gives two, and "\n\n" gives two empty lines.
        bool pending = false;
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(std::move(line));
                line.clear();
                pending = false;
                // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not
                // three.
                if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                    ++i;
                continue;
            }
            line += c;
            pending = true;
        }
        if (pending)
            lines.push_back(std::move(line));
        return lines;
    }

    void EraseAll(std::string& s, std::string_view what)
    {
        // The search restarts at the erase point, because the text after the match has moved
        // there.
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
            s.erase(at, what.size());
    }

    // How many lines at the end of a full almanac text belong to the library, not the page.
    constexpr size_t AlmanacTailLines = 5;

} // namespace

std::string WeatherBody(const TweatherRec& w)
{
    std::string s;
    const std::string gap = std::string(ContentBreak) + std::string(ContentBreak);
    s += "天气：" + w.Status + gap;
    s += "气温：" + std::to_string(w.Temperature2) + "～" + std::to_string(w.Temperature1) + "℃" + gap;
    s += w.Direction + "：" + w.Power + "级" + gap;
    s += "紫外线：" + w.UvLevel;
    return s;
}

std::string AstroBody(const TastroRec& a)
{
    const std::string gap = std::string(ContentBreak) + std::string(ContentBreak);
    return "整体运：" + std::to_string(a.OverallStars) + "  幸运色：" + a.LuckyColour + gap + a.Summary;
}

AlmanacPageText AlmanacPage(std::string_view text)
{
    std::string fields(text);
    for (char& c : fields) {
        if (c == '/')
            c = '\r';
    }
    std::vector<std::string> lines = SplitLines(fields);
    AlmanacPageText page;
    if (lines.empty()) {
        page.title = AlmanacFallbackTitle;
        return page;
    }
    page.title = lines.front();
    // Removes "农历:" wherever it occurs in the first line. A title left empty falls back to
    // AlmanacFallbackTitle.
    EraseAll(page.title, "农历:");
    if (page.title.empty())
        page.title = AlmanacFallbackTitle;
    size_t end = lines.size();
    if (lines.size() > AlmanacTailLines)
        end -= AlmanacTailLines;
    for (size_t i = 1; i < end; ++i)
        page.body += lines[i] + std::string(ContentBreak);
    return page;
}

} // namespace hx

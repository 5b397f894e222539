/*
 * Builds the addresses the fetch worker asks for, and a form of any address that is fit for the
 * log. Each base comes from the environment or the default, with trailing slashes trimmed so that
 * the joined path starts with one slash. UrlForLog masks a user part and the values of query
 * parameters whose names look secret.
 */
#include "info/InfoEndpoints.h"

#include "info/HttpFetch.h"

#include <algorithm>
#include <cstdlib>

namespace hx {
namespace {

    std::string BaseFrom(const char* variable, std::string_view fallback)
    {
        const char* env = std::getenv(variable);
        // An empty variable counts as unset, so an empty HORALUX_WEATHER_URL still gives the
        // default.
        std::string base = env && *env ? std::string(env) : std::string(fallback);
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        return base;
    }

    bool IsSecretName(std::string_view name)
    {
        std::string lower;
        for (char c : name)
            lower += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        // A name matches when any word appears anywhere in it, ignoring ASCII case: "apiKey" and
        // "X_TOKEN" are masked, while "city" and "day" are not.
        for (std::string_view word : { "pass", "pwd", "key", "token", "secret", "auth", "sig", "credential" })
            if (lower.find(word) != std::string::npos)
                return true;
        return false;
    }

} // namespace

std::string UrlForLog(std::string_view url)
{
    std::string out;
    // user:password@ before the host
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    const size_t at = url.substr(0, hostEnd).rfind('@');
    // Only an @ between the scheme and the first /, ? or # marks a user part; an @ in the path or
    // query is left alone.
    if (at != std::string_view::npos && at >= hostStart) {
        out.append(url.substr(0, hostStart));
        out += "***";
        url.remove_prefix(at);
    }
    const size_t query = url.find('?');
    if (query == std::string_view::npos)
        return out.append(url);
    out.append(url.substr(0, query + 1));
    url.remove_prefix(query + 1);
    const size_t hash = url.find('#');
    // The fragment is split off before the pairs are read and is appended unchanged at the end.
    std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    url = url.substr(0, hash == std::string_view::npos ? url.size() : hash);
    bool first = true;
    while (true) {
        const size_t amp = url.find('&');
        std::string_view pair = url.substr(0, amp);
        if (!first)
            out += '&';
        first = false;
        const size_t eq = pair.find('=');
        // A pair without = is copied whole, and a matching pair keeps its name:
        // "?password=x&city=Rome" is logged as "?password=***&city=Rome".
        if (eq != std::string_view::npos && IsSecretName(pair.substr(0, eq)))
            out.append(pair.substr(0, eq + 1)).append("***");
        else
            out.append(pair);
        if (amp == std::string_view::npos)
            break;
        url.remove_prefix(amp + 1);
    }
    return out.append(fragment);
}

std::string WeatherBase() { return BaseFrom("HORALUX_WEATHER_URL", DefaultWeatherBase); }

std::string AstroBase() { return BaseFrom("HORALUX_ASTRO_URL", DefaultAstroBase); }

std::string WeatherUrl(std::string_view base, const std::string& city)
{
    // The city is escaped so that "&", "#" or "=" in a name cannot change the query.
    std::string url(base);
    url += "/xml.php?password=";
    url += WeatherPassword;
    url += "&city=";
    url += UrlEscape(city);
    url += "&day=0";
    return url;
}

std::array<std::string, 12> AstroUrls(std::string_view base)
{
    std::array<std::string, 12> urls;
    for (size_t i = 0; i < urls.size(); ++i)
        urls[i] = std::string(base) + "/iframe/astro/view/" + AstroWords[i] + "/day/";
    return urls;
}

} // namespace hx

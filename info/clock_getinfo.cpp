/*
 * Runs one fetch job in a fixed order: the weather reply, then the horoscope page, then the
 * almanac text for today, each published to the info store. Every request shares cancel_, and any
 * failure stops the job before the later steps run. onFinished is posted only when every step has
 * run and no cancel came.
 */
#include "info/clock_getinfo.h"

#include "config/clock_data.h"
#include "info/InfoEndpoints.h"
#include "info/ParseAstro.h"
#include "info/ParseWeather.h"
#include "info/TextDecode.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace hx {

InfoConfig InfoConfig::FromEnvironment()
{
    InfoConfig config;
    config.weatherBase = WeatherBase();
    config.astroBase = AstroBase();
    config.almanac = AlmanacLibrary::Program().Function();
    config.store = &InfoRecords();
    return config;
}

TgetInfo::TgetInfo(IPlatform& platform, const InfoConfig& config, std::string city, std::string astro,
    std::function<void()> onFinished, FetchCancel& cancel)
    : platform_(platform)
    , config_(config)
    , city_(std::move(city))
    , astro_(std::move(astro))
    , onFinished_(std::move(onFinished))
    , cancel_(cancel)
{
}

bool TgetInfo::Request(const std::string& url, const char* what, bool& parse)
{
    // Both are reset first, so a failed request leaves no stale text and never asks Execute to
    // parse.
    FReplyText.clear();
    parse = false;
    HttpReply reply = HttpGet(url, config_.limits, &cancel_);
    switch (reply.outcome) {
    case HttpOutcome::Ok:
        break;
    case HttpOutcome::Unreachable:
        Log(std::string(what) + ": " + UrlForLog(url) + " cannot be opened (" + reply.error + ")");
        return false;
    case HttpOutcome::Failed:
        Log(std::string(what) + ": request to " + UrlForLog(url) + " failed (" + reply.error + ")");
        return false;
    case HttpOutcome::Cancelled:
        // A cancelled transfer is not logged; Execute just stops.
        return false;
    }
    FReplyText = DecodeReply(reply.body, reply.contentType);
    // An error page is not the information asked for: it must not wipe the record.
    if (reply.status < 200 || reply.status > 299) {
        Log(std::string(what) + ": " + UrlForLog(url) + " answered status " + std::to_string(reply.status)
            + "; not read");
        // Returning true lets Execute go on to the next request, and parse stays false, so nothing
        // is published from this reply.
        return true;
    }
    // Replies shorter than MinParsedReply are fetched but not parsed, which leaves the stored
    // record as it was.
    parse = FReplyText.size() >= MinParsedReply;
    return true;
}

bool TgetInfo::Execute()
{
    // With no store in the config, the shared InfoRecords() store is used.
    InfoStore& store = config_.store ? *config_.store : InfoRecords();
    bool parse = false;

    if (!Request(WeatherUrl(config_.weatherBase, city_), "weather", parse))
        return false;
    if (parse) {
        TweatherRec weather;
        int assigned = ParseWeather(FReplyText, weather);
        store.PublishWeather(weather, assigned);
        // A weather record with fewer than WeatherFieldCount fields is still published, but the
        // horoscope and almanac are then skipped.
        if (assigned < WeatherFieldCount)
            return false;
    }

    const std::string astroUrl = AstroUrls(config_.astroBase)[AstroIndexOf(astro_)];
    if (!Request(astroUrl, "horoscope", parse))
        return false;
    if (parse)
        store.PublishAstro(ParseAstro(FReplyText));

    LocalDateTime today = ToLocal(platform_.Now());
    store.PublishAlmanac(AlmanacTextFor(config_.almanac, today.year, today.month, today.day));

    // The records are already published at this point; a cancel only keeps onFinished from being
    // posted.
    if (cancel_.Cancelled())
        return false;
    if (onFinished_)
        platform_.Post(onFinished_);
    return true;
}

} // namespace hx

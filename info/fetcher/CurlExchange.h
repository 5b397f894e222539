// The HTTP exchange itself, with libcurl, run inside the fetch helper: one GET (or only its
// headers, for the reachability check) under the limits the clock passed, classified into the
// outcome the clock acts on. The helper is killed to cancel it, so it has no cancel of its own.
#pragma once

#include "info/HttpFetch.h"

#include <string>

namespace hx {

HttpReply CurlExchange(const std::string& url, const HttpLimits& limits, bool headersOnly);

} // namespace hx

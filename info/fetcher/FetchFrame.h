// The fetch helper's reply on its standard output, one frame per exchange: "HXF1", the outcome
// (one byte), the HTTP status and three length-prefixed strings (content type, error text,
// body), integers as 32-bit big-endian. The helper and the clock share this code, so the format
// lives in one place; the clock reads it strictly, since the helper may have crashed half-way.
#pragma once

#include "info/HttpFetch.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace hx {

inline constexpr size_t FrameMaxContentType = 1024;
inline constexpr size_t FrameMaxError = 4096;
// Magic, outcome, status and the three lengths.
inline constexpr size_t FrameFixedBytes = 4 + 1 + 4 + 3 * 4;

// The largest frame a reply of at most maxBody body bytes can take.
constexpr size_t FrameMaxBytes(size_t maxBody)
{
    return FrameFixedBytes + FrameMaxContentType + FrameMaxError + maxBody;
}

// A Cancelled outcome is never framed (the helper is killed instead); the content type and error
// text are cut to their caps and their control characters replaced with spaces, so that what
// the clock logs stays one line.
std::string EncodeFetchFrame(const HttpReply& reply);

// Reads exactly one frame that fills `bytes`: false, with the reason in `why`, for anything
// else (short, long, a length over its cap or a body over maxBody, an unknown outcome, a status
// outside 100..999 on Ok, a body on a failed exchange, control characters in the texts).
bool DecodeFetchFrame(std::string_view bytes, size_t maxBody, HttpReply& reply, std::string& why);

} // namespace hx

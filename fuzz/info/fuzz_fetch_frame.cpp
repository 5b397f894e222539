// Any bytes as the fetch helper's reply: a frame that is read must encode back to the same
// bytes, so nothing in it was guessed or skipped.
#include "info/fetcher/FetchFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    hx::HttpReply reply;
    std::string why;
    if (hx::DecodeFetchFrame(bytes, 4096, reply, why) && hx::EncodeFetchFrame(reply) != bytes)
        __builtin_trap();
    return 0;
}

// The style libraries built into the program (assets/styles, embedded at build time): the
// default style "defaultvxstyle" and the windows' own library "horalux".
#pragma once

#include <cstdint>
#include <span>

namespace hx {

// Pulls the generated data into the link (a static library keeps only what is referenced).
void LinkStyleData();
// The windows' library in its binary form ("ResourcesBin" of their TvxResources).
std::span<const uint8_t> HoraluxStyleData();

} // namespace hx

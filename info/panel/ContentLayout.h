// The info panel's stored layout (assets/layouts/frm_content.txt), embedded in its binary
// form when the program is built.
#pragma once

#include <cstdint>
#include <span>

namespace hx {

std::span<const uint8_t> ContentLayoutData();

} // namespace hx

// Registers every class of hx_controls (the toolkit's start calls it with the others).
#pragma once

namespace hx {

void RegisterControlClasses();

} // namespace hx

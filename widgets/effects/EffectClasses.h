// Registers every class of hx_effects (the toolkit's start calls it with the others).
#pragma once

namespace hx {

void RegisterEffectClasses();

} // namespace hx

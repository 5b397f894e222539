// Registers every class of hx_animations (the toolkit's start calls it with the others).
#pragma once

namespace hx {

void RegisterAnimationClasses();

} // namespace hx

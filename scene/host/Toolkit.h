// The toolkit's start and end, in one place: every stored class is registered and the
// animation clock gets its host at the start; the program-wide lists are freed at the end.
#pragma once

#include "platform/Platform.h"

#include <functional>

namespace hx {

// pump: one round of the platform's loop, for animations waited for (empty: such waits end
// at once). Call once, before any layout is read.
void StartToolkit(IPlatform& platform, std::function<void()> pump = {});
// After every scene and form is gone.
void EndToolkit();

} // namespace hx

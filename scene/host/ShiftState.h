// The window's modifier and button bits as the toolkit's shift state: the mouse router takes
// them all, the key router only the modifiers (a held button is no news to a key handler).
#pragma once

#include "platform/LayeredWindow.h"
#include "scene/visual/VisualEvents.h"

namespace hx {

inline TShiftState ShiftOf(unsigned state)
{
    TShiftState s = 0;
    if (state & kShiftHeld)
        s |= ssShift;
    if (state & kCtrlHeld)
        s |= ssCtrl;
    if (state & kAltHeld)
        s |= ssAlt;
    if (state & kLeftHeld)
        s |= ssLeft;
    if (state & kRightHeld)
        s |= ssRight;
    if (state & kMiddleHeld)
        s |= ssMiddle;
    return s;
}

inline TShiftState KeyShiftOf(unsigned state) { return ShiftOf(state & (kShiftHeld | kCtrlHeld | kAltHeld)); }

} // namespace hx

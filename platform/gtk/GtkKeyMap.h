// Translation of GDK key values into what the toolkit's desktop delivers with key input:
// Windows virtual-key codes, and the WM_CHAR control characters (Ctrl+letter, Enter, ...).
#pragma once

#include <cstdint>

namespace hx {

// The virtual-key code for a GDK keyval (unshifted, but with the keypad's NumLock meaning);
// 0 for keys without one.
int VirtualKeyFromKeyval(unsigned keyval);

// The control character a key press gives (Ctrl+A..Z 1..26, Backspace 8, Tab 9, Enter 13,
// Escape 27), or 0 when it gives none; `ctrl` whether Control is held.
char16_t ControlCharFor(int virtualKey, bool ctrl);

} // namespace hx

/*
 * Turns GDK keyvals into Windows virtual-key numbers: contiguous GDK ranges (letters, digits,
 * function keys, keypad digits) are mapped by arithmetic, and every other key goes through a
 * switch. ControlCharFor then takes such a code and the Control state and returns the control
 * character that key press produces. The window's key handler calls both in that order for each
 * key press.
 */
#include "platform/gtk/GtkKeyMap.h"

#include <gdk/gdkkeysyms.h>

namespace hx {

int VirtualKeyFromKeyval(unsigned keyval)
{
    // Lower and upper case map to the same capital, so a keyval that still carries Shift gives the
    // same code: GDK_KEY_q and GDK_KEY_Q both give 'Q', which is 81.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return static_cast<int>('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return static_cast<int>('A' + (keyval - GDK_KEY_A));
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return static_cast<int>('0' + (keyval - GDK_KEY_0));
    // The GDK function keys are contiguous, so F1 gives 112, F12 gives 123 and F24 gives 135.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return static_cast<int>(112 + (keyval - GDK_KEY_F1));
    // Only NumLock's digit keyvals land here (KP_3 gives 99). Keypad keys without NumLock
    // (KP_Left, KP_Home, …) fall through to the switch and share the codes of the main keys.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return static_cast<int>(96 + (keyval - GDK_KEY_KP_0));
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return 8;
    case GDK_KEY_Tab:
    // Shift+Tab arrives as ISO_Left_Tab, so it still counts as Tab.
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
        return 9;
    case GDK_KEY_Clear:
    case GDK_KEY_KP_Begin:
        return 12;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return 13;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return 16;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return 17;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return 18;
    case GDK_KEY_Pause:
        return 19;
    case GDK_KEY_Caps_Lock:
        return 20;
    case GDK_KEY_Escape:
        return 27;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return 32;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return 33;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return 34;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return 35;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return 36;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return 37;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return 38;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return 39;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return 40;
    case GDK_KEY_Print:
        return 44;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return 45;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return 46;
    case GDK_KEY_Super_L:
        return 91;
    case GDK_KEY_Super_R:
        return 92;
    case GDK_KEY_Menu:
        return 93;
    case GDK_KEY_KP_Multiply:
        return 106;
    case GDK_KEY_KP_Add:
        return 107;
    case GDK_KEY_KP_Separator:
        return 108;
    case GDK_KEY_KP_Subtract:
        return 109;
    case GDK_KEY_KP_Decimal:
        return 110;
    case GDK_KEY_KP_Divide:
        return 111;
    case GDK_KEY_Num_Lock:
        return 144;
    case GDK_KEY_Scroll_Lock:
        return 145;
    // The US layout's punctuation keys (VK_OEM_*).
    case GDK_KEY_semicolon:
        return 186;
    case GDK_KEY_equal:
        return 187;
    case GDK_KEY_comma:
        return 188;
    case GDK_KEY_minus:
        return 189;
    case GDK_KEY_period:
        return 190;
    case GDK_KEY_slash:
        return 191;
    case GDK_KEY_grave:
        return 192;
    case GDK_KEY_bracketleft:
        return 219;
    case GDK_KEY_backslash:
        return 220;
    case GDK_KEY_bracketright:
        return 221;
    case GDK_KEY_apostrophe:
        return 222;
    // The window's key handler fires no key-down or key-up for 0, but it still offers the press to
    // the input method and as text.
    default:
        return 0;
    }
}

char16_t ControlCharFor(int virtualKey, bool ctrl)
{
    // These four keys give their own code as their character, whether or not Control is held.
    switch (virtualKey) {
    case 8:
    case 9:
    case 13:
    case 27:
        return static_cast<char16_t>(virtualKey);
    default:
        break;
    }
    // Ctrl+C, code 67, gives 3. Control with digits or any other key gives 0.
    if (ctrl && virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<char16_t>(virtualKey - 'A' + 1);
    return 0;
}

} // namespace hx

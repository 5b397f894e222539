// A borderless, always-on-top window whose pixels carry their own alpha (the desktop's
// stand-in for a layered window): its owner pushes whole premultiplied frames and gets the
// window's mouse, keyboard, input-method and focus events back. Input reaches it only where a
// pushed pixel has alpha > 0. Both the clock and the scene host of the tool windows draw on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace hx {

class IPiecesWindow;

// A box of pixels; empty when width or height is 0.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelBox&) const = default;
};

// A frame for Push: top-down premultiplied ARGB32 (cairo's ARGB32, the same bytes as a 32-bit
// BGRA DIB on little-endian), measured in DEVICE pixels. `scale` is how many device pixels
// make one logical pixel: a window of logical size W x H at scale 2 takes a 2W x 2H frame.
// Every pixel is multiplied by constantAlpha/255 on screen.
struct LayerFrame {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0; // device pixels
    int stride = 0; // bytes from one row to the next
    int scale = 1;
    uint8_t constantAlpha = 255;
};

// Modifier keys and held mouse buttons, as the toolkit's desktop reports them with input.
enum KeyState : unsigned {
    kShiftHeld = 1u << 0,
    kCtrlHeld = 1u << 1,
    kAltHeld = 1u << 2,
    kLeftHeld = 1u << 3,
    kRightHeld = 1u << 4,
    kMiddleHeld = 1u << 5,
};

struct MouseEvent {
    double x = 0, y = 0; // window logical coordinates
    int rootX = 0, rootY = 0; // screen coordinates (device pixels of the X screen)
    int button = 0; // 1 left, 2 middle, 3 right; 0 for a plain move
    unsigned state = 0; // KeyState bits; for a press the pressed button is already held
    bool doubleClick = false; // the second press of a double click
    uint32_t time = 0; // the platform's event time, needed to start a window move or resize
    bool LeftDown() const { return (state & kLeftHeld) != 0; }
};

struct WheelEvent {
    double x = 0, y = 0; // window logical coordinates
    int rootX = 0, rootY = 0;
    int delta = 0; // 120 per notch; positive = away from the user (up) or to the right
    bool horizontal = false;
    unsigned state = 0;
};

struct KeyEvent {
    int key = 0; // Windows virtual-key code (VK_*): 'A'..'Z', '0'..'9', 13 Enter, 27 Escape, ...
    unsigned state = 0; // KeyState bits at the moment of the key
    bool repeat = false; // auto-repeat of a held key
    uint32_t time = 0;
};

// The toolkit's cursor shapes.
enum class MouseCursor {
    Default,
    Arrow,
    IBeam,
    HandPoint,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    Wait,
    Cross,
    No,
};

// The edge or corner a resize grip drags.
enum class ResizeEdge { Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// A rectangle in window logical coordinates.
struct LogicalRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LogicalRect&) const = default;
};

// The clock window never takes focus; a tool window takes key focus when shown or clicked.
enum class WindowKind { Clock, Tool };

class ILayeredWindow {
public:
    virtual ~ILayeredWindow() = default;

    // Position in screen pixels; size in logical pixels (the last frame's size / its scale).
    virtual void SetPosition(int left, int top) = 0;
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShowing() const = 0;

    // Shows `frame`; the window takes its logical size. Input shape: pixels with alpha > 0.
    // `changed` (device pixels) is a promise: every pixel outside those boxes equals that of
    // the previous push, which had the same size, scale and constant alpha. A window may then
    // look at the boxes only; a single empty box means nothing changed. An empty span, or a
    // push of another size, scale or alpha, is a full push. Windows that cannot use the
    // promise take the whole frame, which is always right.
    virtual void Push(const LayerFrame& frame, std::span<const PixelBox> changed = {}) = 0;

    // Device pixels per logical pixel on the window's monitor; frames of this scale are put
    // 1:1. OnScaleChanged tells the owner to render again at the new scale.
    virtual int ScaleFactor() const = 0;

    virtual void SetCursor(MouseCursor shape) = 0;
    // All pointer input goes to this window, outside it too, until released (or the window hides).
    virtual void SetCapture(bool on) = 0;
    virtual bool HasCapture() const = 0;
    // A tooltip for `area` (logical): shown while the pointer rests there; empty text hides it.
    // With OnTooltipQuery set, the text is asked for when the tip is about to open instead.
    virtual void SetTooltip(const std::u16string& text, const LogicalRect& area) = 0;
    // Text input through the input method: on while an editor has focus. The candidate window
    // follows the IME cursor (logical, the caret's rectangle).
    virtual void SetTextInput(bool on) = 0;
    virtual void SetImeCursor(const LogicalRect& caret) = 0;
    virtual bool HasFocus() const = 0;

    // Runs a nested loop until EndModal, or until the window hides or is destroyed, or the
    // platform quits. Posted work and timers keep running meanwhile. Returns at once when a
    // modal run of this window is already going.
    virtual void RunModal() = 0;
    virtual void EndModal() = 0;
    virtual bool InModal() const = 0;

    // Hands the pointer to the window manager's move or resize loop (the desktop's SC_MOVE,
    // SC_SIZE); `from` is the press (or a move with a button held) that starts it.
    virtual void BeginMove(const MouseEvent& from) = 0;
    virtual void BeginResize(ResizeEdge edge, const MouseEvent& from) = 0;

    // The clock's pieces path, or nullptr for a window that shows pushed pixels only.
    virtual IPiecesWindow* Pieces() { return nullptr; }

    // Events, on the UI thread; a handler may destroy the window. A press comes as
    // OnMouseDown (then OnContextMenu for the menu button); a key press as OnKeyDown, then
    // either the input method's OnTextInput or OnChar.
    std::function<void(const MouseEvent&)> OnMouseDown;
    std::function<void(const MouseEvent&)> OnMouseUp;
    std::function<void(const MouseEvent&)> OnMouseMove;
    std::function<void(const MouseEvent&)> OnContextMenu; // a press that asks for a menu (right click)
    std::function<void(const WheelEvent&)> OnMouseWheel;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    std::function<void(const KeyEvent&)> OnKeyDown;
    std::function<void(const KeyEvent&)> OnKeyUp;
    // WM_CHAR for control characters: Ctrl+letter 1..26, Backspace 8, Tab 9, Enter 13, Escape 27.
    std::function<void(char16_t code, unsigned state)> OnChar;
    // Text the input method committed (plain typed characters arrive here too).
    std::function<void(const std::u16string& text)> OnTextInput;
    std::function<void()> OnFocusIn;
    std::function<void()> OnFocusOut;
    std::function<void(int scale)> OnScaleChanged;
    // A tooltip is about to open with the pointer resting at logical (x, y) inside the area
    // given to SetTooltip: returns the text to show then (empty: no tip). Lets an owner build
    // a costly text only when somebody looks at it.
    std::function<std::u16string(double x, double y)> OnTooltipQuery;
    // The window manager gave the window another logical size (a drag started by BeginResize):
    // the owner pushes a frame of that size. The window keeps showing the last frame until then.
    std::function<void(int width, int height)> OnResize;
    // The window manager asks the window to close. Unhandled, a tool window hides (which ends
    // its modal run) and the clock window asks the program to end.
    std::function<void()> OnCloseRequest;
};

} // namespace hx

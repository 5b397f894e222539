// The input vocabulary of visual objects (mouse buttons, shift state, cursors) and the event
// types their published On... members have. Mouse coordinates are the object's local units.
#pragma once

#include "scene/Geometry.h"
#include "scene/Persistent.h"

#include <cstdint>
#include <functional>

namespace hx {

class TvxCanvas;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Bits of TShiftState. ssDouble marks the second press of a double click.
enum TShiftFlag : uint16_t {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = uint16_t;

// Mouse cursor identifiers as the platform knows them; 0 is the default arrow.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crSizeNWSE = -8;

enum class TvxDragMode { vgDragManual, vgDragAutomatic };

// The key the context-menu button sends.
inline constexpr uint16_t VK_APPS_KEY = 93;

using TvxMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, float x, float y)>;
using TvxMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, float x, float y, float dx, float dy)>;
using TvxMouseWheelEvent
    = std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TvxPoint mousePos, bool& handled)>;
using TvxKeyEvent = std::function<void(TObject* sender, uint16_t& key, char16_t& keyChar, TShiftState shift)>;
using TOnPaintEvent = std::function<void(TObject* sender, TvxCanvas& canvas, const TvxRect& rect)>;
using TvxCanFocusedEvent = std::function<void(TObject* sender, bool& canFocused)>;
// Drag and drop; no window uses it, the members exist so that stored forms can name them.
using TvxDragEnterEvent = std::function<void(TObject* sender, TObject* data, TvxPoint point)>;
using TvxDragOverEvent = std::function<void(TObject* sender, TObject* data, TvxPoint point, bool& accept)>;
using TvxDragDropEvent = std::function<void(TObject* sender, TObject* data, TvxPoint point)>;

} // namespace hx

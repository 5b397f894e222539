// The clock's own path to its window: a face described as pieces the window keeps (on the
// display server, where it can), so that a frame of known pieces costs the program no pixel
// work. Reached through ILayeredWindow::Pieces(); windows that show pixels only have none.
#pragma once

#include "platform/LayeredWindow.h"

#include <cstddef>
#include <cstdint>

namespace hx {

// A picture piece placed in a frame: in columns [a, b) the frame shows the piece's colour
// pixels (premultiplied ARGB32) at (x, y), and over them the frame's gradient through the
// piece's coverage (A8) at the same place. Pieces with the same id have the same pixels.
struct PiecePlacement {
    int a = 0, b = 0; // frame columns, end exclusive
    int x = 0, y = 0; // where the piece's top-left pixel lands in the frame
    uint64_t id = 0;
    int width = 0, height = 0;
    const uint8_t* color = nullptr;
    int colorStride = 0;
    const uint8_t* coverage = nullptr;
    int coverageStride = 0;
};

// A frame described by its pieces: transparent, then every placement, under a horizontal
// gradient from startColor at x = 0 to endColor at x = width (0xAARRGGBB, repeating).
// `changed` is where it may differ from the previous pieces frame. Sizes, places and pieces are
// in device pixels: `scale` device pixels make one logical pixel, as in LayerFrame.
struct PieceFrame {
    int width = 0, height = 0;
    int scale = 1;
    uint32_t startColor = 0, endColor = 0;
    const PiecePlacement* placements = nullptr;
    size_t count = 0;
    PixelBox changed;
};

class IPiecesWindow {
public:
    virtual ~IPiecesWindow() = default;

    // Whether ShowPieces can take a frame now at all: a caller spares itself describing one
    // to a window that cannot.
    virtual bool TakesPieces() const = 0;
    // Shows the frame: the same as a Push of that frame's pixels. False when this window
    // cannot now; then nothing was done and the caller pushes pixels instead. After a Push,
    // the next pieces frame is taken whole.
    virtual bool ShowPieces(const PieceFrame& frame, uint8_t constantAlpha) = 0;
    // Pieces of frames to come, taken now so that showing those frames later costs no
    // transfer. False when the window does not keep pieces (yet).
    virtual bool KeepPieces(const PieceFrame& frame) = 0;
};

} // namespace hx

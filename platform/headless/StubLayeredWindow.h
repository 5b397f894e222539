// A window that does nothing: the base of test and benchmark doubles that care about one or
// two calls (the pushes, mostly). Header only, so that doubles need no platform library.
#pragma once

#include "platform/LayeredWindow.h"

namespace hx::headless {

class StubLayeredWindow : public ILayeredWindow {
public:
    void SetPosition(int, int) override { }
    int Left() const override { return 0; }
    int Top() const override { return 0; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void Show() override { }
    void Hide() override { }
    bool IsShowing() const override { return true; }
    void Push(const LayerFrame&, std::span<const PixelBox>) override { }
    int ScaleFactor() const override { return 1; }
    void SetCursor(MouseCursor) override { }
    void SetCapture(bool) override { }
    bool HasCapture() const override { return false; }
    void SetTooltip(const std::u16string&, const LogicalRect&) override { }
    void SetTextInput(bool) override { }
    void SetImeCursor(const LogicalRect&) override { }
    bool HasFocus() const override { return false; }
    void RunModal() override { }
    void EndModal() override { }
    bool InModal() const override { return false; }
    void BeginMove(const MouseEvent&) override { }
    void BeginResize(ResizeEdge, const MouseEvent&) override { }
};

} // namespace hx::headless

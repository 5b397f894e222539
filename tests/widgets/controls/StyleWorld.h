// A test scene whose Style library can be set, with every toolkit class registered and the
// animation clock on the headless platform's settable time: what the style and control tests
// (and the contact sheet) build their controls in.
#pragma once

#include "platform/headless/HeadlessPlatform.h"
#include "tests/scene/visual/TestScene.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/styles/TvxResources.h"

#include <memory>

namespace hx::test {

class TStyleScene : public TTestScene {
public:
    TStyleScene(int width, int height, int scale = 1);

    TvxResources* GetStyle() const override { return style_; }
    void SetStyle(TvxResources* style) override;
    void UpdateStyle() override;
    void Notification(TComponent* obj, TOperation operation) override;
    int restyled = 0;

private:
    TvxResources* style_ = nullptr;
};

// Registers every class once and drives the animation clock from a headless platform.
class TStyleWorld {
public:
    TStyleWorld();
    ~TStyleWorld();

    // Moves time on; the animation clock ticks every 33 ms on the way.
    void Advance(int ms);

    headless::HeadlessPlatform platform;
    std::unique_ptr<TPlatformAniClockHost> host;
};

// The pixels of a canvas as a PNG file (for looking at a failure or at the contact sheet).
bool SaveCanvasPng(TvxCanvasCairo& canvas, const char* path);

} // namespace hx::test

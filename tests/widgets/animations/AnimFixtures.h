// A button-like visual object with the state properties triggers read, and a fixture that
// puts it in a scene and drives the shared animation clock from the headless platform.
#pragma once

#include "platform/headless/HeadlessPlatform.h"
#include "scene/canvas/TvxBrush.h"
#include "tests/scene/SceneFixtures.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/TvxAniThread.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace hx::test {

class TAnimButton : public TvxObject {
    HX_CLASS(TAnimButton)
    explicit TAnimButton(TComponent* owner)
        : TvxObject(owner, true)
    {
    }
    bool IsMouseOver() const { return mouseOver_; }
    void SetIsMouseOver(bool v) { mouseOver_ = v; }
    bool IsPressed() const { return pressed_; }
    void SetIsPressed(bool v) { pressed_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    float Opacity() const { return opacity_; }
    void SetOpacity(float v) { opacity_ = v; }
    int Number() const { return number_; }
    void SetNumber(int v) { number_ = v; }
    TvxBrush* Fill() const { return fill_.get(); }
    TvxPosition* Position() const { return position_.get(); }

    // What the visual object will answer: Visible, and Locked and not HitTest.
    bool IsShownForAnimation() const override { return visible_; }
    bool PassesTriggersOn() const override { return stylePart; }
    bool stylePart = false;

private:
    bool mouseOver_ = false;
    bool pressed_ = false;
    bool visible_ = true;
    float opacity_ = 1;
    int number_ = 0;
    std::unique_ptr<TvxBrush> fill_ = std::make_unique<TvxBrush>(vgBrushSolid, 0xFF000000);
    std::unique_ptr<TvxPosition> position_ = std::make_unique<TvxPosition>();
};

class AnimTest : public ::testing::Test {
protected:
    AnimTest();
    ~AnimTest() override;

    // Moves the headless clock on; the animation timer fires every 33 ms on the way.
    void Advance(int ms) { platform.Advance(std::chrono::milliseconds(ms)); }
    TvxAniThread& Clock() { return TvxAniThread::Instance(); }
    std::string FillColor() const { return button->Fill()->ColorText(); }

    headless::HeadlessPlatform platform;
    std::unique_ptr<TPlatformAniClockHost> host;
    TTestScene scene;
    TAnimButton* button = nullptr;
};

} // namespace hx::test

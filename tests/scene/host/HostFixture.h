// A form read from a small text layout on the headless desktop, shown, with its first pass
// done: a translucent root that takes no mouse, a panel holding three focusable boxes (A, B,
// C) and a hidden one, and a record of what the boxes received.
#pragma once

#include "platform/headless/HeadlessPlatform.h"
#include "scene/host/TvxForm.h"
#include "scene/host/TvxScene.h"
#include "widgets/shapes/TvxRectangle.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hx::test {

// A focusable rectangle; its DialogKey can be told to take a key.
class TFocusBox : public TvxRectangle {
    HX_CLASS(TFocusBox)
    explicit TFocusBox(TComponent* owner);
    void DialogKey(uint16_t& key, TShiftState shift) override;
    uint16_t takeDialogKey = 0xFFFF;
    std::vector<uint16_t> dialogKeys;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reads the layout, shows the form and runs the first pass.
    void Open(const std::string& layout);
    headless::HeadlessWindow& Window() { return *static_cast<headless::HeadlessWindow*>(form->Window()); }
    TvxScene& Scene() { return *form->Scene(); }
    template <class T = TvxVisualObject> T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(form->FindComponent(name));
    }
    void Flush() { platform.RunPending(); }
    static MouseEvent Press(double x, double y, int button = 1);
    static MouseEvent At(double x, double y);

    headless::HeadlessPlatform platform;
    std::unique_ptr<TvxForm> form;
    // "A down 0 c", "B up 0 c", "A mouseup", ... as the handlers saw them.
    std::vector<std::string> log;
};

extern const char* const kDemoLayout;

} // namespace hx::test

// TvxColorAnimation: runs a colour property (a colour string such as a brush's "Color", or
// an integer ARGB) from StartValue to StopValue; the hover and press colours of the styles.
#pragma once

#include "scene/canvas/ColorText.h"
#include "widgets/animations/AnimatedProperty.h"
#include "widgets/animations/TvxAnimation.h"

namespace hx {

class TvxColorAnimation : public TvxAnimation {
    HX_CLASS(TvxColorAnimation)

    explicit TvxColorAnimation(TComponent* owner);

    void ProcessAnimation() override;
    void Start() override;

    TvxColor StartValue() const { return start_; }
    void SetStartValue(TvxColor c) { start_ = c; }
    TvxColor StopValue() const { return stop_; }
    void SetStopValue(TvxColor c) { stop_ = c; }
    const std::string& PropertyName() const { return propertyName_; }
    void SetPropertyName(const std::string& name);
    bool StartFromCurrent() const { return startFromCurrent_; }
    void SetStartFromCurrent(bool v) { startFromCurrent_ = v; }
    const TAnimatedProperty& Target() const { return target_; }

private:
    TvxColor start_ = 0xFFFFFFFF;
    TvxColor stop_ = 0xFFFFFFFF;
    TAnimatedProperty target_;
    std::string propertyName_;
    bool startFromCurrent_ = false;
};

} // namespace hx

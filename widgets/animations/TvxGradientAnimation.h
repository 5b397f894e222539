// TvxGradientAnimation: mixes the colours of a gradient property (a brush's "Gradient") point
// by point between the points of StartValue and StopValue.
#pragma once

#include "scene/canvas/TvxGradient.h"
#include "widgets/animations/AnimatedProperty.h"
#include "widgets/animations/TvxAnimation.h"

#include <memory>

namespace hx {

class TvxGradientAnimation : public TvxAnimation {
    HX_CLASS(TvxGradientAnimation)

    explicit TvxGradientAnimation(TComponent* owner);
    ~TvxGradientAnimation() override;

    void ProcessAnimation() override;
    void Start() override;

    TvxGradient* StartValue() const { return start_.get(); }
    TvxGradient* StopValue() const { return stop_.get(); }
    const std::string& PropertyName() const { return propertyName_; }
    void SetPropertyName(const std::string& name);
    bool StartFromCurrent() const { return startFromCurrent_; }
    void SetStartFromCurrent(bool v) { startFromCurrent_ = v; }

private:
    TvxGradient* TargetGradient() const;

    std::unique_ptr<TvxGradient> start_;
    std::unique_ptr<TvxGradient> stop_;
    TAnimatedProperty target_;
    std::string propertyName_;
    bool startFromCurrent_ = false;
};

} // namespace hx

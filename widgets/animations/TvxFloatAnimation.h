// TvxFloatAnimation: runs a Single property (an opacity, a position coordinate) from
// StartValue to StopValue.
#pragma once

#include "widgets/animations/AnimatedProperty.h"
#include "widgets/animations/TvxAnimation.h"

namespace hx {

class TvxFloatAnimation : public TvxAnimation {
    HX_CLASS(TvxFloatAnimation)

    explicit TvxFloatAnimation(TComponent* owner);

    void ProcessAnimation() override;
    void Start() override;
    void Stop() override; // also forgets the target: the next start resolves it again

    float StartValue() const { return start_; }
    void SetStartValue(float v) { start_ = v; }
    float StopValue() const { return stop_; }
    void SetStopValue(float v) { stop_ = v; }
    const std::string& PropertyName() const { return propertyName_; }
    void SetPropertyName(const std::string& name);
    bool StartFromCurrent() const { return startFromCurrent_; }
    void SetStartFromCurrent(bool v) { startFromCurrent_ = v; }
    const TAnimatedProperty& Target() const { return target_; }

private:
    float start_ = 0;
    float stop_ = 0;
    TAnimatedProperty target_;
    std::string propertyName_;
    bool startFromCurrent_ = false;
};

} // namespace hx

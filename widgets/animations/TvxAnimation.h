// TvxAnimation: the base of the animations that styles hold. Runs from 0 to Duration (or
// back, Inverse) after a Delay, along an easing curve, once or in a loop, driven by the shared
// clock; started by Enabled, by name, or by a trigger the parent's control announces.
#pragma once

#include "scene/IvxTriggerChild.h"
#include "scene/TvxObject.h"
#include "widgets/animations/Easing.h"

namespace hx {

class TvxAnimation : public TvxObject, public IvxAnimationChild {
    HX_CLASS(TvxAnimation)

    explicit TvxAnimation(TComponent* owner);
    ~TvxAnimation() override;

    // Virtual operations, in slot order.
    virtual void ProcessAnimation() { } // applies the value for the current time
    void Start() override;
    void Stop() override;
    virtual void StopAtCurrent(); // ends the run where it is
    void StartTrigger(TvxObject* instance, std::string_view name) override;

    // The clock's step: advances the run by delta seconds.
    void ProcessTick(float delta);
    // The eased position of the run, 0..1 for most curves (0 while delayed).
    float NormalizedTime() const;

    float Duration() const { return duration_; }
    void SetDuration(float v) { duration_ = v; }
    float Delay() const { return delay_; }
    void SetDelay(float v) { delay_ = v; }
    bool Inverse() const { return inverse_; }
    void SetInverse(bool v) { inverse_ = v; }
    const std::string& Trigger() const { return trigger_; }
    void SetTrigger(const std::string& v) { trigger_ = v; }
    const std::string& TriggerInverse() const { return triggerInverse_; }
    void SetTriggerInverse(const std::string& v) { triggerInverse_ = v; }
    bool Loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }
    bool AutoReverse() const { return autoReverse_; }
    void SetAutoReverse(bool v) { autoReverse_ = v; }
    bool HideOnFinish() const { return hideOnFinish_; }
    void SetHideOnFinish(bool v) { hideOnFinish_ = v; }
    TvxInterpolationType Interpolation() const { return interpolation_; }
    void SetInterpolation(TvxInterpolationType v) { interpolation_ = v; }
    TvxAnimationType AnimationType() const { return animationType_; }
    void SetAnimationType(TvxAnimationType v) { animationType_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);

    bool Running() const { return running_; }
    bool Paused() const { return paused_; }
    void SetPaused(bool v) { paused_ = v; }
    float CurrentTime() const { return currentTime_; }
    float DelayTime() const { return delayTime_; }

    TNotifyEvent OnFinish;
    TNotifyEvent OnProcess;

    bool HasTrigger() const override { return !trigger_.empty(); }
    void WaitWhileRunning() override;
    void Loaded() override;

protected:
    // Whether the run would be thrown away: no scene, or a scene in design mode.
    bool OutsideLiveScene() const;
    bool ParentHidden() const;

private:
    void Finish();

    float duration_ = 0.2f;
    float delay_ = 0;
    float delayTime_ = 0;
    float currentTime_ = 0;
    bool inverse_ = false;
    std::string trigger_;
    std::string triggerInverse_;
    bool loop_ = false;
    bool paused_ = false;
    bool running_ = false;
    bool hideOnFinish_ = false;
    TvxInterpolationType interpolation_ = vgInterpolationLinear;
    TvxAnimationType animationType_ = vgAnimationIn;
    bool enabled_ = false;
    bool autoReverse_ = false;
};

} // namespace hx

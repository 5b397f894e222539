/*
 * Runs an animation from 0 to its duration, or back, and calls the virtual ProcessAnimation to
 * apply each step. Start either applies the end value at once, when there is nothing to watch, or
 * registers with the shared clock, whose ticks call ProcessTick. ProcessTick counts down the
 * delay, advances and wraps the current time, and deregisters when the run ends. Stop,
 * StopAtCurrent and Finish end a run early, and every path that ends a run removes the animation
 * from the clock before the finish handler runs.
 */
#include "widgets/animations/TvxAnimation.h"

#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/TriggerText.h"
#include "widgets/animations/TvxAniThread.h"

#include <cmath>
#include <thread>

namespace hx {

// These defaults match the field initialisers in the header.
HX_REGISTER_CLASS(TvxAnimation, TvxObject)
{
    b.Single("Duration", &TvxAnimation::Duration, &TvxAnimation::SetDuration).Default(0.2f);
    b.Single("Delay", &TvxAnimation::Delay, &TvxAnimation::SetDelay).Default(0);
    b.Boolean("Inverse", &TvxAnimation::Inverse, &TvxAnimation::SetInverse).Default(false);
    b.String("Trigger", &TvxAnimation::Trigger, &TvxAnimation::SetTrigger).Default("");
    b.String("TriggerInverse", &TvxAnimation::TriggerInverse, &TvxAnimation::SetTriggerInverse).Default("");
    b.Boolean("Loop", &TvxAnimation::Loop, &TvxAnimation::SetLoop).Default(false);
    b.Event("OnFinish", &TvxAnimation::OnFinish);
    b.Event("OnProcess", &TvxAnimation::OnProcess);
    b.Boolean("HideOnFinish", &TvxAnimation::HideOnFinish, &TvxAnimation::SetHideOnFinish).Default(false);
    b.Enum("Interpolation",
         { "vgInterpolationLinear", "vgInterpolationQuadratic", "vgInterpolationCubic", "vgInterpolationQuartic",
             "vgInterpolationQuintic", "vgInterpolationSinusoidal", "vgInterpolationExponential",
             "vgInterpolationCircular", "vgInterpolationElastic", "vgInterpolationBack", "vgInterpolationBounce" },
         &TvxAnimation::Interpolation, &TvxAnimation::SetInterpolation)
        .Default(vgInterpolationLinear);
    b.Enum("AnimationType", { "vgAnimationIn", "vgAnimationOut", "vgAnimationInOut" }, &TvxAnimation::AnimationType,
         &TvxAnimation::SetAnimationType)
        .Default(vgAnimationIn);
    b.Boolean("Enabled", &TvxAnimation::Enabled, &TvxAnimation::SetEnabled).Default(false);
    b.Boolean("AutoReverse", &TvxAnimation::AutoReverse, &TvxAnimation::SetAutoReverse).Default(false);
}

TvxAnimation::TvxAnimation(TComponent* owner)
    : TvxObject(owner)
{
}

// The clock keeps raw pointers; leaving its list keeps a later tick from reaching a destroyed
// animation.
TvxAnimation::~TvxAnimation() { TvxAniThread::Instance().Remove(this); }

bool TvxAnimation::OutsideLiveScene() const { return !Scene() || Scene()->IsDesigning(); }

// Only a visual parent can hide the run; a non-visual parent never does.
bool TvxAnimation::ParentHidden() const { return Parent() && Parent()->IsVisual() && !Parent()->IsShownForAnimation(); }

void TvxAnimation::Start()
{
    if (ParentHidden())
        return;
    if (std::fabs(duration_) < 0.001f || OutsideLiveScene()) {
        // Nothing to watch: the property takes its end value at once.
        TvxAniThread::Instance().Remove(this);
        delayTime_ = 0;
        // With the duration set to 1, time 1 is the end and time 0 the start, so ProcessAnimation
        // applies the end value in either direction.
        currentTime_ = inverse_ ? 0 : 1;
        duration_ = 1;
        running_ = true;
        ProcessAnimation();
        running_ = false;
        currentTime_ = 0;
        duration_ = 0.00001f;
        // Enabled goes off before the handler runs: the handler may free the animation.
        enabled_ = false;
        if (OnFinish)
            OnFinish(this);
        return;
    }
    delayTime_ = delay_;
    running_ = true;
    // An inverse run counts down from the duration to 0.
    currentTime_ = inverse_ ? duration_ : 0;
    // With no delay the start value appears at once instead of one tick later.
    if (delay_ == 0)
        ProcessAnimation();
    // Adding again is a no-op, so a restart through the delay countdown keeps a single entry.
    TvxAniThread::Instance().Add(this);
    enabled_ = true;
}

void TvxAnimation::Stop()
{
    if (!running_)
        return;
    TvxAniThread::Instance().Remove(this);
    // Stop jumps to the end of the run in its direction and applies that value before finishing.
    currentTime_ = inverse_ ? 0 : duration_;
    ProcessAnimation();
    Finish();
}

void TvxAnimation::StopAtCurrent()
{
    if (!running_)
        return;
    TvxAniThread::Instance().Remove(this);
    // The time moves to the end, but nothing is applied, so the property keeps its last applied
    // value.
    currentTime_ = inverse_ ? 0 : duration_;
    Finish();
}

void TvxAnimation::Finish()
{
    running_ = false;
    enabled_ = false;
    if (OnFinish)
        OnFinish(this);
}

void TvxAnimation::SetEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    // While loading or designing only the flag is stored; Loaded starts the run later.
    if (IsLoading() || IsDesigning())
        return;
    if (v)
        Start();
    else
        Stop();
}

void TvxAnimation::Loaded()
{
    TvxObject::Loaded();
    if (enabled_ && !(Scene() && Scene()->IsDesigning()))
        Start();
}

void TvxAnimation::ProcessTick(float delta)
{
    if ((Scene() && Scene()->IsDesigning()) || IsDestroying())
        return;
    if (ParentHidden()) {
        Stop();
        return;
    }
    if (!running_ || paused_)
        return;
    // Example: a delay of 0.1 with 0.033 s ticks leaves 0.001 after three ticks and -0.032 after
    // the fourth, which restarts the run; Start resets delayTime_ to the delay, so it is cleared
    // here.
    if (delay_ > 0 && delayTime_ != 0) {
        if (delayTime_ > 0) {
            delayTime_ -= delta;
            if (delayTime_ <= 0) {
                Start();
                delayTime_ = 0; // the run begins with the next tick
            }
        }
        return;
    }
    currentTime_ += inverse_ ? -delta : delta;
    // Example: a duration of 0.2 at 0.19 plus 0.033 clamps to 0.2; a loop with AutoReverse turns
    // back, a plain loop wraps to 0, and otherwise the run ends.
    if (currentTime_ >= duration_) {
        currentTime_ = duration_;
        if (loop_) {
            if (autoReverse_)
                inverse_ = true;
            else
                currentTime_ = 0;
        } else {
            running_ = false;
        }
    } else if (currentTime_ <= 0) {
        currentTime_ = 0;
        if (loop_) {
            if (autoReverse_)
                inverse_ = false;
            else
                currentTime_ = duration_;
        } else {
            running_ = false;
        }
    }
    ProcessAnimation();
    if (OnProcess)
        OnProcess(this);
    // The final value is applied and OnProcess has run before the animation leaves the clock.
    if (!running_) {
        // Also out of a scene: a run cut off from its scene must not keep the clock awake.
        TvxAniThread::Instance().Remove(this);
        if (Scene() && OnFinish)
            OnFinish(this);
    }
}

// With b = 0 and c = 1 the eased value is a fraction: linear at 0.05 of 0.2 gives 0.25.
float TvxAnimation::NormalizedTime() const
{
    if (duration_ <= 0 || delayTime_ > 0)
        return 0;
    return static_cast<float>(Ease(interpolation_, animationType_, currentTime_, 0, 1, duration_));
}

void TvxAnimation::StartTrigger(TvxObject* instance, std::string_view name)
{
    if (!instance)
        return;
    // The inverse trigger is checked first, so when both triggers hold the run goes backwards.
    if (TriggerMentions(triggerInverse_, name) && AnimationTriggerHolds(*instance, triggerInverse_)) {
        inverse_ = true;
        Start();
        return;
    }
    if (TriggerMentions(trigger_, name) && AnimationTriggerHolds(*instance, trigger_)) {
        // Without an inverse trigger the Inverse property set by the user stays as it is.
        if (!triggerInverse_.empty())
            inverse_ = false;
        Start();
    }
}

void TvxAnimation::WaitWhileRunning()
{
    IAniClockHost* host = TvxAniThread::Host();
    // The loop may destroy this animation: keep watching it, and stop when it is gone.
    bool gone = false;
    // A helper component asks to be told when this animation is freed and sets the flag on
    // removal.
    struct TWatch final : TComponent {
        TWatch(TComponent* watched, bool& gone)
            : TComponent(nullptr)
            , watched_(watched)
            , gone_(gone)
        {
            FreeNotification(watched);
        }
        ~TWatch() override
        {
            // Deregisters only while the animation lives; a freed one has nothing left to
            // deregister from.
            if (!gone_)
                RemoveFreeNotification(watched_);
        }
        void Notification(TComponent* c, TOperation op) override
        {
            if (c == watched_ && op == opRemove)
                gone_ = true;
        }
        TComponent* watched_;
        bool& gone_;
    } watch(this, gone);
    // Each round of the UI loop may fire clock ticks that advance or end the run, or free the
    // animation.
    while (!gone && running_) {
        if (!host || !host->Pump()) {
            // No loop to wait on: the run would never advance, so it ends here.
            Stop();
            return;
        }
        std::this_thread::yield();
    }
}

} // namespace hx

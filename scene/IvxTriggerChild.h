// What TvxObject's trigger walk (StartAnimation ... ApplyTriggerEffect) asks of a child that
// is an animation or an effect. The classes themselves live in widgets/animations and
// widgets/effects, above the tree, so the walk reaches them through these two interfaces.
#pragma once

#include <string_view>

namespace hx {

class TvxObject;

class IvxAnimationChild {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void StartTrigger(TvxObject* instance, std::string_view name) = 0;
    virtual bool HasTrigger() const = 0; // a non-empty Trigger
    // Runs the UI loop until the animation is no longer running (StartTriggerAnimationWait).
    virtual void WaitWhileRunning() = 0;

protected:
    ~IvxAnimationChild() = default;
};

class IvxEffectChild {
public:
    virtual void ApplyTrigger(TvxObject* instance, std::string_view name) = 0;

protected:
    ~IvxEffectChild() = default;
};

} // namespace hx

// TvxEffect: the part of an effect that styles switch (Enabled, a Trigger read when the owner
// announces a property) and the link to the owner's painting (IvxEffect): the covered rect, the
// picture margin and the pixel work, which glow and shadow override.
#pragma once

#include "scene/Geometry.h"
#include "scene/IvxTriggerChild.h"
#include "scene/TvxObject.h"
#include "scene/visual/IvxEffect.h"

namespace hx {

class TvxBitmap;
class TvxCanvas;

class TvxEffect : public TvxObject, public IvxEffect, public IvxEffectChild {
    HX_CLASS(TvxEffect)

    explicit TvxEffect(TComponent* owner);

    // Virtual operations, in slot order.
    TvxRect GetRect(const TvxRect& owner) const override { return owner; }
    TvxPoint GetOffset() const override { return {}; }
    void ProcessEffect(TvxCanvas& canvas, TvxBitmap& bitmap, float scale) override;
    void ApplyTrigger(TvxObject* instance, std::string_view name) override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    const std::string& Trigger() const { return trigger_; }
    void SetTrigger(const std::string& v);
    bool PaintsInstead() const { return false; } // the owner is not painted, only the effect
    bool PaintsOver() const { return false; } // the effect goes over the owner, not under it

    // What the owner's painting asks.
    bool EffectEnabled() const override { return enabled_ || countedEnabled_; }
    bool DrawsAfterObject() const override { return PaintsOver(); }
    bool ReplacesObject() const override { return PaintsInstead(); }

protected:
    // After any change of a property: the owner redraws the area the effect covers.
    void EffectChanged();

private:
    bool enabled_ = true;
    // Set while the owner is asked to repaint, so that an effect switching off still counts
    // and the area it covered is redrawn.
    bool countedEnabled_ = false;
    std::string trigger_;
};

} // namespace hx

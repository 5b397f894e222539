// The part of an effect that styles switch: Enabled, a Trigger read when the owner announces a
// property, and the queries the owner's painting makes (covered rect, bitmap margin, the pixel
// work). Glow and shadow derive from it.
#pragma once

#include "scene/Geometry.h"
#include "scene/IvxTriggerChild.h"
#include "scene/TvxObject.h"

namespace hx {

class TvxBitmap;
class TvxCanvas;

// FIXME(visual): stands in for the effect interface of scene/visual until that lands; then
// glow and shadow derive from that one and keep this class's trigger logic.
class TvxEffectBase : public TvxObject, public IvxEffectChild {
    HX_CLASS(TvxEffectBase)

    explicit TvxEffectBase(TComponent* owner);

    // Virtual operations, in slot order.
    virtual TvxRect GetRect(const TvxRect& owner) const { return owner; }
    virtual TvxPoint GetOffset() const { return {}; }
    virtual void ProcessEffect(TvxCanvas* canvas, TvxBitmap& bitmap, float scale);
    void ApplyTrigger(TvxObject* instance, std::string_view name) override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    const std::string& Trigger() const { return trigger_; }
    void SetTrigger(const std::string& v);
    bool PaintsInstead() const { return false; } // the owner is not painted, only the effect
    bool PaintsOver() const { return false; } // the effect goes over the owner, not under it

protected:
    // After any change of a property: the owner redraws the area the effect covers.
    void EffectChanged();

private:
    bool enabled_ = true;
    std::string trigger_;
};

} // namespace hx

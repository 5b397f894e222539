#include "widgets/effects/TvxEffect.h"

#include "scene/ClassBuilder.h"
#include "scene/visual/TvxVisualObject.h"
#include "widgets/animations/TriggerText.h"

namespace hx {

HX_REGISTER_CLASS(TvxEffect, TvxObject)
{
    b.Boolean("Enabled", &TvxEffect::Enabled, &TvxEffect::SetEnabled).Default(true);
    b.String("Trigger", &TvxEffect::Trigger, &TvxEffect::SetTrigger).Default("");
}

TvxEffect::TvxEffect(TComponent* owner)
    : TvxObject(owner)
{
}

void TvxEffect::ProcessEffect(TvxCanvas&, TvxBitmap&, float) { }

void TvxEffect::SetEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    EffectChanged();
}

void TvxEffect::SetTrigger(const std::string& v)
{
    if (v == trigger_)
        return;
    trigger_ = v;
    EffectChanged();
}

void TvxEffect::ApplyTrigger(TvxObject* instance, std::string_view name)
{
    if (!instance || !TriggerMentions(trigger_, name))
        return;
    SetEnabled(EffectTriggerHolds(*instance, trigger_));
}

void TvxEffect::EffectChanged()
{
    if (IsLoading() || !Parent() || !Parent()->IsVisual())
        return;
    auto* owner = dynamic_cast<TvxVisualObject*>(Parent());
    if (!owner) { // a visual object of another kind only knows how to repaint
        Parent()->Repaint();
        return;
    }
    // The owner's update rectangle, when cached, still holds the area before the change (a
    // glow that shrank or a shadow that moved leaves it); then the area with the effect counted.
    owner->Repaint();
    countedEnabled_ = true;
    owner->UpdateEffects();
    countedEnabled_ = false;
    owner->RecalcUpdateRect();
}

} // namespace hx

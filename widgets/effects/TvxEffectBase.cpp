#include "widgets/effects/TvxEffectBase.h"

#include "scene/ClassBuilder.h"
#include "widgets/animations/TriggerText.h"

namespace hx {

HX_REGISTER_CLASS(TvxEffectBase, TvxObject)
{
    b.Boolean("Enabled", &TvxEffectBase::Enabled, &TvxEffectBase::SetEnabled).Default(true);
    b.String("Trigger", &TvxEffectBase::Trigger, &TvxEffectBase::SetTrigger).Default("");
}

TvxEffectBase::TvxEffectBase(TComponent* owner)
    : TvxObject(owner)
{
}

void TvxEffectBase::ProcessEffect(TvxCanvas*, TvxBitmap&, float) { }

void TvxEffectBase::SetEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    EffectChanged();
}

void TvxEffectBase::SetTrigger(const std::string& v)
{
    if (v == trigger_)
        return;
    trigger_ = v;
    EffectChanged();
}

void TvxEffectBase::ApplyTrigger(TvxObject* instance, std::string_view name)
{
    if (!instance || !TriggerMentions(trigger_, name))
        return;
    SetEnabled(EffectTriggerHolds(*instance, trigger_));
}

void TvxEffectBase::EffectChanged()
{
    if (IsLoading())
        return;
    // FIXME(visual): the owner marks its and its ancestors' effect bitmaps stale, its update
    // rectangle stale, recomputes whether it has effects (on switching on), and repaints with
    // this effect counted as enabled so that the area it covered is redrawn too.
    if (Parent() && Parent()->IsVisual())
        Parent()->Repaint();
}

} // namespace hx

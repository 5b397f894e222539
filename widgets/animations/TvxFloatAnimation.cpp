/*
 * Linearly animates a Single property of the parent from StartValue to StopValue. Start resolves
 * the target by PropertyName and, with StartFromCurrent, takes the property's present value as the
 * start. Each step writes start + (stop - start) * t. Stop forgets the target, as a changed
 * PropertyName does, so each run resolves it afresh.
 */
#include "widgets/animations/TvxFloatAnimation.h"

#include "scene/ClassBuilder.h"

namespace hx {

HX_REGISTER_CLASS(TvxFloatAnimation, TvxAnimation)
{
    b.Single("StartValue", &TvxFloatAnimation::StartValue, &TvxFloatAnimation::SetStartValue).Default(0);
    b.Single("StopValue", &TvxFloatAnimation::StopValue, &TvxFloatAnimation::SetStopValue).Default(0);
    b.String("PropertyName", &TvxFloatAnimation::PropertyName, &TvxFloatAnimation::SetPropertyName).Default("");
    b.Boolean("StartFromCurrent", &TvxFloatAnimation::StartFromCurrent, &TvxFloatAnimation::SetStartFromCurrent)
        .Default(false);
}

TvxFloatAnimation::TvxFloatAnimation(TComponent* owner)
    : TvxAnimation(owner)
{
}

void TvxFloatAnimation::SetPropertyName(const std::string& name)
{
    if (name == propertyName_)
        return;
    propertyName_ = name;
    target_.Forget();
}

void TvxFloatAnimation::Start()
{
    target_.Resolve(Parent(), propertyName_);
    // The present value is read only from a Single property; for any other kind the configured
    // StartValue stays.
    if (startFromCurrent_ && target_.Kind() == TPropKind::Single)
        if (std::optional<TValue> v = target_.Get())
            start_ = std::get<float>(*v);
    TvxAnimation::Start();
}

void TvxFloatAnimation::Stop()
{
    TvxAnimation::Stop();
    target_.Forget();
}

void TvxFloatAnimation::ProcessAnimation()
{
    // Example: start 2, stop 10 and t 0.25 write 2 + 8 × 0.25 = 4. A target of another kind is
    // never written.
    if (target_.Kind() == TPropKind::Single)
        target_.Set(start_ + (stop_ - start_) * NormalizedTime());
}

} // namespace hx

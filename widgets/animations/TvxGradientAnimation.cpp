/*
 * Mixes the point colours of a gradient property of the parent between two owned gradients,
 * StartValue and StopValue. Both are created in the constructor and published as objects without
 * setters, so stored values load into them in place. Start resolves the target by PropertyName
 * and, with StartFromCurrent, assigns the target gradient into the start gradient. Each step then
 * recolours the target's points.
 */
#include "widgets/animations/TvxGradientAnimation.h"

#include "scene/ClassBuilder.h"
#include "widgets/animations/ColorMix.h"

namespace hx {

HX_REGISTER_CLASS(TvxGradientAnimation, TvxAnimation)
{
    b.Object("StartValue", &TvxGradientAnimation::StartValue);
    b.Object("StopValue", &TvxGradientAnimation::StopValue);
    b.String("PropertyName", &TvxGradientAnimation::PropertyName, &TvxGradientAnimation::SetPropertyName).Default("");
    b.Boolean("StartFromCurrent", &TvxGradientAnimation::StartFromCurrent, &TvxGradientAnimation::SetStartFromCurrent)
        .Default(false);
}

TvxGradientAnimation::TvxGradientAnimation(TComponent* owner)
    : TvxAnimation(owner)
    , start_(std::make_unique<TvxGradient>())
    , stop_(std::make_unique<TvxGradient>())
{
}

TvxGradientAnimation::~TvxGradientAnimation() = default;

void TvxGradientAnimation::SetPropertyName(const std::string& name)
{
    if (name == propertyName_)
        return;
    propertyName_ = name;
    target_.Forget();
}

TvxGradient* TvxGradientAnimation::TargetGradient() const
{
    if (target_.Kind() != TPropKind::Object)
        return nullptr;
    std::optional<TValue> v = target_.Get();
    // A missing value, a null object or an object that does not inherit from TvxGradient all give
    // nullptr. Callers then skip their work.
    TPersistent* p = v ? std::get<TPersistent*>(*v) : nullptr;
    return p && p->InheritsFrom(TvxGradient::StaticClass()) ? static_cast<TvxGradient*>(p) : nullptr;
}

void TvxGradientAnimation::Start()
{
    target_.Resolve(Parent(), propertyName_);
    if (startFromCurrent_)
        if (TvxGradient* g = TargetGradient())
            start_->Assign(*g);
    TvxAnimation::Start();
}

void TvxGradientAnimation::ProcessAnimation()
{
    TvxGradient* g = TargetGradient();
    // Without a target gradient, the step does nothing.
    if (!g)
        return;
    const float t = NormalizedTime();
    TvxGradientPoints& points = g->Points();
    // Only the first n points are mixed, where n is the smallest of the three point counts.
    // Example: with 4 target points and 3 in each end gradient, the fourth target point keeps its
    // colour.
    const int n = std::min({ points.Count(), start_->Points().Count(), stop_->Points().Count() });
    // One change for the whole step, so the owner repaints once.
    points.BeginUpdate();
    for (int i = 0; i < n; ++i)
        points.Point(i)->SetColor(MixColor(start_->Points().Point(i)->Color(), stop_->Points().Point(i)->Color(), t));
    points.EndUpdate();
}

} // namespace hx

/*
 * Animates a colour property of the parent between StartValue and StopValue, writing colour text
 * or an integer depending on the kind of the resolved property. Start resolves the target by
 * PropertyName and may seed the start colour from the property's present value. Each
 * ProcessAnimation step then mixes the two colours at the normalized time and writes the result.
 * Changing PropertyName forgets the target, so the next Start resolves it again.
 */
#include "widgets/animations/TvxColorAnimation.h"

#include "scene/ClassBuilder.h"
#include "widgets/animations/ColorMix.h"

namespace hx {

HX_REGISTER_CLASS(TvxColorAnimation, TvxAnimation)
{
    // Text that TextToColor cannot read keeps the present colour, because the current value is
    // passed as the fallback.
    b.String(
         "StartValue", [](const TvxColorAnimation& a) { return ColorToText(a.StartValue()); },
         [](TvxColorAnimation& a, const std::string& s) { a.SetStartValue(TextToColor(s, a.StartValue())); })
        .Default("#FFFFFFFF");
    b.String(
         "StopValue", [](const TvxColorAnimation& a) { return ColorToText(a.StopValue()); },
         [](TvxColorAnimation& a, const std::string& s) { a.SetStopValue(TextToColor(s, a.StopValue())); })
        .Default("#FFFFFFFF");
    b.String("PropertyName", &TvxColorAnimation::PropertyName, &TvxColorAnimation::SetPropertyName).Default("");
    b.Boolean("StartFromCurrent", &TvxColorAnimation::StartFromCurrent, &TvxColorAnimation::SetStartFromCurrent)
        .Default(false);
}

TvxColorAnimation::TvxColorAnimation(TComponent* owner)
    : TvxAnimation(owner)
{
}

void TvxColorAnimation::SetPropertyName(const std::string& name)
{
    if (name == propertyName_)
        return;
    propertyName_ = name;
    target_.Forget();
}

void TvxColorAnimation::Start()
{
    // The target is resolved on every start against the current Parent().
    target_.Resolve(Parent(), propertyName_);
    if (startFromCurrent_) {
        if (std::optional<TValue> v = target_.Get()) {
            // A string value is parsed with start_ as the fallback. An int64 value is used only
            // when the property is of Integer kind. Any other value leaves StartValue as it was
            // set.
            if (auto* s = std::get_if<std::string>(&*v))
                start_ = TextToColor(*s, start_);
            else if (auto* i = std::get_if<int64_t>(&*v); i && target_.Kind() == TPropKind::Integer)
                start_ = static_cast<TvxColor>(*i);
        }
    }
    TvxAnimation::Start();
}

void TvxColorAnimation::ProcessAnimation()
{
    // With no object behind the target, because of an unresolved or unknown name, the step writes
    // nothing.
    if (!target_.Object())
        return;
    const TvxColor c = MixColor(start_, stop_, NormalizedTime());
    // Properties of other kinds are never written. For Integer, the colour is narrowed to int32
    // before widening, so 0xFFFFFFFF is written as -1 rather than 4294967295.
    if (target_.Kind() == TPropKind::String)
        target_.Set(ColorToText(c));
    else if (target_.Kind() == TPropKind::Integer)
        target_.Set(static_cast<int64_t>(static_cast<int32_t>(c)));
}

} // namespace hx

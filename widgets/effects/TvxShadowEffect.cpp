/*
 * Publishes the shadow's distance, softness, colour, opacity and direction with their defaults. It
 * also implements the shadow's geometry, pixel work and setters over one params_ struct, which
 * ShadowMargin, ShadowRect and ProcessShadow read. Each setter writes params_ and then calls
 * EffectChanged so the owner redraws the covered area. The colour setter skips an equal colour,
 * and the others act on SetClamped's result.
 */
#include "widgets/effects/TvxShadowEffect.h"

#include "scene/ClassBuilder.h"
#include "widgets/effects/EffectSetters.h"

#include <limits>

namespace hx {

HX_REGISTER_CLASS(TvxShadowEffect, TvxEffect)
{
    b.Single("Distance", &TvxShadowEffect::Distance, &TvxShadowEffect::SetDistance).Default(3);
    b.Single("Softness", &TvxShadowEffect::Softness, &TvxShadowEffect::SetSoftness).Default(0.3f);
    b.String(
         "ShadowColor", [](const TvxShadowEffect& e) { return ColorToText(e.ShadowColor()); },
         [](TvxShadowEffect& e, const std::string& s) { e.SetShadowColor(TextToColor(s, e.ShadowColor())); })
        .Default("#FF000000");
    b.Single("Opacity", &TvxShadowEffect::Opacity, &TvxShadowEffect::SetOpacity).Default(0.6f);
    b.Single("Direction", &TvxShadowEffect::Direction, &TvxShadowEffect::SetDirection).Default(45);
}

TvxShadowEffect::TvxShadowEffect(TComponent* owner)
    : TvxEffect(owner)
{
}

TvxPoint TvxShadowEffect::GetOffset() const
{
    // ShadowMargin gives one value from params_, used for both axes of the offset.
    const float m = static_cast<float>(ShadowMargin(params_));
    return { m, m };
}

void TvxShadowEffect::ProcessEffect(TvxCanvas&, TvxBitmap& bitmap, float scale)
{
    // Unlike the glow, the shadow passes the paint scale on, so ProcessShadow can size its work to
    // it.
    ProcessShadow(bitmap, params_, scale);
}

namespace {
    // Bounds of plus and minus the largest float leave every finite distance or direction as
    // given, negative ones included. SetClamped is still called, for the result that gates
    // EffectChanged.
    constexpr float Unbounded = std::numeric_limits<float>::max();
}

void TvxShadowEffect::SetDistance(float v)
{
    if (SetClamped(params_.Distance, v, -Unbounded, Unbounded))
        EffectChanged();
}

void TvxShadowEffect::SetSoftness(float v)
{
    if (SetClamped(params_.Softness, v, 0, 3))
        EffectChanged();
}

void TvxShadowEffect::SetShadowColor(TvxColor c)
{
    if (c == params_.ShadowColor)
        return;
    params_.ShadowColor = c;
    EffectChanged();
}

void TvxShadowEffect::SetOpacity(float v)
{
    if (SetClamped(params_.Opacity, v, 0, 1))
        EffectChanged();
}

void TvxShadowEffect::SetDirection(float v)
{
    // No range beyond the float limits is imposed, so a direction is not wrapped into one turn
    // here.
    if (SetClamped(params_.Direction, v, -Unbounded, Unbounded))
        EffectChanged();
}

} // namespace hx

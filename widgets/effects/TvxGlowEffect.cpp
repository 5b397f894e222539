/*
 * Publishes the glow's softness, colour and opacity with their defaults. It also implements the
 * glow's geometry, pixel work and setters over one params_ struct, which GlowMargin and
 * ProcessGlow read. The colour setter returns early on an equal colour. The other setters call
 * EffectChanged only when SetClamped returns true.
 */
#include "widgets/effects/TvxGlowEffect.h"

#include "scene/ClassBuilder.h"
#include "widgets/effects/EffectSetters.h"

namespace hx {

HX_REGISTER_CLASS(TvxGlowEffect, TvxEffect)
{
    b.Single("Softness", &TvxGlowEffect::Softness, &TvxGlowEffect::SetSoftness).Default(0.4f);
    b.String(
         "GlowColor", [](const TvxGlowEffect& e) { return ColorToText(e.GlowColor()); },
         [](TvxGlowEffect& e, const std::string& s) { e.SetGlowColor(TextToColor(s, e.GlowColor())); })
        .Default("#FFFFD700");
    b.Single("Opacity", &TvxGlowEffect::Opacity, &TvxGlowEffect::SetOpacity).Default(0.9f);
}

TvxGlowEffect::TvxGlowEffect(TComponent* owner)
    : TvxEffect(owner)
{
}

TvxPoint TvxGlowEffect::GetOffset() const
{
    // GlowMargin yields a single value from params_, and it serves as both the horizontal and the
    // vertical offset.
    const float m = static_cast<float>(GlowMargin(params_));
    return { m, m };
}

// The canvas and scale are ignored here; the glow is computed from the bitmap and params_ alone.
void TvxGlowEffect::ProcessEffect(TvxCanvas&, TvxBitmap& bitmap, float) { ProcessGlow(bitmap, params_); }

void TvxGlowEffect::SetSoftness(float v)
{
    if (SetClamped(params_.Softness, v, 0, 9))
        EffectChanged();
}

void TvxGlowEffect::SetGlowColor(TvxColor c)
{
    if (c == params_.GlowColor)
        return;
    params_.GlowColor = c;
    EffectChanged();
}

void TvxGlowEffect::SetOpacity(float v)
{
    if (SetClamped(params_.Opacity, v, 0, 1))
        EffectChanged();
}

} // namespace hx

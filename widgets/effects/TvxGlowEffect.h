// TvxGlowEffect: a soft halo of GlowColor around the owner's opaque shape (focus glows).
#pragma once

#include "widgets/effects/EffectPixels.h"
#include "widgets/effects/TvxEffect.h"

namespace hx {

class TvxGlowEffect : public TvxEffect {
    HX_CLASS(TvxGlowEffect)

    explicit TvxGlowEffect(TComponent* owner);

    // GlowRect derives the covered rect from the owner's rect and params_, so every setter below
    // can change it.
    TvxRect GetRect(const TvxRect& owner) const override { return GlowRect(params_, owner); }
    TvxPoint GetOffset() const override;
    void ProcessEffect(TvxCanvas& canvas, TvxBitmap& bitmap, float scale) override;

    float Softness() const { return params_.Softness; }
    void SetSoftness(float v); // 0..9
    TvxColor GlowColor() const { return params_.GlowColor; }
    void SetGlowColor(TvxColor c);
    float Opacity() const { return params_.Opacity; }
    void SetOpacity(float v); // 0..1
    // Gives read-only access to all parameters at once; writes go through the setters so that
    // EffectChanged runs after a change.
    const TGlowParams& Params() const { return params_; }

private:
    // Holds Softness, GlowColor and Opacity; GetOffset, GetRect and ProcessEffect each hand it
    // whole to the EffectPixels helpers.
    TGlowParams params_;
};

} // namespace hx

// TvxShadowEffect: a soft ShadowColor copy of the owner's shape, Distance away in Direction.
#pragma once

#include "widgets/effects/EffectPixels.h"
#include "widgets/effects/TvxEffect.h"

namespace hx {

class TvxShadowEffect : public TvxEffect {
    HX_CLASS(TvxShadowEffect)

    explicit TvxShadowEffect(TComponent* owner);

    // ShadowRect computes the covered rect from the owner's rect and params_, so a change to any
    // shadow property can change it.
    TvxRect GetRect(const TvxRect& owner) const override { return ShadowRect(params_, owner); }
    TvxPoint GetOffset() const override;
    void ProcessEffect(TvxCanvas& canvas, TvxBitmap& bitmap, float scale) override;

    // May be negative; its setter bounds it only by the float range.
    float Distance() const { return params_.Distance; }
    void SetDistance(float v);
    float Softness() const { return params_.Softness; }
    void SetSoftness(float v); // 0..3
    TvxColor ShadowColor() const { return params_.ShadowColor; }
    void SetShadowColor(TvxColor c);
    float Opacity() const { return params_.Opacity; }
    void SetOpacity(float v); // 0..1
    float Direction() const { return params_.Direction; }
    void SetDirection(float v); // degrees
    // Read-only access to all five parameters; writes go through the setters so that EffectChanged
    // follows a change.
    const TShadowParams& Params() const { return params_; }

private:
    // Holds all five properties; GetRect, GetOffset and ProcessEffect pass it whole to the
    // EffectPixels helpers.
    TShadowParams params_;
};

} // namespace hx

/*
 * Registers the base effect class and the glow and shadow effect classes with the class registry,
 * one RegisterClass call each.
 */
#include "widgets/effects/EffectClasses.h"

#include "scene/ClassRegistry.h"
#include "widgets/effects/TvxGlowEffect.h"
#include "widgets/effects/TvxShadowEffect.h"

namespace hx {

void RegisterEffectClasses()
{
    for (const TClassInfo* cls :
        { &TvxEffect::StaticClass(), &TvxGlowEffect::StaticClass(), &TvxShadowEffect::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx

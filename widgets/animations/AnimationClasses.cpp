/*
 * Adds the base animation class and its colour, float and gradient subclasses to the class
 * registry, one RegisterClass call each.
 */
#include "widgets/animations/AnimationClasses.h"

#include "scene/ClassRegistry.h"
#include "widgets/animations/TvxColorAnimation.h"
#include "widgets/animations/TvxFloatAnimation.h"
#include "widgets/animations/TvxGradientAnimation.h"

namespace hx {

void RegisterAnimationClasses()
{
    for (const TClassInfo* cls : { &TvxAnimation::StaticClass(), &TvxColorAnimation::StaticClass(),
             &TvxFloatAnimation::StaticClass(), &TvxGradientAnimation::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx

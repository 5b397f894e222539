/*
 * Registers TvxResources and makes the single TvxStyleLookup the style source that controls ask.
 */
#include "scene/ClassRegistry.h"
#include "widgets/styles/TvxResources.h"
#include "widgets/styles/TvxStyleLookup.h"

namespace hx {

void RegisterStyleClasses()
{
    RegisterClass(TvxResources::StaticClass());
    TvxControl::SetStyleSource(&TvxStyleLookup::Instance());
}

} // namespace hx

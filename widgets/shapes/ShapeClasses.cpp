#include "scene/ClassRegistry.h"
#include "widgets/shapes/TvxRectangle.h"
#include "widgets/shapes/TvxShape.h"

namespace hx {

void RegisterShapeClasses()
{
    for (const TClassInfo* cls : { &TvxShape::StaticClass(), &TvxRectangle::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx

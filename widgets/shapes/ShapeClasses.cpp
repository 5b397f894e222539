/*
 * Registers the ten shape classes in one loop, passing each one's StaticClass to RegisterClass.
 */
#include "scene/ClassRegistry.h"
#include "widgets/shapes/TvxBackground.h"
#include "widgets/shapes/TvxEllipse.h"
#include "widgets/shapes/TvxImage.h"
#include "widgets/shapes/TvxLayout.h"
#include "widgets/shapes/TvxPath.h"
#include "widgets/shapes/TvxRectangle.h"
#include "widgets/shapes/TvxRoundRect.h"
#include "widgets/shapes/TvxShape.h"
#include "widgets/shapes/TvxText.h"

namespace hx {

void RegisterShapeClasses()
{
    // TvxShape is registered first, and TvxCustomPath precedes TvxPath, so each of those bases is
    // registered before the classes in this list built on it.
    for (const TClassInfo* cls : { &TvxShape::StaticClass(), &TvxRectangle::StaticClass(), &TvxRoundRect::StaticClass(),
             &TvxEllipse::StaticClass(), &TvxText::StaticClass(), &TvxImage::StaticClass(),
             &TvxCustomPath::StaticClass(), &TvxPath::StaticClass(), &TvxLayout::StaticClass(),
             &TvxBackground::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx

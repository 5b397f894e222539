/*
 * Registers the scene's seven persistent classes in one loop, starting with TPersistent and
 * TComponent, through one RegisterClass call each.
 */
#include "scene/ClassRegistry.h"
#include "scene/Collection.h"
#include "scene/TvxBounds.h"
#include "scene/TvxObject.h"
#include "scene/TvxPosition.h"

namespace hx {

void RegisterSceneClasses()
{
    for (const TClassInfo* cls : { &TPersistent::StaticClass(), &TComponent::StaticClass(), &TCollection::StaticClass(),
             &TCollectionItem::StaticClass(), &TvxPosition::StaticClass(), &TvxBounds::StaticClass(),
             &TvxObject::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx

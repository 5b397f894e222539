/*
 * Registers the class info of the four visual classes (visual object, control, content and popup
 * menu) with the class registry, one call each.
 */
#include "scene/ClassRegistry.h"
#include "scene/visual/TvxContent.h"
#include "scene/visual/TvxControl.h"
#include "scene/visual/TvxPopupMenu.h"
#include "scene/visual/TvxVisualObject.h"

namespace hx {

void RegisterVisualClasses()
{
    for (const TClassInfo* cls : { &TvxVisualObject::StaticClass(), &TvxControl::StaticClass(),
             &TvxContent::StaticClass(), &TvxPopupMenu::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx

/*
 * Registers the invisible grouping node with HitTest redefined to default to false, and constructs
 * it with false passed to TvxVisualObject.
 */
#include "widgets/shapes/TvxLayout.h"

#include "scene/ClassBuilder.h"

namespace hx {

HX_REGISTER_CLASS(TvxLayout, TvxVisualObject) { b.Redefine("HitTest").Default(false); }

TvxLayout::TvxLayout(TComponent* owner)
    : TvxVisualObject(owner, false)
{
}

} // namespace hx

// TvxLayout: an invisible grouping node, the usual root of a style entry. It paints nothing
// and lets the mouse through to what lies below it.
#pragma once

#include "scene/visual/TvxVisualObject.h"

namespace hx {

class TvxLayout : public TvxVisualObject {
    HX_CLASS(TvxLayout)

    explicit TvxLayout(TComponent* owner);
};

} // namespace hx

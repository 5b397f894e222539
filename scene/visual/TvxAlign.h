// TvxAlign: how a visual object is placed inside its parent by the alignment pass. The
// ordinals are the stored order; the stored form writes the names.
#pragma once

#include <string>
#include <vector>

namespace hx {

enum class TvxAlign {
    vaNone,
    vaTopLeft,
    vaTopRight,
    vaBottomLeft,
    vaBottomRight,
    vaTop,
    vaLeft,
    vaRight,
    vaBottom,
    vaMostTop,
    vaMostBottom,
    vaMostLeft,
    vaMostRight,
    vaClient,
    vaContents,
    vaCenter,
    vaVertCenter,
    vaHorzCenter,
    vaHorizontal,
    vaVertical,
    vaScale,
    vaFit,
    vaFitLeft,
    vaFitRight,
};

// The element names in ordinal order, for the class table.
const std::vector<std::string>& AlignNames();

} // namespace hx

/*
 * Supplies the alignment names in the order of the TvxAlign ordinals, so an ordinal indexes its
 * name; the list is built once on the first call and then shared.
 */
#include "scene/visual/TvxAlign.h"

namespace hx {

const std::vector<std::string>& AlignNames()
{
    static const std::vector<std::string> names { "vaNone", "vaTopLeft", "vaTopRight", "vaBottomLeft", "vaBottomRight",
        "vaTop", "vaLeft", "vaRight", "vaBottom", "vaMostTop", "vaMostBottom", "vaMostLeft", "vaMostRight", "vaClient",
        "vaContents", "vaCenter", "vaVertCenter", "vaHorzCenter", "vaHorizontal", "vaVertical", "vaScale", "vaFit",
        "vaFitLeft", "vaFitRight" };
    return names;
}

} // namespace hx

#include "info/panel/ContentLayout.h"

#include "scene/EmbeddedLayouts.h"

namespace hx {

// Defined at the end of the generated layout file; calling it keeps that file in the link.
void LayoutAnchor_frm_content();

std::span<const uint8_t> ContentLayoutData()
{
    LayoutAnchor_frm_content();
    return FindEmbeddedLayout("frm_content");
}

} // namespace hx

#include "widgets/styles/StyleData.h"

#include "scene/EmbeddedLayouts.h"

namespace hx {

// Defined at the end of each generated data file (see EmbedStyles.cmake).
void StyleDataAnchor_defaultvxstyle();
void StyleDataAnchor_horalux();

void LinkStyleData()
{
    StyleDataAnchor_defaultvxstyle();
    StyleDataAnchor_horalux();
}

std::span<const uint8_t> HoraluxStyleData()
{
    LinkStyleData();
    return FindEmbeddedLayout("horalux");
}

} // namespace hx

/*
 * Registers TvxContent. Its realign does the usual realign first and then the parent's; the flag
 * stops the parent's realign from coming back in here.
 */
#include "scene/visual/TvxContent.h"

#include "scene/ClassBuilder.h"

namespace hx {

HX_REGISTER_CLASS(TvxContent, TvxVisualObject) { }

TvxContent::TvxContent(TComponent* owner)
    : TvxVisualObject(owner)
{
}

void TvxContent::Realign()
{
    TvxVisualObject::Realign();
    if (realigning_ || IsLoading())
        return;
    realigning_ = true;
    if (TvxVisualObject* p = ParentVisual())
        p->Realign();
    realigning_ = false;
}

} // namespace hx

// TvxContent: the place in a style where a control's own children or drawn content go. In a
// stored form its children are written in its place, and it is never written itself.
#pragma once

#include "scene/visual/TvxVisualObject.h"

namespace hx {

class TvxContent : public TvxVisualObject {
    HX_CLASS(TvxContent)

    explicit TvxContent(TComponent* owner);

    // Realigning content also realigns the parent (guarded against re-entry).
    void Realign() override;

protected:
    bool IsStreamTransparent() const override { return true; }

private:
    bool realigning_ = false;
};

} // namespace hx

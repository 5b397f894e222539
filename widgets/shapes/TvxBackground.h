// TvxBackground: the root of a window's scene. It may fill its area with a brush; a window
// whose scene is transparent shows only its own children (the background picture), never
// the background entry of its style.
#pragma once

#include "scene/canvas/TvxBrush.h"
#include "scene/visual/TvxControl.h"

#include <memory>

namespace hx {

class TvxBackground : public TvxControl {
    HX_CLASS(TvxBackground)

    explicit TvxBackground(TComponent* owner);
    ~TvxBackground() override;

    TvxBrush* Fill() const { return fill_.get(); }
    void SetFill(const TvxBrush& brush) { fill_->Assign(brush); }

    void Paint() override;

protected:
    // The applied style stays hidden while filled, and for the root of a transparent scene.
    bool PaintsChild(const TvxVisualObject* child) const override;

private:
    std::unique_ptr<TvxBrush> fill_;
};

} // namespace hx

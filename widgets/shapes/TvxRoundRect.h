// TvxRoundRect: a rectangle whose chosen corners are rounded by half its shorter side (a
// pill or a circle's ends), as used for round buttons and badges.
#pragma once

#include "widgets/shapes/TvxShape.h"

namespace hx {

class TvxRoundRect : public TvxShape {
    HX_CLASS(TvxRoundRect)

    explicit TvxRoundRect(TComponent* owner);

    TvxCorners Corners() const { return corners_; }
    void SetCorners(TvxCorners v);

    void Paint() override;

private:
    TvxCorners corners_ = AllCorners;
};

} // namespace hx

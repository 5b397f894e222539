// TvxEllipse: the ellipse inscribed in the shape's area, filled and outlined; only points
// inside the ellipse hit it.
#pragma once

#include "widgets/shapes/TvxShape.h"

namespace hx {

class TvxEllipse : public TvxShape {
    HX_CLASS(TvxEllipse)

    explicit TvxEllipse(TComponent* owner);

    void Paint() override;
    bool PointInObject(float x, float y) override;
};

} // namespace hx

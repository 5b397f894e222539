// TvxRectangle: a filled and outlined rectangle with rounded or cut corners, any of whose
// sides can be left out (the fill then reaches the edge where no line is drawn).
#pragma once

#include "widgets/shapes/TvxShape.h"

#include <cstdint>

namespace hx {

// A set of sides, as bits.
enum TvxSide : uint8_t {
    vgSideTop = 1,
    vgSideLeft = 2,
    vgSideBottom = 4,
    vgSideRight = 8,
};
using TvxSides = uint8_t;
inline constexpr TvxSides AllSides = vgSideTop | vgSideLeft | vgSideBottom | vgSideRight;

class TvxRectangle : public TvxShape {
    HX_CLASS(TvxRectangle)

    explicit TvxRectangle(TComponent* owner);

    float yRadius() const { return yRadius_; }
    void SetyRadius(float v);
    float xRadius() const { return xRadius_; }
    void SetxRadius(float v);
    TvxCorners Corners() const { return corners_; }
    void SetCorners(TvxCorners v);
    TvxCornerType CornerType() const { return cornerType_; }
    void SetCornerType(TvxCornerType v);
    TvxSides Sides() const { return sides_; }
    void SetSides(TvxSides v);

    void Paint() override;

private:
    void PaintPartialOutline(TvxCanvas& c, const TvxRect& r, float xr, float yr);

    float yRadius_ = 0;
    float xRadius_ = 0;
    TvxCorners corners_ = AllCorners;
    TvxCornerType cornerType_ = TvxCornerType::vgCornerRound;
    TvxSides sides_ = AllSides;
};

} // namespace hx

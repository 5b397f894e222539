// Setting an effect value: clamped to its range, nothing when unchanged (or not a number),
// else stored and true.
#pragma once

#include <algorithm>
#include <cmath>

namespace hx {

inline bool SetClamped(float& field, float v, float lo, float hi)
{
    if (std::isnan(v))
        return false;
    v = std::clamp(v, lo, hi);
    if (v == field)
        return false;
    field = v;
    return true;
}

} // namespace hx

// The colour between two colours at t, channel by channel (alpha, red, green, blue), as the
// colour and gradient animations mix: start + Trunc((stop - start) * t), kept to 8 bits.
#pragma once

#include "scene/canvas/ColorText.h"

namespace hx {

inline TvxColor MixColor(TvxColor start, TvxColor stop, float t)
{
    TvxColor out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((start >> shift) & 0xFF), b = int((stop >> shift) & 0xFF);
        const int c = a + static_cast<int>(static_cast<float>(b - a) * t);
        out |= TvxColor(c & 0xFF) << shift;
    }
    return out;
}

} // namespace hx

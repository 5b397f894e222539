#include "platform/WorkAreaPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace hx {

namespace {

    int64_t Overlap(int a0, int a1, int b0, int b1)
    {
        return std::max<int64_t>(0, int64_t(std::min(a1, b1)) - std::max(a0, b0));
    }

    // How far apart two intervals are (0 when they touch or overlap).
    int64_t Gap(int a0, int a1, int b0, int b1) { return std::max<int64_t>({ 0, int64_t(b0) - a1, int64_t(a0) - b1 }); }

    int Clamp(int wanted, int size, int lo, int extent)
    {
        // Right or bottom edge first, then left or top: a box larger than the area keeps its
        // beginning (the clock's hours, a form's title band and buttons) in view.
        return std::max(lo, std::min(wanted, lo + extent - size));
    }

} // namespace

ScreenPlace PlaceInWorkAreas(ScreenPlace wanted, int width, int height, std::span<const WorkArea> areas)
{
    const WorkArea* best = nullptr;
    int64_t bestOverlap = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    const int x1 = wanted.left + width, y1 = wanted.top + height;
    for (const WorkArea& a : areas) {
        if (a.width <= 0 || a.height <= 0)
            continue;
        const int64_t overlap
            = Overlap(wanted.left, x1, a.x, a.x + a.width) * Overlap(wanted.top, y1, a.y, a.y + a.height);
        if (overlap > bestOverlap) {
            best = &a, bestOverlap = overlap;
            continue;
        }
        if (bestOverlap > 0)
            continue;
        const int64_t dx = Gap(wanted.left, x1, a.x, a.x + a.width), dy = Gap(wanted.top, y1, a.y, a.y + a.height);
        const int64_t distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance)
            best = &a, bestDistance = distance;
    }
    if (!best)
        return wanted;
    return { Clamp(wanted.left, width, best->x, best->width), Clamp(wanted.top, height, best->y, best->height) };
}

} // namespace hx

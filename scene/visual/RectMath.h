// Small rectangle helpers of the visual objects: union, intersection, inflation, mapping a
// rectangle through a matrix to its bounding box, and banker's rounding.
#pragma once

#include "scene/Geometry.h"

#include <algorithm>
#include <cmath>

namespace hx {

inline bool IsEmptyRect(const TvxRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

// Empty rectangles add nothing.
inline TvxRect UnionRect(const TvxRect& a, const TvxRect& b)
{
    if (IsEmptyRect(b))
        return a;
    if (IsEmptyRect(a))
        return b;
    return { std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
        std::max(a.Bottom, b.Bottom) };
}

// The common part; an empty rectangle when they do not overlap.
inline TvxRect IntersectRect(const TvxRect& a, const TvxRect& b)
{
    TvxRect r { std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom) };
    return IsEmptyRect(r) ? TvxRect {} : r;
}

// Touching edges count as meeting.
inline bool RectsMeet(const TvxRect& a, const TvxRect& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

inline TvxRect InflateRect(const TvxRect& r, float dx, float dy)
{
    return { r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy };
}

inline TvxRect OffsetRect(const TvxRect& r, float dx, float dy)
{
    return { r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy };
}

inline TvxRect MapRectBounds(const TvxMatrix& m, const TvxRect& r)
{
    const TvxPoint p[4] = { m.MapPoint({ r.Left, r.Top }), m.MapPoint({ r.Right, r.Top }),
        m.MapPoint({ r.Right, r.Bottom }), m.MapPoint({ r.Left, r.Bottom }) };
    TvxRect b { p[0].X, p[0].Y, p[0].X, p[0].Y };
    for (const TvxPoint& q : p) {
        b.Left = std::min(b.Left, q.X);
        b.Top = std::min(b.Top, q.Y);
        b.Right = std::max(b.Right, q.X);
        b.Bottom = std::max(b.Bottom, q.Y);
    }
    return b;
}

// To the nearest whole number, halves to the even one.
inline float RoundEven(float v) { return std::nearbyint(v); }

} // namespace hx

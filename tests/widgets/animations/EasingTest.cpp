/*
 * Checks the easing function against hand-worked values at chosen points, and checks that every
 * curve and direction starts and ends where it should. The calls pass Ease a curve, a type, a time
 * t, a start b, a change c and a run length d, so t = 0 gives b and t = d gives b + c.
 */
#include "widgets/animations/Easing.h"

#include <gtest/gtest.h>

namespace hx::test {

struct EaseCase {
    TvxInterpolationType curve;
    TvxAnimationType type;
    double t; // of a run of length 1 from 0 to 1
    // Taken with b = 0, c = 1 and d = 1, so the result is the bare curve value at t.
    double expected;
};

// Values worked out by hand from the curves' definitions.
TEST(Easing, CurvesAtChosenPoints)
{
    // Some cases worked by hand: Quadratic InOut at 0.25 gives 2 * 0.25^2 = 0.125, and Cubic InOut
    // at 0.75 gives 1 - 0.5^3 / 2 = 0.9375. Bounce In at 0.5 is 1 - BounceOut(0.5) = 1 - 0.765625
    // = 0.234375.
    const EaseCase cases[] = {
        { vgInterpolationLinear, vgAnimationOut, 0.3, 0.3 }, // Linear ignores the type
        { vgInterpolationQuadratic, vgAnimationIn, 0.5, 0.25 },
        { vgInterpolationQuadratic, vgAnimationOut, 0.5, 0.75 },
        { vgInterpolationQuadratic, vgAnimationInOut, 0.25, 0.125 },
        { vgInterpolationQuadratic, vgAnimationInOut, 0.75, 0.875 },
        { vgInterpolationCubic, vgAnimationIn, 0.5, 0.125 },
        { vgInterpolationCubic, vgAnimationOut, 0.5, 0.875 },
        { vgInterpolationCubic, vgAnimationInOut, 0.75, 0.9375 },
        { vgInterpolationQuartic, vgAnimationIn, 0.5, 0.0625 },
        { vgInterpolationQuartic, vgAnimationOut, 0.5, 0.9375 },
        { vgInterpolationQuintic, vgAnimationIn, 0.5, 0.03125 },
        { vgInterpolationQuintic, vgAnimationInOut, 0.75, 0.984375 },
        { vgInterpolationSinusoidal, vgAnimationIn, 0.5, 0.2928932 },
        { vgInterpolationSinusoidal, vgAnimationOut, 0.5, 0.7071068 },
        { vgInterpolationSinusoidal, vgAnimationInOut, 0.25, 0.1464466 },
        { vgInterpolationExponential, vgAnimationIn, 0.5, 0.03125 },
        { vgInterpolationExponential, vgAnimationOut, 0.5, 0.96875 },
        { vgInterpolationExponential, vgAnimationInOut, 0.25, 0.015625 },
        { vgInterpolationCircular, vgAnimationIn, 0.5, 0.1339746 },
        { vgInterpolationCircular, vgAnimationOut, 0.5, 0.8660254 },
        { vgInterpolationElastic, vgAnimationIn, 0.5, -0.015625 },
        { vgInterpolationElastic, vgAnimationOut, 0.5, 1.015625 },
        { vgInterpolationBack, vgAnimationIn, 0.5, -0.0876975 },
        { vgInterpolationBack, vgAnimationOut, 0.5, 1.0876975 },
        { vgInterpolationBack, vgAnimationInOut, 0.25, -0.0996818 },
        { vgInterpolationBounce, vgAnimationOut, 0.5, 0.765625 },
        { vgInterpolationBounce, vgAnimationIn, 0.5, 0.234375 },
        { vgInterpolationBounce, vgAnimationOut, 0.2, 0.3025 },
        { vgInterpolationBounce, vgAnimationInOut, 0.25, 0.1171875 },
    };
    // A tolerance of 1e-6 fits the seven-digit expected values of the sinusoidal, circular and
    // back cases. Each failure names its curve, type and time.
    for (const EaseCase& c : cases)
        EXPECT_NEAR(Ease(c.curve, c.type, c.t, 0, 1, 1), c.expected, 1e-6)
            << "curve " << c.curve << " type " << c.type << " at " << c.t;
}

// Every curve starts at b and ends at b + c; Expo exactly (its formula alone misses by 2^-10).
TEST(Easing, EveryCurveMeetsBothEnds)
{
    // Walks the integer range of each enum from its first to its last named value, so every value
    // in between must be a valid enumerator.
    for (int curve = vgInterpolationLinear; curve <= vgInterpolationBounce; ++curve)
        for (int type = vgAnimationIn; type <= vgAnimationInOut; ++type) {
            const auto k = static_cast<TvxInterpolationType>(curve);
            const auto a = static_cast<TvxAnimationType>(type);
            // With b = 10, c = 5 and d = 0.2, time 0 must give 10 and time 0.2 must give 15, each
            // within 1e-9.
            EXPECT_NEAR(Ease(k, a, 0, 10, 5, 0.2), 10, 1e-9) << curve << "/" << type;
            EXPECT_NEAR(Ease(k, a, 0.2, 10, 5, 0.2), 15, 1e-9) << curve << "/" << type;
        }
    // Uses EXPECT_EQ at b = 0, c = 1 and d = 1, so no tolerance can hide a small miss at either
    // end.
    EXPECT_EQ(Ease(vgInterpolationExponential, vgAnimationIn, 0, 0, 1, 1), 0.0);
    EXPECT_EQ(Ease(vgInterpolationExponential, vgAnimationOut, 1, 0, 1, 1), 1.0);
}

} // namespace hx::test

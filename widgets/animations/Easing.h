// The easing curves an animation runs along: Penner's equations in their In, Out and InOut
// forms, evaluated at time t of a run of length d that moves from b by c.
#pragma once

namespace hx {

enum TvxInterpolationType {
    vgInterpolationLinear,
    vgInterpolationQuadratic,
    vgInterpolationCubic,
    vgInterpolationQuartic,
    vgInterpolationQuintic,
    vgInterpolationSinusoidal,
    vgInterpolationExponential,
    vgInterpolationCircular,
    vgInterpolationElastic,
    vgInterpolationBack,
    vgInterpolationBounce,
};

enum TvxAnimationType { vgAnimationIn, vgAnimationOut, vgAnimationInOut };

// The value at time t (0..d) of the curve from b to b + c. Linear ignores the type.
double Ease(TvxInterpolationType curve, TvxAnimationType type, double t, double b, double c, double d);

} // namespace hx

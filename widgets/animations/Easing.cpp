/*
 * Evaluates the easing curve chosen by the interpolation type, dispatching to one helper per curve
 * family that handles the In, Out and InOut shapes. Each helper takes the elapsed time t, start
 * value b, change c and run length d, and returns b at t = 0 and about b + c at t = d. Ease alone
 * guards against a run of zero or negative length, so the helpers divide by d freely.
 */
#include "widgets/animations/Easing.h"

#include <cmath>
#include <numbers>

namespace hx {

namespace {

    constexpr double Pi = std::numbers::pi;
    constexpr double BackOvershoot = 1.70158;

    // One helper for quadratic to quintic, with the power n as a parameter.
    double Power(TvxAnimationType type, int n, double t, double b, double c, double d)
    {
        switch (type) {
        case vgAnimationIn:
            return c * std::pow(t / d, n) + b;
        case vgAnimationOut: {
            // Quad and quart/quint flip around 1 with the sign of their power.
            const double u = t / d - 1;
            // Example at t/d = 0.5, so u = -0.5: n = 2 gives -c(0.25 - 1) = 0.75c, and n = 3 gives
            // c(-0.125 + 1) = 0.875c.
            return n % 2 ? c * (std::pow(u, n) + 1) + b : -c * (std::pow(u, n) - 1) + b;
        }
        case vgAnimationInOut: {
            // u counts in half-runs: t/d = 0.25 gives u = 0.5, the first half rising as c/2 *
            // 0.5^n.
            double u = t / (d / 2);
            if (u < 1)
                return c / 2 * std::pow(u, n) + b;
            u -= 2;
            return n % 2 ? c / 2 * (std::pow(u, n) + 2) + b : -c / 2 * (std::pow(u, n) - 2) + b;
        }
        }
        // Reached only for a type value outside the enumeration; the run then stays at its start.
        return b;
    }

    double Sine(TvxAnimationType type, double t, double b, double c, double d)
    {
        switch (type) {
        case vgAnimationIn:
            // At t = 0 the cosine is 1 and the result is b; at t = d it is 0 and the result is b +
            // c.
            return -c * std::cos(t / d * (Pi / 2)) + c + b;
        case vgAnimationOut:
            return c * std::sin(t / d * (Pi / 2)) + b;
        case vgAnimationInOut:
            return -c / 2 * (std::cos(Pi * t / d) - 1) + b;
        }
        return b;
    }

    double Expo(TvxAnimationType type, double t, double b, double c, double d)
    {
        // Exactly the ends at the ends: the formula alone misses them by 2^-10.
        if (t <= 0)
            return b;
        if (t >= d)
            return b + c;
        switch (type) {
        case vgAnimationIn:
            // Example at t = d/2: c * 2^-5, so only c/32 of the change is done halfway through.
            return c * std::pow(2, 10 * (t / d - 1)) + b;
        case vgAnimationOut:
            return c * (-std::pow(2, -10 * t / d) + 1) + b;
        case vgAnimationInOut: {
            double u = t / (d / 2);
            if (u < 1)
                return c / 2 * std::pow(2, 10 * (u - 1)) + b;
            return c / 2 * (-std::pow(2, -10 * (u - 1)) + 2) + b;
        }
        }
        return b;
    }

    double Circ(TvxAnimationType type, double t, double b, double c, double d)
    {
        switch (type) {
        case vgAnimationIn: {
            const double u = t / d;
            // The max keeps the square root defined when t lies outside 0..d and u * u exceeds 1.
            return -c * (std::sqrt(std::max(0.0, 1 - u * u)) - 1) + b;
        }
        case vgAnimationOut: {
            const double u = t / d - 1;
            return c * std::sqrt(std::max(0.0, 1 - u * u)) + b;
        }
        case vgAnimationInOut: {
            double u = t / (d / 2);
            if (u < 1)
                return -c / 2 * (std::sqrt(std::max(0.0, 1 - u * u)) - 1) + b;
            u -= 2;
            return c / 2 * (std::sqrt(std::max(0.0, 1 - u * u)) + 1) + b;
        }
        }
        return b;
    }

    // Amplitude equal to the change, so the phase shift is a quarter period.
    double Elastic(TvxAnimationType type, double t, double b, double c, double d)
    {
        // The start is returned exactly; each branch below does the same for the end.
        if (t <= 0)
            return b;
        switch (type) {
        case vgAnimationIn: {
            double u = t / d;
            if (u >= 1)
                return b + c;
            // The period is 0.3 of the run, and the phase s is a quarter of it.
            const double p = d * 0.3, s = p / 4;
            u -= 1;
            return -(c * std::pow(2, 10 * u) * std::sin((u * d - s) * (2 * Pi) / p)) + b;
        }
        case vgAnimationOut: {
            const double u = t / d;
            if (u >= 1)
                return b + c;
            const double p = d * 0.3, s = p / 4;
            return c * std::pow(2, -10 * u) * std::sin((u * d - s) * (2 * Pi) / p) + c + b;
        }
        case vgAnimationInOut: {
            double u = t / (d / 2);
            // u >= 2 means t >= d, the end of the run.
            if (u >= 2)
                return b + c;
            const double p = d * 0.45, s = p / 4;
            u -= 1;
            if (u < 0)
                return -0.5 * (c * std::pow(2, 10 * u) * std::sin((u * d - s) * (2 * Pi) / p)) + b;
            return c * std::pow(2, -10 * u) * std::sin((u * d - s) * (2 * Pi) / p) * 0.5 + c + b;
        }
        }
        return b;
    }

    double Back(TvxAnimationType type, double t, double b, double c, double d)
    {
        switch (type) {
        case vgAnimationIn: {
            const double s = BackOvershoot, u = t / d;
            // At u = 1 this gives c((s + 1) - s) = c, so b + c; at u = 0.5 it gives 0.25c(1.35079
            // - 1.70158), about -0.088c, dipping below b before rising.
            return c * u * u * ((s + 1) * u - s) + b;
        }
        case vgAnimationOut: {
            const double s = BackOvershoot, u = t / d - 1;
            return c * (u * u * ((s + 1) * u + s) + 1) + b;
        }
        case vgAnimationInOut: {
            // The In and Out halves each use this larger overshoot.
            const double s = BackOvershoot * 1.525;
            double u = t / (d / 2);
            if (u < 1)
                return c / 2 * (u * u * ((s + 1) * u - s)) + b;
            u -= 2;
            return c / 2 * (u * u * ((s + 1) * u + s) + 2) + b;
        }
        }
        return b;
    }

    // Four parabolic arcs split at the u thresholds below; at u = 1 the last arc gives u =
    // 0.125/2.75, 7.5625u^2 = 0.015625, plus 0.984375 = 1, so it ends exactly at b + c.
    double BounceOut(double t, double b, double c, double d)
    {
        double u = t / d;
        if (u < 1 / 2.75)
            return c * (7.5625 * u * u) + b;
        if (u < 2 / 2.75) {
            u -= 1.5 / 2.75;
            return c * (7.5625 * u * u + 0.75) + b;
        }
        if (u < 2.5 / 2.75) {
            u -= 2.25 / 2.75;
            return c * (7.5625 * u * u + 0.9375) + b;
        }
        u -= 2.625 / 2.75;
        return c * (7.5625 * u * u + 0.984375) + b;
    }

    double Bounce(TvxAnimationType type, double t, double b, double c, double d)
    {
        switch (type) {
        case vgAnimationIn:
            // The In form is the Out curve run backwards and mirrored: at t = 0, BounceOut(d) is
            // c, so the result is b.
            return c - BounceOut(d - t, 0, c, d) + b;
        case vgAnimationOut:
            return BounceOut(t, b, c, d);
        case vgAnimationInOut:
            // Each half runs a full bounce over double speed, scaled to half the change; the
            // second half starts from b + c/2.
            if (t < d / 2)
                return (c - BounceOut(d - t * 2, 0, c, d)) * 0.5 + b;
            return BounceOut(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
        }
        return b;
    }

} // namespace

double Ease(TvxInterpolationType curve, TvxAnimationType type, double t, double b, double c, double d)
{
    // A zero or negative length skips to the end value and keeps every helper from dividing by
    // zero.
    if (d <= 0)
        return b + c;
    switch (curve) {
    case vgInterpolationLinear:
        // Example: t = 0.1 of d = 0.2 from b = 0 by c = 1 gives 0.5.
        return c * t / d + b;
    case vgInterpolationQuadratic:
        return Power(type, 2, t, b, c, d);
    case vgInterpolationCubic:
        return Power(type, 3, t, b, c, d);
    case vgInterpolationQuartic:
        return Power(type, 4, t, b, c, d);
    case vgInterpolationQuintic:
        return Power(type, 5, t, b, c, d);
    case vgInterpolationSinusoidal:
        return Sine(type, t, b, c, d);
    case vgInterpolationExponential:
        return Expo(type, t, b, c, d);
    case vgInterpolationCircular:
        return Circ(type, t, b, c, d);
    case vgInterpolationElastic:
        return Elastic(type, t, b, c, d);
    case vgInterpolationBack:
        return Back(type, t, b, c, d);
    case vgInterpolationBounce:
        return Bounce(type, t, b, c, d);
    }
    // A curve value outside the enumeration leaves the value at its start.
    return b;
}

} // namespace hx

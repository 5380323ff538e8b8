#pragma once

#include <cmath>

// Building blocks shared by the circuit models and the effect modules.
namespace Vantrel::dsp
{

// Logarithmic ("audio") potentiometer taper; 0 at 0, 1 at 1.
inline float LogTaper(float x)
{
    return ((((1.92725f * x - 2.4292266f) * x + 1.5810138f) * x - 0.1339677f) * x + 0.054930616f) * x;
}

// Reverse logarithmic taper; 0 at 0, 1 at 1.
inline float ReverseTaper(float x)
{
    return ((((1.92725f * x - 7.207023f) * x + 11.136607f) * x - 9.306213f) * x + 4.44938f) * x;
}

// Slew-limited glide of a control toward its target by at most one step.
template <class T> inline void Glide(T& current, T target, T step)
{
    const T d = target - current;
    if (d > step)
        current = current + step;
    else if (d < -step)
        current = current - step;
    else
        current = target;
}

// Odd piecewise approximation of tanh, continuous at |v| = 1 and 2.
inline float SoftClip(float v)
{
    if (v >= 0.0f)
    {
        if (v <= 1.0f)
            return v + v * v * (-0.10321397f * v - 0.13519187f);
        if (v <= 2.0f)
            return ((0.085758321f * v - 0.560574174f) * v + 1.28384781f) * v - 0.0474377386f;
        return (v - 1.50915778f) / (v - 1.49084222f);
    }
    if (v >= -1.0f)
        return v - v * v * (0.10321397f * v - 0.13519187f);
    if (v >= -2.0f)
        return (1.28384781f - (-0.085758321f * v - 0.560574174f) * v) * v + 0.0474377386f;
    if (v < -2.0f)
        return (v + 1.50915778f) / (-1.49084222f - v);
    return v; // NaN passes through
}

// Clears a recursive state once it has decayed below 1e-25, before it can
// become subnormal; values above that threshold are left untouched.
inline float FlushTiny(float v)
{
    return std::fabs(v) < 1e-25f ? 0.0f : v;
}
inline double FlushTiny(double v)
{
    return std::fabs(v) < 1e-25 ? 0.0 : v;
}

// Polynomial approximation of the Wright omega function, the closed-form
// solution of the diode equations in the circuit models.
inline float WrightOmega(float x)
{
    if (x > 20.0f)
        return x - std::log(x);
    if (x > 0.0f)
        return ((((-1.6799623e-6f * x + 1.4539552e-4f) * x - 0.004629406f) * x + 0.07086761f) * x +
                0.36189625f) *
                   x +
               0.56714326f;
    if (x >= -7.0f)
        return ((((-1.7108663e-5f * x + 1.16507035e-4f) * x + 0.008224752f) * x + 0.08612126f) * x +
                0.36189625f) *
                   x +
               0.56714326f;
    if (x < -7.0f)
        return 0.0f;
    return x; // NaN passes through
}

// WrightOmega's two polynomials by Estrin's scheme instead of Horner's, for
// loops that are one serial chain through the omega function: with x^2 and
// x^4 the three pairs of terms run side by side, at about half of Horner's
// latency. The same polynomials, rounded in another order. Written for a
// float or a vector of floats.
template <class T> inline T OmegaEstrin(T x, float c0, float c1, float c2, float c3, float c4, float c5)
{
    const T x2 = x * x;
    const T x4 = x2 * x2;
    return ((c0 + c1 * x) + x2 * (c2 + c3 * x)) + x4 * (c4 + c5 * x);
}
template <class T> inline T OmegaEstrinAbove(T x)
{
    return OmegaEstrin(x, 0.56714326f, 0.36189625f, 0.07086761f, -0.004629406f, 1.4539552e-4f,
                       -1.6799623e-6f);
}
template <class T> inline T OmegaEstrinBelow(T x)
{
    return OmegaEstrin(x, 0.56714326f, 0.36189625f, 0.08612126f, 0.008224752f, 1.16507035e-4f,
                       -1.7108663e-5f);
}

inline float WrightOmegaEstrin(float x)
{
    if (x > 20.0f)
        return x - std::log(x);
    if (x > 0.0f)
        return OmegaEstrinAbove(x);
    if (x >= -7.0f)
        return OmegaEstrinBelow(x);
    if (x < -7.0f)
        return 0.0f;
    return x; // NaN passes through
}

} // namespace Vantrel::dsp

#pragma once

#include "dsp/CircuitMath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// A stereo pair of identical one-channel sections (two delays, two
// overdrives) bound to the same controls can run both channels in the lanes
// of one vector. Their signal path is written once for a lane type: Scalar
// for one section, Pair with one lane per channel. The vector operations are
// the same IEEE operations as the scalar ones, lane by lane, and every
// branch of the scalar code becomes a selection among all its cases, so both
// give the same bits.
namespace Vantrel::dsp::lanes
{

struct Scalar
{
    using T = float;
    using M = bool;
    static constexpr int kLanes = 1;
    static T Splat(float v) { return v; }
    static T Load(const float* const* p, std::ptrdiff_t i) { return p[0][i]; }
    static void Store(float* const* p, std::ptrdiff_t i, T v) { p[0][i] = v; }
    static T Flush(T v) { return FlushTiny(v); }
    static T Abs(T v) { return std::fabs(v); }
    static T Clip(T v) { return SoftClip(v); }
    // 0 below 1e-6, k / sqrt(e) above.
    static T ScaleBySqrt(T e, float k) { return e < 1e-6f ? 0.0f : k / std::sqrt(e); }
};

#if defined(__SSE2__)
struct Pair
{
    typedef float T __attribute__((vector_size(16)));
    typedef int32_t M __attribute__((vector_size(16)));
    static constexpr int kLanes = 2;
    // A constant in every lane, so that a loop short of registers keeps it
    // as one vector in memory rather than broadcasting it again each time.
    static T Splat(float v) { return T{v, v, v, v}; }
    static T Load(const float* const* p, std::ptrdiff_t i) { return T{p[0][i], p[1][i], 0.0f, 0.0f}; }
    static void Store(float* const* p, std::ptrdiff_t i, T v)
    {
        p[0][i] = v[0];
        p[1][i] = v[1];
    }
    static T Select(M m, T a, T b)
    {
        return reinterpret_cast<T>((reinterpret_cast<M>(a) & m) | (reinterpret_cast<M>(b) & ~m));
    }
    static T Abs(T v) { return reinterpret_cast<T>(reinterpret_cast<M>(v) & 0x7fffffff); }
    static T Flush(T v) { return Select(Abs(v) < 1e-25f, T{}, v); }
    // Flush with the magnitude compared as an integer, to the same bits: the
    // bits of non-negative floats order as the floats do, and NaNs lie above
    // every number. On some recursions it is the shorter path, on others the
    // move to the integer unit and back costs more.
    static T FlushByBits(T v)
    {
        constexpr int32_t kTinyBits = 0x15f79688; // 1e-25f
        const M magnitude = reinterpret_cast<M>(v) & 0x7fffffff;
        return reinterpret_cast<T>(reinterpret_cast<M>(v) & ~(magnitude < kTinyBits));
    }
    static T ScaleBySqrt(T e, float k)
    {
        return Select(e < 1e-6f, T{}, k / reinterpret_cast<T>(_mm_sqrt_ps(reinterpret_cast<__m128>(e))));
    }
    // SoftClip lane by lane. The curve is odd in IEEE arithmetic (each piece
    // on -v is exactly the negated piece on v), so it is evaluated on |v| and
    // given v's sign.
    static T Clip(T v)
    {
        const T a = Abs(v);
        const T p1 = a + a * a * (-0.10321397f * a - 0.13519187f);
        const T p2 = ((0.085758321f * a - 0.560574174f) * a + 1.28384781f) * a - 0.0474377386f;
        const T p3 = (a - 1.50915778f) / (a - 1.49084222f);
        const T r = Select(a <= 1.0f, p1, Select(a <= 2.0f, p2, p3));
        const T y =
            reinterpret_cast<T>(reinterpret_cast<M>(r) | (reinterpret_cast<M>(v) & int32_t(0x80000000u)));
        return Select(v == v, y, v); // NaN passes through
    }
    // WrightOmega lane by lane; the logarithm of its top range is rare and
    // taken lane by lane only when a lane needs it.
    static T Omega(T x)
    {
        const T above = ((((-1.6799623e-6f * x + 1.4539552e-4f) * x - 0.004629406f) * x + 0.07086761f) * x +
                         0.36189625f) *
                            x +
                        0.56714326f;
        const T below = ((((-1.7108663e-5f * x + 1.16507035e-4f) * x + 0.008224752f) * x + 0.08612126f) * x +
                         0.36189625f) *
                            x +
                        0.56714326f;
        T r = Select(x > 0.0f, above, Select(x >= -7.0f, below, T{}));
        const M top = x > 20.0f;
        if (top[0] | top[1])
            for (int l = 0; l < kLanes; ++l)
                if (top[l])
                    r[l] = x[l] - std::log(x[l]);
        return Select(x == x, r, x); // NaN passes through
    }
    // WrightOmegaEstrin lane by lane. Its cases (above 0, -7..0, below -7,
    // NaN) exclude one another, so their masks are formed beside the
    // polynomials and the result is one level of and/or after them.
    static T OmegaEstrin(T x)
    {
        const M above = x > 0.0f;
        const M below = (x >= -7.0f) & ~above;
        const M nan = ~(x == x);
        T r = reinterpret_cast<T>((reinterpret_cast<M>(OmegaEstrinAbove(x)) & above) |
                                  (reinterpret_cast<M>(OmegaEstrinBelow(x)) & below) |
                                  (reinterpret_cast<M>(x) & nan));
        const M top = x > 20.0f;
        if (top[0] | top[1])
            for (int l = 0; l < kLanes; ++l)
                if (top[l])
                    r[l] = x[l] - std::log(x[l]);
        return r; // NaN passes through
    }
};
#endif

} // namespace Vantrel::dsp::lanes

#pragma once

#include "dsp/CircuitMath.h"

#include <cmath>
#include <cstdint>

// Block forms of the per-sample curves and library functions of the circuit
// models, for values that do not feed back into a recursion and so can be
// computed for a whole block at once, several samples per vector.
//
// The soft clip is the same IEEE operations as SoftClip, lane by lane, and
// gives the same bits. The logarithm and the powers are computed in double
// precision (relative error near 1e-15) and rounded once to float, so each
// result is the correctly rounded value but in the rarest cases; the float
// library functions are within one unit in the last place of that, and the
// two agree on almost every input. Arguments outside the ranges handled here
// (zero, negative, subnormal, infinite or NaN inputs, results near the ends
// of the float range) are passed to the library function, lane by lane.
//
// Everything is inline so that the AVX2 clones of the callers
// (dsp/CpuClones.h) compile their own, wider copy.
namespace Vantrel::dsp::vmath
{

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef double D4 __attribute__((vector_size(32)));
typedef int64_t L4 __attribute__((vector_size(32)));
typedef uint32_t U4 __attribute__((vector_size(16)));
typedef uint64_t Q4 __attribute__((vector_size(32)));

#define CORVANA_VMATH_INLINE inline __attribute__((always_inline))

CORVANA_VMATH_INLINE F8 Select(I8 m, F8 a, F8 b)
{
    return reinterpret_cast<F8>((reinterpret_cast<I8>(a) & m) | (reinterpret_cast<I8>(b) & ~m));
}

// SoftClip lane by lane. Each piece on -v is exactly the negated piece on v,
// so the curve is evaluated on |v| and given v's sign; NaN passes through.
CORVANA_VMATH_INLINE F8 SoftClip(F8 v)
{
    const F8 a = reinterpret_cast<F8>(reinterpret_cast<I8>(v) & 0x7fffffff);
    const F8 p1 = a + a * a * (-0.10321397f * a - 0.13519187f);
    const F8 p2 = ((0.085758321f * a - 0.560574174f) * a + 1.28384781f) * a - 0.0474377386f;
    const F8 p3 = (a - 1.50915778f) / (a - 1.49084222f);
    const F8 r = Select(a <= 1.0f, p1, Select(a <= 2.0f, p2, p3));
    const F8 y =
        reinterpret_cast<F8>(reinterpret_cast<I8>(r) | (reinterpret_cast<I8>(v) & int32_t(0x80000000u)));
    return Select(v == v, y, v);
}

constexpr double kLn2 = 0.6931471805599453094;
constexpr double kInvLn2 = 1.4426950408889634074;
constexpr double kLog2Of10 = 3.3219280948873623479;

// True in the lanes that hold a positive, normal, finite float.
CORVANA_VMATH_INLINE I4 PositiveNormal(F4 x)
{
    const I4 u = reinterpret_cast<I4>(x);
    return (u >= 0x00800000) & (u < 0x7f800000);
}

// Natural logarithm of positive normal floats, in double: x = 2^e m with m
// in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) with s = (m - 1) / (m + 1),
// |s| < 0.1716, by its series up to s^17 (truncation below 1e-15). The
// polynomials are evaluated in Estrin's scheme: the block loops are bound by
// the latency of these chains, not by their operation count.
CORVANA_VMATH_INLINE D4 LogCore(F4 x)
{
    // Bit arithmetic in unsigned lanes, where it wraps (the lanes of invalid
    // arguments are replaced afterwards).
    const U4 u = reinterpret_cast<U4>(x);
    const I4 e = reinterpret_cast<I4>(u - 0x3f3504f3u) >> 23;
    const F4 m = reinterpret_cast<F4>(u - (reinterpret_cast<U4>(e) << 23));
    const D4 md = __builtin_convertvector(m, D4);
    const D4 ed = __builtin_convertvector(e, D4);
    const D4 s = (md - 1.0) / (md + 1.0);
    const D4 z = s * s;
    const D4 z2 = z * z;
    const D4 z4 = z2 * z2;
    const D4 a0 = 1.0 / 3.0 + z * (1.0 / 5.0);
    const D4 a1 = 1.0 / 7.0 + z * (1.0 / 9.0);
    const D4 a2 = 1.0 / 11.0 + z * (1.0 / 13.0);
    const D4 a3 = 1.0 / 15.0 + z * (1.0 / 17.0);
    const D4 p = (a0 + z2 * a1) + z4 * (a2 + z2 * a3);
    const D4 s2 = s + s;
    return ed * kLn2 + (s2 + s2 * z * p);
}

// 2^t for |t| < 1000: t = k + f with k the nearest integer, 2^f = e^(f ln 2)
// by its Taylor series to the 13th term (|f ln 2| <= 0.347, truncation below
// 2e-16), and k added to the exponent.
CORVANA_VMATH_INLINE D4 Exp2Core(D4 t)
{
    const double shift = 0x1.8p52;
    const D4 kd = t + shift;
    const Q4 ki = reinterpret_cast<Q4>(kd);
    const D4 f = t - (kd - shift);
    const D4 w = f * kLn2;
    const D4 w2 = w * w;
    const D4 w4 = w2 * w2;
    const D4 w8 = w4 * w4;
    const D4 a0 = 1.0 + w;
    const D4 a1 = 0.5 + w * (1.0 / 6.0);
    const D4 a2 = 1.0 / 24.0 + w * (1.0 / 120.0);
    const D4 a3 = 1.0 / 720.0 + w * (1.0 / 5040.0);
    const D4 a4 = 1.0 / 40320.0 + w * (1.0 / 362880.0);
    const D4 a5 = 1.0 / 3628800.0 + w * (1.0 / 39916800.0);
    const D4 b0 = a0 + w2 * a1;
    const D4 b1 = a2 + w2 * a3;
    const D4 b2 = a4 + w2 * a5;
    const D4 p = (b0 + w4 * b1) + w8 * (b2 + w4 * (1.0 / 479001600.0));
    return reinterpret_cast<D4>(reinterpret_cast<Q4>(p) + (ki << 52));
}

// Lanes whose power would come near the ends of the float range.
CORVANA_VMATH_INLINE L4 OutOfRange(D4 t)
{
    return (t > 120.0) | (t < -120.0) | (t != t);
}

CORVANA_VMATH_INLINE F4 ToFloat(D4 v)
{
    return __builtin_convertvector(v, F4);
}

CORVANA_VMATH_INLINE F4 Load4(const float* p)
{
    F4 v;
    __builtin_memcpy(&v, p, sizeof(v));
    return v;
}
CORVANA_VMATH_INLINE void Store4(float* p, F4 v)
{
    __builtin_memcpy(p, &v, sizeof(v));
}
CORVANA_VMATH_INLINE F8 Load8(const float* p)
{
    F8 v;
    __builtin_memcpy(&v, p, sizeof(v));
    return v;
}
CORVANA_VMATH_INLINE void Store8(float* p, F8 v)
{
    __builtin_memcpy(p, &v, sizeof(v));
}

// The lanes that need the library function are collected over the whole
// block and looked up once at its end: a test inside the loop would cost
// more than the arithmetic.
CORVANA_VMATH_INLINE bool PositiveNormal(float x)
{
    return x >= 1.17549435e-38f && x <= 3.40282347e38f;
}

// y[i] = std::log(x[i]) for a block, four at a time; n a multiple of 4.
CORVANA_VMATH_INLINE void LogBlock(const float* x, float* y, int n)
{
    I4 bad = {};
    for (int i = 0; i < n; i += 4)
    {
        const F4 v = Load4(x + i);
        bad |= ~PositiveNormal(v);
        Store4(y + i, ToFloat(LogCore(v)));
    }
    if (__builtin_expect((bad[0] | bad[1] | bad[2] | bad[3]) != 0, 0))
        for (int i = 0; i < n; ++i)
            if (!PositiveNormal(x[i]))
                y[i] = std::log(x[i]);
}

// y[i] = std::pow(x[i], p) for a block, four at a time; n a multiple of 4.
CORVANA_VMATH_INLINE void PowBlock(const float* x, float p, float* y, int n)
{
    const double scale = static_cast<double>(p) * kInvLn2;
    I4 bad = {};
    L4 far = {};
    for (int i = 0; i < n; i += 4)
    {
        const F4 v = Load4(x + i);
        bad |= ~PositiveNormal(v);
        const D4 t = scale * LogCore(v);
        far |= OutOfRange(t);
        Store4(y + i, ToFloat(Exp2Core(t)));
    }
    if (__builtin_expect((bad[0] | bad[1] | bad[2] | bad[3] | far[0] | far[1] | far[2] | far[3]) != 0, 0))
        for (int i = 0; i < n; ++i)
            if (!PositiveNormal(x[i]) || !(std::fabs(scale * std::log(static_cast<double>(x[i]))) <= 120.0))
                y[i] = std::pow(x[i], p);
}

// y[i] = std::pow(10.0f, x[i]) for a block, four at a time; n a multiple of 4.
CORVANA_VMATH_INLINE void Pow10Block(const float* x, float* y, int n)
{
    L4 far = {};
    for (int i = 0; i < n; i += 4)
    {
        const D4 t = __builtin_convertvector(Load4(x + i), D4) * kLog2Of10;
        far |= OutOfRange(t);
        Store4(y + i, ToFloat(Exp2Core(t)));
    }
    if (__builtin_expect((far[0] | far[1] | far[2] | far[3]) != 0, 0))
        for (int i = 0; i < n; ++i)
            if (!(std::fabs(static_cast<double>(x[i]) * kLog2Of10) <= 120.0))
                y[i] = std::pow(10.0f, x[i]);
}

// Scalar natural logarithm and exponential for a serial loop, inline: a
// library call there spills and reloads every live register around it.
// Both work in double and round once, like the block forms; the arguments
// outside their ranges go to the library.
namespace detail
{
struct LogInterval
{
    double inverse; // 1 / c
    double log;     // ln c
};

// ln c for c in [0.69, 1.41] by 2 atanh((c - 1) / (c + 1)) to s^41, and
// e^w for |w| <= 0.7 by its Taylor series to w^30: for the tables, computed
// by the compiler.
constexpr double ConstLog(double c)
{
    const double s = (c - 1.0) / (c + 1.0);
    const double z = s * s;
    double sum = 0.0;
    for (int k = 41; k >= 1; k -= 2)
        sum = sum * z + 1.0 / k;
    return 2.0 * s * sum;
}
constexpr double ConstExp(double w)
{
    double sum = 1.0;
    for (int k = 30; k >= 1; --k)
        sum = 1.0 + sum * w / k;
    return sum;
}

constexpr uint32_t kLogOffset = 0x3f330000u;

struct ScalarTables
{
    LogInterval log[128];
    double exp2[32]; // 2^(j / 32)
    constexpr ScalarTables() : log(), exp2()
    {
        for (int i = 0; i < 128; ++i)
        {
            // ln x = k ln 2 + ln z, z in [0.699, 1.398) cut into 128 intervals
            // of equal bit range; c is the float in the middle of interval i.
            const uint32_t bits = kLogOffset + (static_cast<uint32_t>(i) << 16) + (1u << 15);
            const int exponent = static_cast<int>(bits >> 23) - 127;
            double c = (1.0 + static_cast<double>(bits & 0x7fffffu) / 8388608.0) * (exponent < 0 ? 0.5 : 1.0);
            if (bits >> 16 == 0x3f80u)
                c = 1.0; // the interval that begins at 1 is taken from 1, so that ln 1 is exactly 0
            log[i].inverse = 1.0 / c;
            log[i].log = ConstLog(c);
        }
        for (int j = 0; j < 32; ++j)
            exp2[j] = ConstExp(kLn2 * j / 32.0);
    }
};
inline constexpr ScalarTables kScalarTables{};
} // namespace detail

// ln x: x = 2^k z, z = c (1 + r) with |r| < 0.008, ln(1 + r) to r^5.
CORVANA_VMATH_INLINE float Log(float x)
{
    uint32_t u;
    __builtin_memcpy(&u, &x, sizeof(u));
    if (__builtin_expect(u - 0x00800000u >= 0x7f000000u, 0))
        return std::log(x);
    const uint32_t t = u - detail::kLogOffset;
    const detail::LogInterval& e = detail::kScalarTables.log[(t >> 16) & 127];
    const int32_t k = static_cast<int32_t>(t) >> 23;
    const uint32_t zb = u - (t & 0xff800000u);
    float z;
    __builtin_memcpy(&z, &zb, sizeof(z));
    const double r = static_cast<double>(z) * e.inverse - 1.0;
    const double r2 = r * r;
    const double p = (r + r2 * (-0.5 + r * (1.0 / 3.0))) + (r2 * r2) * (-0.25 + r * 0.2);
    return static_cast<float>((static_cast<double>(k) * kLn2 + e.log) + p);
}

// e^x: x 32 / ln 2 = 32 k + j + f with |f| <= 1/2, e^x = 2^k 2^(j/32) e^w,
// w = f ln 2 / 32 (|w| < 0.011), e^w to w^5.
CORVANA_VMATH_INLINE float Exp(float x)
{
    if (__builtin_expect(!(x > -87.0f && x < 88.0f), 0))
        return std::exp(x);
    const double shift = 0x1.8p52;
    const double z = static_cast<double>(x) * (32.0 * kInvLn2);
    const double kd = z + shift;
    uint64_t ki;
    __builtin_memcpy(&ki, &kd, sizeof(ki));
    const double w = (z - (kd - shift)) * (kLn2 / 32.0);
    const double w2 = w * w;
    const double p = (1.0 + w) + w2 * ((0.5 + w * (1.0 / 6.0)) + w2 * (1.0 / 24.0 + w * (1.0 / 120.0)));
    uint64_t sb;
    const double s = detail::kScalarTables.exp2[ki & 31];
    __builtin_memcpy(&sb, &s, sizeof(sb));
    sb += (ki >> 5) << 52;
    double scale;
    __builtin_memcpy(&scale, &sb, sizeof(scale));
    return static_cast<float>(scale * p);
}

#undef CORVANA_VMATH_INLINE

} // namespace Vantrel::dsp::vmath

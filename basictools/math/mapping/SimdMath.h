#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

// Four-lane single-precision exp and ln after the Cephes polynomials, for the
// bulk conversions of the knob curves. Internal to the mapping code.
namespace Vantrel::MappingTools::Simd
{

inline __m128 Exp(__m128 x)
{
    const __m128 one = _mm_set1_ps(1.0f);
    x = _mm_min_ps(x, _mm_set1_ps(88.3762626647949f));
    x = _mm_max_ps(x, _mm_set1_ps(-88.3762626647949f));

    // x = n ln2 + r, with ln2 split in two parts for accuracy.
    __m128 fx = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(1.44269504088896341f)), _mm_set1_ps(0.5f));
    __m128i n = _mm_cvttps_epi32(fx);
    __m128 truncated = _mm_cvtepi32_ps(n);
    const __m128 correction = _mm_and_ps(_mm_cmpgt_ps(truncated, fx), one);
    fx = _mm_sub_ps(truncated, correction);
    n = _mm_cvttps_epi32(fx);
    x = _mm_sub_ps(x, _mm_mul_ps(fx, _mm_set1_ps(0.693359375f)));
    x = _mm_sub_ps(x, _mm_mul_ps(fx, _mm_set1_ps(-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = _mm_set1_ps(1.9875691500e-4f);
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.3981999507e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(8.3334519073e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(4.1665795894e-2f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.6666665459e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(5.0000001201e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, z), x);
    y = _mm_add_ps(y, one);

    // 2^n in two factors, so n = 128 and n = -127 at the clamp ends stay exact.
    const __m128i half = _mm_srai_epi32(n, 1);
    const __m128i rest = _mm_sub_epi32(n, half);
    const __m128i bias = _mm_set1_epi32(127);
    const __m128 pow1 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(half, bias), 23));
    const __m128 pow2 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(rest, bias), 23));
    return _mm_mul_ps(_mm_mul_ps(y, pow1), pow2);
}

// Natural logarithm for positive lanes; NaN for negative lanes.
inline __m128 Log(__m128 x)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 invalid = _mm_cmplt_ps(x, _mm_setzero_ps());
    x = _mm_max_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x00800000))); // smallest normal

    // Split into mantissa in [0.5, 1) and exponent.
    __m128i bits = _mm_srli_epi32(_mm_castps_si128(x), 23);
    bits = _mm_sub_epi32(bits, _mm_set1_epi32(126));
    __m128 e = _mm_cvtepi32_ps(bits);
    x = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(~0x7f800000)));
    x = _mm_or_ps(x, _mm_set1_ps(0.5f));

    // Mantissas below sqrt(1/2) are doubled so the polynomial sees [-0.29, 0.41].
    const __m128 small = _mm_cmplt_ps(x, _mm_set1_ps(0.707106781186547524f));
    const __m128 doubled = _mm_and_ps(x, small);
    x = _mm_sub_ps(x, one);
    e = _mm_sub_ps(e, _mm_and_ps(one, small));
    x = _mm_add_ps(x, doubled);

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = _mm_set1_ps(7.0376836292e-2f);
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-1.1514610310e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.1676998740e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-1.2420140846e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.4249322787e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-1.6668057665e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(2.0000714765e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-2.4999993993e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(3.3333331174e-1f));
    y = _mm_mul_ps(_mm_mul_ps(y, x), z);
    y = _mm_add_ps(y, _mm_mul_ps(e, _mm_set1_ps(-2.12194440e-4f)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
    x = _mm_add_ps(x, y);
    x = _mm_add_ps(x, _mm_mul_ps(e, _mm_set1_ps(0.693359375f)));
    return _mm_or_ps(x, invalid);
}

// w^p as exp(p ln w); lanes where w is exactly 0 give exactly 0.
inline __m128 Pow(__m128 w, __m128 p)
{
    const __m128 zero = _mm_cmpeq_ps(w, _mm_setzero_ps());
    const __m128 result = Exp(_mm_mul_ps(p, Log(w)));
    return _mm_andnot_ps(zero, result);
}

// Lanes of a where mask is set, else of b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

} // namespace Vantrel::MappingTools::Simd

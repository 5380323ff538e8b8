/*
 * Computes the inner loops of a convolution engine on float arrays: sliding dot products, products
 * of complex numbers held as split real and imaginary arrays, and conversion between split and
 * interleaved complex layouts. Each vector loop is written once as a forced-inline body and built
 * twice on x86-64, for the baseline and for AVX2. A table of function pointers, filled on first
 * use from what the processor supports, decides which build the public functions call. The two
 * Plain functions bypass that table and work one element at a time. No state is kept between calls
 * apart from the table, and callers own every buffer.
 */
#include "convolution/EngineKernels.h"

#include <cstring>

namespace Vantrel::Platform::EngineKernels
{

namespace
{

// Eight floats; the baseline build runs each as two SSE halves.
typedef float Vec __attribute__((vector_size(32)));

// Unaligned moves; references keep vectors out of the baseline calling
// convention.
#define CORVANA_LOAD(v, p) std::memcpy(&(v), (p), sizeof(Vec))
#define CORVANA_STORE(p, v) std::memcpy((p), &(v), sizeof(Vec))

// Runs of 32 outputs stay in four vector registers across the taps; each
// lane adds its products in tap order.
__attribute__((always_inline)) inline void DirectFormLoop(const float* __restrict h, int taps,
                                                          const float* __restrict x, float* __restrict direct,
                                                          int count)
{
    // Output k is the sum of h[j] * x[k + j], so x must hold count + taps - 1 readable floats.
    // With h = {2, 3} and x = {1, 4, 5}, the two outputs are 2*1 + 3*4 = 14 and 2*4 + 3*5 = 23.
    // The taps are not reversed here. The index k carries on through the three loops: a count of
    // 45 takes one run of 32, one of 8 and five single outputs.
    int k = 0;
    for (; k + 32 <= count; k += 32)
    {
        Vec a0 = {}, a1 = {}, a2 = {}, a3 = {};
        const float* xk = x + k;
        for (int j = 0; j < taps; ++j)
        {
            const float tap = h[j];
            Vec x0, x1, x2, x3;
            // Lane i of a0 belongs to output k + i, and its input moves on by one float per tap.
            // These addresses therefore can't all be aligned, whatever the alignment of x.
            CORVANA_LOAD(x0, xk + j);
            CORVANA_LOAD(x1, xk + j + 8);
            CORVANA_LOAD(x2, xk + j + 16);
            CORVANA_LOAD(x3, xk + j + 24);
            a0 = a0 + tap * x0;
            a1 = a1 + tap * x1;
            a2 = a2 + tap * x2;
            a3 = a3 + tap * x3;
        }
        CORVANA_STORE(direct + k, a0);
        CORVANA_STORE(direct + k + 8, a1);
        CORVANA_STORE(direct + k + 16, a2);
        CORVANA_STORE(direct + k + 24, a3);
    }
    for (; k + 8 <= count; k += 8)
    {
        Vec a = {};
        for (int j = 0; j < taps; ++j)
        {
            Vec v;
            CORVANA_LOAD(v, x + k + j);
            a = a + h[j] * v;
        }
        CORVANA_STORE(direct + k, a);
    }
    // Adds in the same tap order as the vector lanes, so an output's rounding does not depend on
    // which loop reaches it. Zero taps give zero outputs.
    for (; k < count; ++k)
    {
        float acc = 0.0f;
        for (int j = 0; j < taps; ++j)
            acc = acc + h[j] * x[k + j];
        direct[k] = acc;
    }
}

__attribute__((always_inline)) inline void MultiplyAddLoop(float* __restrict accRe, float* __restrict accIm,
                                                           const float* __restrict xr,
                                                           const float* __restrict xi,
                                                           const float* __restrict hr,
                                                           const float* __restrict hi, int n, bool clear)
{
    // With clear set the old sums are never read, so the buffers may be uninitialised.
    if (clear)
    {
        for (int k = 0; k < n; ++k)
        {
            // Adding 0.0f turns a negative zero product into positive zero, as adding to a zeroed
            // buffer would. A plain assignment would keep the sign and differ from the
            // accumulating path.
            accRe[k] = 0.0f + (xr[k] * hr[k] - xi[k] * hi[k]);
            accIm[k] = 0.0f + (xr[k] * hi[k] + xi[k] * hr[k]);
        }
        return;
    }
    // Complex product per bin: (1 + 2i)(3 + 4i) adds 1*3 - 2*4 = -5 to the real sum and 1*4 + 2*3
    // = 10 to the imaginary one.
    for (int k = 0; k < n; ++k)
    {
        accRe[k] += xr[k] * hr[k] - xi[k] * hi[k];
        accIm[k] += xr[k] * hi[k] + xi[k] * hr[k];
    }
}

// The sums are loaded and stored once for two partitions: the loop is bound by
// memory operations, not arithmetic.
__attribute__((always_inline)) inline void MultiplyAdd2Loop(float* __restrict accRe, float* __restrict accIm,
                                                            const float* const xr[2],
                                                            const float* const xi[2],
                                                            const float* const hr[2],
                                                            const float* const hi[2], int n, bool clear)
{
    // The a and b pointers are the inputs of partitions 0 and 1, and c and d their matching
    // factors. Inputs are only read, but the sums must not overlap them, or the restrict promise
    // is broken.
    const float* __restrict ar = xr[0];
    const float* __restrict ai = xi[0];
    const float* __restrict cr = hr[0];
    const float* __restrict ci = hi[0];
    const float* __restrict br = xr[1];
    const float* __restrict bi = xi[1];
    const float* __restrict dr = hr[1];
    const float* __restrict di = hi[1];
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        Vec re = {}, im = {}, a, b, c, d;
        if (!clear)
        {
            CORVANA_LOAD(re, accRe + k);
            CORVANA_LOAD(im, accIm + k);
        }
        CORVANA_LOAD(a, ar + k);
        CORVANA_LOAD(b, ai + k);
        CORVANA_LOAD(c, cr + k);
        CORVANA_LOAD(d, ci + k);
        // Partition 0 is added before partition 1, each as its own sum. This keeps the rounding of
        // two successive single-partition passes; adding the two products together first could
        // change the last bits.
        re = re + (a * c - b * d);
        im = im + (a * d + b * c);
        CORVANA_LOAD(a, br + k);
        CORVANA_LOAD(b, bi + k);
        CORVANA_LOAD(c, dr + k);
        CORVANA_LOAD(d, di + k);
        re = re + (a * c - b * d);
        im = im + (a * d + b * c);
        CORVANA_STORE(accRe + k, re);
        CORVANA_STORE(accIm + k, im);
    }
    for (; k < n; ++k)
    {
        float re = clear ? 0.0f : accRe[k];
        float im = clear ? 0.0f : accIm[k];
        re = re + (ar[k] * cr[k] - ai[k] * ci[k]);
        im = im + (ar[k] * ci[k] + ai[k] * cr[k]);
        re = re + (br[k] * dr[k] - bi[k] * di[k]);
        im = im + (br[k] * di[k] + bi[k] * dr[k]);
        accRe[k] = re;
        accIm[k] = im;
    }
}

__attribute__((always_inline)) inline void DeinterleaveLoop(const float* __restrict pairs,
                                                            float* __restrict re, float* __restrict im, int n)
{
    // Here n counts complex values, so pairs holds 2 * n floats. The arrays may not overlap, which
    // rules out converting in place.
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        Vec a, b;
        CORVANA_LOAD(a, pairs + 2 * k);
        CORVANA_LOAD(b, pairs + 2 * k + 8);
        // Indices 0 to 7 select from a and 8 to 15 from b. Even positions hold real parts and odd
        // ones imaginary parts, so eight pairs split into one vector of each.
        const Vec r = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
        const Vec i = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
        CORVANA_STORE(re + k, r);
        CORVANA_STORE(im + k, i);
    }
    for (; k < n; ++k)
    {
        re[k] = pairs[2 * k];
        im[k] = pairs[2 * k + 1];
    }
}

__attribute__((always_inline)) inline void
InterleaveLoop(const float* __restrict re, const float* __restrict im, float* __restrict pairs, int n)
{
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        Vec r, i;
        CORVANA_LOAD(r, re + k);
        CORVANA_LOAD(i, im + k);
        // The inverse shuffle: a becomes r0 i0 r1 i1 up to r3 i3, and b carries on from r4 i4.
        const Vec a = __builtin_shufflevector(r, i, 0, 8, 1, 9, 2, 10, 3, 11);
        const Vec b = __builtin_shufflevector(r, i, 4, 12, 5, 13, 6, 14, 7, 15);
        CORVANA_STORE(pairs + 2 * k, a);
        CORVANA_STORE(pairs + 2 * k + 8, b);
    }
    for (; k < n; ++k)
    {
        pairs[2 * k] = re[k];
        pairs[2 * k + 1] = im[k];
    }
}

// The Base wrappers give the inlined loops an address the table can hold, built for the file's
// default target.
void DirectFormBase(const float* h, int taps, const float* x, float* direct, int count)
{
    DirectFormLoop(h, taps, x, direct, count);
}

void MultiplyAddBase(float* accRe, float* accIm, const float* xr, const float* xi, const float* hr,
                     const float* hi, int n, bool clear)
{
    MultiplyAddLoop(accRe, accIm, xr, xi, hr, hi, n, clear);
}

void MultiplyAdd2Base(float* accRe, float* accIm, const float* const xr[2], const float* const xi[2],
                      const float* const hr[2], const float* const hi[2], int n, bool clear)
{
    MultiplyAdd2Loop(accRe, accIm, xr, xi, hr, hi, n, clear);
}

void DeinterleaveBase(const float* pairs, float* re, float* im, int n)
{
    DeinterleaveLoop(pairs, re, im, n);
}

void InterleaveBase(const float* re, const float* im, float* pairs, int n)
{
    InterleaveLoop(re, im, pairs, n);
}

#if defined(__x86_64__)
// The loop body must be inlined here to be compiled with AVX2; a call to a shared copy would run
// baseline code. The attribute names avx2 without fma, so it does not itself permit fused
// multiply-adds, whose single rounding could make results differ from the baseline.
__attribute__((target("avx2"))) void DirectFormAvx2(const float* h, int taps, const float* x, float* direct,
                                                    int count)
{
    DirectFormLoop(h, taps, x, direct, count);
}

__attribute__((target("avx2"))) void MultiplyAddAvx2(float* accRe, float* accIm, const float* xr,
                                                     const float* xi, const float* hr, const float* hi, int n,
                                                     bool clear)
{
    MultiplyAddLoop(accRe, accIm, xr, xi, hr, hi, n, clear);
}

__attribute__((target("avx2"))) void MultiplyAdd2Avx2(float* accRe, float* accIm, const float* const xr[2],
                                                      const float* const xi[2], const float* const hr[2],
                                                      const float* const hi[2], int n, bool clear)
{
    MultiplyAdd2Loop(accRe, accIm, xr, xi, hr, hi, n, clear);
}

__attribute__((target("avx2"))) void DeinterleaveAvx2(const float* pairs, float* re, float* im, int n)
{
    DeinterleaveLoop(pairs, re, im, n);
}

__attribute__((target("avx2"))) void InterleaveAvx2(const float* re, const float* im, float* pairs, int n)
{
    InterleaveLoop(re, im, pairs, n);
}
#endif

// Every pointer starts at its baseline version, so the table is complete even when the constructor
// changes nothing. The constructor replaces all five together.
struct Kernels
{
    void (*directForm)(const float*, int, const float*, float*, int) = DirectFormBase;
    void (*multiplyAdd)(float*, float*, const float*, const float*, const float*, const float*, int,
                        bool) = MultiplyAddBase;
    void (*multiplyAdd2)(float*, float*, const float* const[2], const float* const[2], const float* const[2],
                         const float* const[2], int, bool) = MultiplyAdd2Base;
    void (*deinterleave)(const float*, float*, float*, int) = DeinterleaveBase;
    void (*interleave)(const float*, const float*, float*, int) = InterleaveBase;

    Kernels()
    {
#if defined(__x86_64__)
        // Must come before the feature query, since the table may be built during static
        // initialisation, before the runtime has filled in its processor data.
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
        {
            directForm = DirectFormAvx2;
            multiplyAdd = MultiplyAddAvx2;
            multiplyAdd2 = MultiplyAdd2Avx2;
            deinterleave = DeinterleaveAvx2;
            interleave = InterleaveAvx2;
        }
#endif
    }
};

// Chosen on first use, so that no order of static initialisation can see it unset.
const Kernels& Pick()
{
    // Initialisation of a local static is thread-safe, so concurrent first calls build one table,
    // which is constant afterwards.
    static const Kernels kernels;
    return kernels;
}

#undef CORVANA_LOAD
#undef CORVANA_STORE

} // namespace

void DirectForm(const float* h, int taps, const float* x, float* direct, int count)
{
    Pick().directForm(h, taps, x, direct, count);
}

void MultiplyAdd(float* accRe, float* accIm, const float* xr, const float* xi, const float* hr,
                 const float* hi, int n, bool clear)
{
    Pick().multiplyAdd(accRe, accIm, xr, xi, hr, hi, n, clear);
}

// Both entries of each pointer array are always read, so a single leftover partition has to go
// through MultiplyAdd. When a run of partitions is summed, clear belongs on the first call only.
void MultiplyAdd2(float* accRe, float* accIm, const float* const xr[2], const float* const xi[2],
                  const float* const hr[2], const float* const hi[2], int n, bool clear)
{
    Pick().multiplyAdd2(accRe, accIm, xr, xi, hr, hi, n, clear);
}

void Deinterleave(const float* pairs, float* re, float* im, int n)
{
    Pick().deinterleave(pairs, re, im, n);
}

void Interleave(const float* re, const float* im, float* pairs, int n)
{
    Pick().interleave(re, im, pairs, n);
}

// Same sums in the same tap order as the dispatched version, with the same need for count + taps -
// 1 inputs.
void DirectFormPlain(const float* h, int taps, const float* x, float* direct, int count)
{
    for (int k = 0; k < count; ++k)
    {
        float acc = 0.0f;
        for (int j = 0; j < taps; ++j)
            acc = acc + h[j] * x[k + j];
        direct[k] = acc;
    }
}

// There is no clear option, so the sums must hold valid values on entry. accRe[k] is written
// before accIm[k] is computed, so accRe must not share storage with an input.
void MultiplyAddPlain(float* accRe, float* accIm, const float* xr, const float* xi, const float* hr,
                      const float* hi, int n)
{
    for (int k = 0; k < n; ++k)
    {
        accRe[k] = accRe[k] + (xr[k] * hr[k] - xi[k] * hi[k]);
        accIm[k] = accIm[k] + (xr[k] * hi[k] + xi[k] * hr[k]);
    }
}

} // namespace Vantrel::Platform::EngineKernels

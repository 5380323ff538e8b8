#pragma once

namespace Vantrel::Platform::EngineKernels
{

// The engine's two hot loops, compiled for the x86-64 baseline and for AVX2
// and picked at run time. Every output element keeps the order of operations
// of the plain forms below (no fused multiply-add, no reassociation), so all
// of them give the same bits.

// direct[k] = h[0] x[k] + h[1] x[k + 1] + ... + h[taps - 1] x[k + taps - 1],
// summed in tap order, for k < count.
void DirectForm(const float* h, int taps, const float* x, float* direct, int count);

// accRe/accIm += x h over n bins of split complex spectra, one partition.
// With clear the sums start from zero (0 + x h) instead of the accumulator.
void MultiplyAdd(float* accRe, float* accIm, const float* xr, const float* xi, const float* hr,
                 const float* hi, int n, bool clear = false);

// Two partitions in one pass: acc += x0 h0, then acc += x1 h1, per bin.
void MultiplyAdd2(float* accRe, float* accIm, const float* const xr[2], const float* const xi[2],
                  const float* const hr[2], const float* const hi[2], int n, bool clear = false);

// Interleaved complex values (re, im, re, im, ...) to split arrays and back,
// n values.
void Deinterleave(const float* pairs, float* re, float* im, int n);
void Interleave(const float* re, const float* im, float* pairs, int n);

// The plain forms, one element at a time.
void DirectFormPlain(const float* h, int taps, const float* x, float* direct, int count);
void MultiplyAddPlain(float* accRe, float* accIm, const float* xr, const float* xi, const float* hr,
                      const float* hi, int n);

} // namespace Vantrel::Platform::EngineKernels

#pragma once

#include <cstdint>

// The piano preamplifier runs over a whole signal in 32-frame blocks with fixed controls. CircuitRenders.cpp
// is compiled twice: into the test program as it is (the run-time choice of the AVX2 clone), and once more
// for the x86-64 baseline only, with the library's namespace renamed so that both live in one program. The
// baseline form rounds every product and sum on its own; the AVX2 form may fuse them.
namespace circuitrenders
{
namespace dispatched
{
// The preamplifier: one input, two outputs.
void Preamp(const float* controls, float sampleRate, const float* in, float* const* out, int32_t frames);
} // namespace dispatched

namespace baseline
{
void Preamp(const float* controls, float sampleRate, const float* in, float* const* out, int32_t frames);
} // namespace baseline
} // namespace circuitrenders

#pragma once

#include <cstdint>

namespace Vantrel::dsp
{

constexpr int kSemitoneTableSize = 313; // -120 .. +192 semitones

// Entry j is the ratio of j - 120 semitones, as the kernel's table holds it.
const float* SemitoneTable();

// Frequency ratio of an interval in semitones, read from the semitone table
// with linear interpolation; clamped to -120 .. +192.
float PitchRatio(float semitones);

// Value of a curve given by equally spaced breakpoints y[0..count-1] over 0..1.
float CurveValue(const float* y, int32_t count, float position);

} // namespace Vantrel::dsp

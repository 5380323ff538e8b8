/*
 * Converts a knob position to a frequency and back; base 440 and center 13 span 12 semitones, so
 * Map(1) gives about 880.
 */
#include "basictools/math/mapping/SemiToneToFreqMapping.h"

#include <cmath>

namespace Vantrel::MappingTools
{

// baseFrequency must not be 0 nor center 1, since both reciprocals are taken here.
SemiToneToFreqMapping::SemiToneToFreqMapping(float baseFrequency, float center)
    : mBaseFrequency(baseFrequency), mSemitones(center - 1.0f), mOneTwelfth(0.083333336f),
      mInvBaseFrequency(1.0f / baseFrequency), mInvSemitones(1.0f / (center - 1.0f))
{
}

float SemiToneToFreqMapping::Map(float x) const
{
    return exp2f(x * mSemitones * mOneTwelfth) * mBaseFrequency;
}

float SemiToneToFreqMapping::Unmap(float y) const
{
    return 12.0f * log2f(y * mInvBaseFrequency) * mInvSemitones;
}

} // namespace Vantrel::MappingTools

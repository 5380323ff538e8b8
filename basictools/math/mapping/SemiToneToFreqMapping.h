#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// f0 2^(x n / 12): a knob spanning n = centre - 1 semitones up from f0.
class SemiToneToFreqMapping : public IPotardMapping
{
public:
    SemiToneToFreqMapping(float baseFrequency, float center);
    float Map(float x) const override;
    float Unmap(float y) const override;
    bool IsOutputNotNormalised() const override { return true; }
    float GetBaseFrequency() const { return mBaseFrequency; }
    float GetSemitones() const { return mSemitones; }

private:
    float mBaseFrequency;
    float mSemitones;
    float mOneTwelfth;
    float mInvBaseFrequency;
    float mInvSemitones;
};

} // namespace Vantrel::MappingTools

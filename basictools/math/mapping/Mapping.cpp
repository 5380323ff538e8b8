/*
 * Converts between a real value and a 0 to 1 knob position by combining a range with a curve.
 * Towards the value, the position is clamped, bent by the curve and then scaled to the range; the
 * other direction undoes these steps in reverse. Curves that report IsOutputNotNormalised yield
 * the value itself, so the range is skipped both ways. Log10Mapping replaces both conversions with
 * its own logarithmic ones.
 */
#include "basictools/math/mapping/Mapping.h"

#include "basictools/math/mapping/PotardMappingUtils.h"

#include <cmath>

namespace Vantrel::MappingTools
{
namespace
{

// NaN counts as 0, so a broken position never becomes a broken value.
float Clamp01(float value)
{
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    if (value > 1.0f)
    {
        return 1.0f;
    }
    return value;
}

} // namespace

Mapping::Mapping() : Mapping(kPotardMappingType_Linear, -1, 0.0f, 1.0f, 1.0f, 0.5f) {}

Mapping::Mapping(const std::string& tag, int32_t precision, float minimum, float maximum)
    : mMinimum(minimum), mMaximum(maximum), mPrecision(precision), mFineTunePrecision(precision),
      mCurve(MappingTools::GetPotardMapping(tag))
{
}

Mapping::Mapping(int32_t type, int32_t precision, float minimum, float maximum, float order, float center)
    : mMinimum(minimum), mMaximum(maximum), mPrecision(precision), mFineTunePrecision(precision),
      mCurve(GetPotardMappingByType(type, order, center))
{
    // This type fixes the range to 0 to 1, whatever limits the caller passed.
    if (type == kPotardMappingType_LinearUnit)
    {
        mMinimum = 0.0f;
        mMaximum = 1.0f;
    }
}

float Mapping::ValueToNormalised(float value) const
{
    float u = value;
    if (!mCurve->IsOutputNotNormalised())
    {
        // The range may run downwards, so the limits are sorted for clamping only. The signed span
        // keeps the direction: from 10 down to 0, a value of 2 gives (2 - 10) / -10 = 0.8.
        const float lower = mMinimum < mMaximum ? mMinimum : mMaximum;
        const float upper = mMinimum < mMaximum ? mMaximum : mMinimum;
        float v = value;
        if (value < lower)
        {
            v = lower;
        }
        else if (value > upper)
        {
            v = upper;
        }
        const float span = mMaximum - mMinimum;
        // An empty range has no slope to invert, so the curve gets 0 instead of a division by 0.
        u = span != 0.0f ? (v - mMinimum) / span : 0.0f;
    }
    // Needed even after the clamp above, because values for curves with their own output scale
    // arrive here unlimited.
    return Clamp01(mCurve->Unmap(u));
}

float Mapping::NormalisedToValue(float position) const
{
    const float y = mCurve->Map(Clamp01(position));
    if (mCurve->IsOutputNotNormalised())
    {
        return y;
    }
    return mMinimum + y * (mMaximum - mMinimum);
}

// Both limits must be above 0 for their logarithms to be finite, and minimum must not exceed
// maximum, as the clamps below do not sort them.
Log10Mapping::Log10Mapping(int32_t precision, float minimum, float maximum)
    : Mapping("linear", precision, minimum, maximum), mLogMinimum(log10f(minimum)),
      mLogSpan(log10f(maximum) - log10f(minimum))
{
}

// Clamping comes before the logarithm, so a zero or negative value never reaches log10f. Equal
// limits lead to 0 / 0, and Clamp01 turns that NaN into 0.
float Log10Mapping::ValueToNormalised(float value) const
{
    float v = value;
    if (value < mMinimum)
    {
        v = mMinimum;
    }
    else if (value > mMaximum)
    {
        v = mMaximum;
    }
    return Clamp01((log10f(v) - mLogMinimum) / mLogSpan);
}

// For 10 to 1000, position 0.5 gives 10^(0.5 * 2 + 1) = 100. Rounding in the logarithm and power
// can land just outside the range, so the result is clamped again.
float Log10Mapping::NormalisedToValue(float position) const
{
    const float v = powf(10.0f, Clamp01(position) * mLogSpan + mLogMinimum);
    if (v < mMinimum)
    {
        return mMinimum;
    }
    if (v > mMaximum)
    {
        return mMaximum;
    }
    return v;
}

} // namespace Vantrel::MappingTools

#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

#include <cstdint>
#include <string>

namespace Vantrel::MappingTools
{

// Converts between a parameter's value, in its own units, and the normalised
// position 0..1 of knobs and the host, through a shared knob curve and a
// value range (which may fall). Copies share the curve.
class Mapping
{
public:
    // The default value mapping: linear, range 0..1, automatic precision.
    Mapping();
    // The curve of a mapping tag; throws what the tag factory throws.
    Mapping(const std::string& tag, int32_t precision, float minimum, float maximum);
    // The curve of a type number; type 0 forces the range to 0..1.
    Mapping(int32_t type, int32_t precision, float minimum, float maximum, float order, float center);
    virtual ~Mapping() = default;

    Mapping(const Mapping&) = default;
    Mapping& operator=(const Mapping&) = default;

    virtual float ValueToNormalised(float value) const;
    virtual float NormalisedToValue(float position) const;

    float GetMinimum() const { return mMinimum; }
    float GetMaximum() const { return mMaximum; }
    // Decimals shown; -1 lets the display choose.
    int32_t GetPrecision() const { return mPrecision; }
    int32_t GetFineTunePrecision() const { return mFineTunePrecision; }
    void SetFineTunePrecision(int32_t precision) { mFineTunePrecision = precision; }
    const IPotardMapping* GetPotardMapping() const { return mCurve; }

protected:
    float mMinimum;
    float mMaximum;
    int32_t mPrecision;
    int32_t mFineTunePrecision;
    const IPotardMapping* mCurve;
};

// Logarithmic value mapping for frequency scales; needs 0 < minimum < maximum.
class Log10Mapping : public Mapping
{
public:
    Log10Mapping(int32_t precision, float minimum, float maximum);

    float ValueToNormalised(float value) const override;
    float NormalisedToValue(float position) const override;

private:
    float mLogMinimum;
    float mLogSpan;
};

} // namespace Vantrel::MappingTools

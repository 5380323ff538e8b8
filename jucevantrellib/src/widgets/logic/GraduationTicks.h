#pragma once

#include "basictools/math/mapping/Mapping.h"

#include <vector>

// The graduation scale's ticks, without a GUI: positions along the scale at
// even value steps through a value mapping, both ends always shown.
namespace Vantrel::JuceVantrelLib::Widgets
{

enum EGraduationStyle
{
    kBottomToTop = 0,
    kTopToBottom = 1,
    kLeftToRight = 2,
    kRightToLeft = 3,
};

struct SGraduationTick
{
    int mPosition = 0;
    // Already multiplied by the factor.
    float mValue = 0.0f;
};

struct SGraduationLayout
{
    int mStyle = kBottomToTop;
    float mStep = 0.1f;
    float mFactor = 1.0f;
    int mMinDistance = 15;
    int mPadding = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mReferenceWidth = 0;
    int mReferenceHeight = 0;
};

// Where a value falls on the scale, 0 .. 1: its normalised place through the
// range, then the curve's inverse.
float GraduationFraction(const MappingTools::Mapping& mapping, float value);

// The ticks from the start of the scale to its end; a step of 0, or one that
// needs more than 100,000 steps across the range, gives just the two ends.
std::vector<SGraduationTick> ComputeTicks(const MappingTools::Mapping& mapping,
                                          const SGraduationLayout& layout);

} // namespace Vantrel::JuceVantrelLib::Widgets

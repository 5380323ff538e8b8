/*
 * Builds a curve generator from an XML element and runs it on a timer. Create reads the parameter
 * ids and attributes, and the constructor works out the number of steps and starts the timer. On a
 * tick, timerCallback refreshes the speed if a second parameter exists, computes the next value
 * through Step or restarts the cycle, and writes the value to the first parameter. mStep and
 * mNbSteps carry the position in the cycle from tick to tick.
 */
#include "DeclarativeUI/FunctionGenerator.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "DeclarativeUI/FunctionGenerator";
constexpr float kTwoPi = 6.2831855f;

std::string Text(const XmlAttribute* attribute)
{
    return AttributeText(attribute);
}

const XmlAttribute* Required(const XmlNode* node, const char* name, int line)
{
    return RequiredOwnAttribute(node, name, kUnit, line);
}

int32_t CurveTypeOf(const std::string& text)
{
    // The index is the type, so the order must match eFunctionType, and the loop bound must match
    // the number of names: "sine" is at index 3, which is kSine.
    static const char* const kNames[] = {"square", "linear",    "exponential", "sine",
                                         "cosine", "pure-sine", "pure-cosine", "random"};
    for (int32_t i = 0; i < 8; ++i)
    {
        if (text == kNames[i])
        {
            return i;
        }
    }
    throw CException("Invalid function type : " + text, kUnit, __LINE__);
}

} // namespace

SFunctionGeneratorAttributes FunctionGenerator::ReadAttributes(const XmlNode* node, const std::string& name)
{
    SFunctionGeneratorAttributes a;
    // atoi turns text without a leading number into 0, which the range check then rejects.
    a.mIncrementTime = std::atoi(Text(Required(node, "increment-time", __LINE__)).c_str());
    a.mFunctionTime = std::atoi(Text(Required(node, "function-time", __LINE__)).c_str());
    // A time of 0 or less would divide by zero in the step count.
    if (a.mIncrementTime <= 0 || a.mFunctionTime <= 0 || a.mIncrementTime >= a.mFunctionTime / 2)
    {
        // The half is an integer division: for a function time of 101 the limit is 50, so 49
        // passes and 50 is refused. Accepted times thus give at least two steps.
        throw CException("Invalid increment time for this action", kUnit, __LINE__);
    }
    a.mFunctionType = CurveTypeOf(Text(Required(node, "function-type", __LINE__)));
    if (const XmlAttribute* reverse = node->first_attribute("reverse"))
    {
        a.mReverse = GetAttributeBoolValue(reverse, name);
    }
    if (const XmlAttribute* maxTime = node->first_attribute("max-time"))
    {
        a.mMaxTime = std::atoi(Text(maxTime).c_str());
    }
    if (const XmlAttribute* minValue = node->first_attribute("min-val"))
    {
        // max-val is required as soon as min-val is present, and is not read without it; the range
        // then stays 0 to 1.
        const float max = static_cast<float>(std::atof(Text(Required(node, "max-val", __LINE__)).c_str()));
        const float min = static_cast<float>(std::atof(Text(minValue).c_str()));
        if (max < min)
        {
            throw CException("Invalid range : min is higher than max", kUnit, __LINE__);
        }
        // Limits the range to parameter values: -0.5 and 1.5 become 0 and 1.
        a.mMinValue = min > 0.0f ? min : 0.0f;
        a.mMaxValue = max < 1.0f ? max : 1.0f;
    }
    return a;
}

FunctionGenerator* FunctionGenerator::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SFunctionGeneratorAttributes attributes = ReadAttributes(node, name);
    // The generator starts running inside its constructor; the caller receives the raw pointer and
    // has to delete it.
    return new FunctionGenerator(name, attributes, shared.mParameterControllerGenerator,
                                 parameters.mParamIds);
}

FunctionGenerator::FunctionGenerator(const std::string& name, const SFunctionGeneratorAttributes& attributes,
                                     IParameterControllerGenerator* generator,
                                     const std::vector<uint32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name),
      mFunctionTime(attributes.mFunctionTime), mIncrementTime(attributes.mIncrementTime),
      mMaxTime(attributes.mMaxTime), mReverse(attributes.mReverse), mMinValue(attributes.mMinValue),
      mMaxValue(attributes.mMaxValue), mCurrentType(attributes.mFunctionType),
      mFunctionType(attributes.mFunctionType), mParamIds(paramIds)
{
    // The first id is the driven parameter, so the list must not be empty; the second, if present,
    // is the speed.
    if (mParamIds.size() > 2)
    {
        throw CException("Too many parameters attached to this function, only 2 parameters can be used",
                         kUnit, __LINE__);
    }
    if (mParamIds.size() == 2)
    {
        mFunctionTime = SpeedFunctionTime();
    }
    mValue = mReverse ? mMaxValue : mMinValue;
    mStep = 0;
    // Rounds down to whole steps: 1000 over 30 gives 33.
    mNbSteps = static_cast<int32_t>(
        std::floor(static_cast<double>(mFunctionTime) / static_cast<double>(mIncrementTime)));
    // Comes last, once the fields that timerCallback reads are set.
    startTimer(mIncrementTime);
}

FunctionGenerator::~FunctionGenerator()
{
    stopTimer();
}

// Speed 1 gives the increment time, the shortest cycle, and speed 0 gives mMaxTime. With 20, 10000
// and speed 0.5 the result is 20 + 0.5 * 9980 = 5010.
int32_t FunctionGenerator::SpeedFunctionTime()
{
    const float speed = GetParameterController(mParamIds[1]).GetValue();
    return static_cast<int32_t>(static_cast<float>(mIncrementTime) +
                                (1.0f - speed) * static_cast<float>(mMaxTime - mIncrementTime));
}

void FunctionGenerator::timerCallback()
{
    if (mParamIds.size() == 2)
    {
        mFunctionTime = SpeedFunctionTime();
        mNbSteps = static_cast<int32_t>(
            std::floor(static_cast<double>(mFunctionTime) / static_cast<double>(mIncrementTime)));
        // One step can't show a curve's shape, so the fastest setting alternates between the
        // limits. The configured type returns when the speed drops.
        mCurrentType = mNbSteps > 1 ? mFunctionType : kSquare;
    }
    if (mStep > mNbSteps)
    {
        // This branch supplies the value for step 0 itself, so the cycle goes on at 1. With 4
        // steps the ticks run 0, 1, 2, 3, 4, restart, 1 and so on: five ticks per cycle.
        mStep = 1;
        switch (mCurrentType)
        {
        case kCosine:
            mValue = mMaxValue;
            break;
        case kSine:
            mValue = mMinValue + (mMaxValue - mMinValue) * 0.5f;
            break;
        case kSquare:
            // Square keeps flipping across the restart, so it changes on every tick whatever the
            // function time. A value left between the limits by another curve goes to the minimum
            // first.
            mValue = mValue == mMinValue ? mMaxValue : mMinValue;
            break;
        default:
            mValue = mReverse ? mMaxValue : mMinValue;
            break;
        }
    }
    else
    {
        Step(mStep);
        ++mStep;
    }
    SetValueOf(mParamIds[0], true, mValue);
}

void FunctionGenerator::Step(int32_t t)
{
    const float min = mMinValue;
    const float max = mMaxValue;
    const float n = static_cast<float>(mNbSteps);
    const float tf = static_cast<float>(t);
    switch (mCurrentType)
    {
    case kSquare:
        mValue = mValue == min ? max : min;
        break;
    case kLinear:
    {
        // For 0 to 1 and 4 steps, step 1 gives 0.25, or 0.75 when reversed.
        const float d = (max - min) * (tf / n);
        mValue = mReverse ? max - d : min + d;
        break;
    }
    case kExponential:
    {
        // The decay ends at exp(-5), about 0.007, so a rising 0 to 1 curve stops near 0.993 and
        // does not quite reach the maximum.
        const float e = static_cast<float>(std::exp(static_cast<double>(tf * -5.0f / n)));
        const float h = mReverse ? e * (max - min) + min : (max - min) * (1.0f - e) + min;
        mValue = h < min ? min : (h > max ? max : h);
        break;
    }
    case kSine:
    case kCosine:
    {
        const double arg = static_cast<double>(tf * kTwoPi / n);
        const double s = mCurrentType == kSine ? std::sin(arg) : std::cos(arg);
        // Centres the wave in the range: 0.2 to 0.8 swings 0.3 around 0.5. Reverse has no effect
        // here.
        mValue = static_cast<float>(static_cast<double>((max + min) * 0.5f) +
                                    static_cast<double>(max - min) * s * 0.5);
        break;
    }
    case kPureSine:
    case kPureCosine:
    {
        const double arg = static_cast<double>(tf * kTwoPi / n);
        const double s = mCurrentType == kPureSine ? std::sin(arg) : std::cos(arg);
        // Not shifted by the minimum or the midpoint: a range of 0 to 1 gives values from -1 to 1.
        mValue = static_cast<float>(static_cast<double>(max - min) * s);
        break;
    }
    case kRandom:
        mValue = (max - min) * juce::Random::getSystemRandom().nextFloat() + min;
        break;
    default:
        break;
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

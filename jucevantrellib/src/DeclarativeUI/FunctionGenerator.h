/*
 * Declares a timer-driven generator that holds its settings, its position in the cycle and its
 * last value. Settings are read into a plain struct first, so they can be parsed and checked
 * without starting a timer. Construction starts the timer, and later ticks change the value and
 * step that the getters report.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Times are in milliseconds, as the increment goes to juce::Timer. The defaults stand for
// attributes the element may omit; ReadAttributes demands both the function and the increment
// time.
struct SFunctionGeneratorAttributes
{
    int32_t mFunctionTime = 0;
    int32_t mIncrementTime = 0;
    // Cycle length at speed 0; it has no effect without a speed parameter.
    int32_t mMaxTime = 10000;
    int32_t mFunctionType = 0;
    bool mReverse = false;
    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
};

// The action "function-generator": drives its first parameter with a
// periodic curve, one step per timer tick, from its creation to its
// destruction; an optional second parameter sets the speed. Message thread
// only.
class FunctionGenerator : public IViewControlled,
                          public ISmartComponentListener,
                          public Slots,
                          public juce::Timer
{
public:
    // The values equal positions in the name list used for parsing, so both must change together.
    enum eFunctionType : int32_t
    {
        kSquare = 0,
        kLinear = 1,
        kExponential = 2,
        kSine = 3,
        kCosine = 4,
        kPureSine = 5,
        kPureCosine = 6,
        kRandom = 7
    };

    // Throws CException for a malformed element or more than two parameters.
    static FunctionGenerator* Create(const XmlNode* node, const std::string& name, SShared& shared);
    static SFunctionGeneratorAttributes ReadAttributes(const XmlNode* node, const std::string& name);

    FunctionGenerator(const std::string& name, const SFunctionGeneratorAttributes& attributes,
                      IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds);
    ~FunctionGenerator() override;

    // Changes to the attached parameters need no reaction: the speed is read afresh on each tick.
    void UpdateViewFromModel(uint32_t) override {}
    void timerCallback() override;
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}

    float GetCurrentValue() const { return mValue; }
    int32_t GetStep() const { return mStep; }
    int32_t GetNbSteps() const { return mNbSteps; }
    int32_t GetCurrentType() const { return mCurrentType; }
    int32_t GetFunctionTime() const { return mFunctionTime; }

private:
    int32_t SpeedFunctionTime();
    void Step(int32_t t);

    // Kept between ticks because the square curve derives its next value from the last.
    float mValue = 0.0f;
    int32_t mStep = 0;
    int32_t mFunctionTime;
    int32_t mIncrementTime;
    int32_t mMaxTime;
    bool mReverse;
    float mMinValue;
    float mMaxValue;
    int32_t mNbSteps = 0;
    // The type in use, which becomes kSquare when the speed leaves a single step; mFunctionType
    // keeps the configured one so that it can be restored.
    int32_t mCurrentType;
    int32_t mFunctionType;
    std::vector<uint32_t> mParamIds;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

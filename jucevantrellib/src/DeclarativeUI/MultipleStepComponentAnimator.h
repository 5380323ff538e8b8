#pragma once

#include "DeclarativeUI/Easing.h"
#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;
struct SShared;

// One change of a component's rectangle, as fractions of the root's size.
struct AnimationStep
{
    float mInitialX = 0.0f, mInitialY = 0.0f, mInitialW = 0.0f, mInitialH = 0.0f;
    float mFinalX = 0.0f, mFinalY = 0.0f, mFinalW = 0.0f, mFinalH = 0.0f;
    float mDuration = 0.0f;
    Easing::EasingType mEasing = Easing::Linear;
    bool mDrawAsImage = true;
    bool mToFront = false;
};

// A component inside its steps.
struct RunningStep
{
    int32_t mStepIndex = 0;
    int32_t mDirection = 1;
    std::array<float, 4> mFrom{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<float, 4> mTo{-1.0f, -1.0f, -1.0f, -1.0f};
    float mDuration = 0.0f;
    Easing::EasingType mEasing = Easing::Linear;
    int64_t mLastTick = 0;
    double mElapsed = 0.0;
    bool mActive = false;
};

// The action "ms-component-animator": each listed component runs through its
// steps forward or backward, started by its slots or by a position
// parameter; a disable parameter makes starts jump to the end states.
// Message thread only.
class MultipleStepComponentAnimator : public ISmartComponentListener,
                                      public Slots,
                                      public Signals,
                                      public IViewControlled,
                                      public juce::Timer
{
public:
    static constexpr uint64_t kNoInitialStep = ~uint64_t{0};

    static MultipleStepComponentAnimator* Create(const WrapperLib::XmlNode* node, const std::string& name,
                                                 SShared& shared);

    // The one parameter is the disable parameter.
    MultipleStepComponentAnimator(const std::string& name, SmartComponent* root,
                                  IParameterControllerGenerator* generator, uint32_t paramId);
    // Titles containing "Disable" or "Position" give the parameters their roles.
    MultipleStepComponentAnimator(const std::string& name, SmartComponent* root,
                                  IParameterControllerGenerator* generator,
                                  const std::vector<uint32_t>& paramIds,
                                  const std::vector<std::string>& paramTitles);
    ~MultipleStepComponentAnimator() override;

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void InitAfterAllGUILoaded() override;
    void timerCallback() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void AddStep(SmartComponent* component, const AnimationStep& step);
    void SetInitialStep(SmartComponent* component, uint64_t index);
    void SetOneWay(bool on) { mOneWay = on; }
    void SetClock(const ISteadyClock& clock) { mClock = &clock; }
    // Stops the timer, starts every component with that direction (0 or
    // 1), tells the direction and runs one step at once.
    void StartAll(int direction);

    int32_t GetDisableParameter() const { return mDisableParameter; }
    int32_t GetPositionParameter() const { return mPositionParameter; }
    bool IsDisabled() const { return mDisabled; }
    const std::map<SmartComponent*, RunningStep>& GetRunning() const { return mRunning; }

private:
    void Construct();
    void StartComponentAnimation(SmartComponent* component, int direction);
    void StartStep(SmartComponent* component, int direction, int index);
    void StepComponent(SmartComponent* component, RunningStep& record, int64_t now);
    void PlaceInRoot(SmartComponent* component, juce::Rectangle<int> bounds);
    juce::Rectangle<int> ToPixels(float x, float y, float w, float h) const;

    SmartComponent* mRoot;
    int32_t mDisableParameter = -1;
    int32_t mPositionParameter = -1;
    bool mDisabled = false;
    bool mOneWay = false;
    bool mFirstUpdatePending = true;
    bool mDirection = false;
    std::map<SmartComponent*, RunningStep> mRunning;
    std::map<SmartComponent*, std::vector<AnimationStep>> mSteps;
    std::map<SmartComponent*, uint64_t> mInitialSteps;
    std::unique_ptr<boost::signals2::signal<void(int)>> mIsRunning;
    std::unique_ptr<boost::signals2::signal<void()>> mEnded;
    std::unique_ptr<boost::signals2::signal<void(int)>> mDirectionSignal;
    const ISteadyClock* mClock = &DefaultSteadyClock();
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

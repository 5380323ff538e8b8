#pragma once

#include "DeclarativeUI/Easing.h"
#include "widgets/TabbedGroup.h"

#include <juce_events/juce_events.h>

namespace Vantrel::JuceVantrelLib
{

// A parameter-bound tabbed group whose page changes slide: the old page
// moves out and the new one in over 50 ms ticks on an easing curve, with a
// motion blur on blurable pages. The first selection and slides of fewer
// than two steps switch at once.
class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    static constexpr int kTickPeriodMs = 50;

    SlidingTabbedGroupControlled(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    ~SlidingTabbedGroupControlled() override;

    void SetActive(int index, bool byClick) override;
    void ReadAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared) override;
    void SyncWithParameter() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;
    virtual void SlideStep();

    int GetStepCount() const { return mNbSteps; }
    int GetDurationMs() const { return mDurationMs; }
    Easing::EasingType GetEasing() const { return mEasing; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    int GetTargetIndex() const { return mTargetIndex; }
    bool IsFromLeft() const { return mFromLeft; }
    bool IsCircularOrder() const { return mCircularOrder; }
    bool IsHorizontalSliding() const { return mHorizontalSliding; }

private:
    SmartComponent* PageAt(int index) const;
    void SwitchAtOnce();

    int mDurationMs = 0;
    int mNbSteps = 1;
    Easing::EasingType mEasing = Easing::EasingType(0);
    int mCurrentIndex = 0;
    int mTargetIndex = 0;
    int mStep = 0;
    float mPreviousProgress = 0.0f;
    bool mFromLeft = true;
    bool mSlideInitialised = false;
    bool mCircularOrder = false;
    bool mHorizontalSliding = true;
};

} // namespace Vantrel::JuceVantrelLib

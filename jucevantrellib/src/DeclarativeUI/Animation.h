#pragma once

#include "DeclarativeUI/Easing.h"
#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;
struct SShared;

// The action "animation": plays on one component when it is shown or
// hidden ("show", "hide") or when a button is switched on or off ("on",
// "off"), over a fixed number of timer steps, fading its alpha along an
// eased curve and/or showing a numbered image sequence. A hide keeps the
// component visible until the end. Message thread only.
class Animation : public ISmartComponentListener, public Slots, public Signals, public juce::Timer
{
public:
    struct SAttributes
    {
        int32_t mTime = 0;
        int32_t mStepCount = 0;
        std::string mType;
        std::string mImagePath;
        std::string mImageExtension = ".png";
        bool mReverse = false;
        bool mAlphaFading = false;
        bool mDrawAsImage = false;
        float mAlphaBegin = -1.0f;
        float mAlphaEnd = -1.0f;
        bool mTrigOnSignal = false;
        bool mTrigEvenOnFirstTime = false;
        Easing::EasingType mEasing = Easing::Linear;
        bool mLoop = false;
    };

    // Throws CException with the description's failure texts.
    static Animation* Create(const WrapperLib::XmlNode* node, const std::string& name,
                             SmartComponent* component, SShared& shared);
    static SAttributes GetAnimationAttributes(const WrapperLib::XmlNode* node, SShared& shared);

    Animation(const std::string& name, SmartComponent* component, const SAttributes& attributes);
    ~Animation() override;

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentToggled(SmartComponent* component) override;
    void onSmartComponentResized(SmartComponent*) override {}
    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    virtual void Step();
    void timerCallback() override { Step(); }

    void SetDrawAsImage(bool on) { mDrawAsImage = on; }
    int32_t GetCurrentStep() const { return mCurrentStep; }
    bool GetTargetVisible() const { return mTargetVisible; }
    // The period between steps in milliseconds (at least 1).
    int Period() const;
    std::string FrameKey(int index) const;

private:
    bool Start(bool visible);
    void Begin();

    boost::signals2::signal<void()> mStarted;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void()> mLastStep;
    SmartComponent* mComponent;
    int32_t mTime;
    int32_t mStepCount;
    Easing::EasingType mEasing;
    bool mReverse;
    bool mDrawAsImage;
    std::string mType;
    std::string mImagePath;
    std::string mImageExtension;
    float mAlphaBegin;
    float mAlphaEnd;
    bool mFirstRequestSeen = false;
    int32_t mCurrentStep = -1;
    bool mTargetVisible;
    bool mTrigOnSignal;
    bool mPendingVisible = false;
    bool mTrigEvenOnFirstTime;
    bool mLoop;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

#pragma once

#include "DeclarativeUI/FakeComponents.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

struct SKnobMoverAttributes
{
    int32_t mTimeMs = 0;
    int32_t mNbStep = 0;
    std::string mType;
};

// The action "knob-mover": shows its target over a panel of knobs and turns
// stand-ins of them from the middle to their values ("show") or back
// ("hide") while stand-ins of other components fade, then hides the target
// again. The real knobs are never changed. It follows its target, so a
// destroyed target is forgotten; the stand-ins are the target's toolkit
// children, owned here. Message thread only.
class KnobMover : public ISmartComponentListener, public Slots, public Signals, public juce::Timer
{
public:
    // Throws CException for a malformed element or child.
    static KnobMover* Create(const XmlNode* node, const std::string& name, SmartComponent* target,
                             SShared& shared);
    static SKnobMoverAttributes ReadAttributes(const XmlNode* node);

    KnobMover(const std::string& name, SmartComponent* target, int32_t timeMs, int32_t nbStep,
              const std::string& type);
    ~KnobMover() override;

    void GetComponents(const XmlNode* node, SShared& shared);
    void StartAnimation();
    void StopAnimation();
    void timerCallback() override;

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(SmartComponent* component) override;

    SmartComponent* GetTarget() const { return mTarget; }
    const std::vector<std::unique_ptr<FakeSlider>>& GetFakeKnobs() const { return mFakeKnobs; }
    const std::vector<std::unique_ptr<FakeComponent>>& GetFakeComponents() const { return mFakeComponents; }
    int32_t GetStep() const { return mStep; }

private:
    void DeleteFakes();
    bool IsShow() const { return mType == "show"; }

    boost::signals2::signal<void()> mAnimationEnded;
    boost::signals2::signal<void()> mAnimationLastStep;
    SmartComponent* mTarget;
    int32_t mTimeMs;
    int32_t mNbStep;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mFakeKnobs;
    std::vector<std::unique_ptr<FakeComponent>> mFakeComponents;
    int32_t mStep = 0;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

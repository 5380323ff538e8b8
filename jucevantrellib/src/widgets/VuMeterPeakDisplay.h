#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "vumeterpeak": the highest level of its metered parameters in
// decibels ("-inf", "CLIP"), released by a double-click and, while the reset
// parameter allows it, once "reset-time" after a clip.
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public juce::Timer
{
public:
    static VuMeterPeakDisplay* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    // With a reset parameter (not -1) the last id of the list is that one.
    VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<uint32_t>& paramIds, int64_t resetParamId);
    ~VuMeterPeakDisplay() override;

    void UpdateText();
    void ResetPeak();
    void SetResetTime(int32_t ms) { mResetTime = ms; }

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;

    float GetPeak() const { return mPeak; }
    bool IsAutoReset() const { return mAutoReset; }
    int32_t GetResetTime() const { return mResetTime; }

private:
    std::vector<uint32_t> mMeteredIds;
    int64_t mResetParamId;
    bool mAutoReset = false;
    int32_t mResetTime = 1500;
    float mPeak = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib

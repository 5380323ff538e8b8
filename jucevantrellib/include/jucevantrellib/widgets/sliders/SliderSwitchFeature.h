#pragma once

#include "jucevantrellib/widgets/sliders/SliderComposer.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SSwitchState
{
    bool mIsOn = false;
    // The end of the travel that engages the switch: the minimum or the maximum.
    bool mSwitchOnMin = true;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    // Position of the parameter titled "Switch" in the slider's list.
    int mSwitchParamIdx = -1;
    float mSwitchSensitivity = 0.0f;
    // Pointer coordinate along the axis where the current drag step is anchored.
    float mDragOrigin = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
};

struct SSwitchNames
{
    static constexpr std::string_view kImage = "switch-img";
    static constexpr std::string_view kOnMin = "switch-on-min";
    static constexpr std::string_view kOnMax = "switch-on-max";
    static constexpr std::string_view kOnState = "switch-on-state";
    static constexpr std::string_view kSensitivity = "switch-sensitivity";
    static constexpr std::string_view kParam = "Switch";
    static constexpr std::string_view kTooltipOn = "tooltip-on";
    static constexpr std::string_view kTooltipOff = "tooltip-off";
};

void ReadSwitchAttributes(ISlider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                          SSwitchState& state);
void SwitchUpdate(ISlider& slider, SSwitchState& state, uint32_t paramId);
bool SwitchPick(ISlider& slider, SSwitchState& state, int gesture, const juce::MouseEvent& e, int paramId);
void SwitchTooltip(ISlider& slider, const SSwitchState& state,
                   std::vector<DeclarativeUI::STooltipEntry>& entries);
void DrawSwitch(ISlider& slider, const SSwitchState& state, juce::Graphics& g);

// A second, on/off parameter on a knob: pushing the knob beyond the end of
// its travel engages it, pulling back, a click or the wheel releases it.
// While it is on, an image covers the control instead of the knob.
template <class Composer> class WithSwitch : public SliderFeature<WithSwitch<Composer>, Composer>
{
public:
    using Names = SSwitchNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute& params)
    {
        ReadSwitchAttributes(this->Self(), node, name, shared, params, mSwitch);
    }
    void FeatureDraw(juce::Graphics& g) { DrawSwitch(this->Self(), mSwitch, g); }
    void FeatureUpdateViewFromModel(uint32_t paramId) { SwitchUpdate(this->Self(), mSwitch, paramId); }
    void FeatureTooltip(std::vector<DeclarativeUI::STooltipEntry>& entries)
    {
        SwitchTooltip(this->Self(), mSwitch, entries);
    }
    bool FeaturePick(int gesture, const juce::MouseEvent& e, int& paramId)
    {
        return SwitchPick(this->Self(), mSwitch, gesture, e, paramId);
    }

    SSwitchState mSwitch;
};

} // namespace Vantrel::JuceVantrelLib

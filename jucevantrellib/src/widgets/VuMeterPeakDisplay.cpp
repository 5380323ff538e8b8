/*
 * Keeps the highest value its metered parameters have reported and shows it as text.
 * UpdateViewFromModel raises mPeak or, for the reset parameter, switches the timed release on or
 * off. A release through ResetPeak falls back to the highest current value, not to zero.
 */
#include "widgets/VuMeterPeakDisplay.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "WidgetModels/VuMeterModel.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <string>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

VuMeterPeakDisplay* VuMeterPeakDisplay::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    if (attributes.mParamIds.empty())
    {
        throw CException(name + ": vumeterpeak needs metered parameters", "VuMeterPeakDisplay", __LINE__);
    }
    std::vector<uint32_t> ids = attributes.mParamIds;
    int64_t resetId = -1;
    // A main parameter that is merely the first metered one is not a reset parameter. A real one
    // is appended so that it gets bound too, and the constructor takes it off mMeteredIds again.
    if (attributes.mParamId != kInvalidParamId && attributes.mParamId != ids.front())
    {
        resetId = attributes.mParamId;
        ids.push_back(attributes.mParamId);
    }
    auto display =
        std::make_unique<VuMeterPeakDisplay>(name, shared.mParameterControllerGenerator, ids, resetId);
    // A plain integer, on the element only.
    if (const XmlAttribute* time = node->first_attribute("reset-time"))
    {
        display->SetResetTime(std::stoi(std::string(time->value(), time->value_size())));
    }
    return display.release();
}

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<uint32_t>& paramIds, int64_t resetParamId)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mMeteredIds(paramIds),
      mResetParamId(resetParamId)
{
    if (resetParamId != -1 && !mMeteredIds.empty())
    {
        mMeteredIds.pop_back();
    }
    UpdateText();
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    stopTimer();
}

void VuMeterPeakDisplay::UpdateText()
{
    SetText(WidgetModels::PeakText(mPeak));
    repaint();
}

void VuMeterPeakDisplay::ResetPeak()
{
    float peak = 0.0f;
    for (uint32_t id : mMeteredIds)
    {
        peak = std::max(peak, GetParameterController(id).GetValue());
    }
    mPeak = peak;
    UpdateText();
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    ResetPeak();
}

void VuMeterPeakDisplay::UpdateViewFromModel(uint32_t paramId)
{
    const float v = GetParameterController(paramId).GetValue();
    if (mResetParamId != -1 && static_cast<int64_t>(paramId) == mResetParamId)
    {
        mAutoReset = v != 0.0f;
        return;
    }
    if (!(v > mPeak))
    {
        return;
    }
    mPeak = v;
    // A running timer keeps its deadline, so a double-click followed by another clip does not
    // postpone the release.
    if (v == 1.0f && mAutoReset && !isTimerRunning())
    {
        startTimer(mResetTime);
    }
    UpdateText();
}

void VuMeterPeakDisplay::timerCallback()
{
    ResetPeak();
    // JUCE timers repeat; stopping makes this a single release and lets the next clip start the
    // timer again.
    stopTimer();
}

} // namespace Vantrel::JuceVantrelLib

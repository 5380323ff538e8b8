/*
 * Lights child components in an active colour when parameter reports arrive and dims them again
 * after a delay. With a list of parameters, the id picks the child; with a single one, its value
 * does. UpdateViewFromModel makes that choice and calls Light or Unlight, which keep mLit in step
 * with the colours. One timer serves all children, and when it runs out everything still lit is
 * dimmed.
 */
#include "widgets/VoiceModulator.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/style/AColour.h"

#include <cmath>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

// The list must not be empty, since front() is called on it; Create takes the other constructor in
// that case.
VoiceModulator::VoiceModulator(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mFirstParam(paramIds.front()),
      mMultiMode(true)
{
}

VoiceModulator::VoiceModulator(const std::string& name, IParameterControllerGenerator* generator,
                               uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

VoiceModulator::~VoiceModulator()
{
    stopTimer();
}

VoiceModulator* VoiceModulator::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // Held by a unique_ptr so that an exception while the colour is read does not leak it;
    // release() then hands ownership to the caller.
    std::unique_ptr<VoiceModulator> modulator =
        parameters.mParamIds.empty()
            ? std::make_unique<VoiceModulator>(name, shared.mParameterControllerGenerator,
                                               parameters.mParamId)
            : std::make_unique<VoiceModulator>(name, shared.mParameterControllerGenerator,
                                               parameters.mParamIds);
    if (const XmlAttribute* colour = node->first_attribute("active-color"))
    {
        modulator->SetActiveColour(GetColourFromAttribute(colour, shared));
    }
    return modulator.release();
}

SmartComponent* VoiceModulator::Child(int index) const
{
    return index >= 0 && index < GetNumChildEntries() ? GetChild(index) : nullptr;
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    // Sizes the flags to the children. Until this has run mLit is too short, so Light and Unlight
    // return early and reports are ignored.
    mLit.assign(static_cast<size_t>(GetNumChildEntries()), false);
}

void VoiceModulator::Light(int index)
{
    SmartComponent* child = Child(index);
    if (child == nullptr || static_cast<size_t>(index) >= mLit.size())
    {
        return;
    }
    stopTimer();
    // Read before the active colour is set, because Unlight puts this colour back.
    mSavedColour = child->GetFgColour();
    child->SetFgColour(mActiveColour);
    child->repaint();
    repaint();
    mLit[static_cast<size_t>(index)] = true;
    mLastLit = index;
    startTimer(kLitMs);
}

void VoiceModulator::Unlight(int index)
{
    SmartComponent* child = Child(index);
    if (child == nullptr || static_cast<size_t>(index) >= mLit.size())
    {
        return;
    }
    mLit[static_cast<size_t>(index)] = false;
    child->SetFgColour(mSavedColour);
    child->repaint();
}

void VoiceModulator::UnlightAll()
{
    for (size_t i = 0; i < mLit.size(); ++i)
    {
        if (mLit[i])
        {
            Unlight(static_cast<int>(i));
        }
    }
}

void VoiceModulator::UpdateViewFromModel(uint32_t paramId)
{
    const uint32_t count = static_cast<uint32_t>(mLit.size());
    // The zero test also protects the remainders below from a division by zero.
    if (!isShowing() || count == 0)
    {
        return;
    }
    if (!mMultiMode)
    {
        const float value = GetParameterController(paramId).GetValue();
        // Spreads 0 to 1 over the child positions: with 8 children, 0.5 gives 3.5, which lround
        // takes to 4.
        const auto c = static_cast<uint32_t>(std::lround(static_cast<double>(count - 1) * value));
        const int d = static_cast<int>((c - mFirstParam) % count);
        UnlightAll();
        Light(d);
        return;
    }
    // The id's distance from the first parameter picks the child: with a first id of 40 and 8
    // children, 43 gives 3 and 48 wraps round to 0.
    const int d = static_cast<int>((paramId - mFirstParam) % count);
    const float value = GetParameterController(paramId).GetValue();
    // Lighting a lit child again would save the active colour as the one to restore, hence the
    // mLit test. Other reports for the child lit last only restart the countdown, which leaves the
    // dimming to the timer.
    if (value == 1.0f && !mLit[static_cast<size_t>(d)])
    {
        Light(d);
    }
    else if (d == mLastLit)
    {
        stopTimer();
        startTimer(kLitMs);
    }
    else if (mLit[static_cast<size_t>(d)])
    {
        Unlight(d);
    }
}

void VoiceModulator::timerCallback()
{
    // JUCE timers repeat until stopped; this makes each countdown run out just once.
    stopTimer();
    UnlightAll();
}

void VoiceModulator::ClearVoices()
{
    timerCallback();
}

} // namespace Vantrel::JuceVantrelLib

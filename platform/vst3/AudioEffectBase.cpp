/*
 * Keeps a plug-in's audio and event buses and its processing setup, and answers the host's
 * questions about them. The add methods fill the bus lists, whose order gives the indices used by
 * the getters and the arrangement calls. Arrangements can change later, but the host cannot change
 * the number of buses through them. Only 32-bit samples are accepted here, and setupProcessing
 * relies on that same check.
 */
#include "platform/vst3/AudioEffectBase.h"

namespace Vantrel::Vst3
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// These values stand until setupProcessing accepts a setup from the host.
AudioEffectBase::AudioEffectBase()
{
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

AudioBus* AudioEffectBase::addAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                         int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    // The false makes the smart pointer adopt the reference that new created instead of adding
    // one. The list owns the bus, and the returned raw pointer is only borrowed.
    audioInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* AudioEffectBase::addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                          int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    audioOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* AudioEffectBase::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* AudioEffectBase::getAudioInput(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(audioInputs.size()))
    {
        return nullptr;
    }
    return FCast<AudioBus>(audioInputs.at(static_cast<size_t>(index)).get());
}

AudioBus* AudioEffectBase::getAudioOutput(int32 index)
{
    if (index < 0 || index >= static_cast<int32>(audioOutputs.size()))
    {
        return nullptr;
    }
    return FCast<AudioBus>(audioOutputs.at(static_cast<size_t>(index)).get());
}

tresult PLUGIN_API AudioEffectBase::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                       SpeakerArrangement* outputs, int32 numOuts)
{
    // Everything is checked before the first bus is touched, so a refused request changes nothing.
    // The counts must match exactly, and a null array is accepted only with a count of zero.
    if (numIns < 0 || numOuts < 0 || numIns != static_cast<int32>(audioInputs.size()) ||
        numOuts != static_cast<int32>(audioOutputs.size()) || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr))
    {
        return kResultFalse;
    }
    for (int32 i = 0; i < numIns; ++i)
    {
        getAudioInput(i)->setArrangement(inputs[i]);
    }
    for (int32 i = 0; i < numOuts; ++i)
    {
        getAudioOutput(i)->setArrangement(outputs[i]);
    }
    return kResultTrue;
}

tresult PLUGIN_API AudioEffectBase::getBusArrangement(BusDirection dir, int32 index,
                                                      SpeakerArrangement& arrangement)
{
    // Any direction other than kInput is treated as output.
    AudioBus* bus = dir == kInput ? getAudioInput(index) : getAudioOutput(index);
    if (bus == nullptr)
    {
        return kInvalidArgument;
    }
    arrangement = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffectBase::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffectBase::setupProcessing(ProcessSetup& setup)
{
    // A refused setup leaves the previous one in force.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    {
        return kResultFalse;
    }
    processSetup = setup;
    return kResultOk;
}

} // namespace Vantrel::Vst3

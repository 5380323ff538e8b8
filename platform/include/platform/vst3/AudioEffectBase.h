/*
 * Combines the SDK's Component with IAudioProcessor, leaving the actual signal processing to
 * derived classes. Buses are added through the add methods, and the host then reaches the
 * processor interface through the query table declared here. The defaults describe an effect with
 * no latency and no tail, and the processing calls report that they are not implemented until
 * overridden.
 */
#pragma once

#include <public.sdk/source/vst/vstbus.h>
#include <public.sdk/source/vst/vstcomponent.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace Vantrel::Vst3
{

// A component with buses and a 32-bit audio processor: what an audio effect
// or instrument needs of the SDK beyond Component.
class AudioEffectBase : public Steinberg::Vst::Component, public Steinberg::Vst::IAudioProcessor
{
public:
    AudioEffectBase();

    Steinberg::Vst::AudioBus* addAudioInput(const Steinberg::Vst::TChar* name,
                                            Steinberg::Vst::SpeakerArrangement arrangement,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::AudioBus*
    addAudioOutput(const Steinberg::Vst::TChar* name, Steinberg::Vst::SpeakerArrangement arrangement,
                   Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                   Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::EventBus* addEventInput(const Steinberg::Vst::TChar* name, Steinberg::int32 channels = 16,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::AudioBus* getAudioInput(Steinberg::int32 index);
    Steinberg::Vst::AudioBus* getAudioOutput(Steinberg::int32 index);

    // Returns a reference to the member, so a caller sees later changes to the setup without
    // asking again.
    const Steinberg::Vst::ProcessSetup& GetProcessSetup() const { return processSetup; }

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arrangement) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override { return 0; }
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool) override
    {
        return Steinberg::kNotImplemented;
    }
    // A derived class must override this to produce sound; the base leaves the output buffers
    // untouched.
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData&) override
    {
        return Steinberg::kNotImplemented;
    }
    // A derived class whose output rings on after its input ends has to override this.
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return Steinberg::Vst::kNoTail; }

    // Adds IAudioProcessor to the interfaces queryInterface answers and passes other ids to
    // Component. Reference counting also goes to Component, so both base interfaces share one
    // count.
    OBJ_METHODS(AudioEffectBase, Component)
    DEFINE_INTERFACES
    DEF_INTERFACE(IAudioProcessor)
    END_DEFINE_INTERFACES(Component)
    REFCOUNT_METHODS(Component)

protected:
    Steinberg::Vst::ProcessSetup processSetup{};
};

} // namespace Vantrel::Vst3

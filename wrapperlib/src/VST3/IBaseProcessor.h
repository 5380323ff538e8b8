#pragma once

#include "platform/vst3/AudioEffectBase.h"

#include "jucevantrellib/Preset/PresetData.h"

namespace Vantrel::WrapperLib
{

// The audio component as the factory and the state code see it: an audio
// effect that can apply a preset record to its parameters and slots.
class IBaseProcessor : public Vst3::AudioEffectBase
{
public:
    virtual Steinberg::tresult setStateFromPresetData(const JuceVantrelLib::PresetData& preset,
                                                      bool clearLoading) = 0;
};

} // namespace Vantrel::WrapperLib

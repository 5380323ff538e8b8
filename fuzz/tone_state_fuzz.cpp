// The tone engine's model states ("CcnK" chunks). Whether or not a state
// loads, the instance plays finite samples after it. Each input is tried as
// it is and with its size and CRC made right.

#include "ToneFuzzEngine.h"

using namespace Vantrel::Fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static void* const handle = []
    {
        StartToneEngine();
        LoadShippedToneData();
        return CreateToneInstance();
    }();
    const std::vector<uint8_t> sealed = Sealed(data, size, true);
    for (const std::vector<uint8_t>& input : {std::vector<uint8_t>(data, data + size), sealed})
    {
        CORVANA_FUZZ_CHECK(LoadToneState(handle, tone_model_states[TONE_DEFAULT_STATE],
                                         static_cast<size_t>(tone_model_state_sizes[TONE_DEFAULT_STATE])) ==
                           TONE_OK);
        LoadToneState(handle, input.data(), input.size());
        PlayToneInstance(handle);
    }
    return 0;
}

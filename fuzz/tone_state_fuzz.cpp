// The tone engine's model states ("CcnK" chunks). Whether or not a state
// loads, the instance plays finite samples after it.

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
    const int64_t shipped = LoadToneState(handle, tone_model_states[TONE_DEFAULT_STATE],
                                          static_cast<size_t>(tone_model_state_sizes[TONE_DEFAULT_STATE]));
    CORVANA_FUZZ_CHECK(shipped == TONE_OK);
    LoadToneState(handle, data, size);
    PlayToneInstance(handle);
    return 0;
}

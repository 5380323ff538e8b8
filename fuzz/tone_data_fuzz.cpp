// The tone engine's data blocks (contact and damper noise, key scaling). A
// block that loads replaces the shipped one: an instance made then plays.
// Each input is tried as it is and with its size and CRC made right.

#include "ToneFuzzEngine.h"

using namespace Vantrel::Fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = []
    {
        StartToneEngine();
        return true;
    }();
    (void)started;
    const std::vector<uint8_t> sealed = Sealed(data, size, false);
    for (const std::vector<uint8_t>& input : {std::vector<uint8_t>(data, data + size), sealed})
    {
        LoadShippedToneData();
        if (LoadToneData(input.data(), input.size()) != TONE_OK)
        {
            continue;
        }
        void* handle = CreateToneInstance();
        PlayToneInstance(handle);
        DestroyToneInstance(handle);
    }
    return 0;
}

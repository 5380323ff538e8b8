// The tone engine's data blocks (contact and damper noise, key scaling). A
// block that loads replaces the shipped one: an instance made then plays.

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
    LoadShippedToneData();
    if (LoadToneData(data, size) != TONE_OK)
    {
        return 0;
    }
    void* handle = CreateToneInstance();
    PlayToneInstance(handle);
    DestroyToneInstance(handle);
    return 0;
}

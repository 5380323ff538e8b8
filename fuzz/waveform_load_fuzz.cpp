// A user's sample file as the waveform display reads it on its worker: the
// path check, at most two channels, the bounded read, then the reduction to
// a width and zoom. Whatever the bytes, nothing may crash, hang or hold more
// than the cap, and the reduction stays within the columns.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/soundfile/WaveformLoader.h"
#include "jucevantrellib/WidgetModels/soundfile/WaveformReduction.h"

#include <cstddef>
#include <cstdint>

using namespace Vantrel::SoundFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("waveform", data, size);
    constexpr int64_t kCap = int64_t{1} << 20;
    SndFileHandle handle;
    const SWaveformLoad load = LoadWaveform(handle, path, kCap);
    CORVANA_FUZZ_CHECK(load.mSamples.size() <= static_cast<size_t>(kCap));
    CORVANA_FUZZ_CHECK(load.mLoaded || load.mSamples.empty());
    SWaveformReduction reduction;
    const double zoomStart = size > 0 ? static_cast<double>(data[0] % 100) / 100.0 : 0.0;
    for (const double width : {1.0, 97.0, 500.0})
    {
        ReduceWaveform(load.mSamples, width, zoomStart, 1.0, reduction);
        CORVANA_FUZZ_CHECK(reduction.mLower.size() <= static_cast<size_t>(width));
        CORVANA_FUZZ_CHECK(reduction.mLower.size() == reduction.mUpper.size());
    }
    return 0;
}

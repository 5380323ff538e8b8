// Prints the sample waveform display's figures: the reduction of a 10-minute
// mono 48 kHz sample to 1000 columns, over the whole sample (after a load)
// and over a zoomed tenth (after a new zoom), as a share of a 16.7 ms frame
// (target under 25 %); and the display's load of 60 s of stereo 48 kHz as
// WAV and FLAC as a real-time factor (target at least 20x).
#include "BenchTiming.h"
#include "SampleFiles.h"

#include "jucevantrellib/WidgetModels/soundfile/WaveformLoader.h"
#include "jucevantrellib/WidgetModels/soundfile/WaveformReduction.h"
#include "testsupport/TempFolder.h"

#include <chrono>
#include <cmath>
#include <cstdio>

using namespace Vantrel::SoundFile;
namespace Files = Vantrel::TestSupport::SampleFiles;

int main()
{
    constexpr double kFrame = 1000.0 / 60.0;
    std::vector<float> samples(size_t{10} * 60 * 48000);
    for (size_t k = 0; k < samples.size(); ++k)
    {
        samples[k] = static_cast<float>(0.8 * std::sin(static_cast<double>(k) * 0.0576));
    }
    // The loader builds the summary once, beside the samples.
    const SWaveformSummary summary = SummariseWaveform(samples);
    SWaveformReduction reduction;
    const double whole = Vantrel::Bench::MicrosecondsPerCall(
                             10, [&] { ReduceWaveform(samples, 1000.0, 0.0, 1.0, reduction, &summary); }) /
                         1000.0;
    std::printf("reduction, 10 min mono at 1000 columns: %.2f ms, %.1f %% of a frame (target < 25 %%)\n",
                whole, 100.0 * whole / kFrame);
    const double zoomed = Vantrel::Bench::MicrosecondsPerCall(
                              20, [&] { ReduceWaveform(samples, 1000.0, 0.45, 0.55, reduction, &summary); }) /
                          1000.0;
    std::printf("reduction after a zoom to a tenth: %.2f ms, %.1f %% of a frame (target < 25 %%)\n", zoomed,
                100.0 * zoomed / kFrame);

    Vantrel::TestSupport::TempFolder folder;
    const std::pair<const char*, int> formats[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                                   {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
    for (const auto& [extension, format] : formats)
    {
        const std::string path = folder / (std::string("minute.") + extension);
        Files::WriteTone(path, format, 2, 48000, 60 * 48000);
        SndFileHandle handle;
        size_t frames = 0;
        const double ms = Vantrel::Bench::MicrosecondsPerCall(
                              3, [&] { frames = LoadWaveform(handle, path).mSamples.size(); }) /
                          1000.0;
        std::printf("display load, 60 s stereo %s: %.1f ms, %.0fx real time (target >= 20x), %zu frames\n",
                    extension, ms, 60000.0 / ms, frames);
    }
    return 0;
}

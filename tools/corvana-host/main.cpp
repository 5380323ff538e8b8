// corvana-host: the plug-in bundle in a small VST 3 host of our own, with its
// editor in a window. Plays through the default audio device if one opens and
// otherwise records to a WAV file.
//
//   corvana-host [--bundle DIR] [--record OUT.wav] [--seconds N] [--rate HZ]
#include "AlsaSink.h"
#include "WavWriter.h"
#include "testhost/PluginHost.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using Vantrel::TestSupport::Host::PluginHost;
using Vantrel::TestSupport::Host::SHostOptions;

void Usage(FILE* out)
{
    std::fprintf(out, "usage: corvana-host [--bundle DIR] [--record OUT.wav] [--seconds N] [--rate HZ]\n"
                         "  plays through the default audio device; without one, records to OUT.wav\n"
                         "  (default corvana-host.wav); runs until the window closes or N seconds pass\n");
}

// The whole text as a finite number, whatever the locale.
bool ParseNumber(const char* text, double& out)
{
    const char* end = text + std::strlen(text);
    double value = 0.0;
    const auto parsed = std::from_chars(text, end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value))
    {
        return false;
    }
    out = value;
    return true;
}

// Appends what the recorder played since the last call.
void Drain(PluginHost& host, Vantrel::Render::WavWriter& wav, int64_t& written)
{
    auto* recorder = host.Recorder();
    if (recorder == nullptr)
    {
        return;
    }
    const int64_t played = recorder->Frames();
    const auto left = recorder->Channel(0, written, played);
    const auto right = recorder->Channel(1, written, played);
    const int frames = static_cast<int>(std::min(left.size(), right.size()));
    if (frames > 0)
    {
        wav.Write(left.data(), right.data(), frames);
    }
    written = played;
}

} // namespace

int main(int argc, char** argv)
{
    SHostOptions options;
    options.mBundle = CORVANA_BUNDLE_DIR;
    std::string record = "corvana-host.wav";
    double seconds = 0.0;
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--bundle") == 0 && hasValue)
        {
            options.mBundle =
                juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]).getFullPathName();
        }
        else if (std::strcmp(argv[i], "--record") == 0 && hasValue)
        {
            record = argv[++i];
        }
        else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], seconds) || seconds < 0.0)
            {
                std::fprintf(stderr, "corvana-host: --seconds '%s' is not a number of seconds\n", argv[i]);
                return 2;
            }
        }
        else if (std::strcmp(argv[i], "--rate") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], options.mRate))
            {
                std::fprintf(stderr, "corvana-host: --rate '%s' is not a number\n", argv[i]);
                return 2;
            }
        }
        else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
        {
            Usage(stdout);
            return 0;
        }
        else
        {
            Usage(stderr);
            return 2;
        }
    }
    if (options.mRate < 8000.0 || options.mRate > 384000.0)
    {
        std::fprintf(stderr, "corvana-host: the rate must lie between 8000 and 384000 Hz\n");
        return 2;
    }

    // Also on a virtual display without a window manager.
    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI library;
    PluginHost host;
    juce::String error;
    if (!host.Load(options, error))
    {
        std::fprintf(stderr, "corvana-host: %s\n", error.toRawUTF8());
        return 1;
    }
    bool quit = false;
    host.SetOnClose([&quit] { quit = true; });
    if (!host.OpenEditor())
    {
        std::fprintf(stderr, "corvana-host: the plug-in has no editor; playing without one\n");
    }

    std::string deviceError;
    auto sink = Vantrel::Host::AlsaSink::OpenDefault(options.mRate, options.mBlockSize, deviceError);
    Vantrel::Render::WavWriter wav;
    if (sink != nullptr)
    {
        std::printf("corvana-host: playing through the default audio device\n");
    }
    else if (!wav.Open(record, static_cast<int>(options.mRate), Vantrel::Render::ESampleFormat::kFloat))
    {
        std::fprintf(stderr, "corvana-host: no audio device (%s) and no recording: %s\n", deviceError.c_str(),
                     wav.Error().c_str());
        return 1;
    }
    else
    {
        std::printf("corvana-host: no audio device (%s); recording to %s\n", deviceError.c_str(),
                    record.c_str());
    }
    std::fflush(stdout);
    host.StartAudio(sink.get());

    int64_t written = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (!quit && (seconds <= 0.0 || juce::Time::getMillisecondCounterHiRes() - start < seconds * 1000.0))
    {
        PluginHost::Pump(100);
        if (sink == nullptr)
        {
            Drain(host, wav, written);
        }
    }
    host.StopAudio();
    if (sink == nullptr)
    {
        Drain(host, wav, written);
        if (!wav.Commit())
        {
            std::fprintf(stderr, "corvana-host: %s\n", wav.Error().c_str());
            return 1;
        }
    }
    host.Unload();
    return 0;
}

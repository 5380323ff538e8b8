// corvana-host: the plug-in bundle in a small VST 3 host of our own, with its
// editor in a window (without a display, without the editor). Plays through
// the default audio device if one opens and otherwise records to a WAV file.
//
//   corvana-host [--bundle DIR] [--record OUT.wav] [--seconds N] [--rate HZ]
#include "AlsaSink.h"
#include "StopSignals.h"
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

constexpr int kMinRate = 11025;
constexpr int kMaxRate = 192000;

void Usage(FILE* out)
{
    std::fprintf(out,
                 "usage: corvana-host [--bundle DIR] [--record OUT.wav] [--seconds N] [--rate HZ]\n"
                 "  plays through the default audio device; without one, records to OUT.wav\n"
                 "  (default corvana-host.wav); runs until the window closes or N seconds pass;\n"
                 "  without a display it plays or records without the editor\n"
                 "  --rate HZ: the sample rate in whole hertz, %d..%d, the plug-in's range\n"
                 "  (default 48000)\n",
                 kMinRate, kMaxRate);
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

// Appends what the recorder played since the last call; false when the
// file could not take it (the writer says why).
bool Drain(PluginHost& host, Vantrel::Render::WavWriter& wav, int64_t& written)
{
    auto* recorder = host.Recorder();
    if (recorder == nullptr)
    {
        return true;
    }
    const int64_t played = recorder->Frames();
    const auto left = recorder->Channel(0, written, played);
    const auto right = recorder->Channel(1, written, played);
    const int frames = static_cast<int>(std::min(left.size(), right.size()));
    written = played;
    return frames <= 0 || wav.Write(left.data(), right.data(), frames);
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
            // The plug-in's range: it refuses any other rate.
            const char* text = argv[++i];
            const char* end = text + std::strlen(text);
            int rate = 0;
            const auto parsed = std::from_chars(text, end, rate);
            if (parsed.ec != std::errc() || parsed.ptr != end || rate < kMinRate || rate > kMaxRate)
            {
                std::fprintf(stderr, "corvana-host: --rate '%s' is not a whole number of hertz in %d..%d\n",
                             text, kMinRate, kMaxRate);
                return 2;
            }
            options.mRate = rate;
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
    if (const std::string named =
            Vantrel::Render::InputNamedByOutput(record, {options.mBundle.toStdString()});
        !named.empty())
    {
        std::fprintf(stderr, "corvana-host: the recording %s would overwrite the bundle %s\n", record.c_str(),
                     named.c_str());
        return 2;
    }

    // A recording that could not replace the file there is refused before
    // anything loads.
    Vantrel::Render::SOutputTarget target;
    if (std::string why; !Vantrel::Render::ResolveOutput(record, target, why))
    {
        std::fprintf(stderr, "corvana-host: %s\n", why.c_str());
        return 1;
    }

    // Also on a virtual display without a window manager. Without a display
    // (an SSH session, a service) the editor cannot open.
    const bool display = Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    if (!display)
    {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == 0)
        {
            std::fprintf(stderr,
                         "corvana-host: no display (DISPLAY is not set); playing without the editor\n");
        }
        else
        {
            std::fprintf(stderr, "corvana-host: cannot open the display %s; playing without the editor\n",
                         name);
        }
    }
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
    if (display && !host.OpenEditor())
    {
        std::fprintf(stderr, "corvana-host: the plug-in has no editor; playing without one\n");
    }

    // From here on the stop signals end the loop below, not the process.
    Vantrel::Render::CatchStopSignals();
    std::string deviceError;
    auto sink = Vantrel::Host::AlsaSink::OpenDefault(options.mRate, options.mBlockSize, deviceError);
    Vantrel::Render::WavWriter wav;
    // With the recording on standard output, what the host says goes to
    // standard error.
    FILE* const said =
        target.mKind == Vantrel::Render::SOutputTarget::EKind::kStandardOutput ? stderr : stdout;
    if (sink != nullptr)
    {
        std::fprintf(said, "corvana-host: playing through the default audio device\n");
    }
    else if (!wav.Open(record, static_cast<int>(options.mRate), Vantrel::Render::ESampleFormat::kFloat))
    {
        std::fprintf(stderr, "corvana-host: no audio device (%s) and no recording: %s\n", deviceError.c_str(),
                     wav.Error().c_str());
        return 1;
    }
    else
    {
        std::fprintf(said, "corvana-host: no audio device (%s); recording to %s\n", deviceError.c_str(),
                     record.c_str());
    }
    std::fflush(said);
    host.StartAudio(sink.get());

    int64_t written = 0;
    bool recorded = true;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (!quit && recorded && Vantrel::Render::StopSignal() == 0 &&
           (seconds <= 0.0 || juce::Time::getMillisecondCounterHiRes() - start < seconds * 1000.0))
    {
        PluginHost::Pump(100);
        if (sink == nullptr)
        {
            recorded = Drain(host, wav, written);
        }
    }
    host.StopAudio();
    // A recording that failed or was interrupted never replaces the file
    // there: the writer removes its temporary file as it goes.
    int status = 0;
    if (const int signal = Vantrel::Render::StopSignal())
    {
        std::fprintf(stderr, "corvana-host: interrupted by %s; %s\n", Vantrel::Render::StopSignalName(signal),
                     sink == nullptr && !wav.Streaming() ? "the recording is not kept" : "stopped");
        status = Vantrel::Render::StopExitCode(signal);
    }
    else if (sink == nullptr && (!recorded || !Drain(host, wav, written) || !wav.Commit()))
    {
        std::fprintf(stderr, "corvana-host: the recording failed: %s\n", wav.Error().c_str());
        status = 1;
    }
    host.Unload();
    return status;
}

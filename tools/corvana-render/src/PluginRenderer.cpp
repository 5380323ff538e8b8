#include "PluginRenderer.h"

#include "EventSchedule.h"
#include "MidiFile.h"
#include "OutputMeter.h"
#include "ParameterFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vantrel::Render
{

namespace
{

constexpr double kPreRollSeconds = 0.25;
constexpr double kDefaultTempo = 120.0;

// The transport as the plug-in sees it: playing from the file's start.
class FilePlayHead : public juce::AudioPlayHead
{
public:
    FilePlayHead(double rate, double tempo) : mRate(rate), mTempo(tempo) {}
    void SetPosition(int64_t frame) { mFrame = frame; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setTimeInSamples(mFrame);
        info.setTimeInSeconds(double(mFrame) / mRate);
        info.setBpm(mTempo);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{});
        info.setPpqPosition(double(mFrame) / mRate * mTempo / 60.0);
        return info;
    }

private:
    double mRate;
    double mTempo;
    int64_t mFrame = 0;
};

// The plug-in looks for hardware controllers among the MIDI ports; on a
// machine without a MIDI sequencer the sound library reports that on the
// terminal, between the progress bar's lines. A render has no use for the
// ports, so this process keeps the library quiet. The library stays loaded.
extern "C" void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibraryErrors()
{
    static const bool done = []
    {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr)
        {
            return false;
        }
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler")))
        {
            set(&IgnoreSoundLibraryError);
        }
        return true;
    }();
    (void)done;
}

} // namespace

bool RenderThroughPlugin(const SRenderOptions& options, const SPluginOptions& plugin, const AudioSink& sink,
                         SRenderResult& result, std::string& error)
{
    SMidiFile midi;
    if (!ReadMidiFile(options.mInput, midi, error))
    {
        return false;
    }

    const juce::ScopedJuceInitialiser_GUI library;
    QuietSoundLibraryErrors();
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> types;
    juce::VST3PluginFormat format;
    if (!juce::File(plugin.mBundlePath).isDirectory())
    {
        error = "no plug-in bundle at " + plugin.mBundlePath;
        return false;
    }
    format.findAllTypesForFile(types, plugin.mBundlePath);
    if (types.size() != 1 || !types[0]->isInstrument)
    {
        error = plugin.mBundlePath + ": not a VST 3 bundle with one instrument";
        return false;
    }
    const double rate = options.mSampleRate;
    const int block = plugin.mBlockSize;
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        formats.createPluginInstance(*types[0], rate, block, message);
    if (instance == nullptr)
    {
        error = "cannot create the plug-in: " + message.toStdString();
        return false;
    }
    instance->setNonRealtime(!options.mRealtime);
    instance->enableAllBuses();
    instance->prepareToPlay(rate, block);
    if (instance->getTotalNumOutputChannels() < 2)
    {
        error = "the plug-in has no stereo output";
        return false;
    }

    if (!options.mParameterFile.empty())
    {
        const auto& parameters = instance->getParameters();
        if (parameters.isEmpty())
        {
            error = "this plug-in build publishes no host parameters, so -p cannot set any; use --direct";
            return false;
        }
        std::vector<SParamEntry> entries;
        for (int i = 0; i < parameters.size(); ++i)
        {
            const int steps = parameters[i]->getNumSteps();
            entries.push_back(
                {i, parameters[i]->getName(256).toStdString(), parameters[i]->isDiscrete() ? steps : 0});
        }
        try
        {
            for (const auto& [id, value] :
                 ReadParameterFile(options.mParameterFile, entries, &result.mWarnings))
                parameters[id]->setValueNotifyingHost(std::clamp(value, 0.0f, 1.0f));
        }
        catch (const ParameterFileError& e)
        {
            error = e.what();
            return false;
        }
    }

    const int64_t latency = std::max(0, instance->getLatencySamples());
    const int64_t preRoll = int64_t(std::llround(kPreRollSeconds * rate));
    const int64_t dropped = preRoll + latency;
    EventSchedule schedule(midi, rate, preRoll, options.mMaxSeconds);
    const int64_t lastEventFrame = schedule.LastEventFrame();
    const int64_t tailLimit = lastEventFrame + int64_t(std::llround(options.mTailSeconds * rate)) + latency;

    FilePlayHead playHead(rate, kDefaultTempo);
    instance->setPlayHead(&playHead);
    juce::AudioBuffer<float> buffer(instance->getTotalNumOutputChannels(), block);
    juce::MidiBuffer events;
    events.ensureSize(4096);
    OutputMeter meter(rate, dropped, lastEventFrame + latency, tailLimit, sink, options.mProgress);

    // JUCE's hosting hands controllers that the plug-in maps to parameters
    // over as one value per block at its start: a block begins at each of
    // them, so that they act at their own frame whatever the block size.
    int frames = 0;
    for (int64_t start = 0; start < tailLimit; start += frames)
    {
        frames = schedule.BlockLength(start, int(std::min<int64_t>(block, tailLimit - start)), true);
        events.clear();
        schedule.Take(start, frames,
                      [&events](int at, uint8_t status, uint8_t data1, uint8_t data2)
                      {
                          const int type = status & 0xF0;
                          const uint8_t bytes[3] = {status, data1, data2};
                          events.addEvent(bytes, (type == 0xC0 || type == 0xD0) ? 2 : 3, at);
                      });

        playHead.SetPosition(start - preRoll);
        // Cleared here in one pass: JUCE's hosting then skips its own clearing
        // of the instrument's output channels, which goes sample by sample.
        buffer.setSize(buffer.getNumChannels(), frames, false, false, true);
        buffer.clear();
        instance->processBlock(buffer, events);

        if (!meter.Take(start, buffer.getReadPointer(0), buffer.getReadPointer(1), frames, result))
        {
            error = "cannot write the output";
            return false;
        }
        if (meter.Done())
            break;
    }

    meter.Finish(result);
    instance->releaseResources();
    instance->setPlayHead(nullptr);
    return true;
}

} // namespace Vantrel::Render

#include "PluginRenderer.h"

#include "EventSchedule.h"
#include "MidiFile.h"
#include "OutputMeter.h"
#include "ParameterFile.h"
#include "ProcessorHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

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

// JUCE's MidiBuffer::addEvent looks for an event's place from the buffer's
// start, so a block of n events would cost n squared. The schedule hands the
// events over in time order: each is written after the last, in the layout
// addEvent writes (time, size, bytes). `last` is the time of the buffer's
// last event (-1 when it is empty).
void AppendInOrder(juce::MidiBuffer& buffer, const uint8_t (&bytes)[3], int at, int& last)
{
    if (at < last)
    {
        buffer.addEvent(bytes, 3, at);
        return;
    }
    last = at;
    juce::Array<juce::uint8>& data = buffer.data;
    const int offset = data.size();
    data.insertMultiple(offset, 0, int(sizeof(juce::int32) + sizeof(juce::uint16) + sizeof(bytes)));
    juce::uint8* d = data.begin() + offset;
    juce::writeUnaligned<juce::int32>(d, at);
    juce::writeUnaligned<juce::uint16>(d + sizeof(juce::int32), juce::uint16(sizeof(bytes)));
    std::memcpy(d + sizeof(juce::int32) + sizeof(juce::uint16), bytes, sizeof(bytes));
}

// A note or controller of one host block, at its frame in the block.
struct SBlockEvent
{
    int mAt;
    uint8_t mBytes[3];
};

// Loads the bundle's instrument and prepares it for the render; null with
// `error` set when that fails.
std::unique_ptr<juce::AudioPluginInstance> CreateInstance(const SRenderOptions& options,
                                                          const SPluginOptions& plugin, std::string& error)
{
    QuietSoundLibraryErrors();
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> types;
    juce::VST3PluginFormat format;
    if (!juce::File(plugin.mBundlePath).isDirectory())
    {
        error = "no plug-in bundle at " + plugin.mBundlePath;
        return nullptr;
    }
    format.findAllTypesForFile(types, plugin.mBundlePath);
    if (types.size() != 1 || !types[0]->isInstrument)
    {
        error = plugin.mBundlePath + ": not a VST 3 bundle with one instrument";
        return nullptr;
    }
    const double rate = options.mSampleRate;
    const int block = plugin.mBlockSize;
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        formats.createPluginInstance(*types[0], rate, block, message);
    if (instance == nullptr)
    {
        error = "cannot create the plug-in: " + message.toStdString();
        return nullptr;
    }
    instance->setNonRealtime(!options.mRealtime);
    instance->enableAllBuses();
    instance->prepareToPlay(rate, block);
    if (instance->getTotalNumOutputChannels() < 2)
    {
        error = "the plug-in has no stereo output";
        return nullptr;
    }
    return instance;
}

// A parameter file's names and ids are the processor's in both modes: here
// the processor of the bundle tells them, and each maps to the host
// parameter of the same name. A processor parameter without one (the plug-in
// keeps it to itself) is refused with the reason; host parameters of the
// plug-in's own (macros, pedals, controller helpers) are reachable by their
// host names, under keys from kHostKey on.
constexpr int kHostKey = 1 << 20;

// A name in lower case without spaces or punctuation; with `dropPedal`
// without a closing "pedal" too.
std::string NameKey(const std::string& name, bool dropPedal)
{
    std::string key;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += char(std::tolower(static_cast<unsigned char>(c)));
    if (dropPedal && key.size() > 5 && key.compare(key.size() - 5, 5, "pedal") == 0)
        key.resize(key.size() - 5);
    return key;
}

// A controller helper, "MIDI CC helper N [C]", stands for controller N on
// MIDI channel C (N 128 is channel aftertouch, 129 pitch bend): setting it is
// that controller arriving. What that does, for a parameter file's reader;
// empty for any other name.
std::string ControllerSent(const std::string& name)
{
    static const std::string kPrefix = "MIDI CC helper ";
    if (name.rfind(kPrefix, 0) != 0)
        return {};
    int controller = -1, channel = -1, end = 0;
    const char* numbers = name.c_str() + kPrefix.size();
    if (std::sscanf(numbers, "%d [%d]%n", &controller, &channel, &end) != 2 || numbers[end] != 0 ||
        controller < 0 || controller > 129)
        return {};
    const std::string what = controller == 128   ? std::string("channel aftertouch")
                             : controller == 129 ? std::string("pitch bend")
                                                 : "controller " + std::to_string(controller);
    return "sends " + what + " on MIDI channel " + std::to_string(channel) +
           ", at the value set, as the render starts: it moves what the plug-in assigns to that "
           "controller and holds no setting of its own";
}

struct SVocabulary
{
    std::vector<SParamEntry> mEntries;
    std::map<int, int> mHostIndex; // entry id -> host parameter index
};

bool PluginVocabulary(juce::AudioPluginInstance& instance, const SPluginOptions& plugin, bool aliases,
                      SVocabulary& vocabulary, std::string& error)
{
    ProcessorHost processor;
    const std::string library = plugin.mBundlePath + "/Contents/x86_64-linux/libcorvanaProcessor.so";
    if (!processor.Load(library) || !processor.Start(48000.0, false))
    {
        error = library + ": cannot read the processor's parameters: " + processor.Error();
        return false;
    }
    const auto& parameters = instance.getParameters();
    std::vector<std::string> hostNames;
    std::map<std::string, int> hostByName;
    std::map<std::string, std::vector<int>> hostByKey;
    for (int i = 0; i < parameters.size(); ++i)
    {
        hostNames.push_back(parameters[i]->getName(256).toStdString());
        hostByName.emplace(hostNames.back(), i);
        hostByKey[NameKey(hostNames.back(), false)].push_back(i);
    }
    // The host parameter of a processor parameter: the one of its name, else
    // the only one whose name differs in case, spacing, punctuation or a
    // closing "pedal" ("Sustain Pedal" is the host's "Sustain").
    const auto hostOf = [&](const std::string& name)
    {
        if (const auto exact = hostByName.find(name); exact != hostByName.end())
            return exact->second;
        for (const bool dropPedal : {false, true})
        {
            const auto loose = hostByKey.find(NameKey(name, dropPedal));
            if (loose != hostByKey.end() && loose->second.size() == 1)
                return loose->second.front();
        }
        return -1;
    };
    std::set<int> mapped;
    for (std::size_t i = 0; i < processor.ParamInfos().size(); ++i)
    {
        const int id = processor.ParamIds()[i];
        SParamEntry entry{id, processor.ParamInfos()[i].mName, processor.ParamInfos()[i].mValuesNb,
                          IsActionParameter(id)};
        const int host = hostOf(entry.mName);
        if (host >= 0 && mapped.insert(host).second)
        {
            vocabulary.mHostIndex[id] = host;
            // A file may also use the host's name of it.
            if (aliases && hostNames[std::size_t(host)] != entry.mName)
            {
                SParamEntry alias = entry;
                alias.mName = hostNames[std::size_t(host)];
                alias.mNameOnly = true;
                vocabulary.mEntries.push_back(alias);
            }
        }
        else if (!entry.mAction)
            entry.mRefusal =
                "has no host parameter in plug-in mode (the plug-in keeps it to itself); use --direct";
        vocabulary.mEntries.push_back(entry);
    }
    // The plug-in's own host parameters, by their names. The helpers it adds
    // after its content's parameters, up to the controller helpers, are its
    // commands (programs, preset browsing, octave), not settings.
    bool commands = false;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const std::string& name = hostNames[std::size_t(i)];
        commands = (commands || name == "VST_ProgramChange") && name.rfind("MIDI CC helper ", 0) != 0;
        if (mapped.count(i) != 0)
            continue;
        SParamEntry entry{kHostKey + i, name, parameters[i]->isDiscrete() ? parameters[i]->getNumSteps() : 0};
        entry.mNameOnly = true;
        if (commands)
            entry.mRefusal = "is a command of the plug-in (programs, preset browsing), not a setting";
        entry.mSends = ControllerSent(name);
        vocabulary.mHostIndex[entry.mId] = i;
        vocabulary.mEntries.push_back(entry);
    }
    processor.Stop();
    return true;
}

} // namespace

bool ListPluginParameters(const SRenderOptions& options, const SPluginOptions& plugin, std::string& text,
                          std::string& error)
{
    const juce::ScopedJuceInitialiser_GUI library;
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(options, plugin, error);
    if (instance == nullptr)
    {
        return false;
    }
    SVocabulary vocabulary;
    if (!PluginVocabulary(*instance, plugin, false, vocabulary, error))
    {
        return false;
    }
    std::vector<SListedParam> listed;
    for (const SParamEntry& e : vocabulary.mEntries)
    {
        const auto host = vocabulary.mHostIndex.find(e.mId);
        // A few report no default (-1): listed at 0, where the file's range starts.
        const float value =
            host != vocabulary.mHostIndex.end()
                ? std::clamp(instance->getParameters()[host->second]->getDefaultValue(), 0.0f, 1.0f)
                : 0.0f;
        listed.push_back({e, value});
    }
    text = FormatParameterList(listed,
                               "the processor's parameters through the plug-in's host parameters, then the "
                               "plug-in's own host parameters (plug-in mode), with their defaults");
    instance->releaseResources();
    return true;
}

bool RenderThroughPlugin(const SRenderOptions& options, const SPluginOptions& plugin, const AudioSink& sink,
                         SRenderResult& result, std::string& error)
{
    SMidiFile midi;
    if (!ReadRenderInput(options, midi, error))
    {
        return false;
    }

    const juce::ScopedJuceInitialiser_GUI library;
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(options, plugin, error);
    if (instance == nullptr)
    {
        return false;
    }
    const double rate = options.mSampleRate;
    const int block = plugin.mBlockSize;

    if (!options.mParameterFile.empty())
    {
        const auto& parameters = instance->getParameters();
        if (parameters.isEmpty())
        {
            error = "this plug-in build publishes no host parameters, so -p cannot set any; use --direct";
            return false;
        }
        SVocabulary vocabulary;
        if (!PluginVocabulary(*instance, plugin, true, vocabulary, error))
        {
            return false;
        }
        try
        {
            for (const auto& [id, value] :
                 ReadParameterFile(options.mParameterFile, vocabulary.mEntries, &result.mWarnings,
                                   "a numeric id is the processor's id in both modes (in plug-in mode it was "
                                   "the index of a host parameter before; --list-parameters shows them)"))
                parameters[vocabulary.mHostIndex.at(id)]->setValueNotifyingHost(
                    std::clamp(value, 0.0f, 1.0f));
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
    EventSchedule schedule(midi, rate, preRoll, options.mPrefixSeconds);
    const int64_t lastEventFrame = schedule.LastEventFrame();
    const int64_t tailLimit = PlanTail(options, rate, lastEventFrame + latency, 0).mLimit;

    FilePlayHead playHead(rate, kDefaultTempo);
    instance->setPlayHead(&playHead);
    juce::AudioBuffer<float> buffer(instance->getTotalNumOutputChannels(), block);
    juce::MidiBuffer events;
    events.ensureSize(4096);
    OutputMeter meter(rate, dropped, lastEventFrame + latency, tailLimit, sink, options.mProgress);

    // JUCE's hosting hands controllers that the plug-in maps to parameters
    // over as one value per block at its start: a block begins at each of
    // them, so that they act at their own frame whatever the block size.
    // JUCE's hosting hands the plug-in at most kHostEvents MIDI events of a
    // block and drops the rest: a block with more runs as several calls, each
    // ending where the first event that does not fit lies, and events beyond
    // that at one frame go in calls of no frames, which the plug-in adds to
    // the block it is filling. Controllers (at a block's start) go first in
    // the first call with frames.
    constexpr std::size_t kHostEvents = 2048;
    std::vector<SBlockEvent> notes, controls;
    notes.reserve(kHostEvents);
    const auto run =
        [&](int64_t start, int from, int length, std::size_t first, std::size_t last, bool withControls)
    {
        events.clear();
        int lastEvent = -1;
        if (withControls)
            for (const SBlockEvent& e : controls)
                AppendInOrder(events, e.mBytes, std::max(0, e.mAt - from), lastEvent);
        for (std::size_t i = first; i < last; ++i)
            AppendInOrder(events, notes[i].mBytes, notes[i].mAt - from, lastEvent);
        playHead.SetPosition(start + from - preRoll);
        juce::AudioBuffer<float> part(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), from,
                                      length);
        instance->processBlock(part, events);
    };

    int frames = 0;
    for (int64_t start = 0; start < tailLimit; start += frames)
    {
        frames = schedule.BlockLength(start, int(std::min<int64_t>(block, tailLimit - start)), true);
        notes.clear();
        controls.clear();
        schedule.Take(start, frames,
                      [&](int at, uint8_t status, uint8_t data1, uint8_t data2)
                      {
                          // What the direct mode renders, and nothing else.
                          const int type = status & 0xF0;
                          if (type == 0x90 || type == 0x80)
                              notes.push_back({at, {status, data1, data2}});
                          else if ((type == 0xB0 && data1 == 64) || type == 0xE0)
                              controls.push_back({at, {status, data1, data2}});
                          else
                              ++result.mIgnoredEvents;
                      });

        // Cleared here in one pass: JUCE's hosting then skips its own clearing
        // of the instrument's output channels, which goes sample by sample.
        buffer.setSize(buffer.getNumChannels(), frames, false, false, true);
        buffer.clear();
        int from = 0;
        std::size_t next = 0;
        bool controlsDue = true;
        for (;;)
        {
            const std::size_t budget =
                kHostEvents - std::min(kHostEvents - 1, controlsDue ? controls.size() : 0);
            if (notes.size() - next <= budget)
            {
                run(start, from, frames - from, next, notes.size(), controlsDue);
                break;
            }
            const int cut = notes[next + budget].mAt;
            if (cut > from)
            {
                std::size_t last = next;
                while (notes[last].mAt < cut)
                    ++last;
                run(start, from, cut - from, next, last, controlsDue);
                controlsDue = false;
                from = cut;
                next = last;
            }
            else
            {
                std::size_t last = next;
                while (last < notes.size() && last - next < kHostEvents && notes[last].mAt <= from)
                    ++last;
                run(start, from, 0, next, last, false);
                next = last;
            }
        }

        if (start == 0)
        {
            // The first block has brought the settings to the plug-in.
            const double seconds = instance->getTailLengthSeconds();
            result.mReportedTailFrames = std::isinf(seconds) ? kInfiniteTailFrames
                                         : seconds > 0.0 ? int64_t(std::ceil(std::min(seconds, 1.0e9) * rate))
                                                         : 0;
            const STailPlan plan =
                PlanTail(options, rate, lastEventFrame + latency, result.mReportedTailFrames);
            meter.SetTail(plan.mSilenceFrom, plan.mLimit);
        }
        if (!meter.Take(start, buffer.getReadPointer(0), buffer.getReadPointer(1), frames, result))
        {
            error = WriteError(meter);
            return false;
        }
        if (meter.Done())
            break;
    }

    if (meter.EndsSounding())
        result.mCutWarning = TailCutWarning(options, rate, result.mReportedTailFrames);
    const bool written = meter.Finish(result);
    instance->releaseResources();
    instance->setPlayHead(nullptr);
    if (!written)
        error = WriteError(meter);
    return written;
}

} // namespace Vantrel::Render

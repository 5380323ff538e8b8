#include "PluginRenderer.h"

#include "MidiFile.h"
#include "ParameterFile.h"
#include "Progress.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <set>

namespace Vantrel::Render
{

namespace
{

constexpr double kPreRollSeconds = 0.25;
constexpr double kSilenceDb = -90.0;
constexpr double kSilenceSeconds = 0.5;
constexpr double kDefaultTempo = 120.0;

double CpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double ToDb(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : -300.0;
}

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

} // namespace

bool RenderThroughPlugin(const SRenderOptions& options, const SPluginOptions& plugin, const AudioSink& sink,
                         SRenderResult& result, std::string& error)
{
    SMidiFile midi;
    try
    {
        midi = ReadMidiFile(options.mInput);
    }
    catch (const MidiFileError& e)
    {
        error = options.mInput + ": " + e.Reason() + " (byte offset " + std::to_string(e.Offset()) + ")";
        return false;
    }

    const juce::ScopedJuceInitialiser_GUI library;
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
    auto frameOf = [&](double seconds) { return preRoll + int64_t(std::llround(seconds * rate)); };
    double lengthSeconds = midi.mLengthSeconds;
    if (options.mMaxSeconds > 0.0)
        lengthSeconds = std::min(lengthSeconds, options.mMaxSeconds);
    const int64_t lastEventFrame = frameOf(lengthSeconds);
    const int64_t tailLimit = lastEventFrame + int64_t(std::llround(options.mTailSeconds * rate)) + latency;

    FilePlayHead playHead(rate, kDefaultTempo);
    instance->setPlayHead(&playHead);
    juce::AudioBuffer<float> buffer(instance->getTotalNumOutputChannels(), block);
    juce::MidiBuffer events;
    std::set<std::pair<int, int>> held;
    std::size_t next = 0;
    bool released = false;
    int64_t silentFrames = 0;
    double sumSquares = 0.0;
    double peak = 0.0;
    int64_t outFrames = 0;
    Progress progress(options.mProgress);
    const auto wallStart = std::chrono::steady_clock::now();

    for (int64_t start = 0; start < tailLimit; start += block)
    {
        const int frames = int(std::min<int64_t>(block, tailLimit - start));
        const int64_t end = start + frames;
        events.clear();
        for (; next < midi.mEvents.size(); ++next)
        {
            const SMidiEvent& e = midi.mEvents[next];
            if (options.mMaxSeconds > 0.0 && e.mSeconds > lengthSeconds)
            {
                next = midi.mEvents.size();
                break;
            }
            const int64_t frame = frameOf(e.mSeconds);
            if (frame >= end)
                break;
            const int at = int(frame - start);
            const int type = e.mStatus & 0xF0;
            const int channel = e.mStatus & 0x0F;
            const int size = (type == 0xC0 || type == 0xD0) ? 2 : 3;
            events.addEvent(juce::MidiMessage(e.mStatus, e.mData1, size == 3 ? e.mData2 : 0).getRawData(),
                            size, at);
            if (type == 0x90 && e.mData2 > 0)
                held.insert({channel, e.mData1});
            else if (type == 0x80 || type == 0x90)
                held.erase({channel, e.mData1});
        }
        if (!released && lastEventFrame < end)
        {
            // The file is over: let go of every key and the pedal.
            const int at = int(std::max<int64_t>(lastEventFrame - start, 0));
            for (const auto& [channel, note] : held)
                events.addEvent(juce::MidiMessage::noteOff(channel + 1, note, uint8_t(64)), at);
            for (int channel = 1; channel <= 16; ++channel)
                events.addEvent(juce::MidiMessage::controllerEvent(channel, 64, 0), at);
            released = true;
        }

        playHead.SetPosition(start - preRoll);
        buffer.setSize(buffer.getNumChannels(), frames, false, false, true);
        buffer.clear();
        const double cpuBefore = CpuNow();
        instance->processBlock(buffer, events);
        result.mCpuSeconds += CpuNow() - cpuBefore;

        const float* left = buffer.getReadPointer(0);
        const float* right = buffer.getReadPointer(1);
        const int skip = int(std::clamp<int64_t>(dropped - start, 0, frames));
        double blockPeak = 0.0;
        for (int i = skip; i < frames; ++i)
        {
            const float l = left[i], r = right[i];
            if (!std::isfinite(l) || !std::isfinite(r))
                result.mNonFinite = true;
            blockPeak = std::max(blockPeak, std::max(std::fabs(double(l)), std::fabs(double(r))));
            result.mClipped += (std::fabs(l) >= 1.0f) + (std::fabs(r) >= 1.0f);
            sumSquares += double(l) * l + double(r) * r;
        }
        peak = std::max(peak, blockPeak);
        if (frames > skip)
        {
            outFrames += frames - skip;
            if (sink && !sink(left + skip, right + skip, frames - skip))
            {
                error = "cannot write the output";
                return false;
            }
        }
        if (released && end > lastEventFrame + latency)
        {
            silentFrames = ToDb(blockPeak) < kSilenceDb ? silentFrames + frames : 0;
            if (silentFrames >= int64_t(kSilenceSeconds * rate))
                break;
        }
        progress.Update(double(std::max<int64_t>(end - dropped, 0)) / rate,
                        double(tailLimit - dropped) / rate);
    }

    instance->releaseResources();
    instance->setPlayHead(nullptr);
    result.mWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.mAudioSeconds = double(outFrames) / rate;
    result.mPeakDb = ToDb(peak);
    result.mRmsDb = outFrames ? ToDb(std::sqrt(sumSquares / (2.0 * double(outFrames)))) : -300.0;
    return true;
}

} // namespace Vantrel::Render

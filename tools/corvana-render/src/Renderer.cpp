#include "Renderer.h"

#include "MidiFile.h"
#include "ParameterFile.h"
#include "ProcessorHost.h"
#include "Progress.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

namespace Vantrel::Render
{

namespace
{

constexpr uint32_t kSustainParameter = 0;
constexpr uint32_t kPitchBendParameter = 84;
constexpr double kPreRollSeconds = 0.25;
constexpr double kSilenceDb = -90.0;
constexpr double kSilenceSeconds = 0.5;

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

} // namespace

bool Render(const SRenderOptions& options, const AudioSink& sink, SRenderResult& result, std::string& error)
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

    ProcessorHost host;
    if (!host.Load(options.mProcessorPath) || !host.Start(options.mSampleRate, options.mRealtime))
    {
        error = host.Error();
        return false;
    }

    std::vector<SParamEntry> entries;
    for (std::size_t i = 0; i < host.ParamInfos().size(); ++i)
        entries.push_back({host.ParamIds()[i], host.ParamInfos()[i].mName, host.ParamInfos()[i].mValuesNb});
    std::map<int, float> settings;
    try
    {
        settings = ParseParameterText(kDefaultParameterText, "built-in defaults", entries, nullptr);
        for (const SParamEntry& e : entries)
            if (!IsActionParameter(e.mId))
                settings.emplace(e.mId, 0.0f);
        if (!options.mParameterFile.empty())
            for (const auto& [id, value] :
                 ReadParameterFile(options.mParameterFile, entries, &result.mWarnings))
                settings[id] = value;
    }
    catch (const ParameterFileError& e)
    {
        error = e.what();
        return false;
    }

    const double rate = options.mSampleRate;
    const int64_t preRoll = int64_t(std::llround(kPreRollSeconds * rate));
    auto frameOf = [&](double seconds) { return preRoll + int64_t(std::llround(seconds * rate)); };
    double lengthSeconds = midi.mLengthSeconds;
    if (options.mMaxSeconds > 0.0)
        lengthSeconds = std::min(lengthSeconds, options.mMaxSeconds);
    const int64_t lastEventFrame = frameOf(lengthSeconds);
    const int64_t tailLimit = lastEventFrame + int64_t(std::llround(options.mTailSeconds * rate));

    std::vector<float> left(ProcessorHost::kHostBlock), right(ProcessorHost::kHostBlock);
    std::set<std::pair<int, int>> held;
    std::size_t next = 0;
    bool released = false;
    int64_t silentFrames = 0;
    double sumSquares = 0.0;
    double peak = 0.0;
    int64_t outFrames = 0;
    Progress progress(options.mProgress);
    const auto wallStart = std::chrono::steady_clock::now();

    for (int64_t start = 0; start < tailLimit; start += ProcessorHost::kHostBlock)
    {
        const int frames = int(std::min<int64_t>(ProcessorHost::kHostBlock, tailLimit - start));
        const int64_t end = start + frames;
        if (start == 0)
            for (const auto& [id, value] : settings)
                host.AddParameter(0, uint32_t(id), value);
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
            if (type == 0x90 || type == 0x80)
            {
                host.AddMidi(at, e.mStatus, e.mData1, e.mData2);
                if (type == 0x90 && e.mData2 > 0)
                    held.insert({channel, e.mData1});
                else
                    held.erase({channel, e.mData1});
            }
            else if (type == 0xB0 && e.mData1 == 64)
                host.AddParameter(at, kSustainParameter, float(e.mData2) / 127.0f);
            else if (type == 0xE0)
                host.AddParameter(at, kPitchBendParameter, float(e.mData1 | (e.mData2 << 7)) / 16383.0f);
            else
                ++result.mIgnoredEvents;
        }
        if (!released && lastEventFrame < end)
        {
            // The file is over: let go of every key and the pedal.
            const int at = int(std::max<int64_t>(lastEventFrame - start, 0));
            for (const auto& [channel, note] : held)
                host.AddMidi(at, uint8_t(0x80 | channel), uint8_t(note), 64);
            host.AddParameter(at, kSustainParameter, 0.0f);
            released = true;
        }

        const double cpuBefore = CpuNow();
        const bool ok = host.RenderHostBlock(left.data(), right.data(), frames);
        result.mCpuSeconds += CpuNow() - cpuBefore;
        if (!ok)
        {
            error = host.Error();
            return false;
        }

        const int skip = int(std::clamp<int64_t>(preRoll - start, 0, frames));
        double blockPeak = 0.0;
        for (int i = skip; i < frames; ++i)
        {
            const float l = left[std::size_t(i)], r = right[std::size_t(i)];
            if (!std::isfinite(l) || !std::isfinite(r))
                result.mNonFinite = true;
            const double a = std::max(std::fabs(double(l)), std::fabs(double(r)));
            blockPeak = std::max(blockPeak, a);
            result.mClipped += (std::fabs(l) >= 1.0f) + (std::fabs(r) >= 1.0f);
            sumSquares += double(l) * l + double(r) * r;
        }
        peak = std::max(peak, blockPeak);
        if (frames > skip)
        {
            outFrames += frames - skip;
            if (sink && !sink(left.data() + skip, right.data() + skip, frames - skip))
            {
                error = "cannot write the output";
                return false;
            }
        }
        if (released && end > lastEventFrame)
        {
            silentFrames = ToDb(blockPeak) < kSilenceDb ? silentFrames + frames : 0;
            if (silentFrames >= int64_t(kSilenceSeconds * rate))
                break;
        }
        progress.Update(double(std::max<int64_t>(end - preRoll, 0)) / rate,
                        double(tailLimit - preRoll) / rate);
    }

    result.mWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.mAudioSeconds = double(outFrames) / rate;
    result.mPeakDb = ToDb(peak);
    result.mRmsDb = outFrames ? ToDb(std::sqrt(sumSquares / (2.0 * double(outFrames)))) : -300.0;
    host.Stop();
    return true;
}

} // namespace Vantrel::Render

/*
 * Renders a MIDI file through a loaded processor one host block at a time, and can list that
 * processor's parameters. Render() settles the parameter values and queues them with the first
 * block. For each block the schedule then hands over the events, the host turns them into two
 * channels of samples, and the meter takes the samples and tells when to stop. The tail is planned
 * twice, because the processor is asked for its own tail only after the first block.
 */
#include "Renderer.h"

#include "EventSchedule.h"
#include "MidiFile.h"
#include "OutputMeter.h"
#include "ParameterFile.h"
#include "ProcessorHost.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vantrel::Render
{

namespace
{

constexpr uint32_t kSustainParameter = 0;
constexpr uint32_t kPitchBendParameter = 84;
constexpr double kPreRollSeconds = 0.25;

// The processor's parameters as a parameter file names them.
std::vector<SParamEntry> EntriesOf(const ProcessorHost& host)
{
    // ParamIds() and ParamInfos() are read with one index, so entry i of each has to describe the
    // same parameter.
    std::vector<SParamEntry> entries;
    for (std::size_t i = 0; i < host.ParamInfos().size(); ++i)
        entries.push_back({host.ParamIds()[i], host.ParamInfos()[i].mName, host.ParamInfos()[i].mValuesNb,
                           IsActionParameter(host.ParamIds()[i])});
    return entries;
}

} // namespace

bool ListProcessorParameters(const SRenderOptions& options, std::string& text, std::string& error)
{
    ProcessorHost host;
    if (!host.Load(options.mProcessorPath) || !host.Start(options.mSampleRate, options.mRealtime))
    {
        error = host.Error();
        return false;
    }
    const std::vector<SParamEntry> entries = EntriesOf(host);
    std::map<int, float> defaults;
    try
    {
        defaults = ParseParameterText(kDefaultParameterText, "built-in defaults", entries, nullptr);
    }
    catch (const ParameterFileError& e)
    {
        error = e.what();
        return false;
    }
    std::vector<SListedParam> listed;
    for (const SParamEntry& e : entries)
    {
        const auto found = defaults.find(e.mId);
        // A parameter the built-in defaults leave out is listed at 0. Render() fills the same gap
        // with 0, but not for action parameters.
        listed.push_back({e, found != defaults.end() ? found->second : 0.0f});
    }
    std::sort(listed.begin(), listed.end(),
              [](const SListedParam& a, const SListedParam& b) { return a.mEntry.mId < b.mEntry.mId; });
    text = FormatParameterList(listed,
                               "the processor's parameters (--direct), with the values of the first block");
    host.Stop();
    return true;
}

bool Render(const SRenderOptions& options, const AudioSink& sink, SRenderResult& result, std::string& error)
{
    SMidiFile midi;
    if (!ReadRenderInput(options, midi, error))
    {
        return false;
    }

    ProcessorHost host;
    if (!host.Load(options.mProcessorPath) || !host.Start(options.mSampleRate, options.mRealtime))
    {
        error = host.Error();
        return false;
    }

    const std::vector<SParamEntry> entries = EntriesOf(host);
    std::map<int, float> settings;
    try
    {
        // Three layers, weakest first. emplace() adds 0 only where the defaults gave nothing,
        // while the parameter file overwrites: a default of 0.7 with 0.2 in the file ends as 0.2.
        // An action parameter is sent only if the defaults or the file name it.
        settings = ParseParameterText(kDefaultParameterText, "built-in defaults", entries, nullptr);
        for (const SParamEntry& e : entries)
            if (!e.mAction)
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
    // At 48000 Hz this is 12000 frames. The schedule and the meter must get the same value to
    // agree on where the music starts.
    const int64_t preRoll = int64_t(std::llround(kPreRollSeconds * rate));
    EventSchedule schedule(midi, rate, preRoll, options.mPrefixSeconds);
    const int64_t lastEventFrame = schedule.LastEventFrame();
    // The reported tail is still unknown, so it is passed as 0. This limit bounds the loop
    // throughout; the later plan goes to the meter alone.
    const int64_t tailLimit = PlanTail(options, rate, lastEventFrame, 0).mLimit;

    std::vector<float> left(ProcessorHost::kHostBlock), right(ProcessorHost::kHostBlock);
    if (options.mBlockSeconds || options.mBlockCpuSeconds || options.mBlockEvents)
    {
        // The 1 covers a last partial block: 1000 frames in blocks of 64 give 15 + 1. Reserving
        // now keeps the vectors from growing while blocks are timed.
        const std::size_t blocks = std::size_t(tailLimit / host.BlockSize() + 1);
        for (std::vector<double>* v : {options.mBlockSeconds, options.mBlockCpuSeconds})
            if (v)
            {
                v->clear();
                v->reserve(blocks);
            }
        if (options.mBlockEvents)
        {
            options.mBlockEvents->clear();
            options.mBlockEvents->reserve(blocks);
        }
        host.MeasureBlocks(options.mBlockSeconds, options.mBlockCpuSeconds, options.mPaced,
                           options.mBlockEvents);
    }
    OutputMeter meter(rate, preRoll, lastEventFrame, tailLimit, sink, options.mProgress);

    for (int64_t start = 0; start < tailLimit; start += ProcessorHost::kHostBlock)
    {
        const int frames = int(std::min<int64_t>(ProcessorHost::kHostBlock, tailLimit - start));
        // Queued ahead of the block's events, so a pedal or bend at frame 0 comes after the
        // initial setting.
        if (start == 0)
            for (const auto& [id, value] : settings)
                host.AddParameter(0, uint32_t(id), value);
        schedule.Take(start, frames,
                      [&](int at, uint8_t status, uint8_t data1, uint8_t data2)
                      {
                          // Masking drops the channel (0x93 becomes 0x90), so pedal and bend of
                          // all channels drive the same two parameters. Both are scaled to 0..1: a
                          // centred bend, data 0 and 64, gives 8192 / 16383, just above 0.5.
                          const int type = status & 0xF0;
                          if (type == 0x90 || type == 0x80)
                              host.AddMidi(at, status, data1, data2);
                          else if (type == 0xB0 && data1 == 64)
                              host.AddParameter(at, kSustainParameter, float(data2) / 127.0f);
                          else if (type == 0xE0)
                              host.AddParameter(at, kPitchBendParameter,
                                                float(data1 | (data2 << 7)) / 16383.0f);
                          else
                              ++result.mIgnoredEvents;
                      });

        if (!host.RenderHostBlock(left.data(), right.data(), frames))
        {
            error = host.Error();
            return false;
        }
        if (start == 0)
        {
            // The first block has brought the settings to the processor.
            result.mReportedTailFrames = std::max<int64_t>(0, host.Get()->GetTailFrames());
            const STailPlan plan = PlanTail(options, rate, lastEventFrame, result.mReportedTailFrames);
            // Set before the meter takes the first block, so that block is already judged by the
            // final plan.
            meter.SetTail(plan.mSilenceFrom, plan.mLimit);
        }
        if (!meter.Take(start, left.data(), right.data(), frames, result))
        {
            error = WriteError(meter);
            return false;
        }
        if (meter.Done())
            break;
    }

    // A cut tail is a warning, not a failure: the render still finishes and returns true.
    if (meter.EndsSounding())
        result.mCutWarning = TailCutWarning(options, rate, result.mReportedTailFrames);
    if (!meter.Finish(result))
    {
        error = WriteError(meter);
        return false;
    }
    host.Stop();
    return true;
}

} // namespace Vantrel::Render

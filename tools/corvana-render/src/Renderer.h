#pragma once

#include "WavWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::Render
{

// What the system did to the rendering thread during one measured block:
// page faults (first touch of memory), voluntary context switches (the
// thread waited: a lock, a sleep) and involuntary ones (it was preempted).
struct SBlockEvents
{
    uint16_t mFaults = 0;
    uint16_t mWaits = 0;
    uint16_t mPreemptions = 0;
};

constexpr double kDefaultMaxSeconds = 6.0 * 3600.0;
// The longest tail `--tail auto` waits for after the last event.
constexpr double kAutoTailCap = 600.0;
// A tail the processor or plug-in reports: 0 it cannot tell, kInfiniteTailFrames
// a loop that may never die away.
constexpr int64_t kInfiniteTailFrames = INT64_MAX;

struct SRenderOptions
{
    std::string mInput;
    std::string mOutput;
    std::string mParameterFile; // empty: built-in defaults only
    std::string mProcessorPath;
    int mSampleRate = 48000;
    ESampleFormat mFormat = ESampleFormat::kPcm24;
    // The longest render after the last event, a hard cap; negative: auto,
    // the reported tail up to kAutoTailCap.
    double mTailSeconds = -1.0;
    bool mRealtime = false;
    bool mProgress = true;
    // The longest render accepted (the file and its tail); a longer one is
    // refused before it starts, never cut short.
    double mMaxSeconds = kDefaultMaxSeconds;
    double mPrefixSeconds = 0.0; // > 0: only the file's first seconds (benchmarks, tests)
    // Benchmarks: the wall time and the rendering thread's CPU time of every
    // processor block, in seconds; paced, the blocks are called at the pace of
    // the audio clock.
    std::vector<double>* mBlockSeconds = nullptr;
    std::vector<double>* mBlockCpuSeconds = nullptr;
    std::vector<SBlockEvents>* mBlockEvents = nullptr;
    bool mPaced = false;
    bool mListParameters = false; // print the parameters instead of rendering
};

struct SRenderResult
{
    double mAudioSeconds = 0.0;
    double mWallSeconds = 0.0;
    double mCpuSeconds = 0.0; // process CPU time of the block loop (rendering, measuring, writing)
    double mPeakDb = -300.0;
    double mRmsDb = -300.0;
    int64_t mClipped = 0;
    int64_t mIgnoredEvents = 0;
    bool mNonFinite = false;
    std::vector<std::string> mWarnings;
    // The tail the settings reported after the first block, in frames.
    int64_t mReportedTailFrames = 0;
    // Set when a cap ended the render while the output was still above
    // -90 dBFS: the warning to print after the summary.
    std::string mCutWarning;
};

// Where the silence rule starts and where the render stops at the latest,
// from the last event's frame (with the latency) and the reported tail.
struct STailPlan
{
    int64_t mSilenceFrom = 0;
    int64_t mLimit = 0;
};
// The cap alone, before the tail is known.
int64_t TailCapFrames(const SRenderOptions& options, double rate);
STailPlan PlanTail(const SRenderOptions& options, double rate, int64_t lastEventFrame,
                   int64_t reportedFrames);
// The warning of a render the cap cut while it still sounded.
std::string TailCutWarning(const SRenderOptions& options, double rate, int64_t reportedFrames);

// Receives the rendered audio, pre-roll already dropped. Returns false to stop.
using AudioSink = std::function<bool(const float* left, const float* right, int frames)>;

// The built-in parameter set of the first block, in parameter-file syntax.
extern const char* const kDefaultParameterText;

// Empty when a file of midiSeconds may be rendered under the options'
// limit, else the reason it is refused.
std::string LengthRefusal(const SRenderOptions& options, double midiSeconds);

struct SMidiFile;
// Reads the options' MIDI file and refuses it where it is longer than the
// options allow; the reason comes back in error.
bool ReadRenderInput(const SRenderOptions& options, SMidiFile& midi, std::string& error);

// Reads the MIDI file, loads the processor and renders the file through it.
// Errors come back as one line of text (without the program name).
bool Render(const SRenderOptions& options, const AudioSink& sink, SRenderResult& result, std::string& error);

// The processor's parameters with the values the direct mode's first block
// sends (the built-in defaults, every other parameter at 0), as
// parameter-file lines.
bool ListProcessorParameters(const SRenderOptions& options, std::string& text, std::string& error);

} // namespace Vantrel::Render

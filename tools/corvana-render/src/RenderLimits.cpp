/*
 * Decides how long a render may last and when its tail may end. ReadRenderInput parses the MIDI
 * file and then turns it down if LengthRefusal finds it too long; PlanTail and TailCutWarning deal
 * with the time after the last event. Throughout, a negative mTailSeconds means an automatic tail,
 * which counts as kAutoTailCap.
 */
#include "Renderer.h"

#include "MidiFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vantrel::Render
{

std::string LengthRefusal(const SRenderOptions& options, double midiSeconds)
{
    const double file =
        options.mPrefixSeconds > 0.0 ? std::min(midiSeconds, options.mPrefixSeconds) : midiSeconds;
    // The tail is known only once the render has started: an automatic one
    // counts at its cap.
    const double longest = file + (options.mTailSeconds < 0.0 ? kAutoTailCap : options.mTailSeconds);
    // An empty string means accepted; a limit of zero or less turns the check off.
    if (options.mMaxSeconds <= 0.0 || longest <= options.mMaxSeconds)
        return {};
    // Rounded to whole seconds first, so 3725.4 s reads 1:02:05.
    const long long whole = std::llround(file);
    char text[256];
    std::snprintf(
        text, sizeof(text),
        "the MIDI file lasts %lld:%02lld:%02lld (%.0f s with the tail), longer than the %.0f s that "
        "--max-seconds allows; nothing rendered (a larger --max-seconds renders it)",
        whole / 3600, whole / 60 % 60, whole % 60, std::ceil(longest), options.mMaxSeconds);
    return text;
}

int64_t TailCapFrames(const SRenderOptions& options, double rate)
{
    const double cap = options.mTailSeconds < 0.0 ? kAutoTailCap : options.mTailSeconds;
    return int64_t(std::llround(cap * rate));
}

STailPlan PlanTail(const SRenderOptions& options, double rate, int64_t lastEventFrame, int64_t reportedFrames)
{
    const int64_t cap = TailCapFrames(options, rate);
    // The reported tail sets the earlier frame and the cap the later one. With a cap of 480000
    // frames, a report of 96000 waits 96000, a negative one 0, and an infinite one the full
    // 480000.
    const int64_t wait = std::clamp<int64_t>(reportedFrames, 0, cap);
    return {lastEventFrame + wait, lastEventFrame + cap};
}

std::string TailCutWarning(const SRenderOptions& options, double rate, int64_t reportedFrames)
{
    const double cap = options.mTailSeconds < 0.0 ? kAutoTailCap : options.mTailSeconds;
    std::string tail;
    if (reportedFrames >= kInfiniteTailFrames)
        tail = "infinite (a loop that may never die away)";
    else if (reportedFrames <= 0)
        tail = "not reported";
    else
    {
        char seconds[64];
        std::snprintf(seconds, sizeof(seconds), "%.1f s", double(reportedFrames) / rate);
        tail = seconds;
    }
    char text[256];
    std::snprintf(
        text, sizeof(text),
        "the render stops %.1f s after the last event (%s) while the output is still above -90 dBFS; "
        "the settings' tail is %s",
        cap, options.mTailSeconds < 0.0 ? "the automatic tail's cap" : "--tail", tail.c_str());
    return text;
}

bool ReadRenderInput(const SRenderOptions& options, SMidiFile& midi, std::string& error)
{
    if (!ReadMidiFile(options.mInput, midi, error))
    {
        return false;
    }
    // Success also clears any text the caller left in the error string.
    error = LengthRefusal(options, midi.mLengthSeconds);
    return error.empty();
}

} // namespace Vantrel::Render

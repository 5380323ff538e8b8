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
    const double longest = file + options.mTailSeconds;
    if (options.mMaxSeconds <= 0.0 || longest <= options.mMaxSeconds)
        return {};
    const long long whole = std::llround(file);
    char text[256];
    std::snprintf(
        text, sizeof(text),
        "the MIDI file lasts %lld:%02lld:%02lld (%.0f s with the tail), longer than the %.0f s that "
        "--max-seconds allows; nothing rendered (a larger --max-seconds renders it)",
        whole / 3600, whole / 60 % 60, whole % 60, std::ceil(longest), options.mMaxSeconds);
    return text;
}

bool ReadRenderInput(const SRenderOptions& options, SMidiFile& midi, std::string& error)
{
    if (!ReadMidiFile(options.mInput, midi, error))
    {
        return false;
    }
    error = LengthRefusal(options, midi.mLengthSeconds);
    return error.empty();
}

} // namespace Vantrel::Render

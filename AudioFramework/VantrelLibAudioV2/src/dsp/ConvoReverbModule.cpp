/*
 * Runs audio in place through a convolver with gliding dry and wet gains, and holds back impulse
 * changes until they are applied. The setters validate and store a value and return whether it
 * changed, without rebuilding anything. A requested impulse index becomes active in ApplyImpulse
 * or SetSampleRate, not in Process.
 */
#include "AudioFramework/dsp/ConvoReverbModule.h"

#include "dsp/CircuitMath.h"

#include "basictools/dsp/ScopedDenormalFlush.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Vantrel::dsp
{

const char* const ConvoReverbModule::kParameterNames[kNumParameters] = {"dry",      "wet",   "impulse",
                                                                        "duration", "decay", "room size"};

void ConvoReverbModule::Clear()
{
    mEnabled = 1;
    mParams.Clear();
}

void ConvoReverbModule::SetSampleRate(float rate)
{
    if (!mConvolver.SetSampleRate(rate))
    {
        CLog::GetInstance()->Log("audio_engine", 4, "ConvoReverbModule", ":", 32, " [ ", "changeSampleRate",
                                 " ] ", "invalid sample rate");
        throw std::invalid_argument("invalid sample rate");
    }
    // A pending impulse request is taken over here as well, so it needs no separate ApplyImpulse.
    if (mRequestedImpulse != mConvolver.activeIndex)
    {
        mConvolver.activeIndex = mRequestedImpulse;
        mConvolver.RebuildActiveImpulse();
    }
    mSlewStep = mSlewSpan / (rate * 2.0f * 0.2f);
    // Both gains restart at zero and glide up again from there.
    mDryNow = 0.0f;
    mWetNow = 0.0f;
}

void ConvoReverbModule::SmoothDryWet()
{
    // Gliding comes before polling, so a newly polled value starts to act in the next call.
    Glide(mDryNow, mParams.values[kDry], mSlewStep);
    Glide(mWetNow, mParams.values[kWet], mSlewStep);
    PollParameters();
}

int32_t ConvoReverbModule::Process(const float* const* in, int32_t inCount, float* const* out, int32_t,
                                   const ModuleProcessInfo* info)
{
    // These early exits leave the output buffers unwritten.
    if (!mEnabled || !info || !in || !out)
        return 0;
    ScopedDenormalFlush flush;
    const bool offline = info->offline != 0;
    // Equality means a mismatch: offline rendering must run unthreaded, real-time processing
    // threaded.
    if (offline == mConvolver.IsThreaded())
    {
        mConvolver.SetThreaded(!offline);
        if (mConvolver.activeIndex == 0 || mConvolver.activeIndex == 1)
            mConvolver.ResetEngine();
    }
    const int32_t n = info->frameCount;
    // Any count but 2 is processed as mono in out[0]. With a count of 0 nothing is copied and
    // out[0] is processed as it stands.
    const int channels = inCount == 2 ? 2 : 1;
    const int copies = std::clamp<int32_t>(inCount, 0, 2);
    if (n > 0)
        for (int c = 0; c < copies; ++c)
            if (in[c] && out[c] && in[c] != out[c])
                std::memmove(out[c], in[c], sizeof(float) * static_cast<size_t>(n));
    // Runs ahead of the exit below, so empty blocks still poll and glide.
    SmoothDryWet();
    if (n <= 0 || !out[0] || (channels == 2 && !out[1]))
        return 0;
    // The engine takes at most 4096 frames at a time.
    for (int32_t done = 0; done < n;)
    {
        // 10000 frames run as 4096, 4096 and 1808, all with the same two gains.
        const int32_t piece = std::min<int32_t>(Platform::ConvolutionEngine::kMaxBlock, n - done);
        if (channels == 2)
            mConvolver.ProcessStereo(out[0] + done, out[1] + done, piece, mDryNow, mWetNow);
        else
            mConvolver.ProcessBlock(out[0] + done, piece, mDryNow, mWetNow);
        done += piece;
    }
    return 0;
}

bool ConvoReverbModule::SetImpulse(float x)
{
    // Refused before any conversion: only values that round to 0 or 1 matter.
    if (!std::isfinite(x) || std::fabs(x) > 4.0f)
        return false;
    // Rounds halves away from zero: 0.5 gives 1, while -0.5 gives -1 and is then refused.
    const int32_t k = static_cast<int32_t>(x >= 0.0f ? x + 0.5f : x - 0.5f);
    return SetImpulseIndex(k);
}

bool ConvoReverbModule::SetImpulseIndex(int32_t k)
{
    // Compared with the request, not the active index, so repeating a pending request reports no
    // change.
    if ((k != 0 && k != 1) || k == mRequestedImpulse)
        return false;
    mRequestedImpulse = k;
    return true;
}

bool ConvoReverbModule::SetDuration(float value)
{
    // The negated range test also refuses NaN.
    if (!(value >= 0.0f && value <= 1.0f) || value == mConvolver.durationFactor)
        return false;
    mConvolver.durationFactor = value;
    return true;
}

bool ConvoReverbModule::SetRoomSize(float value)
{
    if (!(value >= 0.5f && value <= 2.0f) || value == mConvolver.roomSizeFactor)
        return false;
    mConvolver.roomSizeFactor = value;
    return true;
}

bool ConvoReverbModule::SetDecay(float value)
{
    if (!(value >= 0.0f && value <= 1.0f) || value == mConvolver.decay)
        return false;
    mConvolver.decay = value;
    return true;
}

void ConvoReverbModule::ApplyImpulse()
{
    if (mRequestedImpulse != mConvolver.activeIndex)
        mConvolver.activeIndex = mRequestedImpulse;
    // Rebuilds even if the index is unchanged, so one call can follow several setters.
    mConvolver.RebuildActiveImpulse();
}

} // namespace Vantrel::dsp

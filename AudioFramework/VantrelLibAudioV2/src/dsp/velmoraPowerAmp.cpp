/*
 * Runs each stereo channel through a first-order high-pass and then a soft clipper. SetSampleRate
 * derives the filter coefficients and clears the state, which Process carries from block to block.
 * Work proceeds in chunks of up to 64 frames, so that the clipper can run on whole vectors.
 */
#include "AudioFramework/dsp/velmoraPowerAmp.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cstring>

namespace Vantrel::dsp
{

velmoraPowerAmp::velmoraPowerAmp()
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

int32_t velmoraPowerAmp::BindParameter(const char* name, int32_t index, float* source)
{
    return BindParameterByName(mParams, kParamNames, name, source, index);
}

void velmoraPowerAmp::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    // Bilinear high-pass with K = fs (a 5 Hz corner at the design rate).
    mGain = fs / (fs + 31.415928f);
    mCoef = (31.415928f - fs) / (31.415928f + fs);
    // This replaces any source already stored in the slot, so binding has to come after
    // SetSampleRate; the same holds for Init.
    mParams.sources[0] = &mParams.values[0];
    mParams.channels[0] = 0;
    Reset();
}

void velmoraPowerAmp::Reset()
{
    mState[0] = mState[1] = 0.0f;
}

float velmoraPowerAmp::Saturate(float u)
{
    return SoftClip(u);
}

// The two channels' high-pass recursions run side by side, sample by sample;
// the saturation, which does not feed back, then runs over the filtered
// chunk eight samples at a time.
CORVANA_AVX2_CLONES int32_t velmoraPowerAmp::Process(float* const* in, float* const* out,
                                                     const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    constexpr int kChunk = 64;
    alignas(32) float filtered[2][kChunk];
    alignas(32) float clipped[kChunk];
    float s0 = mState[0];
    float s1 = mState[1];
    for (int32_t pos = 0; pos < info.frameCount; pos += kChunk)
    {
        // The last chunk may be short: 100 frames run as 64 and 36. A frame count of zero or less
        // skips the loop and keeps the state.
        const int n = std::min<int32_t>(kChunk, info.frameCount - pos);
        const float* x0 = in[0] + pos;
        const float* x1 = in[1] + pos;
        for (int i = 0; i < n; ++i)
        {
            const float d0 = mGain * x0[i];
            const float d1 = mGain * x1[i];
            const float v0 = s0 + d0;
            const float v1 = s1 + d1;
            s0 = FlushTiny(-(mCoef * v0 + d0));
            s1 = FlushTiny(-(mCoef * v1 + d1));
            filtered[0][i] = v0;
            filtered[1][i] = v1;
        }
        for (int c = 0; c < 2; ++c)
        {
            // Zeros fill the last vector, since the loop below reads eight values at a time: with
            // n = 36, entries 36 to 39 are set.
            for (int i = n; i < kChunk && (i & 7) != 0; ++i)
                filtered[c][i] = 0.0f;
            for (int i = 0; i < n; i += 8)
            {
                vmath::F8 v;
                std::memcpy(&v, filtered[c] + i, sizeof(v));
                // Scaling by 7 and back leaves quiet signals at unity gain and bounds the output
                // by 1/7, about 0.143.
                const vmath::F8 r = vmath::SoftClip(7.0f * v) / 7.0f;
                std::memcpy(clipped + i, &r, sizeof(r));
            }
            // Only n samples are copied, so the padding never reaches the output. Both channels of
            // the chunk were read before this write, so out may be the same buffers as in.
            std::copy(clipped, clipped + n, out[c] + pos);
        }
    }
    mState[0] = s0;
    mState[1] = s1;
    return 0;
}

void velmoraPowerAmp::Init(int32_t)
{
    mInitialised = 1;
    for (int k = 0; k < kParamCount; ++k)
    {
        mParams.values[k] = 0.0f;
        mParams.sources[k] = &mParams.values[k];
        mParams.channels[k] = k;
    }
    // The filter coefficients stay as the last SetSampleRate left them; only the state is cleared.
    Reset();
}

} // namespace Vantrel::dsp

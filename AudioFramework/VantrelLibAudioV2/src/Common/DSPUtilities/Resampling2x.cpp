/*
 * Converts fixed 32-sample blocks to and from double rate through one recursive low-pass step, and
 * runs biquads over blocks of a given length. Upsampling turns 32 samples into 64, downsampling 64
 * into 32. The filter history is in state that the caller keeps from block to block, one per
 * channel and direction; mixing or resetting it breaks the signal at block edges.
 */
#include "AudioFramework/Common/DSPUtilities/Resampling2x.h"

namespace Vantrel
{

namespace
{
constexpr float kK = 0.34450814f;
constexpr float kA1 = 0.064064056f;
constexpr float kA2 = 0.3139685f;

// With a gain of 1 a constant input settles at its own level: 4 * 0.34450814 / (1 + 0.064064056 +
// 0.3139685) is about 1. The shifts run oldest first, so no value is overwritten before it has
// moved on.
inline float FilterStep(SResampleState& s, float x, float k)
{
    s.mX2 = s.mX1;
    s.mX1 = s.mX0;
    s.mX0 = x;
    s.mY2 = s.mY1;
    s.mY1 = s.mY0;
    s.mY0 = k * (s.mX0 + 2.0f * s.mX1 + s.mX2) - kA1 * s.mY1 - kA2 * s.mY2;
    return s.mY0;
}
} // namespace

void Upsample2x(const float* in, float* out, SResampleState& state, float gain)
{
    const float k = kK * gain;
    for (int i = 0; i < 32; ++i)
    {
        // The input is read again for the second output, so out must not share memory with in.
        out[2 * i] = FilterStep(state, in[i], k);
        out[2 * i + 1] = FilterStep(state, in[i], k);
    }
}

void Downsample2x(const float* in, float* out, SResampleState& state, float gain)
{
    const float k = kK * gain;
    for (int i = 0; i < 32; ++i)
    {
        out[i] = FilterStep(state, in[2 * i], k);
        // The odd input only enters the history; both output taps then hold
        // the even output.
        state.mX2 = state.mX1;
        state.mX1 = state.mX0;
        state.mX0 = in[2 * i + 1];
        state.mY1 = state.mY0;
        state.mY2 = state.mY0;
    }
}

void Upsample2xStereo(const float* inL, const float* inR, float* outL, float* outR, SResampleState* states,
                      float gain)
{
    Upsample2x(inL, outL, states[0], gain);
    Upsample2x(inR, outR, states[1], gain);
}

void Downsample2xStereo(const float* inL, const float* inR, float* outL, float* outR, SResampleState* states,
                        float gain)
{
    Downsample2x(inL, outL, states[0], gain);
    Downsample2x(inR, outR, states[1], gain);
}

void CopyCoefficients(SBiquadCoefficients& to, const SBiquadCoefficients& from)
{
    to = from;
}

void ProcessBiquad(const SBiquadCoefficients& c, const float* in, float* out, SBiquadHistory& history, int n)
{
    // Works on a local copy and stores it once at the end; an n of 0 leaves the history unchanged.
    SBiquadHistory h = history;
    for (int i = 0; i < n; ++i)
        out[i] = BiquadStep(c, h, in[i]);
    history = h;
}

void ProcessBiquadStereo(const SBiquadCoefficients& c, const float* inL, const float* inR, float* outL,
                         float* outR, SBiquadHistory* histories, int n)
{
    ProcessBiquad(c, inL, outL, histories[0], n);
    ProcessBiquad(c, inR, outR, histories[1], n);
}

} // namespace Vantrel

/*
 * Declares 2x rate conversion through one fixed low-pass, and a general biquad that keeps its
 * coefficients apart from its history. The filters are recursive, so the caller owns the past
 * samples and passes the same state again with the next block. One coefficient set can serve
 * several signals, but each signal needs a history of its own.
 */
#pragma once

namespace Vantrel
{

// Fixed 2x oversampling low-pass, unity gain at 0 Hz:
// y[n] = k (x[n] + 2 x[n-1] + x[n-2]) - 0.064064056 y[n-1] - 0.3139685 y[n-2], k = 0.34450814 x gain.
struct SResampleState
{
    float mX2 = 0.0f, mX1 = 0.0f, mX0 = 0.0f;
    float mY2 = 0.0f, mY1 = 0.0f, mY0 = 0.0f;
};

void Upsample2x(const float* in, float* out, SResampleState& state, float gain);
void Downsample2x(const float* in, float* out, SResampleState& state, float gain);
void Upsample2xStereo(const float* inL, const float* inR, float* outL, float* outR, SResampleState* states,
                      float gain);
void Downsample2xStereo(const float* inL, const float* inR, float* outL, float* outR, SResampleState* states,
                        float gain);

// Direct-form-I biquad with a copyable coefficient set (a0 normalised to 1).
struct SBiquadCoefficients
{
    // The defaults pass the input through unchanged. BiquadStep subtracts mA1 and mA2: with mA1 =
    // -0.5, the input 1, 0 gives 1, 0.5.
    float mB0 = 1.0f, mB1 = 0.0f, mB2 = 0.0f, mA1 = 0.0f, mA2 = 0.0f;
};

struct SBiquadHistory
{
    float mX1 = 0.0f, mX2 = 0.0f, mY1 = 0.0f, mY2 = 0.0f;
};

void CopyCoefficients(SBiquadCoefficients& to, const SBiquadCoefficients& from);
void ProcessBiquad(const SBiquadCoefficients& c, const float* in, float* out, SBiquadHistory& history,
                   int n = 32);
void ProcessBiquadStereo(const SBiquadCoefficients& c, const float* inL, const float* inR, float* outL,
                         float* outR, SBiquadHistory* histories, int n = 32);
inline float BiquadStep(const SBiquadCoefficients& c, SBiquadHistory& h, float x)
{
    const float y = c.mB0 * x + c.mB1 * h.mX1 + c.mB2 * h.mX2 - c.mA1 * h.mY1 - c.mA2 * h.mY2;
    // The older sample moves first; otherwise both places would hold x.
    h.mX2 = h.mX1;
    h.mX1 = x;
    h.mY2 = h.mY1;
    h.mY1 = y;
    return y;
}

} // namespace Vantrel

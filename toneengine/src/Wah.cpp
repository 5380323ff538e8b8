/*
 * Sweeps a resonant band-pass over two channels in place, with one follower, one LFO and one
 * position driving both. Process first settles the bypass state, then derives the coefficients
 * from the follower level the previous call left behind, and only then runs the samples, which
 * move the follower, filter memory and cross-fade on. It uses the rate from Prepare, 48 kHz until
 * then. After Clear, the next call starts without fade or glide.
 */
#include "Wah.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::ToneEngine
{

void Wah::Prepare(double sampleRate)
{
    mRate = sampleRate;
}

void Wah::Clear()
{
    mIc1L = mIc2L = mIc1R = mIc2R = 0.0f;
    mFollower = 0.0f;
    mLfoPhase = 0.0;
    mPosition = -1.0f;
    mSnap = true;
}

void Wah::Process(float* left, float* right, int frames, const SWahParams& params)
{
    // Read before mTargetOn changes, so that the first call after a bypass can be told from a
    // running one.
    const bool wasIdle = Idle();
    mTargetOn = params.mOn;
    if (mSnap)
    {
        mMix = mTargetOn ? 1.0f : 0.0f;
        mSnap = false;
    }
    if (Idle())
        return;
    // The filter and follower stand still during bypass, so what they hold belongs to older audio
    // and would sound as a click or a false sweep.
    if (wasIdle)
    {
        mIc1L = mIc2L = mIc1R = mIc2R = 0.0f;
        mFollower = 0.0f;
    }

    // Control rate: follower level, LFO and position once per chunk.
    const double fs = mRate;
    float modulation = 0.0f;
    const float level = 20.0f * std::log10(mFollower + 1e-9f);
    // The range spans 24 dB: with a threshold of -20 dB, a follower at -8 dB gives 0.5.
    const float envelope = std::clamp((level - params.mThreshold) / 24.0f, 0.0f, 1.0f);
    if (params.mRate > 0.0f)
    {
        modulation = 0.5f * envelope + 0.5f * float(std::sin(mLfoPhase));
        mLfoPhase += 6.283185307179586 * params.mRate * frames / fs;
        if (mLfoPhase > 6.283185307179586)
            mLfoPhase -= 6.283185307179586;
    }
    else
        modulation = envelope;
    // The smoothing factors depend on the rate and the chunk alone.
    if (fs != mFactorRate || frames != mFactorFrames)
    {
        mFactorRate = fs;
        mFactorFrames = frames;
        mGlide = float(1.0 - std::exp(-frames / (0.008 * fs)));
        mAttack = float(1.0 - std::exp(-1.0 / (0.003 * fs)));
        mRelease = float(1.0 - std::exp(-1.0 / (0.12 * fs)));
    }
    const float target = std::clamp(params.mPosition + params.mDepth * modulation, 0.0f, 1.0f);
    if (mPosition < 0.0f)
        mPosition = target;
    else
        mPosition += (target - mPosition) * mGlide;
    // A resting pedal keeps its tuning.
    if (mPosition != mTunedPosition || fs != mTunedRate)
    {
        mTunedPosition = mPosition;
        mTunedRate = fs;
        // Position 0.5 gives 350 * sqrt(7.14), about 935 Hz. The cap keeps the tangent's argument
        // below pi / 2 at very low rates.
        const double fc = std::min(350.0 * std::pow(2500.0 / 350.0, double(mPosition)), 0.45 * fs);
        mTuning = std::tan(M_PI * fc / fs);
    }
    const double g = mTuning;
    const double k = 1.0 / std::max(0.5f, params.mResonance);
    const float a1 = float(1.0 / (1.0 + g * (g + k)));
    const float a2 = float(g) * a1;
    const float a3 = float(g) * a2;
    const float bandGain = float(k) * 1.5f; // resonant peak at +3.5 dB, everything else below

    const float fadeStep = float(frames / (0.010 * fs)) / float(frames);
    const float attack = mAttack;
    const float release = mRelease;
    for (int i = 0; i < frames; ++i)
    {
        const float inL = left[i], inR = right[i];
        const float rect = 0.5f * std::fabs(inL + inR);
        mFollower += (rect - mFollower) * (rect > mFollower ? attack : release);

        const float v3L = inL - mIc2L;
        const float v1L = a1 * mIc1L + a2 * v3L;
        const float v2L = mIc2L + a2 * mIc1L + a3 * v3L;
        mIc1L = 2.0f * v1L - mIc1L;
        mIc2L = 2.0f * v2L - mIc2L;
        const float v3R = inR - mIc2R;
        const float v1R = a1 * mIc1R + a2 * v3R;
        const float v2R = mIc2R + a2 * mIc1R + a3 * v3R;
        mIc1R = 2.0f * v1R - mIc1R;
        mIc2R = 2.0f * v2R - mIc2R;

        // The limits make a fade end on exactly 0 or 1. Idle() compares with 0 exactly, so the
        // call after a finished fade-out can return early.
        mMix = mTargetOn ? std::min(1.0f, mMix + fadeStep) : std::max(0.0f, mMix - fadeStep);
        const float wetL = v1L * bandGain;
        const float wetR = v1R * bandGain;
        left[i] = inL + (wetL - inL) * mMix;
        right[i] = inR + (wetR - inR) * mMix;
    }
    // Flush decayed filter state so silence stays exact.
    if (std::fabs(mIc1L) + std::fabs(mIc2L) + std::fabs(mIc1R) + std::fabs(mIc2R) < 1e-12f)
        mIc1L = mIc2L = mIc1R = mIc2R = 0.0f;
    if (mFollower < 1e-12f)
        mFollower = 0.0f;
}

} // namespace Vantrel::ToneEngine

/*
 * Runs one channel through a first-order filter whose volume and tone follow two parameters.
 * Polled values become targets in UpdateCoefficients, mG and mE glide towards them, and Process
 * applies the resulting coefficients sample by sample. The slew step and coefficients depend on
 * the sample rate, so SetSampleRate must come before audio; the constructor calls it with 44100.
 */
#include "AudioFramework/dsp/velmoraTone.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/CircuitMath.h"

#include <cmath>

namespace Vantrel::dsp
{

velmoraTone::velmoraTone(Variant variant) : mVariant(variant)
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

int32_t velmoraTone::BindParameter(const char* name, int32_t index, float* source)
{
    return BindParameterByName(mParams, ParamNames(), name, source, index);
}

void velmoraTone::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    const float K = 2.0f * fs;
    // At 44100, K is 88200, so the step is mInterval / 4410 per update.
    mSlewStep = mInterval / (0.05f * K);
    if (mVariant == Variant::Bass)
    {
        mK1 = 50000.0f + 29.375f * K;
        mK2 = 23.5f * K;
        mK3 = 50000.0f - 29.375f * K;
    }
    else
    {
        mK1 = -150.0f * K;
        mK2 = 125.0f * K;
        mK3 = 100.0f * K;
    }
    // This overwrites the sources, so a source pointer stored before a rate change has to be bound
    // again.
    for (int k = 0; k < kParamCount; ++k)
    {
        mParams.sources[k] = &mParams.values[k];
        mParams.channels[k] = k;
    }
    mG = mE = 0.0f;
    mState = 0.0f;
    UpdateCoefficients(true);
}

// The targets survive, so the next updates glide gain and tone up from zero again.
void velmoraTone::Reset()
{
    mG = mE = 0.0f;
    mState = 0.0f;
}

void velmoraTone::UpdateCoefficients(bool force)
{
    const float volume = mParams.values[0];
    const float second = mParams.values[1];
    if (force || volume != mLastVolume)
    {
        mGTarget = LogTaper(volume);
        mLastVolume = volume;
    }
    if (force || second != mLastSecond)
    {
        const float shaped = mVariant == Variant::Bass ? ReverseTaper(second) : LogTaper(second);
        // At mE = 0 both variants give mA1 = 1, a pole on the unit circle; the floor keeps the
        // target off it.
        mETarget = std::fmax(1e-4f, 1.0f - shaped);
        mLastSecond = second;
    }
    bool shapeUpdated = false;
    if (force || mE != mETarget)
    {
        Glide(mE, mETarget, mSlewStep);
        const float E = mE;
        if (mVariant == Variant::Bass)
        {
            // Gain at DC is 20000 / (100000 E + 25000), from about 0.8 down to 0.16 at E = 1,
            // while the top of the band stays at 0.8.
            const float den = mK1 * E + 12500.0f;
            mB0n = (mK2 * E + 10000.0f) / den;
            mB1n = (10000.0f - mK2 * E) / den;
            mA1 = (mK3 * E + 12500.0f) / den;
        }
        else
        {
            // Here DC stays at 2/3 and the top of the band falls to 0 at E = 1. For E in (0, 1] o
            // is negative, so the divisor cannot reach zero.
            const float m = (mK3 * E - mK3) * E;
            const float o = (mK2 * E + mK1) * E;
            const float r = 1.0f / (o - 15000.0f);
            mB0n = (m - 10000.0f) * r;
            mB1n = (-10000.0f - m) * r;
            mA1 = (-15000.0f - o) * r;
        }
        shapeUpdated = true;
    }
    if (force || shapeUpdated || mG != mGTarget)
    {
        Glide(mG, mGTarget, mSlewStep);
        // Volume scales the feedforward terms alone, so changing it leaves the pole and the cached
        // shape untouched.
        mB0 = mB0n * mG;
        mB1 = mB1n * mG;
    }
}

CORVANA_AVX2_CLONES int32_t velmoraTone::Process(float* const* in, float* const* out,
                                                 const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    const float* x = in[0];
    float* y = out[0];
    for (int32_t i = 0; i < info.frameCount; ++i)
    {
        // Frame 0 passes for any mask, so a non-empty block starts by picking up the values just
        // polled.
        if ((i & mMask) == 0)
            UpdateCoefficients(false);
        const float xi = x[i];
        const float yi = mB0 * xi + mState;
        mState = FlushTiny(mB1 * xi - mA1 * yi);
        y[i] = yi;
    }
    return 0;
}

void velmoraTone::Init(int32_t)
{
    mInitialised = 1;
    for (int k = 0; k < kParamCount; ++k)
    {
        mParams.values[k] = 0.0f;
        mParams.sources[k] = &mParams.values[k];
        mParams.channels[k] = k;
    }
    Reset();
}

} // namespace Vantrel::dsp

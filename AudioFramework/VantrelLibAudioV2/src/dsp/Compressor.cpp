#include "dsp/Compressor.h"

#include "dsp/CircuitMath.h"
#include "dsp/CpuClones.h"

#include <cmath>

namespace Vantrel::dsp
{
namespace
{
constexpr float kInvEExp3Minus1 = 0.052395698f;

float TimeCoefficient(float seconds, float fs)
{
    return 1.0f - std::exp(-1.0f / (seconds * fs));
}
} // namespace

Compressor::Compressor()
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

void Compressor::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    mInputGain = mOutputGain = mRatio = mThreshold = 0.0f;
    mAttackCoef = mReleaseCoef = 0.0f;
    mSmoothInput = mSmoothOutput = mSmoothRatio = mSmoothThreshold = 0.0f;
    mLastAttack = mLastRelease = 0.0f;
    mForceNext = true;
}

int32_t Compressor::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void Compressor::SetSampleRate(float rate)
{
    mSampleRate = ClampSampleRate(rate);
    mSmoothing = 1.0f - std::exp(-32.0f / (mSampleRate * 0.05f));
    Update(true);
}

void Compressor::Update(bool force)
{
    force = force || mForceNext;
    mForceNext = false;
    const float* v = mParams.values;
    if (force || v[kInputGain] != mSmoothInput)
    {
        mSmoothInput += (v[kInputGain] - mSmoothInput) * mSmoothing;
        mInputGain = std::pow(10.0f, (24.0f * mSmoothInput - 12.0f) / 20.0f);
    }
    if (force || v[kOutputGain] != mSmoothOutput)
    {
        mSmoothOutput += (v[kOutputGain] - mSmoothOutput) * mSmoothing;
        mOutputGain = std::pow(10.0f, (72.0f * mSmoothOutput - 24.0f) / 20.0f);
    }
    if (force || v[kRatio] != mSmoothRatio)
    {
        mSmoothRatio += (v[kRatio] - mSmoothRatio) * mSmoothing;
        mRatio = (std::exp(3.0f * mSmoothRatio) - 1.0f) * kInvEExp3Minus1 * 19.0f + 1.0f;
    }
    if (force || v[kThreshold] != mSmoothThreshold)
    {
        mSmoothThreshold += (v[kThreshold] - mSmoothThreshold) * mSmoothing;
        mThreshold = 50.0f * mSmoothThreshold - 50.0f;
    }
    if (force || v[kAttack] != mLastAttack)
    {
        mLastAttack = v[kAttack];
        const float t = (std::exp(3.0f * mLastAttack) - 1.0f) * kInvEExp3Minus1 * 0.9999f + 0.0001f;
        mAttackCoef = TimeCoefficient(t, mSampleRate);
    }
    if (force || v[kRelease] != mLastRelease)
    {
        mLastRelease = v[kRelease];
        const float t = (std::exp(3.0f * mLastRelease) - 1.0f) * kInvEExp3Minus1 * 1.995f + 0.005f;
        mReleaseCoef = TimeCoefficient(t, mSampleRate);
    }
}

CORVANA_AVX2_CLONES int32_t Compressor::Process(float* const* in, int32_t, float* const* out, int32_t,
                                                const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    Update(false);
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    float reduction = 0.0f;
    bool reached = false;
    for (int32_t i = 0; i < info.frameCount; ++i)
    {
        const float a = inL[i] * mInputGain;
        const float b = inR[i] * mInputGain;
        const float d = std::fabs(a) + std::fabs(b);
        if (d > mEnvelope)
            mEnvelope += (d - mEnvelope) * mAttackCoef;
        else if (d < mEnvelope)
            mEnvelope = FlushTiny(mEnvelope + (d - mEnvelope) * mReleaseCoef);
        const float level = mEnvelope < 1e-7f ? -140.0f : 8.685889f * std::log(mEnvelope);
        float g = mOutputGain;
        if (level >= mThreshold)
        {
            reduction = (level - mThreshold) / mRatio + mThreshold - level;
            reached = true;
            g = std::pow(10.0f, reduction / 20.0f) * mOutputGain;
        }
        outL[i] = a * g;
        outR[i] = b * g;
    }
    const float r = reached ? reduction : 0.0f;
    mParams.values[kGainReduction] = std::fmin(std::fmax(-r, 0.0f), 60.0f) / 60.0f;
    return 0;
}

} // namespace Vantrel::dsp

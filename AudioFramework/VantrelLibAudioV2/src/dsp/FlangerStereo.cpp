#include "dsp/FlangerStereo.h"

#include "dsp/CircuitMath.h"
#include "dsp/CpuClones.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{
namespace
{
constexpr std::size_t kMaxDryLength = 961;  // ceil(0.005 x 192000) + 1
constexpr std::size_t kMaxModLength = 1921; // ceil(0.01 x 192000) + 1

// Linear read d samples behind the write position of a line of length n.
// d is limited to 1..n-1 so that no index leaves the line.
inline float ReadLine(const float* line, std::size_t n, std::size_t write, float d)
{
    const float maxD = static_cast<float>(n - 1);
    if (!(d >= 0.0f))
        d = 0.0f;
    else if (d > maxD)
        d = maxD;
    const std::size_t k = static_cast<std::size_t>(d);
    const float r = d - static_cast<float>(k);
    std::ptrdiff_t j = static_cast<std::ptrdiff_t>(write) - static_cast<std::ptrdiff_t>(k);
    if (j < 0)
        j += static_cast<std::ptrdiff_t>(n);
    std::ptrdiff_t j1 = j - 1;
    if (j <= 0)
        j1 += static_cast<std::ptrdiff_t>(n);
    return line[j] + r * (line[j1] - line[j]);
}

// fmin(v, 1), NaN giving 1, as a select rather than a library call.
inline float AtMostOne(float v)
{
    return v < 1.0f ? v : 1.0f;
}

inline float Triangle(float p)
{
    return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}
} // namespace

FlangerStereo::FlangerStereo()
    : mDryLeft(kMaxDryLength, 0.0f), mDryRight(kMaxDryLength, 0.0f), mModLeft(kMaxModLength, 0.0f),
      mModRight(kMaxModLength, 0.0f)
{
    Clear();
}

void FlangerStereo::Init(int32_t)
{
    mInitialised = 1;
    Clear();
}

void FlangerStereo::Clear()
{
    mParams.Clear();
    Reset();
}

void FlangerStereo::Reset()
{
    mDelayNow = mDepthNow = mFeedbackNow = mWetNow = 0.0f;
    std::fill(mDryLeft.begin(), mDryLeft.end(), 0.0f);
    std::fill(mDryRight.begin(), mDryRight.end(), 0.0f);
    std::fill(mModLeft.begin(), mModLeft.end(), 0.0f);
    std::fill(mModRight.begin(), mModRight.end(), 0.0f);
    mDryWrite = mModWrite = 0;
    mPhaseLeft = 0.0f;
    mPhaseRight = 0.25f;
}

void FlangerStereo::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    mSampleRate = fs;
    mSmoothCoef = 1.0f / (0.010000001f * fs);
    mNegPole = -std::exp(-mSmoothCoef);
    mSlewStep = mControlPeriod / (2.0f * fs * 0.05f);
    // The lines were sized for the highest rate at construction; only their
    // logical lengths change here, so a rate change never allocates.
    mDryLength = std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.005f * fs)) + 1, kMaxDryLength);
    mModLength = std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.01f * fs)) + 1, kMaxModLength);
    mInverseRate = 1.0f / fs;
    mMaxSweep = 0.005f * fs;
    Reset();
    UpdateControls(true);
}

bool FlangerStereo::PollParameters()
{
    return dsp::PollParameters(mParams);
}

int32_t FlangerStereo::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void FlangerStereo::UpdateControls(bool force)
{
    const float* v = mParams.values;
    if (force || !(v[kDepth] == mLastDepth))
    {
        mDepthTarget = Curve(v[kDepth]);
        mLastDepth = v[kDepth];
    }
    bool rateChanged = true;
    if (force)
    {
        mDelayTarget = mLastDelay = v[kDelay];
        mFeedbackTarget = mLastFeedback = v[kFeedback];
        mWetTarget = mLastWet = v[kWet];
    }
    else
    {
        if (v[kDelay] != mLastDelay)
            mDelayTarget = mLastDelay = v[kDelay];
        if (v[kFeedback] != mLastFeedback)
            mFeedbackTarget = mLastFeedback = v[kFeedback];
        if (v[kWet] != mLastWet)
            mWetTarget = mLastWet = v[kWet];
        rateChanged = !(v[kRate] == mLastRate);
    }
    if (rateChanged)
    {
        mPhaseIncrement = (Curve(v[kRate]) * 1.95f + 0.05f) * mInverseRate;
        // An out-of-range rate must not stall the LFO beyond one cycle per sample.
        if (!(mPhaseIncrement >= -1.0f && mPhaseIncrement <= 1.0f))
            mPhaseIncrement = 0.0f;
        mLastRate = v[kRate];
    }
    if (force || mFeedbackNow != mFeedbackTarget)
    {
        Glide(mFeedbackNow, mFeedbackTarget, mSlewStep);
        mFeedbackGain = mFeedbackNow * 1.7f - 0.85f;
    }
    if (force || mWetNow != mWetTarget)
    {
        Glide(mWetNow, mWetTarget, mSlewStep);
        mDryGain = std::cos(mWetNow * 0.7853982f);
        mWetGain = std::sin(mWetNow * 0.7853982f);
    }
}

CORVANA_AVX2_CLONES int32_t FlangerStereo::Process(float* const* in, int32_t, float* const* out, int32_t,
                                                   const ModuleProcessInfo& info)
{
    PollParameters();
    if (mDryLength == 0)
        return 0; // no rate given yet: the lines have no length
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    // The glides and LFO phases live in locals during the loop, so that the
    // line writes cannot force them back to memory on every sample;
    // UpdateControls reads none of them.
    float depthNow = mDepthNow, delayNow = mDelayNow, phaseLeft = mPhaseLeft, phaseRight = mPhaseRight;
    for (int32_t i = 0; i < info.frameCount; ++i)
    {
        if ((i & mControlMask) == 0)
            UpdateControls(false);
        depthNow = FlushTiny(AtMostOne(mSmoothCoef * mDepthTarget - mNegPole * depthNow));
        delayNow = FlushTiny(AtMostOne(mSmoothCoef * mDelayTarget - mNegPole * delayNow));
        const float D = depthNow * mMaxSweep;
        const float f = delayNow * D + 1.0f;
        const float dryL = ReadLine(mDryLeft.data(), mDryLength, mDryWrite, f);
        const float dryR = ReadLine(mDryRight.data(), mDryLength, mDryWrite, f);

        phaseLeft += mPhaseIncrement;
        phaseRight += mPhaseIncrement;
        if (!(phaseLeft < 1.0f))
            phaseLeft -= 1.0f;
        if (!(phaseRight < 1.0f))
            phaseRight -= 1.0f;
        if (phaseLeft < 0.0f)
            phaseLeft += 1.0f;
        if (phaseRight < 0.0f)
            phaseRight += 1.0f;
        const float mL = D + D * Triangle(phaseLeft) + 1.0f;
        const float mR = D + D * Triangle(phaseRight) + 1.0f;
        const float wetL = ReadLine(mModLeft.data(), mModLength, mModWrite, mL);
        const float wetR = ReadLine(mModRight.data(), mModLength, mModWrite, mR);

        const float xl = inL[i];
        const float xr = inR[i];
        outL[i] = mDryGain * dryL + mWetGain * wetL;
        outR[i] = mDryGain * dryR + mWetGain * wetR;

        mDryLeft[mDryWrite] = xl;
        mDryRight[mDryWrite] = xr;
        if (++mDryWrite >= mDryLength)
            mDryWrite = 0;
        mModLeft[mModWrite] = FlushTiny(xl + mFeedbackGain * wetL);
        mModRight[mModWrite] = FlushTiny(xr + mFeedbackGain * wetR);
        if (++mModWrite >= mModLength)
            mModWrite = 0;
    }
    mDepthNow = depthNow;
    mDelayNow = delayNow;
    mPhaseLeft = phaseLeft;
    mPhaseRight = phaseRight;
    return 0;
}

} // namespace Vantrel::dsp

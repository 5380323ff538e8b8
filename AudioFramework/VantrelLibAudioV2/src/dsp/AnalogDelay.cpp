#include "dsp/AnalogDelay.h"

#include "dsp/CircuitMath.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

AnalogDelay::AnalogDelay() : mModLine(kMaxModLength, 0.0f)
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

void AnalogDelay::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

int32_t AnalogDelay::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void AnalogDelay::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    mFs = fs;
    mLfoA = 1.0f / (0.01f * fs);
    mLfoE = std::exp(-mLfoA);
    mSlew = mInterval / (0.05f * 2.0f * fs);

    float d = 1.0f / (1.10376e-6f * fs * fs + 0.020055188f * fs + 1.0f);
    mBpB = 0.020055188f * fs * d;
    mBpC1 = (2.0f - 2.20752e-6f * fs * fs) * d;
    mBpC2 = (1.10376e-6f * fs * fs - 0.020055188f * fs + 1.0f) * d;

    const float j = 1.056e-6f * fs;
    d = 1.0f / ((0.00904f + j) * fs + 1.0f);
    mP0 = ((0.00464f + j) * fs + 1.0f) * d;
    mP1 = (2.0f - 2.112e-6f * fs * fs) * d;
    mP2 = ((j - 0.00464f) * fs + 1.0f) * d;
    mP3 = ((j - 0.00904f) * fs + 1.0f) * d;

    const float f = 0.02f * fs;
    mEnvG = 1.0f / (f + 1.0f);
    mEnvH = mEnvG * (1.0f - f);

    d = 1.0f / ((8.64e-5f + 7.6142594e-9f * fs) * fs + 1.0f);
    mK0 = 1.36f * d;
    mK1 = (2.0f - 1.5228519e-8f * fs * fs) * d;
    mK2 = ((7.6142594e-9f * fs - 8.64e-5f) * fs + 1.0f) * d;

    d = 1.0f / (6.526123e-5f * fs + 1.0f);
    mQ0 = 0.0712220594f * d;
    mQ1 = (1.0f - 6.526123e-5f * fs) * d;

    mRateRatio = fs / 32768.0f;
    mInvFs = 1.0f / fs;
    // The line was sized for the highest rate at construction; only its
    // logical length changes, so a rate change never allocates.
    mModLength =
        std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.103553384f * fs)) + 1, kMaxModLength);

    d = 1.0f / ((5.472898e-5f + 7.461335e-9f * fs) * fs + 1.0f);
    mR0 = 2.3645737f * d;
    mR1 = (2.0f - 1.492267e-8f * fs * fs) * d;
    mR2 = ((7.461335e-9f * fs - 5.472898e-5f) * fs + 1.0f) * d;
    d = 1.0f / ((0.00013992323f + 7.3517135e-9f * fs) * fs + 1.0f);
    mR3 = 1.38396883f * d;
    mR4 = (2.0f - 1.4703427e-8f * fs * fs) * d;
    mR5 = ((7.3517135e-9f * fs - 0.00013992323f) * fs + 1.0f) * d;

    d = 1.0f / ((0.01128f + 8.836e-7f * fs) * fs + 1.0f);
    mB0 = 0.03525f * d * fs;
    mB1 = (2.0f - 1.7672e-6f * fs * fs) * d;
    mB2 = ((8.836e-7f * fs - 0.01128f) * fs + 1.0f) * d;

    const float u = 1.0f / (fs + 942.477844f);
    mTP = 942.477844f * u;
    mTQ = u * fs;
    mTQ300 = 300.0f * u * fs;
    mT2 = mTP - mTQ;

    Reset();
    UpdateControls(true);
}

void AnalogDelay::Reset()
{
    mFreq = 1.0f;
    mDepth = 0.0f;
    mDelayNow = mFeedbackNow = mToneNow = mWetNow = 0.0f;
    mU1 = mU2 = mFb = mPa = mPb = mEc = mEe = 0.0f;
    mW1 = mW2 = mW3 = 0.0f;
    mZ1 = mZ2 = mZ3 = mZ4 = mF1 = mF2 = mT3 = 0.0f;
    std::fill(std::begin(mLine), std::end(mLine), 0.0f);
    mPh = 0.0f;
    mWi = 0;
    mNi = 1;
    mXp = 0.0f;
    mLfoPhase = 0.0f;
    std::fill(mModLine.begin(), mModLine.end(), 0.0f);
    mModWrite = 0;
}

void AnalogDelay::UpdateControls(bool force)
{
    const float* v = mParams.values;
    if (force || v[kRate] != mLastRate)
    {
        // Limited to the knob's range so that the LFO can never run away.
        mFreqTarget = 1.0f + 19.0f * LogTaper(ClampForIndex(v[kRate], 0.0f, 1.0f));
        mLastRate = v[kRate];
    }
    if (force || v[kDepth] != mLastDepth)
    {
        mDepthTarget = LogTaper(ClampForIndex(v[kDepth], 0.0f, 1.0f));
        mLastDepth = v[kDepth];
    }
    if (force || v[kDelay] != mLastDelay)
        mDelayTarget = mLastDelay = v[kDelay];
    if (force || v[kFeedback] != mLastFeedback)
        mFeedbackTarget = mLastFeedback = v[kFeedback];
    if (force || v[kFbTone] != mLastTone)
    {
        mToneTarget = ReverseTaper(v[kFbTone]);
        mLastTone = v[kFbTone];
    }
    if (force || v[kWet] != mLastWet)
        mWetTarget = mLastWet = v[kWet];

    if (force || mDelayNow != mDelayTarget)
    {
        Glide(mDelayNow, mDelayTarget, mSlew);
        // The clock must stay positive and finite or the bucket loop would not end.
        const float delay = ClampForIndex(mDelayNow, 0.0f, 1.0f);
        mClockStep = (delay * kDelaySpan + kDelayMin) * mRateRatio;
        mInvClockStep = 1.0f / mClockStep;
    }
    if (force || mFeedbackNow != mFeedbackTarget)
    {
        Glide(mFeedbackNow, mFeedbackTarget, mSlew);
        mBf = mFeedbackNow * mB0;
    }
    if (force || mToneNow != mToneTarget)
    {
        Glide(mToneNow, mToneTarget, mSlew);
        const float c = mTQ300 / (5000.0f - 4700.0f * mToneNow);
        mT0 = mTP + c;
        mT1 = mTP - c;
    }
    if (force || mWetNow != mWetTarget)
        Glide(mWetNow, mWetTarget, mSlew);
}

int32_t AnalogDelay::Process(float* const* in, int32_t, float* const* out, int32_t,
                             const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    const float* xin = in[0];
    float* yout = out[0];
    const float maxMod = static_cast<float>(mModLength - 1);
    for (int32_t i = 0; i < info.frameCount; ++i)
    {
        if ((i & mMask) == 0)
            UpdateControls(false);
        const float x = xin[i];
        mFreq = mLfoA * mFreqTarget + mLfoE * mFreq;
        mDepth = FlushTiny(mLfoA * mDepthTarget + mLfoE * mDepth);

        const float bx = mBpB * x;
        const float y1 = mU1 + bx;
        mU1 = FlushTiny(mU2 - mBpC1 * y1);
        mU2 = FlushTiny(-(mBpC2 * y1 + bx));

        const float f = 2.0f * mFb;
        const float x2 = 2.0f * y1 - f;
        const float y2 = mP0 * x2 + mPa;
        mPa = FlushTiny((x2 - y2) * mP1 + mPb);
        mPb = FlushTiny(mP2 * x2 - mP3 * y2);
        const float w = f + y2;

        const float aw = std::fabs(w);
        const float E1 = mEc + mEnvG * aw;
        mEc = FlushTiny(mEnvG * aw - mEnvH * E1);
        const float G1 = E1 < 1e-6f ? 0.0f : 0.95177853f / std::sqrt(E1);
        const float c = 7.5f * SoftClip(0.13333334f * G1 * w);

        const float xa = mK0 * c;
        const float y3 = mW1 + xa;
        mW1 = FlushTiny(2.0f * xa - mK1 * y3 + mW2);
        mW2 = FlushTiny(xa - mK2 * y3);

        const float xb = mQ0 * y3;
        const float ub = mW3 + xb;
        mW3 = FlushTiny(xb - mQ1 * ub);

        while (mPh < 1.0f)
        {
            mLine[mWi] = mXp + (ub - mXp) * mPh;
            mWi = mNi;
            mNi = mNi + 1 < kBuckets ? mNi + 1 : 0;
            mPh += mClockStep;
        }
        mPh -= 1.0f;
        float r;
        if (mPh >= mClockStep)
            r = mLine[mWi];
        else
            r = mLine[mNi] + (mLine[mWi] - mLine[mNi]) * (mPh * mInvClockStep);
        mXp = ub;

        const float mo = 3.0f * SoftClip(0.41666666f * r);

        mLfoPhase += mFreq * mInvFs;
        if (mLfoPhase >= 1.0f)
            mLfoPhase -= 1.0f;
        if (!(mLfoPhase >= 0.0f && mLfoPhase < 1.0f))
            mLfoPhase = 0.0f;
        const float q = 0.5f - mLfoPhase;
        const float wave = q * (1.0f - 2.0f * std::fabs(q));
        float Dm = (kModCentre + wave * kModScale * mDepth / mFreq) * mFs;
        if (!(Dm >= 0.0f))
            Dm = 0.0f;
        else if (Dm > maxMod)
            Dm = maxMod;

        mModLine[mModWrite] = mo;
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(Dm);
        const float fr = Dm - static_cast<float>(n);
        const std::ptrdiff_t M = static_cast<std::ptrdiff_t>(mModLength);
        std::ptrdiff_t jj = static_cast<std::ptrdiff_t>(mModWrite) - n;
        std::ptrdiff_t jp = jj - 1;
        if (jj < 0)
        {
            jj += M;
            jp += M;
        }
        else if (jj == 0)
        {
            jp = M - 1;
        }
        const float y4 = mModLine[jj] + (mModLine[jp] - mModLine[jj]) * fr;
        if (++mModWrite >= mModLength)
            mModWrite = 0;

        const float xr = mR0 * y4;
        const float y5 = mZ1 + xr;
        mZ1 = FlushTiny(2.0f * xr - mR1 * y5 + mZ2);
        mZ2 = FlushTiny(xr - mR2 * y5);
        const float xs = mR3 * y5;
        const float y6 = mZ3 + xs;
        mZ3 = FlushTiny(2.0f * xs - mR4 * y6 + mZ4);
        mZ4 = FlushTiny(xs - mR5 * y6);

        const float ay6 = std::fabs(y6);
        const float E2 = mEe + mEnvG * ay6;
        mEe = FlushTiny(mEnvG * ay6 - mEnvH * E2);
        const float o2 = 7.5f * SoftClip(0.13333334f * 1.96428573f * E2 * y6);

        const float R = mT0 * o2 + mT3;
        mT3 = FlushTiny(mT1 * o2 - mT2 * R);

        const float xf = mBf * R;
        mFb = FlushTiny(mF1 + xf);
        mF1 = FlushTiny(mF2 - mB1 * mFb);
        mF2 = FlushTiny(-(mB2 * mFb + xf));

        yout[i] = x - (R + x) * mWetNow;
    }
    return 0;
}

} // namespace Vantrel::dsp

#include "dsp/TS808.h"

#include "dsp/CircuitMath.h"

#include <cmath>

namespace Vantrel::dsp
{

TS808::TS808()
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

void TS808::Init(int32_t)
{
    mInitialised = 1;
}

int32_t TS808::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void TS808::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    const float K = 2.0f * fs;
    mSlewStep = mInterval / (0.05f * K);
    mHpB0 = 0.01377f * K / (1.0f + 0.013797f * K);
    mHpA1 = (1.0f - 0.013797f * K) / (1.0f + 0.013797f * K);
    const float b = 1.0f / (4.7e-8f * K);
    const float c = 1.0f / (1e-6f * K);
    mRC = 1.0f / (5.1e-11f * K);
    mKLow = b / (b + 4700.0f);
    mKMid = 2.0f * c / (c + 10000.0f);
    mKCap = 0.5f / c;
    mT[0] = (4.9324f + 1.0648e-4f * K) * K + 11000.0f;
    mT[1] = (58.3f + 0.0121f * K) * K;
    mT[2] = (-60.5f - 0.0121f * K) * K;
    mT[3] = 0.484f * K + 10000.0f;
    mT[4] = 57.2f * K;
    mT[5] = -55.0f * K;
    mT[6] = 10000.0f - 0.484f * K;
    mT[7] = 22000.0f - 2.1296e-4f * K * K;
    mT[8] = 0.0242f * K * K;
    mT[9] = (1.0648e-4f * K - 4.9324f) * K + 11000.0f;
    mT[10] = (0.0121f * K - 58.3f) * K;
    mT[11] = (60.5f - 0.0121f * K) * K;
    Clear();
    Update(true);
}

void TS808::Clear()
{
    mDriveSmoothed = mToneSmoothed = mLevelSmoothed = 0.0f;
    mHpState = mS1 = mS2 = mS3 = mW1 = mW2 = 0.0f;
}

void TS808::Update(bool force)
{
    const float drive = mParams.values[0];
    const float tone = mParams.values[1];
    const float level = mParams.values[2];
    if (force || drive != mLastDrive)
    {
        mDriveTarget = LogTaper(drive);
        mLastDrive = drive;
    }
    if (force || tone != mLastTone)
    {
        mToneTarget = tone;
        mLastTone = tone;
    }
    if (force || level != mLastLevel)
    {
        mLevelTarget = level;
        mLastLevel = level;
    }
    if (force || mDriveSmoothed != mDriveTarget)
    {
        Glide(mDriveSmoothed, mDriveTarget, mSlewStep);
        mRDrive = 51000.0f + 500000.0f * mDriveSmoothed;
        mKPar = mRDrive / (mRDrive + mRC);
        const float R = 0.568f + mKPar * mRC;
        mKOut = 0.5f * mKPar * mRC / R;
        mDiodeA = 5.04e-9f * R;
        mDiodeB = std::log(5.5620887e-8f * R) + 5.5620887e-8f * R;
        // What the approximate omega leaves over at q = 0; removing it keeps
        // a silent input silent instead of settling on a small DC offset.
        mDiodeRest = mDiodeA - 0.09061344f * WrightOmega(mDiodeB);
    }
    if (force || mToneSmoothed != mToneTarget)
    {
        Glide(mToneSmoothed, mToneTarget, mSlewStep);
        const float o = mToneSmoothed;
        const float u = (mT[5] * o + mT[4]) * o;
        const float v = 1.0f / ((mT[2] * o + mT[1]) * o + mT[0]);
        mB0 = (mT[3] + u) * v;
        mB1 = 20000.0f * v;
        mB2 = (mT[6] - u) * v;
        mA1 = ((o * mT[8] - mT[8]) * o + mT[7]) * v;
        mA2 = ((mT[11] * o + mT[10]) * o + mT[9]) * v;
    }
    if (force || mLevelSmoothed != mLevelTarget)
    {
        Glide(mLevelSmoothed, mLevelTarget, mSlewStep);
        mOutGain = mLevelSmoothed * kLevelScale;
    }
}

int32_t TS808::Process(float* const* in, int32_t, float* const* out, int32_t, const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    const float* x = in[0];
    float* y = out[0];
    for (int32_t i = 0; i < info.frameCount; ++i)
    {
        if ((i & mMask) == 0)
            Update(false);
        const float a = mHpB0 * x[i];
        const float hp = mHpState + a;
        mHpState = FlushTiny(-(mHpA1 * hp + a));

        const float u = hp + mS1;
        const float k = mKLow * u;
        const float v = u - k;
        mS1 = FlushTiny(mS1 - 2.0f * k);

        const float w = (v + mS2) * mKMid;
        mS2 = FlushTiny(mS2 - w);
        const float g = w * mKCap * mRDrive;

        const float q = (g - mS3) * mKPar - g;
        float l;
        if (q >= 0.0f)
            l = q + mDiodeA - 0.09061344f * WrightOmega(22.071781f * q + mDiodeB) - mDiodeRest;
        else
            l = q - mDiodeA + 0.09061344f * WrightOmega(-22.071781f * q + mDiodeB) + mDiodeRest;
        const float r = (q - l) * mKOut - q;
        mS3 = FlushTiny(2.0f * r - mS3);

        const float z = v + r;
        const float o = mB0 * z + mW1;
        mW1 = FlushTiny(mB1 * z - mA1 * o + mW2);
        mW2 = FlushTiny(mB2 * z - mA2 * o);
        y[i] = o * mOutGain;
    }
    return 0;
}

} // namespace Vantrel::dsp

#include "AudioFramework/dsp/AmpOutputStage.h"

#include "AudioFramework/dsp/CpuClones.h"

#include <cstring>

namespace Vantrel::dsp
{

void AmpOutputStage::SetSampleRate(float K, float ks)
{
    mK = K;
    const float o = 1.0f / (8.1800806e-8f * 3681.3926f * K + 1.0f);
    const float u0 = 3681.3926f * o + 8347.594f;
    const float vv = 1.0f - u0 / (2.5589538f * K + u0);
    const float tt = 3681.3926f * o / u0;
    const float uu = u0 * vv;
    mLa = vv - 1.0f;
    mLb = (o - 1.0f) * vv;
    mLc = -tt;
    mLd = -tt * (vv - 1.0f);
    mLe = (mLd + tt - 2.0f) * (o - 1.0f) - 1.0f;
    mLf = 0.5f / uu;
    const float wm = 0.0288f * K;
    const float zc = 1.0f / (8.2e-5f * K);
    const float aa = 1.0f / (2.0f * 0.0024098284f * uu + 0.91821915f + wm + zc);
    mUa = 13.95f * aa;
    const float A0 = 13.95f * mUa + 8.4e-4f * K;
    const float ac = (7.0f / (A0 + 7.0f) - 1.0f) / A0;
    mUb = 8.4e-4f * K * ac;
    mUc = ac * wm * mUa;
    mUd = 2.0f * wm * aa;
    mUe = -zc / wm;
    mUf = 0.04909f * uu / wm;
    const float A1 = (A0 + 7.0f) / 2.0f;
    const float ae = 0.011410897f + A1 + 7.507169e-5f * K;
    const float ag = 22.35f * 22.35f * ae;
    const float B0 = 21.22f * K;
    const float ah = 15000.0f / (15000.0f * B0 + (B0 + 15000.0f) * ag);
    mTa = ag * ah;
    mTb = -ah * B0;
    const float B1 = B0 * ag * ah;
    const float C = 0.0375f * K + B1 + 5.7f;
    mTc = 0.0375f * K / C;
    mTe = B1 / C;
    mTd = mTe - 2.0f;
    mTf = 7.507169e-5f * K / ae;
    mTg = -A1 / (22.35f * ae);
    mTk = (20000.0f - C) / (C + 20000.0f);
    mValve.SetSampleRate(K, ks);
    mLoadValid = false;
}

void AmpOutputStage::SetPull(float d)
{
    const float br = 1.0f / (((1.0f - d) * 12000.0f + d * 1012000.0f) * 1e-8f * mK + 1.0f);
    mGp = (8.333333e-5f * (1.0f - d) + 9.881423e-7f * d) * (1.0f - br);
    mPa = 1.0f - 2.0f * br;
    mPb = -br;
}

void AmpOutputStage::SetIntensity(float intensity)
{
    mRi = 50000.0f * intensity;
    mZs = 1.0f / (1e-7f * mK) + 50000.0f - mRi;
    mSc = 1.0f / (1.0f + 1e-7f * mK * (50000.0f - mRi));
}

CORVANA_AVX2_CLONES void AmpOutputStage::PrepareLoads(const float* ldr, int count)
{
    if (count <= 0)
        return;
    const float ri = mRi, zs = mZs, gp = mGp, sc = mSc;
    float zl[kStretch];
    for (int i = 0; i < count; ++i)
    {
        const float R = ldr[i];
        const float Rp = R * ri / (R + ri);
        const float Z = zs + Rp;
        const float E = 1.0f / (gp * Z + 1.0f);
        mLanes.e[i] = E;
        mLanes.gpZ[i] = gp * Z;
        mLanes.share[i] = (1.0f - Rp / Z) * sc;
        zl[i] = Z * E;
    }
    // Without tremolo the load stays the same from stretch to stretch and
    // its coefficients are only copied.
    bool same = mLoadValid;
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &zl[i], sizeof(bits));
        same = same && bits == mLoadBits;
    }
    mLoadSteady = same;
    if (same)
    {
        for (int i = 0; i < count; ++i)
            mLanes.Set(i, mLoad);
        return;
    }
    const AmpValveStage valve = mValve;
    for (int i = 0; i < count; ++i)
        mLanes.Set(i, valve.CoefficientsInline(zl[i]));
    mLoad = valve.CoefficientsInline(zl[count - 1]);
    std::memcpy(&mLoadBits, &zl[count - 1], sizeof(mLoadBits));
    mLoadValid = true;
}

void AmpOutputStage::Reset()
{
    mH1 = mH2 = 0.0f;
    std::memset(mS, 0, sizeof(mS));
    std::memset(mPa_, 0, sizeof(mPa_));
    std::memset(mPb_, 0, sizeof(mPb_));
    mValve.Reset();
}

} // namespace Vantrel::dsp

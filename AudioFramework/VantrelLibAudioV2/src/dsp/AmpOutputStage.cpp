#include "dsp/AmpOutputStage.h"

#include "dsp/CpuClones.h"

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

void AmpOutputStage::Reset()
{
    mH1 = mH2 = 0.0f;
    std::memset(mS, 0, sizeof(mS));
    std::memset(mPa_, 0, sizeof(mPa_));
    std::memset(mPb_, 0, sizeof(mPb_));
    mValve.Reset();
}

CORVANA_AVX2_CLONES float AmpOutputStage::Process(float R, float g3)
{
    // Third valve and its network.
    const float Rp = R * mRi / (R + mRi);
    const float Z = mZs + Rp;
    const float E = 1.0f / (mGp * Z + 1.0f);
    const float u = E * (mH1 - mGp * Z * mH2);
    const float Zl = Z * E;
    float w;
    uint32_t bits;
    std::memcpy(&bits, &Zl, sizeof(bits));
    if (!mLoadValid || bits != mLoadBits)
    {
        mLoad = mValve.Coefficients(Zl);
        mLoadBits = bits;
        mLoadValid = true;
    }
    const float v = mValve.Solve(mLoad, u, g3, w);
    const float F = w + v;
    const float x = F - 2.0f * mH1;
    const float j = (1.0f - Rp / Z) * mSc * x;
    mH1 = mH1 + j;
    mH2 = mPb * F + mPa * mH2;
    const float x3 = x - j;

    // Output section, transformer and loudspeaker.
    float* S = mS;
    const float hA = mLa * mPa_[0] + mLb * mPb_[0];
    const float hB = mLa * mPa_[1] + mLb * mPb_[1];
    const float hC = mLa * mPa_[2] + mLb * mPb_[2];
    const float hD = mLa * mPa_[3] + mLb * mPb_[3];
    const float ct = 0.04909f * (hA - hB) + S[5] + S[6];
    const float cs = 0.04909f * (hC - hD) + S[8] + S[9];
    const float ua = mUa * ct - S[4];
    const float ub = mUa * cs - S[7];
    const float cv = 0.5f * (ua + ub);
    const float cw = 22.35f * cv + S[2];
    const float cy = mTb * cw + mTa * S[3];
    const float Fo = mTk * (cy - S[1]) + 0.5f * mMg * x3 + S[1];
    S[1] = mTc * (cy + Fo) - S[1];
    const float cz = mTe * Fo + mTd * cy;
    S[2] = mTf * (2.0f * cw - cz) - S[2];
    S[3] = cz + S[3];
    const float cA = mTg * (2.0f * cw - cz) + cv;
    const float ua2 = ua - (cv - ua) - cA;
    const float ub2 = ub - cA + (cv - ua);
    S[4] = mUb * ua2 - S[4];
    const float cC = mUc * ua2 + mUd * ct;
    S[5] = cC - S[5];
    S[6] = mUe * cC + S[6];
    S[7] = mUb * ub2 - S[7];
    const float cB = mUc * ub2 + mUd * cs;
    S[8] = cB - S[8];
    S[9] = mUe * cB + S[9];
    const float h[4] = {hA, hB, hC, hD};
    const float d[4] = {hA - mUf * cC, hB + mUf * cC, hC - mUf * cB, hD + mUf * cB};
    for (int k = 0; k < 4; ++k)
    {
        const float paOld = mPa_[k];
        mPa_[k] = mPa_[k] + h[k] + d[k];
        mPb_[k] = mLc * d[k] + mLd * paOld + mLe * mPb_[k];
    }
    return mLf * (d[0] - hA);
}

} // namespace Vantrel::dsp

#include "AudioFramework/dsp/AmpReverbMixer.h"

namespace Vantrel::dsp
{

void AmpReverbMixer::SetSampleRate(float K, float ks)
{
    mRm = 1e6f + 1.0f / (5e-10f * K);
    mY1 = 1.2393749e-10f * K;
    mGj = 1.0f / (1e-11f * K * 3.3e6f + 1.0f);
    mZg = 3.3e6f * mGj;
    mRs = mRm + mZg;
    mHh = (1.0f / (5e-10f * K)) / mRm;
    mZc = 1.0f / (2.2e-7f * K);
    mR[5] = 1.0f - 2.0f * mHh;
    mR[8] = mZg / mRm;
    mR[20] = mHh - 1.0f;
    UpdateLanes();
    mValve.SetSampleRate(K, ks);
}

void AmpReverbMixer::SetReverb(float r)
{
    float* R = mR;
    const float bi = 1.0f / ((1.0f - r) * r * 100000.0f + 470000.0f);
    const float ac = mY1 + bi + 2.1231422e-6f;
    const float bh = 1.0f / ac;
    const float ab = mRm / (mRs + bh);
    R[0] = (mGj - 1.0f) * ab;
    R[1] = ab - 1.0f;
    const float bl = mRm / (mRs * ac + 1.0f);
    R[2] = -mY1 * bl;
    const float bg = -bi * r;
    R[3] = bl * bg;
    const float ab2 = mZc - (ab - 1.0f) * mRm;
    R[4] = -mZc / ab2;
    const float be = mHh * R[4];
    R[6] = mHh + be;
    R[7] = be - mHh;
    const float Zz = 1.0f / (bh / mZg + 1.0f);
    R[9] = Zz * R[4] + R[8];
    R[10] = Zz + Zz * R[4];
    const float bd = (1.0f - mGj) * (Zz - 1.0f);
    R[14] = bd;
    R[11] = -(bd + mGj);
    const float ac2 = 1.0f / (ac + 1.0f / mZg);
    R[12] = -ac2 * mY1;
    R[13] = bg * ac2;
    R[15] = bh / mRm;
    R[16] = R[15] - (Zz - 1.0f) * R[4];
    R[17] = R[4] + 1.0f - (Zz + Zz * R[4]);
    R[18] = mY1 * bh + ac2 * mY1 - 1.0f;
    R[19] = bi * r * bh - bg * ac2;
    R[21] = 0.5f * (R[4] - R[7] - 1.0f);
    R[22] = 0.5f * (R[4] + 1.0f - R[6]);
    UpdateLanes();
    mValveCoefficients = mValve.Coefficients(ab2);
}

void AmpReverbMixer::UpdateLanes()
{
    const float* R = mR;
    const float lanes[6][4] = {{R[18], R[12], 0.0f, 0.0f}, {R[14], R[11], 0.0f, 0.0f},
                               {R[15], R[8], R[5], R[20]}, {R[17], R[10], R[6], R[22]},
                               {R[16], R[9], R[7], R[21]}, {R[19], R[13], 0.0f, 0.0f}};
    float* const dst[6] = {mLaneM1, mLaneM2, mLaneM3, mLaneBn, mLaneBb, mLaneRr};
    for (int k = 0; k < 6; ++k)
        for (int lane = 0; lane < 4; ++lane)
            dst[k][lane] = lanes[k][lane];
}

void AmpReverbMixer::Reset()
{
    mM1 = mM2 = mM3 = mM4 = 0.0f;
    mValve.Reset();
}

} // namespace Vantrel::dsp

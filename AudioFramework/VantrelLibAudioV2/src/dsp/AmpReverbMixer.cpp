#include "dsp/AmpReverbMixer.h"

#include "dsp/CpuClones.h"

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
    mValveCoefficients = mValve.Coefficients(ab2);
}

void AmpReverbMixer::Reset()
{
    mM1 = mM2 = mM3 = mM4 = 0.0f;
    mValve.Reset();
}

CORVANA_AVX2_CLONES float AmpReverbMixer::Process(float aX, float rr, float& send)
{
    const float* R = mR;
    const float bb = R[3] * rr + R[2] * mM1 + R[1] * mM3 + R[0] * mM2;
    const float u = -(mM4 + bb);
    const float V2 = mValve.Supply();
    float w;
    const float v = mValve.Solve(mValveCoefficients, u, 0.5f * aX, w);
    const float Bn = v + (mValveCoefficients.a - 1.0f) * (u - V2) + mM4;
    send = 0.002f * (R[20] * mM3 + R[22] * Bn + R[21] * bb);
    const float m1 = R[18] * mM1 + R[14] * mM2 + R[15] * mM3 + R[17] * Bn + R[16] * bb + R[19] * rr;
    const float m2 = R[12] * mM1 + R[11] * mM2 + R[8] * mM3 + R[10] * Bn + R[9] * bb + R[13] * rr;
    const float m3 = R[6] * Bn + R[5] * mM3 + R[7] * bb;
    const float m4 = mM4 + R[4] * (bb + Bn);
    const float grid = 0.5f * (mM1 + m1);
    mM1 = m1;
    mM2 = m2;
    mM3 = m3;
    mM4 = m4;
    return grid;
}

} // namespace Vantrel::dsp

#include "AudioFramework/dsp/AmpToneStack.h"

namespace Vantrel::dsp
{

void AmpToneStack::SetSampleRate(float K, float ks)
{
    mZ1 = 1.0f / (1e-7f * K);
    mZ2 = 1.0f / (4.7e-8f * K);
    mZ3 = 1.0f / (2.5e-10f * K);
    mKM = 1e6f * K;
    mValve.SetSampleRate(K, ks);
}

void AmpToneStack::SetVolumeBright(float a, float br)
{
    const float aw = 1.0f / (1.498752e-10f * mKM * a + 1.0f);
    const float ee = 1.0f / (1.2e-10f * mKM * (1.0f - a) * br + 1.0f);
    const float sum = a * aw + (1.0f - a) * ee;
    mZv = 1e6f * sum;
    const float dd = 1.0f / sum;
    mF1 = 1.0f - aw;
    mF2 = 1.0f - ee;
    const float Va = (1.0f - a) * ee * dd;
    const float Vb = a * aw * dd;
    mH1 = Va;
    mH2 = (2.0f - Va) * mF2;
    mH3 = -Va * mF1;
    mH4 = Vb;
    mH5 = -mF2 * Vb;
    mH6 = (2.0f - Vb) * mF1;
}

void AmpToneStack::SetTone(float t, float m)
{
    const float aI = 1.0f / (250000.0f * t + mZ1 + mZ2);
    const float aG = 250000.0f * t * aI;
    mKa = 100000.0f + mZ1 * mZ2 * aI;
    mKb = aG * mZ1;
    mKc = 10000.0f * m + mZ2 * aG;
    mKd = mKc + mKa;
    mKe = aI * (mZ1 + mZ2);
    mKf = mZ1 * mZ2 * aI / mKa;
    // With treble and middle both at 0 the quotient is 0 / 0; its numerator
    // decides (the treble branch carries no signal).
    const float khNumerator = mZ2 * aG;
    mKh = khNumerator == 0.0f ? 0.0f : khNumerator / mKc;
}

void AmpToneStack::SetBass(float b)
{
    mRb = 250000.0f * b;
    mMm = 1.0f / (mZ3 + 250000.0f - mRb);
    mKi = mZ3 * mMm;
}

void AmpToneStack::UpdateCombined()
{
    const float hh = mRb + mKb;
    mKg = mKb / hh;
    const float tt = mKa * mMm;
    const float mp = mMm * hh;
    const float aO = 1.0f + tt;
    const float oo = aO + mp;
    const float U = mKc / mZv;
    const float V = hh / mZv;
    const float R = U + 1.0f + V;
    const float Q = 1.0f / (R * aO + mp + mp * U);
    const float a3 = tt * Q;
    const float a4 = tt * R * Q;
    const float a5 = mp * U * Q;
    const float a6 = U * oo * Q;
    const float a7 = V * tt * Q;
    const float S = (mp + 1.0f + V) * mKd + U * mKa + mKc * tt;
    const float P = mKc / S;
    const float uq = mKa / S;
    const float w = uq + P;
    const float tP = tt * P;
    const float vU = U * uq;
    const float a0 = (mp + mp * U) * Q;
    const float a1 = (V + mp) * uq;
    const float a2 = (R + mp) * uq;
    const float aY = V * aO * Q;
    const float aZ = (V + mp) * P;
    const float aXc = tP + P + aZ;

    mN = {a7 + a6, 0.0f, (R + mp) * Q, a5 + a4, U * Q - a3, (V + oo) * Q};
    mW = {1.0f - oo * Q - w - mp * w - tP, oo * P + mp * uq, mp * Q - P,
          -(mp * Q + tP + mp * w),         -(aO * Q + w),    oo * Q + uq};
    mD = {a7 - vU, a2, 1.0f - a4 - tP - a2, a4 + tP, -(a3 + U * a3 + vU + tP), -(a7 + a1 + uq)};
    mG = {-(V * Q + vU + V * w),         R * uq + V * P, P + R * Q,
          1.0f - R * Q - vU - V * w - w, Q + U * Q + w,  V * Q - uq};
    mT = {-(V * w + aY), V * P - mp * uq, -(a0 + aZ), mp * w + a0, 1.0f - a1 - aZ - a0 - aY, aY + a1};
    mX = {vU + a6, aXc, -(P + aZ + a5), a5 - tP, tP + vU + U * a3 + U * Q, 1.0f - a6 - vU - aXc};

    const Row* rows[4] = {&mW, &mD, &mX, &mT};
    for (int k = 0; k < 4; ++k)
    {
        mColO[k] = rows[k]->o;
        mColR[k] = rows[k]->r;
        mColQ[k] = rows[k]->q;
        mColV[k] = rows[k]->v;
        mColT[k] = rows[k]->t;
        mColU[k] = rows[k]->u;
    }

    mValveCoefficients = mValve.Coefficients(S * Q);
}

void AmpToneStack::Reset()
{
    mD1 = mD2 = mD3 = mD4 = 0.0;
    mHa = mHb = mSv = mSt = mSt2 = mSu = mSu2 = 0.0f;
    mValve.Reset();
}

} // namespace Vantrel::dsp

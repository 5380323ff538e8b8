#include "dsp/AmpValveStage.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

void AmpValveStage::SetSampleRate(float K, float ks)
{
    mE = 1.0f / (mRk * kCathodeCapacitor * K + 1.0f);
    mM = mRk * mE;
    mM2 = kGc * mM;
    mKs = ks;
}

AmpValveCoefficients AmpValveStage::Coefficients(float Z) const
{
    AmpValveCoefficients c;
    c.a = kPlateResistor / (Z + kPlateResistor);
    c.oneMinusA = 1.0f - c.a;
    const float E = Z * c.a;
    c.q = mM / E;
    c.p = (mM - E) / (mM + E);
    c.oneMinusP = 1.0f - c.p;
    const float H = kMu * mM + E;
    const float I = kG0 * H;
    c.invDenominator = 1.0f / (mM2 * (1.0f + kHalfMu * c.q) + kG0 * E);
    c.hGg = H * kGg;
    c.hGcNeg = -H * kGc;
    c.hGb = H * kGb;
    c.cIw = (1.0f - kMu * c.q) * I;
    c.fourI = 4.0f * I;
    c.kGg = -(E / I) * kGg;
    c.k1 = 1.0f - 2.0f * E / H;
    c.k2 = 2.0f * E / H * kMu;
    c.kGb = -(E / I) * kGb;
    return c;
}

} // namespace Vantrel::dsp

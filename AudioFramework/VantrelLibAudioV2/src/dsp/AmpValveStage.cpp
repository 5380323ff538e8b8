#include "dsp/AmpValveStage.h"

#include "dsp/CpuClones.h"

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

CORVANA_AVX2_CLONES float AmpValveStage::Solve(const AmpValveCoefficients& c, float u, float g, float& w)
{
    w = c.oneMinusA * mSupply + c.a * u;
    const float bQ = (1.0f - mE) * mCathode;
    const float cut = c.p * w + c.oneMinusP * bQ;
    const float J = c.hGg * g + c.hGcNeg * bQ + c.hGb;
    const float D = c.fourI * w + 2.0f * J + 1.0f;
    // Every candidate is computed and the rule selects among them without
    // branches: which case applies changes from sample to sample.
    const float r = (std::sqrt(std::max(D, 0.0f)) - (J + 1.0f + c.cIw * w)) * c.invDenominator;
    const float k = c.k2 * bQ + c.k1 * w + c.kGg * g + c.kGb;
    const bool conducts = (w > cut) & (D >= 0.0f) & (w > r) & (k < r);
    const float v = conducts ? std::max(cut, r) : w;
    mCathode = -mE * mCathode + bQ + c.q * (w - v);
    return v;
}

} // namespace Vantrel::dsp

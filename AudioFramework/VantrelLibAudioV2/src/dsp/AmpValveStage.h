#pragma once

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

// Coefficients of one triode solution that depend only on the source
// resistance seen from the plate; the first two stages of the guitar amplifier
// recompute them when a control moves, the third every sample.
struct AmpValveCoefficients
{
    float a = 0.0f; // plate divider 100 kOhm / (Z + 100 kOhm)
    float oneMinusA = 1.0f;
    float p = 0.0f; // cut-off bound weights
    float oneMinusP = 1.0f;
    float q = 0.0f; // cathode resistance / source resistance
    float invDenominator = 0.0f;
    float hGg = 0.0f;
    float hGcNeg = 0.0f;
    float hGb = 0.0f;
    float cIw = 0.0f; // (1 - mu q) I
    float fourI = 0.0f;
    float kGg = 0.0f; // validity check terms
    float k1 = 0.0f;
    float k2 = 0.0f;
    float kGb = 0.0f;
};

// One valve gain stage of the guitar amplifier: a triode with its cathode
// network and plate supply, solved per sample in closed form. The surrounding
// network is reduced to an open-circuit plate voltage and a source resistance;
// the square-law conduction is the root of a quadratic, bounded by cut-off and
// accepted only when it passes a validity check.
class AmpValveStage
{
public:
    static constexpr float kMu = 98.87089f;
    static constexpr float kHalfMu = 49.435444f;
    static constexpr float kG0 = 5.4982003e-8f;
    static constexpr float kGc = 1.0872239e-5f;
    static constexpr float kGg = 1.0762275e-5f;
    static constexpr float kGb = 1.0137966e-5f;
    static constexpr float kSupplyVolts = 345.0f;
    static constexpr float kPlateResistor = 100000.0f;
    static constexpr float kCathodeCapacitor = 25e-6f;

    explicit AmpValveStage(float cathodeResistor) : mRk(cathodeResistor) {}

    // K = 2 fs; ks is the supply's per-sample step.
    void SetSampleRate(float K, float ks);
    void Reset()
    {
        mCathode = 0.0f;
        mSupply = 0.0f;
    }

    // From the Thevenin resistance Z of the load network.
    AmpValveCoefficients Coefficients(float Z) const;
    inline AmpValveCoefficients CoefficientsInline(float Z) const;

    // The supply's power-on rise, one sample.
    void AdvanceSupply() { mSupply = mSupply + (kSupplyVolts - mSupply) * mKs; }
    // True when the rise has come to rest: a further step would leave the
    // supply's bits as they are, and so would every step after it.
    bool SupplySettled() const { return mSupply + (kSupplyVolts - mSupply) * mKs == mSupply; }
    float Supply() const { return mSupply; }

    // Plate voltage for the open-circuit voltage u of the load network and the
    // grid voltage g; w receives the open-circuit plate voltage.
    // C is AmpValveCoefficients or a view with the same fields.
    template <class C> __attribute__((always_inline)) float Solve(const C& c, float u, float g, float& w);

private:
    float mRk;
    float mE = 0.0f; // e = 1 / (Rk Ck K + 1)
    float mM = 0.0f; // m = Rk e
    float mM2 = 0.0f;
    float mKs = 0.0f;
    float mCathode = 0.0f;
    float mSupply = 0.0f;
};

// Inline, so that a loop over many loads (the third section's, which follow
// the tremolo) compiles to one vectorised pass.
inline AmpValveCoefficients AmpValveStage::CoefficientsInline(float Z) const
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

// Inline, so that the amplifier's per-sample loop, compiled once per
// instruction set, holds the whole circuit without calls.
template <class C> inline float AmpValveStage::Solve(const C& c, float u, float g, float& w)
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

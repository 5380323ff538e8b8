#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // The cathode network's state and constant, for solutions run side by
    // side with other stages' (AmpValveLanes).
    float Cathode() const { return mCathode; }
    void SetCathode(float cathode) { mCathode = cathode; }
    float CathodeE() const { return mE; }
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

#if defined(__SSE2__)
// Up to four valve solutions side by side, one per lane, each with its own
// coefficients, cathode constant, supply and cathode state: lane by lane the
// arithmetic of AmpValveStage::Solve, in the same order, so the same bits.
struct AmpValveLanes
{
    __m128 a, oneMinusA, p, oneMinusP, q, invDenominator, hGg, hGcNeg, hGb, cIw, fourI, kGg, k1, k2, kGb, e;

    void Set(const AmpValveCoefficients* const c[4], const float e4[4])
    {
        auto lanes = [&](float AmpValveCoefficients::*field)
        { return _mm_set_ps(c[3]->*field, c[2]->*field, c[1]->*field, c[0]->*field); };
        a = lanes(&AmpValveCoefficients::a);
        oneMinusA = lanes(&AmpValveCoefficients::oneMinusA);
        p = lanes(&AmpValveCoefficients::p);
        oneMinusP = lanes(&AmpValveCoefficients::oneMinusP);
        q = lanes(&AmpValveCoefficients::q);
        invDenominator = lanes(&AmpValveCoefficients::invDenominator);
        hGg = lanes(&AmpValveCoefficients::hGg);
        hGcNeg = lanes(&AmpValveCoefficients::hGcNeg);
        hGb = lanes(&AmpValveCoefficients::hGb);
        cIw = lanes(&AmpValveCoefficients::cIw);
        fourI = lanes(&AmpValveCoefficients::fourI);
        kGg = lanes(&AmpValveCoefficients::kGg);
        k1 = lanes(&AmpValveCoefficients::k1);
        k2 = lanes(&AmpValveCoefficients::k2);
        kGb = lanes(&AmpValveCoefficients::kGb);
        e = _mm_set_ps(e4[3], e4[2], e4[1], e4[0]);
    }

    // Plate voltages for the open-circuit voltages u and grid voltages g;
    // w receives the open-circuit plate voltages, cathode is advanced.
    __attribute__((always_inline)) __m128 Solve(__m128 supply, __m128& cathode, __m128 u, __m128 g,
                                                __m128& w) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        w = _mm_add_ps(_mm_mul_ps(oneMinusA, supply), _mm_mul_ps(a, u));
        const __m128 bQ = _mm_mul_ps(_mm_sub_ps(one, e), cathode);
        const __m128 cut = _mm_add_ps(_mm_mul_ps(p, w), _mm_mul_ps(oneMinusP, bQ));
        const __m128 J = _mm_add_ps(_mm_add_ps(_mm_mul_ps(hGg, g), _mm_mul_ps(hGcNeg, bQ)), hGb);
        const __m128 D = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fourI, w), _mm_mul_ps(_mm_set1_ps(2.0f), J)), one);
        // max(D, 0) and max(cut, r) as std::max takes them: the first operand
        // unless it is below the second.
        const __m128 root = _mm_sqrt_ps(_mm_max_ps(_mm_setzero_ps(), D));
        const __m128 r =
            _mm_mul_ps(_mm_sub_ps(root, _mm_add_ps(_mm_add_ps(J, one), _mm_mul_ps(cIw, w))), invDenominator);
        const __m128 k = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(k2, bQ), _mm_mul_ps(k1, w)), _mm_mul_ps(kGg, g)), kGb);
        const __m128 conducts =
            _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(w, cut), _mm_cmpge_ps(D, _mm_setzero_ps())),
                       _mm_and_ps(_mm_cmpgt_ps(w, r), _mm_cmplt_ps(k, r)));
        const __m128 v = _mm_or_ps(_mm_and_ps(conducts, _mm_max_ps(r, cut)), _mm_andnot_ps(conducts, w));
        const __m128 negE = _mm_xor_ps(e, _mm_set1_ps(-0.0f));
        cathode = _mm_add_ps(_mm_add_ps(_mm_mul_ps(negE, cathode), bQ), _mm_mul_ps(q, _mm_sub_ps(w, v)));
        return v;
    }
};
#endif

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

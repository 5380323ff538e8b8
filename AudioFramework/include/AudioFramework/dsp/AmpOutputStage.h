#pragma once

#include "AudioFramework/dsp/AmpValveStage.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::dsp
{

// The guitar amplifier's last part: the third valve with the tremolo's shunt
// and the pull network, the master volume, the two-half output section, the
// output transformer and the loudspeaker, whose cone velocity it returns.
class AmpOutputStage
{
public:
    AmpOutputStage() : mValve(820.0f) {}

    void SetSampleRate(float K, float ks);
    void SetMaster(float master) { mMg = (1.0f - mTk) * master; }
    // d: 0 pushed .. 1 pulled.
    void SetPull(float d);
    // The smoothed, tapered intensity.
    void SetIntensity(float intensity);
    void Reset();

    AmpValveStage& Valve() { return mValve; }
    const AmpValveStage& Valve() const { return mValve; }
    float Ri() const { return mRi; }

    // One sample: ldr is the light-dependent resistance, g3 the grid voltage.
    // Returns the cone velocity.
    float Process(float ldr, float g3);

    // The same over a stretch of at most 32 samples in two steps. The part of
    // the network that depends only on the light-dependent resistance (the
    // shunt, the valve's load and its coefficients, with their divisions) is
    // computed for the whole stretch in one pass that vectorises; then
    // ProcessPrepared(i, g3[i]) runs sample i of the stretch and gives exactly
    // what Process(ldr[i], g3[i]) would.
    void PrepareLoads(const float* ldr, int count);
    float ProcessPrepared(int i, float g3);
    // ProcessPrepared in two halves around the valve's solve: Begin returns
    // the open-circuit voltage, Finish takes the valve's plate voltage v and
    // open-circuit plate voltage w. LoadSteady: the last PrepareLoads found
    // the load unchanged, so that every sample of the stretch has the
    // coefficients Load().
    __attribute__((always_inline)) float BeginPrepared(int i) const
    {
        return mLanes.e[i] * (mH1 - mLanes.gpZ[i] * mH2);
    }
    __attribute__((always_inline)) float FinishPrepared(int i, float v, float w);
    bool LoadSteady() const { return mLoadSteady; }
    const AmpValveCoefficients& Load() const { return mLoad; }

private:
    static constexpr int kStretch = 32;
    // The circuit from the open-circuit voltage on: E, Gp Z and the shunt's
    // share of the pull current are the load's, c its valve coefficients.
    // kPairs: the loudspeaker's four state pairs as one vector (the stretch
    // form) or one by one (the plain form); both give the same bits.
    template <bool kPairs, class C>
    __attribute__((always_inline)) float Run(float E, float gpZ, float share, const C& c, float g3);
    template <bool kPairs> __attribute__((always_inline)) float Finish(float share, float v, float w);

    struct LoadLanes
    {
        float e[kStretch], gpZ[kStretch], share[kStretch];
        float a[kStretch], oneMinusA[kStretch], p[kStretch], oneMinusP[kStretch], q[kStretch];
        float invDenominator[kStretch], hGg[kStretch], hGcNeg[kStretch], hGb[kStretch], cIw[kStretch];
        float fourI[kStretch], kGg[kStretch], k1[kStretch], k2[kStretch], kGb[kStretch];
        void Set(int i, const AmpValveCoefficients& c)
        {
            a[i] = c.a;
            oneMinusA[i] = c.oneMinusA;
            p[i] = c.p;
            oneMinusP[i] = c.oneMinusP;
            q[i] = c.q;
            invDenominator[i] = c.invDenominator;
            hGg[i] = c.hGg;
            hGcNeg[i] = c.hGcNeg;
            hGb[i] = c.hGb;
            cIw[i] = c.cIw;
            fourI[i] = c.fourI;
            kGg[i] = c.kGg;
            k1[i] = c.k1;
            k2[i] = c.k2;
            kGb[i] = c.kGb;
        }
        // Sample i's coefficients in place, for the valve's solve.
        struct View
        {
            const float &a, &oneMinusA, &p, &oneMinusP, &q, &invDenominator, &hGg, &hGcNeg, &hGb, &cIw,
                &fourI, &kGg, &k1, &k2, &kGb;
        };
        View At(int i) const
        {
            return {a[i],   oneMinusA[i], p[i],   oneMinusP[i], q[i],     invDenominator[i],
                    hGg[i], hGcNeg[i],    hGb[i], cIw[i],       fourI[i], kGg[i],
                    k1[i],  k2[i],        kGb[i]};
        }
    };

    AmpValveStage mValve;
    float mK = 0;
    float mLa = 0, mLb = 0, mLc = 0, mLd = 0, mLe = 0, mLf = 0;
    float mUa = 0, mUb = 0, mUc = 0, mUd = 0, mUe = 0, mUf = 0;
    float mTa = 0, mTb = 0, mTc = 0, mTd = 0, mTe = 0, mTf = 0, mTg = 0, mTk = 0;
    float mMg = 0;
    float mGp = 0, mPa = 0, mPb = 0;
    float mRi = 0, mZs = 0, mSc = 0;

    // The valve's coefficients for the last load seen: without tremolo the
    // load stays the same from sample to sample.
    AmpValveCoefficients mLoad{};
    uint32_t mLoadBits = 0;
    bool mLoadValid = false;

    float mH1 = 0, mH2 = 0;
    float mS[10] = {};
    alignas(16) float mPa_[4] = {};
    alignas(16) float mPb_[4] = {};

    LoadLanes mLanes{};
    bool mLoadSteady = false;
};

// Inline for the amplifier's per-sample loop, like the valve's solve.
__attribute__((always_inline)) inline float AmpOutputStage::Process(float R, float g3)
{
    // Third valve and its network.
    const float Rp = R * mRi / (R + mRi);
    const float Z = mZs + Rp;
    const float E = 1.0f / (mGp * Z + 1.0f);
    const float Zl = Z * E;
    uint32_t bits;
    std::memcpy(&bits, &Zl, sizeof(bits));
    if (!mLoadValid || bits != mLoadBits)
    {
        mLoad = mValve.Coefficients(Zl);
        mLoadBits = bits;
        mLoadValid = true;
    }
    return Run<false>(E, mGp * Z, (1.0f - Rp / Z) * mSc, mLoad, g3);
}

__attribute__((always_inline)) inline float AmpOutputStage::ProcessPrepared(int i, float g3)
{
#if defined(__SSE2__)
    return Run<true>(mLanes.e[i], mLanes.gpZ[i], mLanes.share[i], mLanes.At(i), g3);
#else
    return Run<false>(mLanes.e[i], mLanes.gpZ[i], mLanes.share[i], mLanes.At(i), g3);
#endif
}

template <bool kPairs, class C>
__attribute__((always_inline)) inline float AmpOutputStage::Run(float E, float gpZ, float share, const C& c,
                                                                float g3)
{
    const float u = E * (mH1 - gpZ * mH2);
    float w;
    const float v = mValve.Solve(c, u, g3, w);
    return Finish<kPairs>(share, v, w);
}

__attribute__((always_inline)) inline float AmpOutputStage::FinishPrepared(int i, float v, float w)
{
#if defined(__SSE2__)
    return Finish<true>(mLanes.share[i], v, w);
#else
    return Finish<false>(mLanes.share[i], v, w);
#endif
}

template <bool kPairs>
__attribute__((always_inline)) inline float AmpOutputStage::Finish(float share, float v, float w)
{
    const float F = w + v;
    const float x = F - 2.0f * mH1;
    const float j = share * x;
    mH1 = mH1 + j;
    mH2 = mPb * F + mPa * mH2;
    const float x3 = x - j;

    // Output section, transformer and loudspeaker.
    float* S = mS;
    float hA, hB = 0.0f, hC = 0.0f, hD = 0.0f, dAB, dCD;
#if defined(__SSE2__)
    __m128 pa, pb, h;
    if constexpr (kPairs)
    {
        pa = _mm_load_ps(mPa_);
        pb = _mm_load_ps(mPb_);
        h = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(mLa), pa), _mm_mul_ps(_mm_set1_ps(mLb), pb));
        // Lanes 0 and 2: hA - hB and hC - hD.
        const __m128 diff = _mm_sub_ps(h, _mm_shuffle_ps(h, h, _MM_SHUFFLE(3, 3, 1, 1)));
        hA = _mm_cvtss_f32(h);
        dAB = _mm_cvtss_f32(diff);
        dCD = _mm_cvtss_f32(_mm_movehl_ps(diff, diff));
    }
    else
#endif
    {
        hA = mLa * mPa_[0] + mLb * mPb_[0];
        hB = mLa * mPa_[1] + mLb * mPb_[1];
        hC = mLa * mPa_[2] + mLb * mPb_[2];
        hD = mLa * mPa_[3] + mLb * mPb_[3];
        dAB = hA - hB;
        dCD = hC - hD;
    }
    const float ct = 0.04909f * dAB + S[5] + S[6];
    const float cs = 0.04909f * dCD + S[8] + S[9];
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
#if defined(__SSE2__)
    if constexpr (kPairs)
    {
        // d = h - Uf cC, h + Uf cC, h - Uf cB, h + Uf cB: a subtraction is the
        // addition of the negated product, bit for bit.
        const __m128 m = _mm_mul_ps(_mm_set1_ps(mUf), _mm_set_ps(cB, cB, cC, cC));
        const __m128 d = _mm_add_ps(h, _mm_xor_ps(m, _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f)));
        _mm_store_ps(mPa_, _mm_add_ps(_mm_add_ps(pa, h), d));
        _mm_store_ps(mPb_,
                     _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(mLc), d), _mm_mul_ps(_mm_set1_ps(mLd), pa)),
                                _mm_mul_ps(_mm_set1_ps(mLe), pb)));
        return mLf * (_mm_cvtss_f32(d) - hA);
    }
#endif
    const float h4[4] = {hA, hB, hC, hD};
    const float d[4] = {hA - mUf * cC, hB + mUf * cC, hC - mUf * cB, hD + mUf * cB};
    for (int k = 0; k < 4; ++k)
    {
        const float paOld = mPa_[k];
        mPa_[k] = mPa_[k] + h4[k] + d[k];
        mPb_[k] = mLc * d[k] + mLd * paOld + mLe * mPb_[k];
    }
    return mLf * (d[0] - hA);
}

} // namespace Vantrel::dsp

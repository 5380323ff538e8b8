#pragma once

#include "AudioFramework/dsp/AmpValveStage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::dsp
{

// The guitar amplifier's reverb mixing network: the first section's output and
// the reverb return meet at the reverb potentiometer and drive the second
// valve; the network's nodes also give the reverb send.
class AmpReverbMixer
{
public:
    AmpReverbMixer() : mValve(820.0f) {}

    void SetSampleRate(float K, float ks);
    // The smoothed "reverbLevel" r.
    void SetReverb(float r);
    void Reset();

    AmpValveStage& Valve() { return mValve; }
    const AmpValveStage& Valve() const { return mValve; }

    // One sample: aX from the tone stack, rr the reverb return. Writes the
    // reverb send and returns the third section's grid voltage.
    float Process(float aX, float rr, float& send) { return Run<false>(aX, rr, send); }
    // The same bits, the network's four output sums as one vector.
    float ProcessLanes(float aX, float rr, float& send) { return Run<true>(aX, rr, send); }

    // Process in two halves around the valve's solve: Begin returns the
    // open-circuit voltage (the grid voltage is 0.5 aX), Finish takes the
    // valve's plate voltage.
    struct Pending
    {
        float bb, u, rr;
    };
    __attribute__((always_inline)) float Begin(float rr, Pending& p);
    template <bool kLanes>
    __attribute__((always_inline)) float Finish(const Pending& p, float v, float& send);
    const AmpValveCoefficients& ValveCoefficients() const { return mValveCoefficients; }

private:
    template <bool kLanes> __attribute__((always_inline)) float Run(float aX, float rr, float& send);
    void UpdateLanes();

    AmpValveStage mValve;
    AmpValveCoefficients mValveCoefficients;
    float mRm = 0, mY1 = 0, mGj = 0, mZg = 0, mRs = 0, mHh = 0, mZc = 0;
    float mR[23] = {};
    // The coefficients of m1, m2, m3 and the send's sum by input, for the
    // vector form: each lane sums its own terms in its own order.
    alignas(16) float mLaneM1[4] = {}, mLaneM2[4] = {}, mLaneM3[4] = {}, mLaneBn[4] = {}, mLaneBb[4] = {},
                      mLaneRr[4] = {};
    float mM1 = 0, mM2 = 0, mM3 = 0, mM4 = 0;
};

// Inline for the amplifier's per-sample loop, like the valve's solve.
__attribute__((always_inline)) inline float AmpReverbMixer::Begin(float rr, Pending& p)
{
    const float* R = mR;
    p.rr = rr;
    p.bb = R[3] * rr + R[2] * mM1 + R[1] * mM3 + R[0] * mM2;
    p.u = -(mM4 + p.bb);
    return p.u;
}

template <bool kLanes>
__attribute__((always_inline)) inline float AmpReverbMixer::Run(float aX, float rr, float& send)
{
    Pending p;
    const float u = Begin(rr, p);
    float w;
    const float v = mValve.Solve(mValveCoefficients, u, 0.5f * aX, w);
    return Finish<kLanes>(p, v, send);
}

template <bool kLanes>
__attribute__((always_inline)) inline float AmpReverbMixer::Finish(const Pending& p, float v, float& send)
{
    const float* R = mR;
    const float bb = p.bb, u = p.u, rr = p.rr;
    const float V2 = mValve.Supply();
    const float Bn = v + (mValveCoefficients.a - 1.0f) * (u - V2) + mM4;
    float m1, m2, m3;
#if defined(__SSE2__)
    if constexpr (kLanes)
    {
        // Lanes m1, m2, m3, send sum. The lanes without the first two and the
        // last term hold -0 there, which adds nothing to any value.
        const __m128 two = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
        const __m128 minusZero = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
        __m128 acc = _mm_add_ps(_mm_mul_ps(_mm_load_ps(mLaneM1), _mm_set1_ps(mM1)),
                                _mm_mul_ps(_mm_load_ps(mLaneM2), _mm_set1_ps(mM2)));
        acc = _mm_or_ps(_mm_and_ps(two, acc), minusZero);
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_load_ps(mLaneM3), _mm_set1_ps(mM3)));
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_load_ps(mLaneBn), _mm_set1_ps(Bn)));
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_load_ps(mLaneBb), _mm_set1_ps(bb)));
        acc = _mm_add_ps(
            acc, _mm_or_ps(_mm_and_ps(two, _mm_mul_ps(_mm_load_ps(mLaneRr), _mm_set1_ps(rr))), minusZero));
        m1 = _mm_cvtss_f32(acc);
        m2 = _mm_cvtss_f32(_mm_shuffle_ps(acc, acc, _MM_SHUFFLE(1, 1, 1, 1)));
        m3 = _mm_cvtss_f32(_mm_movehl_ps(acc, acc));
        send = 0.002f * _mm_cvtss_f32(_mm_shuffle_ps(acc, acc, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    else
#endif
    {
        send = 0.002f * (R[20] * mM3 + R[22] * Bn + R[21] * bb);
        m1 = R[18] * mM1 + R[14] * mM2 + R[15] * mM3 + R[17] * Bn + R[16] * bb + R[19] * rr;
        m2 = R[12] * mM1 + R[11] * mM2 + R[8] * mM3 + R[10] * Bn + R[9] * bb + R[13] * rr;
        m3 = R[6] * Bn + R[5] * mM3 + R[7] * bb;
    }
    const float m4 = mM4 + R[4] * (bb + Bn);
    const float grid = 0.5f * (mM1 + m1);
    mM1 = m1;
    mM2 = m2;
    mM3 = m3;
    mM4 = m4;
    return grid;
}

} // namespace Vantrel::dsp

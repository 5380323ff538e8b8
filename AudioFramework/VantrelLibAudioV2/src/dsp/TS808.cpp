/*
 * Models an overdrive circuit: a high-pass, a diode clipper whose feedback is solved in closed
 * form, a tone filter and an output level. SetSampleRate prepares the constants that depend on the
 * rate, Update glides the three controls and derives their coefficients, and Run processes samples
 * between control updates. Process runs one unit, while ProcessPair runs two units in one vector
 * loop when their controls are identical and one after the other when they are not. Coefficients
 * are shared by the lanes in that loop, but filter states belong to each unit.
 */
#include "AudioFramework/dsp/TS808.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/ChannelLanes.h"
#include "dsp/CircuitMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Vantrel::dsp
{

TS808::TS808()
{
    mParams.Clear();
    // Also clears the states and forces an Update, so a new unit has valid coefficients before its
    // first Process.
    SetSampleRate(44100.0f);
}

void TS808::Init(int32_t)
{
    mInitialised = 1;
}

int32_t TS808::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void TS808::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    // K is the factor of the bilinear transform, which turns each capacitor C into a resistance 1
    // / (C * K) plus a stored state.
    const float K = 2.0f * fs;
    // The share of 0.1 seconds that mInterval samples cover, at 48000 mInterval / 4800.
    mSlewStep = mInterval / (0.05f * K);
    // A high-pass with a time constant of 0.013797 seconds, which puts the corner near 11.5 Hz.
    mHpB0 = 0.01377f * K / (1.0f + 0.013797f * K);
    mHpA1 = (1.0f - 0.013797f * K) / (1.0f + 0.013797f * K);
    const float b = 1.0f / (4.7e-8f * K);
    const float c = 1.0f / (1e-6f * K);
    mRC = 1.0f / (5.1e-11f * K);
    // At 48000 b is about 222, which makes this about 0.045.
    mKLow = b / (b + 4700.0f);
    mKMid = 2.0f * c / (c + 10000.0f);
    mKCap = 0.5f / c;
    // The mT entries are coefficients of polynomials in the tone position. They depend on the rate
    // alone, so Update can follow a moving tone control with a few multiplications.
    mT[0] = (4.9324f + 1.0648e-4f * K) * K + 11000.0f;
    mT[1] = (58.3f + 0.0121f * K) * K;
    mT[2] = (-60.5f - 0.0121f * K) * K;
    mT[3] = 0.484f * K + 10000.0f;
    mT[4] = 57.2f * K;
    mT[5] = -55.0f * K;
    mT[6] = 10000.0f - 0.484f * K;
    mT[7] = 22000.0f - 2.1296e-4f * K * K;
    mT[8] = 0.0242f * K * K;
    mT[9] = (1.0648e-4f * K - 4.9324f) * K + 11000.0f;
    mT[10] = (0.0121f * K - 58.3f) * K;
    mT[11] = (60.5f - 0.0121f * K) * K;
    // Must precede the forced Update, which then glides the controls from 0, so they come up anew
    // after each rate change.
    Clear();
    Update(true);
}

void TS808::Clear()
{
    mDriveSmoothed = mToneSmoothed = mLevelSmoothed = 0.0f;
    mHpState = mS1 = mS2 = mS3 = mW1 = mW2 = 0.0f;
}

void TS808::Update(bool force)
{
    const float drive = mParams.values[0];
    const float tone = mParams.values[1];
    const float level = mParams.values[2];
    // Targets are recomputed on a change of the raw value, while the block further down keeps
    // working until the smoothed value has arrived. With force, all coefficients are derived even
    // if nothing moved.
    if (force || drive != mLastDrive)
    {
        mDriveTarget = LogTaper(drive);
        mLastDrive = drive;
    }
    if (force || tone != mLastTone)
    {
        mToneTarget = tone;
        mLastTone = tone;
    }
    if (force || level != mLastLevel)
    {
        mLevelTarget = level;
        mLastLevel = level;
    }
    if (force || mDriveSmoothed != mDriveTarget)
    {
        Glide(mDriveSmoothed, mDriveTarget, mSlewStep);
        // Ranges from 51000 to 551000 as the smoothed drive goes from 0 to 1.
        mRDrive = 51000.0f + 500000.0f * mDriveSmoothed;
        // Times mRC this is mRDrive and mRC in parallel, the form in which R and mKOut use it, so
        // it has to be computed before them.
        mKPar = mRDrive / (mRDrive + mRC);
        const float R = 0.568f + mKPar * mRC;
        mKOut = 0.5f * mKPar * mRC / R;
        // The Wright omega function satisfies omega(x) + ln(omega(x)) = x, so its exact value at
        // mDiodeB is 5.5620887e-8 * R. Times 0.09061344 that equals mDiodeA, and mDiodeRest is
        // therefore just the error of the approximation.
        mDiodeA = 5.04e-9f * R;
        mDiodeB = std::log(5.5620887e-8f * R) + 5.5620887e-8f * R;
        // What the approximate omega leaves over at q = 0; removing it keeps
        // a silent input silent instead of settling on a small DC offset.
        mDiodeRest = mDiodeA - 0.09061344f * WrightOmegaEstrin(mDiodeB);
    }
    if (force || mToneSmoothed != mToneTarget)
    {
        Glide(mToneSmoothed, mToneTarget, mSlewStep);
        const float o = mToneSmoothed;
        const float u = (mT[5] * o + mT[4]) * o;
        // Common denominator of the tone filter; dividing all five coefficients by it here
        // normalises the filter, so the sample loop needs no division.
        const float v = 1.0f / ((mT[2] * o + mT[1]) * o + mT[0]);
        mB0 = (mT[3] + u) * v;
        mB1 = 20000.0f * v;
        mB2 = (mT[6] - u) * v;
        mA1 = ((o * mT[8] - mT[8]) * o + mT[7]) * v;
        mA2 = ((mT[11] * o + mT[10]) * o + mT[9]) * v;
    }
    if (force || mLevelSmoothed != mLevelTarget)
    {
        Glide(mLevelSmoothed, mLevelTarget, mSlewStep);
        mOutGain = mLevelSmoothed * kLevelScale;
    }
}

namespace
{

// The diode pair's limiting of q, one case per sign. The clipper's loop is
// one serial chain through the omega function, hence its Estrin form.
inline float Diode(float q, float a, float b, float rest)
{
    if (q >= 0.0f)
        return q + a - 0.09061344f * WrightOmegaEstrin(22.071781f * q + b) - rest;
    return q - a + 0.09061344f * WrightOmegaEstrin(-22.071781f * q + b) + rest;
}

// The clipper state's flush, FlushTiny.
inline float FlushState(float v)
{
    return FlushTiny(v);
}

#if defined(__SSE2__)
// The same lane by lane: the negative case is exactly the negated positive
// case of -q, so both are the positive case on |q|, negated where q < 0 (or
// NaN): its sign bit flipped by a mask formed while the omega function runs.
inline lanes::Pair::T Diode(lanes::Pair::T q, float a, float b, float rest)
{
    using P = lanes::Pair;
    const P::T m = P::Abs(q);
    const P::M negate = ~(q >= 0.0f) & static_cast<int32_t>(0x80000000u);
    const P::T l = m + a - 0.09061344f * P::OmegaEstrin(22.071781f * m + b) - rest;
    return reinterpret_cast<P::T>(reinterpret_cast<P::M>(l) ^ negate);
}

// The flush by the magnitude's bits, which is shorter on the clipper's loop
// than a float comparison.
inline lanes::Pair::T FlushState(lanes::Pair::T v)
{
    return lanes::Pair::FlushByBits(v);
}
#endif

} // namespace

CORVANA_AVX2_CLONES int32_t TS808::Process(float* const* in, int32_t, float* const* out, int32_t,
                                           const ModuleProcessInfo& info)
{
    // Values are polled once per call, so the control updates inside Run all glide toward the same
    // targets.
    PollParameters(mParams);
    TS808* self[1] = {this};
    Run<lanes::Scalar>(self, in, out, info.frameCount);
    return 0;
}

CORVANA_AVX2_CLONES void TS808::ProcessPair(TS808& left, TS808& right, float* const* in, float* const* out,
                                            const ModuleProcessInfo& info)
{
    // Both units have to be polled before SameControls compares their values.
    PollParameters(left.mParams);
    PollParameters(right.mParams);
#if defined(__SSE2__)
    // Run takes its coefficients from the first unit, so the vector loop is correct for the second
    // one just when all of these match.
    if (left.SameControls(right))
    {
        TS808* pair[2] = {&left, &right};
        Run<lanes::Pair>(pair, in, out, info.frameCount);
        return;
    }
#endif
    for (int c = 0; c < 2; ++c)
    {
        TS808* one[1] = {c == 0 ? &left : &right};
        // The shifted pointers make channel c the channel 0 that a scalar Run reads and writes.
        Run<lanes::Scalar>(one, &in[c], &out[c], info.frameCount);
    }
}

bool TS808::SameControls(const TS808& o) const
{
    // Includes last values, targets and smoothed values, not just coefficients, because Run
    // updates both units again and they must still agree afterwards. A new control member has to
    // be added to both lists in the same place; the size check below notices a missing entry but
    // not a swapped one.
    const float mine[] = {mParams.values[0],
                          mParams.values[1],
                          mParams.values[2],
                          mSlewStep,
                          mHpB0,
                          mHpA1,
                          mLastDrive,
                          mDriveSmoothed,
                          mDriveTarget,
                          mRC,
                          mKLow,
                          mKMid,
                          mKCap,
                          mRDrive,
                          mKPar,
                          mDiodeA,
                          mDiodeB,
                          mKOut,
                          mDiodeRest,
                          mLastTone,
                          mToneSmoothed,
                          mToneTarget,
                          mB0,
                          mB1,
                          mB2,
                          mA1,
                          mA2,
                          mLastLevel,
                          mLevelSmoothed,
                          mLevelTarget,
                          mOutGain};
    const float theirs[] = {o.mParams.values[0],
                            o.mParams.values[1],
                            o.mParams.values[2],
                            o.mSlewStep,
                            o.mHpB0,
                            o.mHpA1,
                            o.mLastDrive,
                            o.mDriveSmoothed,
                            o.mDriveTarget,
                            o.mRC,
                            o.mKLow,
                            o.mKMid,
                            o.mKCap,
                            o.mRDrive,
                            o.mKPar,
                            o.mDiodeA,
                            o.mDiodeB,
                            o.mKOut,
                            o.mDiodeRest,
                            o.mLastTone,
                            o.mToneSmoothed,
                            o.mToneTarget,
                            o.mB0,
                            o.mB1,
                            o.mB2,
                            o.mA1,
                            o.mA2,
                            o.mLastLevel,
                            o.mLevelSmoothed,
                            o.mLevelTarget,
                            o.mOutGain};
    static_assert(sizeof(mine) == sizeof(theirs), "the same controls on both sides");
    // Compares bits, so 0 and -0 count as different; that merely selects the scalar path.
    return std::memcmp(mine, theirs, sizeof(mine)) == 0 && std::memcmp(mT, o.mT, sizeof(mT)) == 0;
}

// The controls come from the first unit and are shared by all lanes; each
// unit keeps its own filter states, in locals during the loop.
template <class L>
inline void TS808::Run(TS808* const* units, float* const* in, float* const* out, int32_t frames)
{
    using T = typename L::T;
    constexpr int N = L::kLanes;
    TS808& d = *units[0];
    float* members[N][6];
    for (int c = 0; c < N; ++c)
    {
        TS808& e = *units[c];
        // The order here has to match the unpacking of st and the done array, or states would swap
        // places between calls.
        float* m[6] = {&e.mHpState, &e.mS1, &e.mS2, &e.mS3, &e.mW1, &e.mW2};
        std::copy(std::begin(m), std::end(m), members[c]);
    }
    T st[6];
    for (int k = 0; k < 6; ++k)
    {
        const float* lanes[N];
        for (int c = 0; c < N; ++c)
            lanes[c] = members[c][k];
        // Gathers the same state from each unit, one per lane.
        st[k] = L::Load(lanes, 0);
    }
    T hpState = st[0], s1 = st[1], s2 = st[2], s3 = st[3], w1 = st[4], w2 = st[5];
    for (int32_t start = 0; start < frames;)
    {
        // Up to the next control update; the controls stay put in between,
        // in locals, and no call is left on the samples' path.
        if ((start & d.mMask) == 0)
            for (int c = 0; c < N; ++c)
                units[c]->Update(false);
        // With a mask of 31 and 70 frames the stretches are 0 to 32, 32 to 64 and 64 to 70. The
        // mask has to be a power of two minus one for this to work.
        const int32_t end = std::min(frames, (start | d.mMask) + 1);
        const float hpB0 = d.mHpB0, hpA1 = d.mHpA1, kLow = d.mKLow, kMid = d.mKMid, kCap = d.mKCap,
                    rDrive = d.mRDrive, kPar = d.mKPar, diodeA = d.mDiodeA, diodeB = d.mDiodeB,
                    diodeRest = d.mDiodeRest, kOut = d.mKOut, b0 = d.mB0, b1 = d.mB1, b2 = d.mB2, a1 = d.mA1,
                    a2 = d.mA2, outGain = d.mOutGain;
        for (int32_t i = start; i < end; ++i)
        {
            const T a = hpB0 * L::Load(in, i);
            const T hp = hpState + a;
            // Together with the line above this is the high-pass in one state, with the new state
            // built from the current output and input.
            hpState = L::Flush(-(hpA1 * hp + a));

            const T u = hp + s1;
            const T k = kLow * u;
            const T v = u - k;
            // Trapezoidal update of a capacitor's state, using the voltage k found for this
            // sample.
            s1 = L::Flush(s1 - 2.0f * k);

            const T w = (v + s2) * kMid;
            s2 = L::Flush(s2 - w);
            // kMid * kCap reduces to 1 / (c + 10000) with c from SetSampleRate, so g is v + s2
            // amplified by rDrive over that sum: at 48000 about 5 at the lowest drive and 55 at
            // the highest.
            const T g = w * kCap * rDrive;

            const T q = (g - s3) * kPar - g;
            // The omega function solves the clipper's implicit equation directly, so no iteration
            // is needed. The result feeds s3, on which the next sample depends, so samples cannot
            // be computed in parallel.
            const T l = Diode(q, diodeA, diodeB, diodeRest);
            const T r = (q - l) * kOut - q;
            s3 = FlushState(2.0f * r - s3);

            // The clipper's output is added to the unclipped v, so part of the signal passes
            // undistorted.
            const T z = v + r;
            const T o = b0 * z + w1;
            // Needs the old w2, so it must run before the line that replaces it.
            w1 = L::Flush(b1 * z - a1 * o + w2);
            w2 = L::Flush(b2 * z - a2 * o);
            L::Store(out, i, o * outGain);
        }
        start = end;
    }
    const T done[6] = {hpState, s1, s2, s3, w1, w2};
    for (int k = 0; k < 6; ++k)
    {
        float* lanes[N];
        for (int c = 0; c < N; ++c)
            lanes[c] = members[c][k];
        // Scatters the lanes back to their units; until this point the members hold the states
        // from before the call.
        L::Store(lanes, 0, done[k]);
    }
}

} // namespace Vantrel::dsp

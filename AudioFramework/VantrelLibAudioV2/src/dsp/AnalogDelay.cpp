#include "dsp/AnalogDelay.h"

#include "dsp/CircuitMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{

AnalogDelay::AnalogDelay() : mModLine(kMaxModLength, 0.0f)
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

void AnalogDelay::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

int32_t AnalogDelay::BindParameter(const char* name, float* source, int32_t channel)
{
    return BindParameterByName(mParams, kParamNames, name, source, channel);
}

void AnalogDelay::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    mFs = fs;
    mLfoA = 1.0f / (0.01f * fs);
    mLfoE = std::exp(-mLfoA);
    mSlew = mInterval / (0.05f * 2.0f * fs);

    float d = 1.0f / (1.10376e-6f * fs * fs + 0.020055188f * fs + 1.0f);
    mBpB = 0.020055188f * fs * d;
    mBpC1 = (2.0f - 2.20752e-6f * fs * fs) * d;
    mBpC2 = (1.10376e-6f * fs * fs - 0.020055188f * fs + 1.0f) * d;

    const float j = 1.056e-6f * fs;
    d = 1.0f / ((0.00904f + j) * fs + 1.0f);
    mP0 = ((0.00464f + j) * fs + 1.0f) * d;
    mP1 = (2.0f - 2.112e-6f * fs * fs) * d;
    mP2 = ((j - 0.00464f) * fs + 1.0f) * d;
    mP3 = ((j - 0.00904f) * fs + 1.0f) * d;

    const float f = 0.02f * fs;
    mEnvG = 1.0f / (f + 1.0f);
    mEnvH = mEnvG * (1.0f - f);

    d = 1.0f / ((8.64e-5f + 7.6142594e-9f * fs) * fs + 1.0f);
    mK0 = 1.36f * d;
    mK1 = (2.0f - 1.5228519e-8f * fs * fs) * d;
    mK2 = ((7.6142594e-9f * fs - 8.64e-5f) * fs + 1.0f) * d;

    d = 1.0f / (6.526123e-5f * fs + 1.0f);
    mQ0 = 0.0712220594f * d;
    mQ1 = (1.0f - 6.526123e-5f * fs) * d;

    mRateRatio = fs / 32768.0f;
    mInvFs = 1.0f / fs;
    // The line was sized for the highest rate at construction; only its
    // logical length changes, so a rate change never allocates.
    mModLength =
        std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.103553384f * fs)) + 1, kMaxModLength);

    d = 1.0f / ((5.472898e-5f + 7.461335e-9f * fs) * fs + 1.0f);
    mR0 = 2.3645737f * d;
    mR1 = (2.0f - 1.492267e-8f * fs * fs) * d;
    mR2 = ((7.461335e-9f * fs - 5.472898e-5f) * fs + 1.0f) * d;
    d = 1.0f / ((0.00013992323f + 7.3517135e-9f * fs) * fs + 1.0f);
    mR3 = 1.38396883f * d;
    mR4 = (2.0f - 1.4703427e-8f * fs * fs) * d;
    mR5 = ((7.3517135e-9f * fs - 0.00013992323f) * fs + 1.0f) * d;

    d = 1.0f / ((0.01128f + 8.836e-7f * fs) * fs + 1.0f);
    mB0 = 0.03525f * d * fs;
    mB1 = (2.0f - 1.7672e-6f * fs * fs) * d;
    mB2 = ((8.836e-7f * fs - 0.01128f) * fs + 1.0f) * d;

    const float u = 1.0f / (fs + 942.477844f);
    mTP = 942.477844f * u;
    mTQ = u * fs;
    mTQ300 = 300.0f * u * fs;
    mT2 = mTP - mTQ;

    Reset();
    UpdateControls(true);
}

void AnalogDelay::Reset()
{
    mFreq = 1.0f;
    mDepth = 0.0f;
    mDelayNow = mFeedbackNow = mToneNow = mWetNow = 0.0f;
    mU1 = mU2 = mFb = mPa = mPb = mEc = mEe = 0.0f;
    mW1 = mW2 = mW3 = 0.0f;
    mZ1 = mZ2 = mZ3 = mZ4 = mF1 = mF2 = mT3 = 0.0f;
    std::fill(std::begin(mLine), std::end(mLine), 0.0f);
    mPh = 0.0f;
    mWi = 0;
    mNi = 1;
    mXp = 0.0f;
    mLfoPhase = 0.0f;
    std::fill(mModLine.begin(), mModLine.end(), 0.0f);
    mModWrite = 0;
}

void AnalogDelay::UpdateControls(bool force)
{
    const float* v = mParams.values;
    if (force || v[kRate] != mLastRate)
    {
        // Limited to the knob's range so that the LFO can never run away.
        mFreqTarget = 1.0f + 19.0f * LogTaper(ClampForIndex(v[kRate], 0.0f, 1.0f));
        mLastRate = v[kRate];
    }
    if (force || v[kDepth] != mLastDepth)
    {
        mDepthTarget = LogTaper(ClampForIndex(v[kDepth], 0.0f, 1.0f));
        mLastDepth = v[kDepth];
    }
    if (force || v[kDelay] != mLastDelay)
        mDelayTarget = mLastDelay = v[kDelay];
    if (force || v[kFeedback] != mLastFeedback)
        mFeedbackTarget = mLastFeedback = v[kFeedback];
    if (force || v[kFbTone] != mLastTone)
    {
        mToneTarget = ReverseTaper(v[kFbTone]);
        mLastTone = v[kFbTone];
    }
    if (force || v[kWet] != mLastWet)
        mWetTarget = mLastWet = v[kWet];

    if (force || mDelayNow != mDelayTarget)
    {
        Glide(mDelayNow, mDelayTarget, mSlew);
        // The clock must stay positive and finite or the bucket loop would not end.
        const float delay = ClampForIndex(mDelayNow, 0.0f, 1.0f);
        mClockStep = (delay * kDelaySpan + kDelayMin) * mRateRatio;
        mInvClockStep = 1.0f / mClockStep;
    }
    if (force || mFeedbackNow != mFeedbackTarget)
    {
        Glide(mFeedbackNow, mFeedbackTarget, mSlew);
        mBf = mFeedbackNow * mB0;
    }
    if (force || mToneNow != mToneTarget)
    {
        Glide(mToneNow, mToneTarget, mSlew);
        const float c = mTQ300 / (5000.0f - 4700.0f * mToneNow);
        mT0 = mTP + c;
        mT1 = mTP - c;
    }
    if (force || mWetNow != mWetTarget)
        Glide(mWetNow, mWetTarget, mSlew);
}

int32_t AnalogDelay::Process(float* const* in, int32_t, float* const* out, int32_t,
                             const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    AnalogDelay* self[1] = {this};
    Run<1>(self, in, out, info.frameCount);
    return 0;
}

void AnalogDelay::ProcessPair(AnalogDelay& left, AnalogDelay& right, float* const* in, float* const* out,
                              const ModuleProcessInfo& info)
{
    PollParameters(left.mParams);
    PollParameters(right.mParams);
    if (left.SameControls(right))
    {
        AnalogDelay* pair[2] = {&left, &right};
        Run<2>(pair, in, out, info.frameCount);
        return;
    }
    AnalogDelay* one[1] = {&left};
    Run<1>(one, &in[0], &out[0], info.frameCount);
    one[0] = &right;
    Run<1>(one, &in[1], &out[1], info.frameCount);
}

namespace
{

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

} // namespace

bool AnalogDelay::SameControls(const AnalogDelay& o) const
{
    for (int k = 0; k < kParamCount; ++k)
        if (!SameBits(mParams.values[k], o.mParams.values[k]))
            return false;
    const float mine[] = {mFs,          mFreq,         mDepth,      mPh,          mLfoPhase,     mLastDelay,
                          mDelayTarget, mDelayNow,     mClockStep,  mInvClockStep, mLastFeedback, mFeedbackTarget,
                          mFeedbackNow, mBf,           mLastTone,   mToneTarget,  mToneNow,      mT0,
                          mT1,          mLastWet,      mWetTarget,  mWetNow,      mLastRate,     mLastDepth,
                          mFreqTarget,  mDepthTarget};
    const float theirs[] = {o.mFs,          o.mFreq,        o.mDepth,       o.mPh,           o.mLfoPhase,
                            o.mLastDelay,   o.mDelayTarget, o.mDelayNow,    o.mClockStep,    o.mInvClockStep,
                            o.mLastFeedback, o.mFeedbackTarget, o.mFeedbackNow, o.mBf,       o.mLastTone,
                            o.mToneTarget,  o.mToneNow,     o.mT0,          o.mT1,           o.mLastWet,
                            o.mWetTarget,   o.mWetNow,      o.mLastRate,    o.mLastDepth,    o.mFreqTarget,
                            o.mDepthTarget};
    static_assert(sizeof(mine) == sizeof(theirs), "the same controls on both sides");
    return std::memcmp(mine, theirs, sizeof(mine)) == 0 && mWi == o.mWi && mNi == o.mNi &&
           mModWrite == o.mModWrite && mModLength == o.mModLength && mInitialised == o.mInitialised;
}

// The clock, the LFO and the glides come from the first delay and are shared
// by all N; each delay keeps its own signal path. The signal state lives in
// locals during the loop, so that the bucket writes cannot force it back to
// memory on every sample.
template <int N>
void AnalogDelay::Run(AnalogDelay* const* delays, float* const* in, float* const* out, int32_t frames)
{
    AnalogDelay& d = *delays[0];
    struct SState
    {
        float u1, u2, fb, pa, pb, ec, ee, w1, w2, w3, xp, z1, z2, z3, z4, f1, f2, t3;
        float* line;
        float* modLine;
    } st[N];
    for (int c = 0; c < N; ++c)
    {
        const AnalogDelay& e = *delays[c];
        st[c] = {e.mU1, e.mU2, e.mFb, e.mPa, e.mPb, e.mEc, e.mEe, e.mW1, e.mW2, e.mW3, e.mXp, e.mZ1,
                 e.mZ2, e.mZ3, e.mZ4, e.mF1, e.mF2, e.mT3, delays[c]->mLine, delays[c]->mModLine.data()};
    }
    // Rate constants, fixed for the call; locals, so that stores to the lines do not reload them.
    const float kBpB = d.mBpB;
    const float kBpC1 = d.mBpC1;
    const float kBpC2 = d.mBpC2;
    const float kP0 = d.mP0;
    const float kP1 = d.mP1;
    const float kP2 = d.mP2;
    const float kP3 = d.mP3;
    const float kEnvG = d.mEnvG;
    const float kEnvH = d.mEnvH;
    const float kK0 = d.mK0;
    const float kK1 = d.mK1;
    const float kK2 = d.mK2;
    const float kQ0 = d.mQ0;
    const float kQ1 = d.mQ1;
    const float kR0 = d.mR0;
    const float kR1 = d.mR1;
    const float kR2 = d.mR2;
    const float kR3 = d.mR3;
    const float kR4 = d.mR4;
    const float kR5 = d.mR5;
    const float kT2 = d.mT2;
    const float kB1 = d.mB1;
    const float kB2 = d.mB2;
    const float kLfoA = d.mLfoA;
    const float kLfoE = d.mLfoE;
    const float kInvFs = d.mInvFs;
    const float kFs = d.mFs;
    const float maxMod = static_cast<float>(d.mModLength - 1);
    const std::ptrdiff_t M = static_cast<std::ptrdiff_t>(d.mModLength);
    float ph = d.mPh;
    int32_t wi = d.mWi, ni = d.mNi;
    std::size_t modWrite = d.mModWrite;
    float freq = d.mFreq, depth = d.mDepth, lfoPhase = d.mLfoPhase;
    for (int32_t i = 0; i < frames; ++i)
    {
        if ((i & d.mMask) == 0)
            for (int c = 0; c < N; ++c)
                delays[c]->UpdateControls(false);
        freq = kLfoA * d.mFreqTarget + kLfoE * freq;
        depth = FlushTiny(kLfoA * d.mDepthTarget + kLfoE * depth);

        float ub[N];
        for (int c = 0; c < N; ++c)
        {
            SState& s = st[c];
            const float x = in[c][i];
            const float bx = kBpB * x;
            const float y1 = s.u1 + bx;
            s.u1 = FlushTiny(s.u2 - kBpC1 * y1);
            s.u2 = FlushTiny(-(kBpC2 * y1 + bx));

            const float f = 2.0f * s.fb;
            const float x2 = 2.0f * y1 - f;
            const float y2 = kP0 * x2 + s.pa;
            s.pa = FlushTiny((x2 - y2) * kP1 + s.pb);
            s.pb = FlushTiny(kP2 * x2 - kP3 * y2);
            const float w = f + y2;

            const float aw = std::fabs(w);
            const float E1 = s.ec + kEnvG * aw;
            s.ec = FlushTiny(kEnvG * aw - kEnvH * E1);
            const float G1 = E1 < 1e-6f ? 0.0f : 0.95177853f / std::sqrt(E1);
            const float cl = 7.5f * SoftClip(0.13333334f * G1 * w);

            const float xa = kK0 * cl;
            const float y3 = s.w1 + xa;
            s.w1 = FlushTiny(2.0f * xa - kK1 * y3 + s.w2);
            s.w2 = FlushTiny(xa - kK2 * y3);

            const float xb = kQ0 * y3;
            ub[c] = s.w3 + xb;
            s.w3 = FlushTiny(xb - kQ1 * ub[c]);
        }

        while (ph < 1.0f)
        {
            for (int c = 0; c < N; ++c)
                st[c].line[wi] = st[c].xp + (ub[c] - st[c].xp) * ph;
            wi = ni;
            ni = ni + 1 < kBuckets ? ni + 1 : 0;
            ph += d.mClockStep;
        }
        ph -= 1.0f;
        const bool held = ph >= d.mClockStep;
        const float frac = ph * d.mInvClockStep;

        lfoPhase += freq * kInvFs;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
        if (!(lfoPhase >= 0.0f && lfoPhase < 1.0f))
            lfoPhase = 0.0f;
        const float q = 0.5f - lfoPhase;
        const float wave = q * (1.0f - 2.0f * std::fabs(q));
        float Dm = (kModCentre + wave * kModScale * depth / freq) * kFs;
        if (!(Dm >= 0.0f))
            Dm = 0.0f;
        else if (Dm > maxMod)
            Dm = maxMod;
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(Dm);
        const float fr = Dm - static_cast<float>(n);
        std::ptrdiff_t jj = static_cast<std::ptrdiff_t>(modWrite) - n;
        std::ptrdiff_t jp = jj - 1;
        if (jj < 0)
        {
            jj += M;
            jp += M;
        }
        else if (jj == 0)
        {
            jp = M - 1;
        }

        for (int c = 0; c < N; ++c)
        {
            SState& s = st[c];
            const float* line = s.line;
            const float r = held ? line[wi] : line[ni] + (line[wi] - line[ni]) * frac;
            s.xp = ub[c];

            const float mo = 3.0f * SoftClip(0.41666666f * r);
            s.modLine[modWrite] = mo;
            const float y4 = s.modLine[jj] + (s.modLine[jp] - s.modLine[jj]) * fr;

            const float xr = kR0 * y4;
            const float y5 = s.z1 + xr;
            s.z1 = FlushTiny(2.0f * xr - kR1 * y5 + s.z2);
            s.z2 = FlushTiny(xr - kR2 * y5);
            const float xs = kR3 * y5;
            const float y6 = s.z3 + xs;
            s.z3 = FlushTiny(2.0f * xs - kR4 * y6 + s.z4);
            s.z4 = FlushTiny(xs - kR5 * y6);

            const float ay6 = std::fabs(y6);
            const float E2 = s.ee + kEnvG * ay6;
            s.ee = FlushTiny(kEnvG * ay6 - kEnvH * E2);
            const float o2 = 7.5f * SoftClip(0.13333334f * 1.96428573f * E2 * y6);

            const float R = d.mT0 * o2 + s.t3;
            s.t3 = FlushTiny(d.mT1 * o2 - kT2 * R);

            const float xf = d.mBf * R;
            s.fb = FlushTiny(s.f1 + xf);
            s.f1 = FlushTiny(s.f2 - kB1 * s.fb);
            s.f2 = FlushTiny(-(kB2 * s.fb + xf));

            const float x = in[c][i];
            out[c][i] = x - (R + x) * d.mWetNow;
        }
        if (++modWrite >= d.mModLength)
            modWrite = 0;
    }
    for (int c = 0; c < N; ++c)
    {
        AnalogDelay& e = *delays[c];
        const SState& s = st[c];
        e.mU1 = s.u1, e.mU2 = s.u2, e.mFb = s.fb, e.mPa = s.pa, e.mPb = s.pb, e.mEc = s.ec, e.mEe = s.ee;
        e.mW1 = s.w1, e.mW2 = s.w2, e.mW3 = s.w3, e.mXp = s.xp;
        e.mZ1 = s.z1, e.mZ2 = s.z2, e.mZ3 = s.z3, e.mZ4 = s.z4, e.mF1 = s.f1, e.mF2 = s.f2, e.mT3 = s.t3;
        e.mPh = ph;
        e.mWi = wi;
        e.mNi = ni;
        e.mModWrite = modWrite;
        e.mFreq = freq;
        e.mDepth = depth;
        e.mLfoPhase = lfoPhase;
    }
}

} // namespace Vantrel::dsp

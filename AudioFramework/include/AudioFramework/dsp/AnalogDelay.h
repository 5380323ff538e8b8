#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

#include <vector>

namespace Vantrel::dsp
{

// Bucket-brigade echo, one channel: input band-pass, feedback around a
// pre-emphasis filter, compander, a 32,768-bucket line clocked to span the
// delay time, an LFO-swept short line, reconstruction low-pass, feedback tone
// and band-pass. The echo is mixed in with inverted polarity.
class AnalogDelay
{
public:
    static constexpr const char* kName = "AnalogDelay";
    static constexpr int kParamCount = 6;
    static constexpr int kInputs = 1;
    static constexpr int kOutputs = 1;
    static constexpr const char* kParamNames[kParamCount] = {"delay", "feedback", "rate",
                                                             "depth", "fb_tone",  "wet"};
    enum Param
    {
        kDelay,
        kFeedback,
        kRate,
        kDepth,
        kFbTone,
        kWet
    };
    static constexpr int kBuckets = 32768;
    static constexpr float kModCentre = 0.051776692f; // seconds
    static constexpr float kModScale = 0.41421354f;
    static constexpr float kDelayMin = 0.048223309f;
    static constexpr float kDelaySpan = 1.50355329f;
    static constexpr std::size_t kMaxModLength = 19884; // at 192 kHz

    // Sizes the modulation line for the highest rate; throws std::bad_alloc.
    AnalogDelay();

    // How the echoes of settings die away at a rate: the largest first echo
    // of an input (relative to it), the largest gain of each further round
    // trip, and the longest round trip (the bucket line at the delay and the
    // whole swept line) in seconds. The gains are the largest over frequency
    // of the path's filters at the rate, the compander at its steady gain
    // and a margin for its envelopes' lag on bursts; a loop gain of 1 or
    // more may never die away. delay, feedback and tone as the controls read
    // them.
    struct SEchoBound
    {
        double mFirstGain;
        double mLoopGain;
        double mLongestEchoSeconds;
    };
    static SEchoBound EchoBound(float rate, float delay, float feedback, float tone);

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float rate);
    void UpdateControls(bool force);
    int32_t BindParameter(const char* name, float* source, int32_t channel);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);
    // Both channels of a stereo pair in one pass. A pair bound to the same
    // controls and reset together runs one clock, one LFO and one set of
    // glides, so those are computed once for both; the output is exactly that
    // of two Process calls. A pair whose controls differ is run one by one.
    static void ProcessPair(AnalogDelay& left, AnalogDelay& right, float* const* in, float* const* out,
                            const ModuleProcessInfo& info);

    std::size_t ModLength() const { return mModLength; }
    // Echo time without sweep at the present smoothed delay, in seconds.
    float EchoSeconds() const { return mDelayNow * kDelaySpan + kDelayMin + kModCentre; }
    float WetNow() const { return mWetNow; }
    float SlewStep() const { return mSlew; }
    bool IsInitialised() const { return mInitialised != 0; }

    ModuleParamSlots<kParamCount> mParams{};

private:
    // Inlined into Process and ProcessPair, whose AVX2 clones get their own copy.
    template <class Lanes>
    __attribute__((always_inline)) static void Run(AnalogDelay* const* delays, float* const* in,
                                                   float* const* out, int32_t frames);
    bool SameControls(const AnalogDelay& other) const;

    // Frames of one pass of Run: at most a control period.
    static constexpr int32_t kBlockFrames = 32;

    // Filters are second-order sections in transposed direct form II unless
    // said otherwise: numerator and denominator coefficients from the
    // bilinear transform at the present rate, states z1 and z2.

    float mInterval = 32.0f; // frames of a control period
    int32_t mMask = 31;      // frames of a control period, less one
    float mFs = 44100.0f;    // sample rate
    // The LFO's smoothing of its frequency and depth: x += a * (target - x)
    // as lfoA * target + lfoE * x, lfoA = 1 / (10 ms of samples), lfoE = exp(-lfoA).
    float mLfoA = 0.0f, mLfoE = 0.0f;
    float mSlew = 0.0f; // glide step of the controls per control period (0.1 s from end to end)
    // Input band-pass: gain and the two denominator coefficients; its states.
    float mBpB = 0.0f, mBpC1 = 0.0f, mBpC2 = 0.0f, mU1 = 0.0f, mU2 = 0.0f;
    float mFb = 0.0f; // the feedback signal of the sample before, out of the feedback band-pass
    // Pre-emphasis around the feedback: coefficients p0..p3 and states a, b.
    float mP0 = 0.0f, mP1 = 0.0f, mP2 = 0.0f, mP3 = 0.0f, mPa = 0.0f, mPb = 0.0f;
    // Compander's rectifier envelope (one pole, 10 ms): input gain g and
    // feedback h; the compressor's state c and the expander's e.
    float mEnvG = 0.0f, mEnvH = 0.0f, mEc = 0.0f, mEe = 0.0f;
    // Anti-aliasing low-pass before the buckets: coefficients and states.
    float mK0 = 0.0f, mK1 = 0.0f, mK2 = 0.0f, mW1 = 0.0f, mW2 = 0.0f;
    // Attenuator (first-order low-pass) into the buckets: coefficients, state.
    float mQ0 = 0.0f, mQ1 = 0.0f, mW3 = 0.0f;
    // Delay control: last value read, glide target, glided value (0..1).
    float mLastDelay = -1.0f, mDelayTarget = 0.0f, mDelayNow = 0.0f;
    // Sample rate over the bucket count; samples per bucket clock tick and
    // ticks per sample at the glided delay.
    float mRateRatio = 0.0f, mClockStep = 1.0f, mInvClockStep = 1.0f;
    float mLine[kBuckets]; // the bucket line
    float mPh = 0.0f;      // the bucket clock's phase within the sample
    // The oldest bucket (read, then written next) and the one after it.
    int32_t mWi = 0, mNi = 1;
    float mXp =
        0.0f; // the attenuator's output of the sample before, between which and this one the ticks sample
    // Rate and depth controls last read; the LFO's frequency in hertz and its
    // depth, each a smoothing target and the smoothed value.
    float mLastRate = -1.0f, mLastDepth = -1.0f;
    float mFreqTarget = 1.0f, mFreq = 1.0f, mDepthTarget = 0.0f, mDepth = 0.0f;
    float mInvFs = 0.0f;         // seconds per sample
    float mLfoPhase = 0.0f;      // the triangle LFO's phase, 0..1
    std::vector<float> mModLine; // the swept short line, sized for the highest rate
    std::size_t mModLength = 0;  // its length at the present rate
    std::size_t mModWrite = 0;   // its write position
    bool mLinesClear = false;    // both lines zero: no block since the last reset
    // Reconstruction low-pass after the line, two sections: coefficients
    // r0..r2 and r3..r5, states z1, z2 and z3, z4.
    float mR0 = 0.0f, mR1 = 0.0f, mR2 = 0.0f, mR3 = 0.0f, mR4 = 0.0f, mR5 = 0.0f;
    float mZ1 = 0.0f, mZ2 = 0.0f, mZ3 = 0.0f, mZ4 = 0.0f;
    // Feedback control: last value read, glide target, glided value.
    float mLastFeedback = -1.0f, mFeedbackTarget = 0.0f, mFeedbackNow = 0.0f;
    // Feedback band-pass: gain b0, denominator b1, b2, the gain times the
    // glided feedback bf, states f1, f2.
    float mB0 = 0.0f, mB1 = 0.0f, mB2 = 0.0f, mBf = 0.0f, mF1 = 0.0f, mF2 = 0.0f;
    // Tone control: last value read (tapered), glide target, glided value.
    float mLastTone = -1.0f, mToneTarget = 0.0f, mToneNow = 0.0f;
    // Feedback tone filter (first order): numerator t0, t1 from the glided
    // tone, denominator t2; tp, tq and tq300 are their parts fixed by the
    // rate (the pole at 150 Hz, its bilinear scale and that scale times
    // 300); state t3.
    float mT0 = 0.0f, mT1 = 0.0f, mT2 = 0.0f, mTP = 0.0f, mTQ = 0.0f, mTQ300 = 0.0f, mT3 = 0.0f;
    // Wet control: last value read, glide target, glided value.
    float mLastWet = -1.0f, mWetTarget = 0.0f, mWetNow = 0.0f;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp

#pragma once

// Stereo-linked resonant band-pass after the voice sum, 350 Hz .. 2.5 kHz,
// exponential in position. Manual: the position is the pedal. Auto: an
// envelope follower above a threshold, plus an optional LFO, sweep around
// the position by the depth. Switched off, it is bypassed bit-exactly after
// a short cross-fade.

namespace Vantrel::ToneEngine
{

struct SWahParams
{
    bool mOn;
    float mPosition;  // 0..1
    float mThreshold; // dB, -32..0
    float mRate;      // Hz, 0: envelope only
    float mDepth;     // 0..1
    float mResonance; // Q
};

class Wah
{
public:
    void Prepare(double sampleRate);
    // Back to rest: filter, follower, LFO phase and position. Called only
    // while the input is silent, so a fresh start and a restart after
    // silence behave the same.
    void Clear();
    void Process(float* left, float* right, int frames, const SWahParams& params);
    bool Idle() const { return mMix == 0.0f && !mTargetOn; }
    float Position() const { return mPosition; }

private:
    double mRate = 48000.0;
    float mIc1L = 0, mIc2L = 0, mIc1R = 0, mIc2R = 0;
    float mFollower = 0.0f;
    double mLfoPhase = 0.0;
    float mPosition = -1.0f; // smoothed; negative until the first block
    float mMix = 0.0f;
    bool mTargetOn = false;
    bool mSnap = true; // the first block after rest takes the switch state at once
    // Smoothing factors for mFactorRate and mFactorFrames, and the filter's
    // tan(pi fc / fs) for mTunedPosition at mTunedRate.
    double mFactorRate = 0.0;
    int mFactorFrames = 0;
    float mGlide = 0.0f, mAttack = 0.0f, mRelease = 0.0f;
    float mTunedPosition = -1.0f;
    double mTunedRate = 0.0;
    double mTuning = 0.0;
};

} // namespace Vantrel::ToneEngine

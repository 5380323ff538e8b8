#pragma once

#include <cstdint>

typedef struct fftw_plan_s* fftw_plan;

namespace Vantrel::dsp
{

// Cabinet simulation by FFT convolution with one of sixteen responses, in
// blocks of 32 samples (one block of latency), followed by a presence filter.
// Spectra and FFTW plans are made at construction and on a rate change, under
// the process-wide planner lock, never on the audio path.
class CImpulseDSP
{
public:
    static constexpr int kCabinets = 16;
    static constexpr int kBlock = 32;
    static constexpr int kMaxFft = 16384;
    static constexpr int kMaxImpulse = kMaxFft - kBlock;
    static constexpr int kBypassRing = 16384;
    static constexpr float kHighRate = 76000.0f;

    explicit CImpulseDSP(float rate);
    virtual ~CImpulseDSP();
    CImpulseDSP(const CImpulseDSP&) = delete;
    CImpulseDSP& operator=(const CImpulseDSP&) = delete;

    void SetSampleRate(float rate);
    // Clamped to 0..15.
    void SelectCabinet(int32_t index);
    void SetWetGain(float v) { mWetGain = 2.0f * v; }
    void SetDryGain(float v) { mDryGain = 2.0f * v; }
    void SetPresence(float x);
    void Reset();
    int32_t GetLatency() const { return kBlock; }
    // Halves the input in place; out may be in.
    void Process(float* in, float* out, int32_t count);
    void ProcessBypass(const float* in, float* out, int32_t count);
    // False (nothing changed) for a bad slot, a null or empty response or more
    // than kMaxImpulse samples. Set-up threads only: it plans under the lock.
    bool LoadImpulse(int32_t slot, const float* samples, int32_t count);

    int32_t ActiveCabinet() const { return mActive; }
    int32_t FftSize(int32_t slot) const { return mFftSize[slot]; }
    float CabinetGain() const { return mCabinetGain; }
    float WetGain() const { return mWetGain; }
    float DryGain() const { return mDryGain; }
    float SampleRate() const { return mSampleRate; }
    bool Ready() const { return mReady; }

private:
    void BuildSpectra();
    void DestroyPlans();
    void ConvolveBlock();

    float mSampleRate = 44100.0f;
    double* mBlock = nullptr;
    double* mSpectrum = nullptr;
    double* mSpectra[kCabinets] = {};
    fftw_plan mForward[kCabinets] = {};
    fftw_plan mBackward[kCabinets] = {};
    int32_t mFftSize[kCabinets] = {};
    double* mTime = nullptr;
    float* mTail = nullptr;
    float mOutBlock[kBlock] = {};
    int32_t mActive = 0;
    const double* mActiveSpectrum = nullptr;
    int32_t mFill = 0;
    float* mBypass = nullptr;
    int32_t mBypassWrite = 0;
    float mCabinetGain = 0.0f;
    float mWetGain = 0.0f;
    float mDryGain = 0.0f;
    float mPresenceAmount = 1.89f;
    float mPresenceCoef = 0.0f;
    float mPresenceState = 0.0f;
    float mInverseRate = 1.0f / 44100.0f;
    bool mReady = false;
};

} // namespace Vantrel::dsp

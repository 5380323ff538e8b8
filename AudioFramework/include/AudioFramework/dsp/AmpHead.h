#pragma once

#include "AudioFramework/dsp/CImpulseDSP.h"
#include "AudioFramework/dsp/CSVerb.h"
#include "AudioFramework/dsp/fxFatDrive.h"

#include <cstdint>

namespace Vantrel::dsp
{

// Passive three-knob tone stack (Yeh and Smith's third-order model of the
// treble, middle and bass network), discretised with the bilinear transform
// without pre-warping; double precision throughout.
struct AmpHeadToneStack
{
    static constexpr double kR1 = 250e3, kR2 = 250e3, kR3 = 16e3, kR4 = 100e3;
    static constexpr double kC1 = 250e-12, kC2 = 10e-9, kC3 = 20e-9;

    double treble = 0.5, middle = 0.5, bass = 0.5;
    // Analog coefficients b1..b3 (b0 = 0) and a1..a3 (a0 = 1).
    double b[4] = {}, a[4] = {};
    // Digital coefficients B0..B3 and A1..A3, divided by A0.
    double B[4] = {}, A[4] = {};
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;

    // Treble and bass clamped to 0..1; the middle knob x enters as
    // m = 10^((x - 1) x 3.5).
    void Compute(double rate);
    void Clear() { s1 = s2 = s3 = 0.0; }
    float Run(float x);
};

// Stereo guitar-amplifier head: input gain, three-band drive, one tone stack
// per channel, cabinet convolution, output limiter, comb reverb and output
// level.
class AmpHead
{
public:
    enum Param
    {
        kAmpOn,
        kDrive,
        kTreble,
        kMiddle,
        kBass,
        kCabinetOn,
        kCabinet,
        kStereoCabinets,
        kReverb,
        kOutputLevel,
        kParamCount
    };

    struct ParamSmoother
    {
        float x = 0.0f, k = 10.0f, norm = 1.0f / 11.0f;
        float Next(float target)
        {
            x = (k * x + target) * norm;
            return x;
        }
    };

    explicit AmpHead(float rate);
    virtual ~AmpHead() = default;
    AmpHead(const AmpHead&) = delete;
    AmpHead& operator=(const AmpHead&) = delete;

    void SetSampleRate(float rate);
    void Reset();
    int32_t GetLatency() const { return CImpulseDSP::kBlock; }
    // Indexes outside 0..9 are ignored.
    void SetParameter(int index, float value);
    float GetParameter(int index) const;
    // The input buffers serve as work space and do not keep their contents.
    void Process(float* inL, float* inR, float* outL, float* outR, int32_t count);

    CImpulseDSP& Cabinet(int channel) { return channel == 0 ? mCabinetL : mCabinetR; }
    AmpHeadToneStack& ToneStack(int channel) { return channel == 0 ? mToneL : mToneR; }
    CSVerb& Reverb() { return mReverb; }
    fxFatDrive& Drive() { return mDrive; }
    double LimiterEnvelope() const { return mEnvelope; }

private:
    float Smoothed(int index) { return mSmoothers[index].Next(mParams[index]); }

    CImpulseDSP mCabinetL;
    CImpulseDSP mCabinetR;
    AmpHeadToneStack mToneL;
    AmpHeadToneStack mToneR;
    fxFatDrive mDrive;
    CSVerb mReverb;
    ParamSmoother mSmoothers[kParamCount];
    float mParams[kParamCount] = {1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    float mSampleRate = 44100.0f;
    double mAttack = 0.0, mRelease = 0.0, mEnvelope = 0.0;
};

} // namespace Vantrel::dsp

#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Biquad y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 with one state per channel.
struct DistortionBiquad
{
    struct State
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    State state[2];

    void Set(float nb0, float nb1, float nb2, float na1, float na2);
    void Clear();
    float Run(int channel, float x);
};

// Two-times upsampler and decimator around the low-pass
// k (1 + 2 z^-1 + z^-2) / (1 + 0.064064056 z^-1 + 0.3139685 z^-2), unity at DC.
struct HalfBandState
{
    float x0 = 0.0f, x1 = 0.0f, x2 = 0.0f, y0 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

constexpr float kResampleNorm = 0.34450814f;

// in: n samples, out: 2n samples.
void Upsample2(HalfBandState& s, const float* in, float* out, int32_t n, float gain);
// in: 2n samples, out: n samples.
void Decimate2(HalfBandState& s, const float* in, float* out, int32_t n, float gain);

// Six-function stereo distortion: two circuit clippers, an oversampled and a
// base-rate asymmetric shaper, a square-root shaper with level matching, and
// silence.
class Distortion
{
public:
    static constexpr const char* kName = "distortion";
    static constexpr int kParamCount = 4;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"drive", "damping", "function", "gain"};
    enum Param
    {
        kDrive,
        kDampingParam,
        kFunction,
        kGain
    };
    // Frames per processing step; longer calls are processed in steps.
    static constexpr int32_t kStep = 32;

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    void Update();
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    static int32_t FunctionIndex(float value);
    static float MapGain(float value);
    int32_t Function() const { return mFunction; }
    float MappedGain() const { return mMappedGain; }
    float MappedDamping() const { return mMappedDamping; }
    float Gain() const { return mGainSmoothed; }

    ModuleParamSlots<kParamCount> mParams{};

private:
    void ClearState();
    void ProcessStep(const float* inL, const float* inR, float* outL, float* outR, int32_t n, float fs);

    float mLp[2] = {};
    float mLpPrev[2] = {};
    float mDriveAmount = 1.0f;
    float mBias = 0.0f;
    float mGainSmoothed = 1.0f;
    DistortionBiquad mDcBlock;
    DistortionBiquad mLowPass;
    HalfBandState mUp[2];
    HalfBandState mDown[2];
    float mF3In[2] = {};
    float mF3Out[2] = {};
    float mF4State[2] = {};
    float mEnvIn = 0.0f, mEnvOut = 0.0f;
    float mF5[3] = {};
    int32_t mFunction = 0;
    uint8_t mUpdated = 0;
    float mMappedDamping = 0.0f, mMappedGain = 1.0f;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp

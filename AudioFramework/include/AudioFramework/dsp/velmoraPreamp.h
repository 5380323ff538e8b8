#pragma once

#include "AudioFramework/dsp/ModuleContract.h"
#include "AudioFramework/dsp/ToneStack.h"

namespace Vantrel::dsp
{

// The piano's preamplifier: a phase-shift vibrato oscillator driving two
// lamps in opposite phase, whose light-dependent resistors pan the signal in
// a stereo network, an input band-pass, a fifth-order tone stack with the
// volume control. Mono in, stereo out.
class velmoraPreamp
{
public:
    static constexpr int kParamCount = 6;
    static constexpr int kInputs = 1;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"vibratoOn", "vibratoSpeed", "vibratoIntensity",
                                                             "volume",    "bass",         "treble"};
    enum Param
    {
        kVibratoOn,
        kVibratoSpeed,
        kVibratoIntensity,
        kVolume,
        kBass,
        kTreble
    };
    static constexpr int kPanCount = 10;

    velmoraPreamp();

    int32_t BindParameter(const char* name, int32_t index, float* source);
    void SetSampleRate(float fs);
    void Reset();
    // Module contract: sets the initialised flag, zeroes the values, binds
    // each parameter to its own slot again and clears the signal state.
    void Init(int32_t argument);
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    bool IsInitialised() const { return mInitialised != 0; }
    int32_t Process(float* const* in, float* const* out, const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};

    // Introspection for tests.
    bool VibratoOn() const { return mSwitch == 1; }
    const float* ActivePanSet() const { return mPanActive; }
    const float* VibratoOnPanSet() const { return mPanOn; }
    const float* VibratoOffPanSet() const { return mPanOff; }
    double SmoothedVolume() const { return mV; }
    double SmoothedBass() const { return mB; }
    double SmoothedTreble() const { return mT; }
    double SlewStep() const { return mSlew; }
    const ToneStack& Stack() const { return mStack; }
    float SampleRate() const { return mFs; }
    float VibratoOscillator() const { return mOscU; }

    // Band-pass coefficients (gain, b1, b2) for tests.
    float BandPassGain() const { return mBp0; }
    float BandPassB1() const { return mBp1; }
    float BandPassB2() const { return mBp2; }

    // Resistance of a light-dependent resistor lit by a lamp current.
    static float LdrResistance(float current);
    // The same for a block of currents, four at a time.
    static void LdrResistances(const float* current, float* resistance, int count);
    // The panning network's gains for a block (count a multiple of 8): with
    // the coefficient set P, the resistances J (lit by lamp 2) and K (lit by
    // lamp 1) and the tone stack's output q, the two channels' inputs
    // (left, right) and the feedback factor (slope) of their sections.
    static void PanningGains(const float* P, const float* J, const float* K, const float* q, float* left,
                             float* right, float* slope, int count);

private:
    void ClearStates();
    void UpdateCoefficients(bool force);
    void ComputeVibratoOnSet();

    float mInterval = 32.0f;
    int32_t mMask = 31;
    double mSlew = 0.0;
    int8_t mSwitch = -1;
    float mFs = 44100.0f;

    // Oscillator section 1: Z-free and Z-proportional parts, coefficients, states.
    float mQn0[4] = {}, mQnZ[4] = {}, mDen0 = 0.0f, mDenZ = 0.0f;
    float mQ[5] = {};
    float mS1 = 0.0f, mS2 = 0.0f;
    // Oscillator section 2.
    float mR[6] = {};
    float mOscT = 0.0f, mOscU = 0.0f;
    // Lamp drive.
    float mDriveScale = 0.0f, mDriveOffset = 0.0f, mDriveExp = 0.0f;
    // Lamp network: node b, lamp nodes p and pd, capacitor currents j1 and j2.
    float mNodeB = 0.0f, mNodeP = 0.0f, mNodePd = 0.0f, mJ1 = 0.0f, mJ2 = 0.0f;
    float mA[5] = {};
    // Resistance filters.
    float mCf0 = 0.0f, mCf1 = 0.0f, mCr0 = 0.0f, mCr1 = 0.0f;
    float mRfA = 0.0f, mRfB = 0.0f, mRprevA = 0.0f, mRprevB = 0.0f;
    // Input band-pass.
    float mBp0 = 0.0f, mBp1 = 0.0f, mBp2 = 0.0f, mSb1 = 0.0f, mSb2 = 0.0f;
    // Tone stack.
    ToneStack mStack;
    double mW[5] = {};
    // Panning network.
    float mPanActive[kPanCount] = {}, mPanOn[kPanCount] = {}, mPanOff[kPanCount] = {};
    float mIntensity = 0.0f;
    float mOutL = 0.0f, mOutR = 0.0f;

    float mLastVolume = -1.0f, mLastSpeed = -1.0f, mLastIntensity = -1.0f;
    double mVTarget = 0.0, mBTarget = 0.0, mTTarget = 0.0;
    double mV = 0.0, mB = 0.0, mT = 0.0;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp

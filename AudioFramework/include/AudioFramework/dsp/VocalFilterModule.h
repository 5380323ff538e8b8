#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// A point in the unit square with change detection.
struct XYPoint
{
    float x = 0.0f, lastX = 0.0f, y = 0.0f, lastY = 0.0f;
    int32_t changed = 0;

    void Set(float nx, float ny);
    // Returns whether the point changed since the last read.
    bool Get(float& ox, float& oy);
};

// Formant frequencies of the five vowels.
struct VowelFormants
{
    static void Load(int vowel, int variant, float* formants);
};

// Five parallel band-pass biquads with smoothed coefficients and gains, mixed
// with the dry signal.
struct FormantBank
{
    static constexpr int kCount = 5;
    float dryWet, dryWetSmoothed;
    float frequency[kCount];
    float bandwidth[kCount];
    float x1[2][kCount], x2[2][kCount], y1[2][kCount], y2[2][kCount];
    float b0[kCount], b1[kCount], b2[kCount], a1[kCount], a2[kCount];
    float sb0[kCount], sb1[kCount], sb2[kCount], sa1[kCount], sa2[kCount];

    void ComputeCoefficients(float inverseRate);
    void Process(const float* const* in, float* const* out, int32_t n);
};

// Formant filter: five vowels as points in a unit square; the current point
// is weighted against them and the mix of their formants tunes the bank. An
// optional rotation turns the point around the centre.
class VocalFilterModule
{
public:
    static constexpr const char* kName = "vocalfilter";
    static constexpr int kParamCount = 16;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {
        "drywet",   "resonance", "lfo_on",   "lfo_rate", "current_x", "current_y", "vowel1_X", "vowel2_X",
        "vowel3_X", "vowel4_X",  "vowel5_X", "vowel1_Y", "vowel2_Y",  "vowel3_Y",  "vowel4_Y", "vowel5_Y"};
    enum Param
    {
        kDryWet,
        kResonance,
        kLfoOn,
        kLfoRate,
        kCurrentX,
        kCurrentY,
        kVowelX,
        kVowelY = kVowelX + 5
    };

    struct Vowel
    {
        XYPoint point;
        float formants[5];
    };

    void Init(int32_t argument);
    void Reset() {}
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    void UpdateParameters();
    // Input and output must be separate buffers.
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    // Index 0..4 a vowel, 5 the current point.
    bool GetPoint(int index, float& x, float& y);
    void SetPoint(int index, float x, float y);
    float SquaredDistance(int index, float x, float y) const;
    float CurrentX() const { return current.x; }
    float CurrentY() const { return current.y; }
    void RecomputeRadius();

    ModuleParamSlots<kParamCount> mParams{};
    float sampleRate = 0.0f, inverseRate = 0.0f;
    float rotationCos = 0.0f, rotationSin = 0.0f;
    FormantBank bank{};
    Vowel vowels[5]{};
    XYPoint current{};
    float weights[5] = {};
    float smoothedWeights[5] = {};
    float weightSmoothing = 0.0f;
    float radius = 0.0f;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;

private:
    float mLastLfoRate = 0.0f, mLastX = 0.0f, mLastY = 0.0f;
};

} // namespace Vantrel::dsp

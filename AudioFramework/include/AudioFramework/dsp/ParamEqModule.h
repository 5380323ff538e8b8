/*
 * Equalises two channels with a chain of shelves and peaking bands whose number is fixed at
 * compile time. Settings sit in one slot block, and UpdateCoefficients moves the working values
 * towards their targets and derives the filter coefficients that Process applies. The range
 * setters store limits shared by the filters. The two derived classes add only a module name and a
 * parameter name list, for two and three bands.
 */
#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Stereo parametric equaliser: low shelf, kBands peaking bands and high shelf.
// Every control moves towards its target by at most one slew step per
// coefficient update, so parameter changes never jump. Shelves are two equal
// first-order sections in series, bands second-order peaking sections.
template <int kBands> class ParamEqModule
{
public:
    static constexpr int kParamCount = 4 + 3 * kBands;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr int kLsCutoff = 0;
    static constexpr int kLsGain = 1;
    // Slots are grouped by kind, not by band, and band counts from 0. With two bands, Cutoff(1) is
    // 3, Gain(0) is 4, Bandwidth(1) is 7, and the high shelf takes 8 and 9, which fills the 10
    // slots.
    static constexpr int Cutoff(int band) { return 2 + band; }
    static constexpr int Gain(int band) { return 2 + kBands + band; }
    static constexpr int Bandwidth(int band) { return 2 + 2 * kBands + band; }
    static constexpr int kHsCutoff = 2 + 3 * kBands;
    static constexpr int kHsGain = 3 + 3 * kBands;
    // Working frequencies stay below this fraction of the sample rate.
    static constexpr float kMaxFrequencyRatio = 0.45f;

    // The value in use and its target are kept apart so that the gap can be closed in steps.
    struct Shelf
    {
        float lastCutoff, lastGain;
        float cutoff, gain;
        float targetCutoff, targetGain;
        float frequency, n;
        float b0, b1, a1;
        // Two first-order sections for each of two channels need four states.
        float s[4];
    };
    struct Band
    {
        float lastCutoff, lastGain, lastBandwidth;
        float cutoff, gain, bandwidth;
        float targetCutoff, targetGain, targetBandwidth;
        float g, m, halfAngle, cosOmega, bandwidthValue, t;
        float c0, c1, c2, c3;
        float s1L, s2L, s1R, s2R;
    };

    ParamEqModule();

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs);

    // Expects a non-negative range: 12 gives -12..12, while a negative argument would put the
    // minimum above the maximum.
    void SetGainRange(float a)
    {
        gainMin = -a;
        gainMax = a;
    }
    void SetMinFrequency(float f) { lsMin = bandMin = hsMin = f; }
    void SetMaxFrequency(float f) { lsMax = bandMax = hsMax = f; }
    void SetBandwidthTop(float b) { bandwidthTop = b; }
    void SetBandwidthBottom(float b) { bandwidthBottom = b; }

    void UpdateCoefficients(bool forced);
    float Slew(float value, float target) const;
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    static float FrequencyTaper(float x);
    static float BandwidthTaper(float x);

    ModuleParamSlots<kParamCount> mParams{};
    float slewRate = 32.0f;
    int32_t updateMask = 31;
    float sampleRate = 44100.0f, slewStep = 0.0f, piOverRate = 0.0f;
    Shelf low{};
    Band bands[kBands]{};
    Shelf high{};
    float gainMin = 0.0f, gainMax = 0.0f, lsMin = 0.0f, lsMax = 0.0f, bandMin = 0.0f, bandMax = 0.0f,
          bandwidthTop = 0.0f, bandwidthBottom = 0.0f, hsMin = 0.0f, hsMax = 0.0f;
    int32_t coefficientUpdates = 0;
    uint8_t mInitialised = 0;

private:
    bool UpdateShelfPositions(Shelf& s, int cutoffIndex, int gainIndex, float minF, float span, bool forced);
    float LimitFrequency(float f) const;
};

class ParamEq10Module : public ParamEqModule<2>
{
public:
    static constexpr const char* kName = "param-eq";
    // BindParameterByName uses a name's place in this list as its slot number, so the order must
    // match Cutoff, Gain and Bandwidth.
    static constexpr const char* kParamNames[kParamCount] = {
        "LS_cutoff", "LS_gain",      "P1_cutoff",    "P2_cutoff", "P1_gain",
        "P2_gain",   "P1_bandwidth", "P2_bandwidth", "HS_cutoff", "HS_gain"};
};

class ParamEq13Module : public ParamEqModule<3>
{
public:
    static constexpr const char* kName = "param-eq";
    static constexpr const char* kParamNames[kParamCount] = {
        "LS_cutoff", "LS_gain",      "P1_cutoff",    "P2_cutoff",    "P3_cutoff", "P1_gain", "P2_gain",
        "P3_gain",   "P1_bandwidth", "P2_bandwidth", "P3_bandwidth", "HS_cutoff", "HS_gain"};
};

// Including files do not instantiate these members themselves; another band count would need its
// own explicit instantiation where the member bodies are visible.
extern template class ParamEqModule<2>;
extern template class ParamEqModule<3>;

} // namespace Vantrel::dsp

/*
 * Simulates a rotating two-rotor speaker on a stereo signal. UpdateParameters takes the sample
 * rate and the slot values, and Process carries the rotor angles, crossover state and delay ring
 * on from one block to the next. Because that state lives in the object, each instance can serve
 * just one audio stream at a time.
 */
#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Rotary-speaker simulation: a two-pole crossover into drum and horn, each
// amplitude-modulated and panned by its rotor, the horn also through a short
// modulated delay; the rotors follow the selected speed with momentum.
class RotarySpeakerModule
{
public:
    static constexpr const char* kName = "mda-leslie";
    static constexpr int kParamCount = 16;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"crossover_filter_coeff",
                                                             "low_speed",
                                                             "high_speed",
                                                             "low_momentum",
                                                             "high_momentum",
                                                             "output_gain",
                                                             "low_width",
                                                             "high_width",
                                                             "low_level",
                                                             "high_level",
                                                             "high_depth",
                                                             "high_depth_norm",
                                                             "continuous_speed",
                                                             "discrete_speed",
                                                             "low_throb",
                                                             "high_throb"};
    // These values index both kParamNames and the slots in mParams, so a new entry must go at the
    // same place in the enum and the name list, and kParamCount must grow with them.
    enum Param
    {
        kCrossover,
        kLowSpeed,
        kHighSpeed,
        kLowMomentum,
        kHighMomentum,
        kOutputGain,
        kLowWidth,
        kHighWidth,
        kLowLevel,
        kHighLevel,
        kHighDepth,
        kHighDepthNorm,
        kContinuousSpeed,
        kDiscreteSpeed,
        kLowThrob,
        kHighThrob
    };
    // At cos = 1 the delay offset peaks at 2 x 99.5 = 199, and at cos = -1 it is 0. The ring holds
    // ages 0..200, so one sample beyond the deepest offset still exists.
    static constexpr int32_t kRing = 201;
    // Horn delay depth limit in samples: with (cos^3 + 1) x depth at most 199
    // every read stays inside the 201-sample ring at any rate.
    static constexpr float kMaxHighDepth = 99.5f;

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    // Does nothing: the rate enters through UpdateParameters, so a call here changes no
    // coefficient.
    void SetSampleRate(float) {}

    void UpdateParameters(float fs);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    // Static, so the result depends on the argument alone and not on the rotors' present speed.
    static int32_t SpeedMode(float discreteSpeed);

    ModuleParamSlots<kParamCount> mParams{};
    float sampleRate = 0.0f;
    float inverseRate = 0.0f;
    float crossover[2] = {};
    // The two angles start 1.6 apart, so horn and drum do not begin in step.
    float highSpeed = 0.0f, highAngle = 1.6f;
    float lowSpeed = 0.0f, lowAngle = 0.0f;
    // The array is larger than the ring, so indices must wrap at kRing, not at the array's size.
    float ring[256] = {};
    int32_t writeIndex = 0;
    float chp = 0.0f, chpStep = 0.0f, clp = 0.0f, clpStep = 0.0f, shp = 0.0f, shpStep = 0.0f, slp = 0.0f,
          slpStep = 0.0f;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp

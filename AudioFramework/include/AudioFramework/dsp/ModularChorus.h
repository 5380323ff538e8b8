#pragma once

#include "AudioFramework/dsp/InterpolatedDelayLine.h"
#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Shared table of 4^u for u in -1..1 (8192 entries), read with linear
// interpolation in place of a power function.
class ChorusModulationTable
{
public:
    static constexpr int kSize = 8192;
    static const ChorusModulationTable& Get();
    // u is limited to -1..1; NaN reads as 0.
    float Lookup(float u) const;
    const float* Data() const { return mTable; }

private:
    ChorusModulationTable();
    float mTable[kSize];
};

// Stereo chorus of one to three voices whose delays are modulated
// exponentially by sine oscillators, with a slow stereo oscillator that
// shifts the two channels' read positions in opposite directions.
class ModularChorus
{
public:
    static constexpr const char* kName = "brellig-modular-chorus";
    static constexpr int kParamCount = 7;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"type",         "rate",        "amount", "delay",
                                                             "stereo width", "stereo rate", "dry/wet"};
    enum Param
    {
        kType,
        kRate,
        kAmount,
        kDelay,
        kStereoWidth,
        kStereoRate,
        kDryWet
    };

    ModularChorus();

    void Init(int32_t argument = 0);
    void Reset();
    // Reset, and the LFO phases and the control glides back to their start
    // too, as in a new chorus (Reset leaves them running, so a chorus
    // switched on again continues its sweep). Settings stay.
    void Restart();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    // Every rate-dependent quantity comes from the process info.
    void SetSampleRate(float) {}
    int32_t BindParameter(const char* name, float* source, int32_t channel);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    bool IsInitialised() const { return mInitialised != 0; }
    void SetInitialised(bool on) { mInitialised = on ? 1 : 0; }

    // Set-up thread, before the first block: returns once the delay lines'
    // pages, made present off the thread that sized them, are all there.
    void AwaitMemory() { mPages.Wait(); }

    // Number of voices the present "type" value selects.
    int VoiceCount() const;
    float SmoothedDryWet() const { return mSmoothed[0]; }
    const InterpolatedDelayLine& LeftLine() const { return mLeft; }

    // The quadratic reads run in stretches: the oscillators, glides, table
    // lookups and read positions of a stretch are worked out first, several
    // frames at a time, then the lines are written and read frame by frame.
    // This runs the plain frame-by-frame loop instead, so that the two can be
    // compared sample for sample (tests).
    void UsePlainLoop(bool on) { mPlainLoop = on ? 1 : 0; }

    ModuleParamSlots<kParamCount> mParams{};

private:
    void UpdateParameters(float sampleRate);
    void ProcessPlain(float* const* in, float* const* out, int32_t frameCount, float fs);
    void ProcessStretches(float* const* in, float* const* out, int32_t frameCount, float fs);

    float mCoefficient = 0.0f;
    float mSmoothed[4] = {}; // dry/wet, amount, stereo width, delay

    InterpolatedDelayLine mLeft;
    InterpolatedDelayLine mRight;
    float mPhase[4] = {};

public:
    // Binder access to the parameter block's sources and channel numbers.
    float** mSourceAccess;
    int32_t* mChannelAccess;

private:
    uint8_t mInitialised = 0;
    uint8_t mPlainLoop = 0;
    // Last, so that its thread is joined before the lines are freed.
    BackgroundPages mPages;
};

} // namespace Vantrel::dsp

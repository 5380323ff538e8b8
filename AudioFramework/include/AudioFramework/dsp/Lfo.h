/*
 * Produces one control signal from five settings, with no audio input. PollParameters copies bound
 * sources into mParams and reports whether any value's bits changed, while tempo and song position
 * arrive through separate calls. Phase, period and random state live outside mParams, so clearing
 * the parameters leaves them alone.
 */
#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Control oscillator with six waveforms, free-running at a rate in hertz or
// locked to the song position in beats. The owner calls UpdateControls with
// the block's tempo before Process.
class Lfo
{
public:
    static constexpr const char* kName = "Lfo";
    static constexpr int kParamCount = 5;
    // The shared layout check wants a count of exactly 0 here, yet still rejects a null input
    // array.
    static constexpr int kInputs = 0;
    static constexpr int kOutputs = 1;
    static constexpr const char* kParamNames[kParamCount] = {"Waveform", "Sync", "SyncRate", "Rate", "Phase"};
    enum Param
    {
        kWaveform,
        kSync,
        kSyncRate,
        kRate,
        kPhase
    };
    static constexpr uint32_t kHeldStartBits = 0xBE0192A4u;

    // Clear also drops the bound sources, so parameters must be bound after Init.
    void Init(int32_t) { mInitialised = 1, Clear(); }
    void Clear() { mParams.Clear(); }
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float rate);

    void UpdateControls(const float* tempoField);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);
    // Negative positions and NaN both fail the comparison and store 0; 2.25 is kept as it is.
    void SetSongPosition(float beats) { songPosition = beats >= 0.0f ? beats : 0.0f; }
    void SetFollowSongPosition(bool on) { followSongPosition = on ? 1 : 0; }
    bool FollowsSongPosition() const { return followSongPosition != 0; }
    void Restart();
    // The qualification is needed because the member's name hides the free template.
    bool PollParameters() { return Vantrel::dsp::PollParameters(mParams); }

    ModuleParamSlots<kParamCount> mParams{};
    float tempo = 120.0f;
    float phaseOffset = 0.0f;
    float heldValue = 0.0f;
    uint32_t randomA = 0, randomB = 0;
    float sampleRate = 44100.0f;
    float period = 0.0f;
    float counter = 0.0f;
    int32_t cycleCount = 0;
    float songPosition = 0.0f;
    double lastPosition = 0.0;
    float beatsPerSampleFactor = 0.0f;
    uint8_t followSongPosition = 0;
    float lastPhase = 0.0f, lastSyncRate = 0.0f, lastRate = 0.0f, lastSync = 0.0f;
    uint8_t mInitialised = 0;

private:
    float PeriodFor() const;
};

} // namespace Vantrel::dsp

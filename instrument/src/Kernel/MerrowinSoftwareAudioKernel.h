#pragma once

#include "AudioFramework/Software/SoftwareAudioKernel.h"
#include "FxProcessor.h"

#include <cstdint>

namespace Vantrel
{

class MerrowinSoftwareAudioKernel;

// The instrument's kernel globals: nothing beyond the framework's.
class MerrowinKernelGlobals : public KernelGlobals
{
public:
    MerrowinKernelGlobals() = default;
    ~MerrowinKernelGlobals() override = default;
};

// The instrument's one program: two output buffers and the effects chain's
// link; it has no connections.
class MerrowinProgram : public SoftwareProgram
{
public:
    MerrowinProgram(LargeAnalogBuffer* left, LargeAnalogBuffer* right, FxProcessor* fx)
        : mLeft(left), mRight(right), mFx(fx)
    {
    }

    int OnStarted() override { return 0; }
    int OnStop(int) override { return 0; }
    void GetOutputBuffers(AnalogBuffer** left, AnalogBuffer** right) override;
    void GetOutputs(float** left, float** right) override;
    void OnProcessed() override {}
    int ProcessModulesAtLevel(int level, AnalogBuffer** sources) override;
    SSynthModule* GetProgramModule(int moduleIndex) override;
    void PrepareChunk(void** values, AnalogBuffer** sources) override;
    void OnPrepared() override {}
    int GetConnectionCount() override { return 0; }

    float* LeftSamples() { return mLeft->Samples(); }
    float* RightSamples() { return mRight->Samples(); }
    FxProcessor* GetFx() const { return mFx; }

private:
    LargeAnalogBuffer* mLeft;
    LargeAnalogBuffer* mRight;
    FxProcessor* mFx;
};

// The electric piano's kernel. Its voices live in the tone engine: MIDI notes
// pass a velocity curve to the engine, the kernel channels of the software
// commands become engine parameters, effects-chain settings and kernel
// settings, and each block is the engine's 32 frames through the chain.
class MerrowinSoftwareAudioKernel : public SoftwareAudioKernel
{
public:
    static constexpr int kEngineParameterCount = 46;
    static constexpr int kCurvePoints = 5;
    static constexpr int kModelStateCount = 8;
    static constexpr int kDefaultModelState = 4;

    // Counters of what the audio thread refused, read off the audio thread.
    struct SCounters
    {
        uint32_t mDroppedHeldCommands = 0;
        uint32_t mBadModelStates = 0;
    };

    // instanceHolder: the processor's cell with the engine instance handle.
    MerrowinSoftwareAudioKernel(AudioThreadIOCommunicator* communicator, void** instanceHolder);
    ~MerrowinSoftwareAudioKernel() override;

    void PostConstruct() override;
    int HandleKeyboardNote(uint32_t, int) override { return 0; }
    int FilterCommand(uint32_t word) override;
    void SetSampleRate(float rate) override;
    int CreatePrograms() override;
    void OnPreDestruct() override {}
    void PreRenderHook() override {}
    void PostRenderHook() override {}
    int CreateKernelModules() override;
    SSynthModule* GetKernelModule(int) override { return nullptr; }
    int CreateVoices() override;
    void DestroyVoices() override;
    void ReservedE() override {}
    float* GetOutputBuffer(int channel) override;
    int Process(KernelProcessFrame* frame) override;
    int SetInternalParameter(int32_t channel, uint32_t value) override;
    void HandleMidiEvent(const MidiEvent& event) override;

    // One block whose record holds `frames` frames: the engine and the chain
    // still run 32, and at most 32 are written.
    int ProcessFrames(KernelProcessFrame* frame, int32_t frames);
    void InitEffectsChain();

    FxProcessor& GetFx() { return mFx; }
    const FxProcessor& GetFx() const { return mFx; }
    float GetEngineMirror(int index) const { return mMirror[index]; }
    int32_t GetCurveCount() const { return mCurveCount; }
    float GetCurveX(int i) const { return mCurveX[i]; }
    float GetCurveY(int i) const { return mCurveY[i]; }
    MerrowinProgram* GetMerrowinProgram() const { return mProgram; }
    const SCounters& GetCounters() const { return mCounters; }
    // The velocity curve applied to a velocity in 0..1.
    float CurveVelocity(float velocity) const;
    // A host's reset or a preset load: every voice ends at once and the chain
    // lets go of its sound (FxProcessor::ClearSound); the settings stay.
    void ResetSound(bool settleNow);

private:
    struct SProgramBlock;

    void* Instance() const { return mInstanceHolder != nullptr ? *mInstanceHolder : nullptr; }
    void SetEngineParameter(int index, float value);
    void ResendUserParameters();
    void PlayNote(int note, float velocity, bool noteOn);
    void PostNoteMessage(int status, int data1, int data2);

    void** mInstanceHolder;
    FxProcessor mFx;
    float mCurveX[kCurvePoints] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float mCurveY[kCurvePoints] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int32_t mCurveCount = kCurvePoints;
    float mMirror[kEngineParameterCount] = {};
    SProgramBlock* mProgramBlock = nullptr;
    MerrowinProgram* mProgram = nullptr;
    SCounters mCounters;
};

} // namespace Vantrel

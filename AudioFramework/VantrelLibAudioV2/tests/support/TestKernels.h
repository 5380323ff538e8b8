#pragma once

#include <cstdint>
#include <vector>

#include "AudioFramework/Software/SoftwareAudioKernel.h"

namespace Vantrel::TestSupport
{

class TestKernel;

// The program of the test kernels. Its connections are put at byte 600 of
// the working chunk when the program prepares its chunk.
class TestProgram : public SoftwareProgram
{
public:
    explicit TestProgram(TestKernel* kernel) : mKernel(kernel) {}

    int OnStarted() override { return 0; }
    int OnStop(int) override { return 0; }
    void GetOutputBuffers(AnalogBuffer** left, AnalogBuffer** right) override;
    void GetOutputs(float** left, float** right) override;
    void OnProcessed() override {}
    SSynthModule* GetProgramModule(int moduleIndex) override;
    void PrepareChunk(void** values, AnalogBuffer** sources) override;
    void OnPrepared() override {}
    int GetConnectionCount() override { return mConnectionCountToLoad; }

    // Connections and module headers that PrepareChunk writes.
    void SetConnections(const SConnectionRecord* records, int count);
    void SetHeaderModules(const int* ids, int count);

private:
    TestKernel* mKernel;
    SConnectionRecord mToLoad[kConnectionSlots] = {};
    int mConnectionCountToLoad = 0;
    int mHeaderIds[kNumModuleIds] = {};
    int mHeaderCount = 0;
};

// A software kernel with 32 voices and one test program; kernel-level module
// headers are written as the instrument writes them and every internal
// parameter is recorded.
class TestKernel : public SoftwareAudioKernel
{
public:
    struct SEntry
    {
        enum Kind : int32_t
        {
            kInternalParameter = 0,
            kNote = 1
        };
        int32_t mKind;
        int32_t mA;
        uint32_t mB;
    };

    explicit TestKernel(AudioThreadIOCommunicator* communicator);
    ~TestKernel() override;

    int CreateVoices() override;
    void DestroyVoices() override;
    void ReservedE() override {}
    float* GetOutputBuffer(int channel) override;
    int SetInternalParameter(int32_t channel, uint32_t value) override;
    int CreatePrograms() override;
    void OnPreDestruct() override {}
    void PreRenderHook() override {}
    void PostRenderHook() override {}
    int CreateKernelModules() override;
    SSynthModule* GetKernelModule(int) override { return nullptr; }

    TestProgram* GetTestProgram() const { return mProgram; }
    const SEntry* GetLog() const { return mLog; }
    int GetLogCount() const { return mLogCount; }
    void ClearLog() { mLogCount = 0; }
    int CreateKernelModulesCalls() const { return mCreateKernelModulesCalls; }

    // Public forms of the protected state, for tests.
    void SetSlotStateWord(uint32_t word) { mSlotState[0] = word; }
    using KernelBase::Allocate;
    using KernelBase::Parse;
    int Step(bool& changed, int32_t& message, bool& becameActive)
    {
        StepSlotStateMachine(changed, message, becameActive);
        return 0;
    }

protected:
    void Record(int32_t kind, int32_t a, uint32_t b);

    TestProgram* mProgram = nullptr;
    SEntry mLog[4096] = {};
    int mLogCount = 0;
    int mCreateKernelModulesCalls = 0;
};

// The same kernel with the instrument's block order: notes of the MIDI list,
// then one drain; no tone engine or effects chain. While its slot does not run
// it drops the commands that would otherwise wait forever at the head of the ring.
class InstrumentShapedTestKernel : public TestKernel
{
public:
    explicit InstrumentShapedTestKernel(AudioThreadIOCommunicator* communicator);

    int HandleKeyboardNote(uint32_t, int) override { return 0; }
    int FilterCommand(uint32_t word) override;
    int Process(KernelProcessFrame* frame) override;
    void HandleMidiEvent(const MidiEvent& event) override;
};

// A communicator that accepts every message.
class TestCommunicator : public AudioThreadIOCommunicator
{
public:
    bool ForwardIOMessage() override { return true; }
};

// A frame with two 32-sample outputs and a MIDI list of 1024 events.
struct TestFrame
{
    TestFrame();
    KernelProcessFrame mFrame{};
    float mLeft[32] = {};
    float mRight[32] = {};
    MidiEventList mMidi{1024};
};

// Writes a one-word-plus-operands command into the kernel's ring.
bool WriteCommand(SoftwareAudioKernel& kernel, std::initializer_list<uint32_t> words);

// The processor's start-up: 0x00008021 and 0x000081A3 + 0, each with a frame-less block.
void RunStartUp(SoftwareAudioKernel& kernel);

// The module header of a module id, as the instrument writes it.
void WriteModuleHeader(uint8_t* area, KernelGlobals* globals, int moduleId, int target);

SConnectionRecord MakeConnection(int type, int sourceModule, int sourceOutput, int destinationModule,
                                 int destinationInput, int16_t amount, int mode = 0, int qualifier = 0);

} // namespace Vantrel::TestSupport

#pragma once

#include <cstdint>

#include "AudioFramework/Common/DSPUtilities/MemoryLinePool.h"
#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/KernelBase.h"
#include "AudioFramework/Common/Kernel/MidiEventList.h"

namespace Vantrel
{

class FXMemoryMgr;
class KernelPools;
class SVoiceInfoRecordArray;

// The block the processor hands to the kernel.
struct KernelProcessFrame
{
    float* mInputs[32];
    int32_t mInputCount;
    float* mOutputs[32];
    int32_t mOutputCount;
    MidiEventList* mMidiEvents;
    uint8_t mRealtime;
};

// Saves the caller's MXCSR, sets flush-to-zero and denormals-are-zero, and
// restores the caller's value on leaving, so the host thread keeps its mode.
class ScopedDenormalMode
{
public:
    ScopedDenormalMode();
    ~ScopedDenormalMode();
    ScopedDenormalMode(const ScopedDenormalMode&) = delete;
    ScopedDenormalMode& operator=(const ScopedDenormalMode&) = delete;

private:
    unsigned int mSaved;
};

// The framework's kernel on the host's CPU: it allocates the kernel's shared
// buffers, pools and voices after construction, parses the software command,
// takes the processor's MIDI event list and runs a generic 32-frame block.
class SoftwareAudioKernel : public KernelBase
{
public:
    explicit SoftwareAudioKernel(AudioThreadIOCommunicator* communicator);
    ~SoftwareAudioKernel() override;

    uint8_t* AllocOutgoingMessage(int32_t) override { return nullptr; }
    void Unlock() override {}
    void Lock() override {}
    void PreDestruct() override;
    // Builds everything the kernel needs; a failure prints its text and is
    // rethrown, so that a half-built kernel never runs.
    void PostConstruct() override;
    int FilterCommand(uint32_t) override { return kFilterAccept; }
    int ChangeProgram(int slot, int flag) override;
    void ReservedC() override {}
    void OnTransportStop() override {}
    void OnTransportContinue() override {}
    void BeginBlock(int64_t blockDuration) override;
    int ParseSoftwareCommand(uint32_t word) override;

    virtual int CreateVoices() = 0;
    virtual void DestroyVoices() = 0;
    virtual void ReservedE() = 0;
    virtual float* GetOutputBuffer(int channel) = 0;
    virtual int Process(KernelProcessFrame* frame);
    virtual void RunVoices();
    virtual void RunProgram(int level);
    virtual void CopyOutputs(KernelProcessFrame* frame);
    virtual int SetInternalParameter(int32_t channel, uint32_t value) = 0;
    virtual void ProcessMidiEventList(MidiEventList* list);
    virtual void HandleMidiEvent(const MidiEvent& event);

    void RearmFirstLoad();
    bool ForwardIOMessage();

    bool IsFirstLoadPending() const { return mFirstLoadPending; }
    int32_t GetMidiChannel() const { return mMidiChannel; }
    void SetMidiChannel(int32_t channel) { mMidiChannel = channel; }
    bool IsMuted() const { return mMute; }
    void SetMute(bool mute) { mMute = mute; }
    AudioThreadIOCommunicator* GetCommunicator() const { return mCommunicator; }
    MemoryLinePool& GetMemoryLinePool() { return mMemoryLinePool; }
    FXMemoryMgr* GetFXMemoryMgr() const { return mFXMemoryMgr; }

protected:
    // The globals are created by the derived kernel before PostConstruct.
    void InstallGlobals(KernelGlobals* globals);
    int ControlStep();

    bool mFirstLoadPending = true;
    AudioThreadIOCommunicator* mCommunicator;
    int32_t mMidiChannel = 0;
    MemoryLinePool mMemoryLinePool;
    bool mMute = false;

private:
    void* mBufferPoolBlock = nullptr;
    VoiceInfoList* mVoiceInfoList = nullptr;
    SVoiceInfoRecord* mVoiceInfoRecords = nullptr;
    FXMemoryMgr* mFXMemoryMgr = nullptr;
    int32_t* mVoiceTables = nullptr;
    float mPerVoicePressure[kMaxVoices] = {};
    float mPerVoiceControl[kMaxVoices] = {};
    bool mPreDestructed = false;
};

// The program class of the software kernel: its connections come from the
// program chunk's connection area.
class SoftwareProgram : public Program
{
public:
    int Start(void** values, AnalogBuffer** sources) override;
    virtual void PrepareChunk(void** values, AnalogBuffer** sources) = 0;
    virtual void OnPrepared() = 0;
    virtual int GetConnectionCount() = 0;
};

} // namespace Vantrel

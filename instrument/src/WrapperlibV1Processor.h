#pragma once

#include "ProcessorKernel.h"
#include "ProcessorStateMailbox.h"
#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/MidiEventList.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Vantrel::Processor
{

class BaseParameterDescriptors;
class BaseProduct2LibAParamMapper;
class WrapperlibV1Processor;

// Passes the kernel's outgoing messages to the processor.
class SpecifiedAudioThreadIOCommunicator : public AudioThreadIOCommunicator
{
public:
    explicit SpecifiedAudioThreadIOCommunicator(WrapperlibV1Processor* processor);
    bool ForwardIOMessage() override;
    void SetProcessor(WrapperlibV1Processor* processor) { mProcessor = processor; }

private:
    WrapperlibV1Processor* mProcessor;
};

// The library's generic processor: parameters, the 972-byte state record, MIDI
// intake and the version-4 block protocol. The concrete processor builds the
// descriptors, the mapper and the kernel and links them with SetLinks.
//
// Threads: the block protocol runs on the audio thread; Initialize,
// SetSampleRate and the state calls on the host's set-up and state threads.
// A state record crosses to the audio thread through a mailbox, and the
// values come back to GetState as a snapshot taken after each block that
// changed them; nothing else is shared, and no slot lets an exception out.
class WrapperlibV1Processor : public IProcessor_V4
{
public:
    static constexpr int32_t kParameterCount = 235;
    static constexpr int32_t kHostParameterCount = 88;
    static constexpr int32_t kBlockSize = 32;
    static constexpr uint32_t kStateSize = ProcessorStateMailbox::kRecordSize;
    static constexpr uint32_t kPresetLoadingId = 106;
    static constexpr uint32_t kAllSoundsOffId = 85;
    static constexpr uint32_t kPanicId = 86;
    static constexpr uint32_t kMidiListCapacity = 1024;

    // Counters of what the audio thread refused or dropped.
    struct SCounters
    {
        std::atomic<uint32_t> mProcessFailures{0};
        std::atomic<uint32_t> mRefusedBlocks{0};
        std::atomic<uint32_t> mRateMismatches{0};
        std::atomic<uint32_t> mDroppedMidi{0};
        std::atomic<uint32_t> mUnknownIOMessages{0};
        std::atomic<uint32_t> mNonFiniteSamples{0};
        std::atomic<uint32_t> mStatesApplied{0};
        std::atomic<uint32_t> mSkippedBlocks{0};
    };

    WrapperlibV1Processor();
    ~WrapperlibV1Processor() override;

    ProcessorInfo* GetInfo() override;
    bool ProcessV1(ProcessData* data) override;
    bool SetSampleRate(const float* rate) override;
    bool Initialize(IProcessorHandler* handler) override;
    bool Terminate() override;
    bool SetState(const char* data, size_t length) override;
    bool GetState(void* buffer, size_t* length) override;
    bool GetParameter(uint32_t id, float* value) override;
    bool SetParameter(uint32_t id, float value) override;
    bool Reserved9(uint32_t id, float value) override;
    bool SetParameterData(uint32_t id, const void* data, const uint32_t* size) override;
    bool GetParameterInfo(uint32_t id, ParamInfo* info) override;
    bool GetParameterInfoByIndex(uint32_t index, int32_t* id, ParamInfo* info) override;
    int32_t GetInterfaceVersion() override;
    int32_t GetParameterCount() override;
    int64_t GetTailFrames() override;
    bool PushMidiEvent(const MIDIPacket* packet) override;
    bool OnInitialize() override;
    bool OnTerminate() override;
    int64_t ResetSound(int32_t settleNow) override;
    bool BeginParameterChanges() override;
    bool EndParameterChanges() override;
    bool GetOutgoingMessages(void** messages, int32_t* count) override;
    bool GetOutgoingMidiEvents(void** packets, int32_t* count) override;
    int32_t GetBlockSize(float sampleRate) override;
    bool ProcessV3(ProcessData* data) override;
    bool Process(ProcessData* data) override;
    int32_t GetLatency() override;
    int32_t GetExtraLatency() override;

    const SCounters& GetCounters() const { return mCounters; }
    MidiEventList& GetMidiEventList() { return mMidiEvents; }
    SpecifiedAudioThreadIOCommunicator& GetCommunicator() { return mCommunicator; }

protected:
    void SetLinks(BaseParameterDescriptors* descriptors, BaseProduct2LibAParamMapper* mapper,
                  IProcessorKernel* kernel);
    void ClearLinks() { SetLinks(nullptr, nullptr, nullptr); }
    // Audio thread: answers the flag raised by SetParameter(106, value above 0).
    bool TakeOutgoingRequest();
    // Off the audio thread: logs what the audio thread counted since last time.
    void ReportAudioThreadEvents();
    SCounters& Counters() { return mCounters; }
    // The tail of a state record's settings (see GetTailFrames); 0 when the
    // processor cannot tell. Called under the lock GetState holds.
    virtual int64_t TailFramesOf(const uint8_t* record);
    // Set-up work that reshapes the kernel (a rate change, a state restore)
    // holds this lock; Process only tries it and skips the block when it is
    // held, so the audio thread never waits and set-up waits at most a block.
    std::mutex& SetupGuard() { return mSetupGuard; }

    SpecifiedAudioThreadIOCommunicator mCommunicator;
    std::mutex mSetupGuard;
    bool mOutgoingRequest = false;
    // Between the preset-loading flag's rise and its fall.
    bool mPresetLoading = false;
    BaseParameterDescriptors* mDescriptors = nullptr;
    BaseProduct2LibAParamMapper* mMapper = nullptr;
    IProcessorKernel* mKernel = nullptr;
    MidiEventList mMidiEvents;

private:
    void ApplyPendingState();
    void ApplyState(const uint8_t* record);
    void WriteState(uint8_t* out) const;
    bool ProcessBlock(ProcessData* data);

    void PublishSnapshot();
    // The record GetState answers. Under mStateReadGuard.
    void ReadCurrentRecord(uint8_t* out);

    // State thread to audio thread: a restored record waiting to be applied.
    ProcessorStateMailbox mStateMailbox;
    // Audio thread to state thread: the values as of the last block, so that
    // GetState never reads the mapper while the audio thread writes it.
    ProcessorStateMailbox mSnapshots;
    const ProcessorStateMailbox::Record* mLastSnapshot = nullptr;
    // State thread: the last record SetState accepted, for GetState until the
    // audio thread has published a snapshot.
    ProcessorStateMailbox::Record mLastRestored{};
    bool mHasLastRestored = false;
    // GetState and GetTailFrames may come from different threads of the
    // host: they take the snapshots in turn. The audio thread never takes it.
    std::mutex mStateReadGuard;
    bool mValuesChanged = false;
    SCounters mCounters;
    std::atomic<uint32_t> mReportedProcessFailures{0};
    std::atomic<uint32_t> mReportedIOMessages{0};
};

} // namespace Vantrel::Processor

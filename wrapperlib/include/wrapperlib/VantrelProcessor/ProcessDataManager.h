#pragma once

#include "basictools/feedback/FeedbackStreamRing.h"
#include "wrapperlib/VantrelProcessor/MessageFifo.h"
#include "wrapperlib/VantrelProcessor/SpscRing.h"

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class MidiConfigManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

class IProcessorOwner;
class InstrumentParamDescProxy;
class PlugInsManager;

// All traffic between the audio component, the editor and the processor
// slots: parameter changes, host MIDI, editor notes, data messages, values
// the processors report, feedback streams. Threads other than the audio
// thread touch only the rings; the audio thread moves everything into the
// slot's block arrays once per slot and host block.
//
// One producer per ring: linked-slot packets made on the audio thread go to
// an audio-only staging array; host-side output packets use a ring of their
// own; clearing a slot while processing is active is a request that the
// audio thread honours at the slot's next set-up.
// Keeps JUCE's message manager alive for the timer (the initialiser class is
// final, so it is held as the first base's member).
struct SJuceScope
{
    juce::ScopedJuceInitialiser_GUI mInitialiser;
};

class ProcessDataManager : private SJuceScope, public juce::Timer
{
public:
    static constexpr uint32_t kSlotCount = 4;
    static constexpr uint32_t kBlockParameterPackets = 16384;
    static constexpr uint32_t kBlockDataMessages = 4096;
    static constexpr uint32_t kBlockMidiPackets = 1024;
    static constexpr uint32_t kStagedPackets = 1024;

    ProcessDataManager();
    ~ProcessDataManager() override;

    void timerCallback() override;
    virtual InstrumentParamDescProxy* GetInstrumentParamDescProxy();
    virtual IProcessorOwner* GetParametersModifier();

    bool SetUp(IProcessorOwner* processor);
    // Stops the 20 ms timer and returns once no callback is running or
    // pending. Call before tearing down what the callback reads.
    void StopTimerAndWait();
    void SetSampleRate(float rate);
    // Set-up thread, before the first block: returns once the queues'
    // pages, made present off the constructing thread, are all there.
    void AwaitQueueMemory() { mSlotQueues->mPages.Wait(); }
    void SetFeedbackStreamCount(uint32_t slot, uint32_t count, float sampleRate);
    // Whether the host currently runs process calls (setProcessing).
    void SetProcessingActive(bool active) { mProcessingActive.store(active, std::memory_order_release); }

    // Audio thread.
    bool SetUpVantrelProcessData(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data,
                                 uint32_t slot, PlugInsManager& manager);
    bool TearDownVantrelProcessData(Processor::ProcessData& data, uint32_t slot, PlugInsManager& manager);
    // A block of no frames: its parameter changes are stored and staged for
    // the slots' next blocks.
    void FlushParameterChanges(const Steinberg::Vst::ProcessData& host, PlugInsManager& manager);
    bool AddParameterPacketOnAudioEngineQueue(Processor::ProcessData& data, PlugInsManager& manager,
                                              uint32_t paramId, int32_t sampleOffset, bool toInputRing,
                                              float value);
    bool AddParameterPacketOnOutputQueue(const Processor::ParameterPacket& packet, uint32_t slot);
    void ProcessMidiEventInSlots(uint32_t slot, Processor::ProcessData& data,
                                 const Processor::MIDIPacket& packet, bool fromEditor);
    static bool SteinbergToVantrelMIDIPacket(const Steinberg::Vst::Event& event, Processor::MIDIPacket& out);
    // True when the host event is a program change: a MIDI data event whose
    // status is 0xC0 to 0xCF, or the controller event of the program-change
    // number (as JUCE's hosting and others send it). program is its number,
    // -1 when the event carries none in 0..127.
    static bool HostProgramChange(const Steinberg::Vst::Event& event, int32_t& program);

    // Host and message threads.
    bool PushParamDataFromProcessorNotify(int32_t paramId, const void* value, uint64_t size,
                                          PlugInsManager& manager);
    bool AddHostParameterPacketOnOutputQueue(const Processor::ParameterPacket& packet, uint32_t slot);
    void ClearSlotQueues(uint32_t slot);
    // The token of ring n of the slot (see ResolveFeedbackRing).
    bool GetFeedbackStreamRing(uint32_t slot, uint32_t n, uint64_t& token);
    size_t GetFeedbackStreamRingCount(uint32_t slot) const;

    MessageFifo& GetMessageOutputQueue(uint32_t slot) { return mSlotQueues->mMessageOutputQueue[slot]; }
    SpscRing<Processor::ParameterPacket>& GetParamOutputQueue(uint32_t slot)
    {
        return *mSlotQueues->mParamOutputQueue[slot];
    }
    SpscRing<Processor::ParameterPacket>& GetParamInputQueue(uint32_t slot)
    {
        return *mSlotQueues->mParamInputQueue[slot];
    }
    SpscRing<Processor::MIDIPacket>& GetMidiInputQueue(uint32_t slot)
    {
        return *mSlotQueues->mMidiInputQueue[slot];
    }
    const Processor::MIDIPacket* GetBlockMidiPackets(uint32_t slot) const
    {
        return mSlotQueues->mBlockMidiPackets[slot].get();
    }
    bool IsOutputQueueFull(uint32_t slot) const { return mOutputQueueFull[slot].load(); }

private:
    struct SRingList
    {
        std::vector<FeedbackStreamRing*> mRings;
    };

    struct SlotQueues
    {
        SlotQueues();
        std::array<std::unique_ptr<Processor::ParameterPacket[]>, kSlotCount> mBlockParameterPackets;
        std::array<std::unique_ptr<Processor::DataMessage[]>, kSlotCount> mBlockDataMessages;
        std::array<std::unique_ptr<Processor::MIDIPacket[]>, kSlotCount> mBlockMidiPackets;
        std::array<std::unique_ptr<SpscRing<Processor::DataMessage>>, kSlotCount> mMessageInputQueue;
        std::array<std::unique_ptr<SpscRing<Processor::ParameterPacket>>, kSlotCount> mParamInputQueue;
        std::array<std::unique_ptr<SpscRing<Processor::MIDIPacket>>, kSlotCount> mMidiInputQueue;
        std::array<MessageFifo, kSlotCount> mMessageOutputQueue;
        std::array<std::unique_ptr<SpscRing<Processor::ParameterPacket>>, kSlotCount> mParamOutputQueue;
        std::array<std::unique_ptr<SpscRing<Processor::DataMessage>>, kSlotCount> mMessageReleaseQueue;
        std::array<std::unique_ptr<SpscRing<Processor::ParameterPacket>>, kSlotCount> mHostOutputQueue;
        std::array<std::array<Processor::ParameterPacket, kStagedPackets>, kSlotCount> mStagedPackets;
        std::array<uint32_t, kSlotCount> mStagedCount{};
        // Last, so that its thread is joined before the rings are freed.
        BackgroundPages mPages;
    };

    // Where a host parameter queue goes: the parameter itself, or for a
    // MIDI-learn helper the learned parameter with its assignment.
    struct SParamRoute
    {
        uint32_t mParamId;
        bool mHelper;
        int32_t mTarget;
        float mMinimum;
        float mMaximum;
        bool mRelative;
        int32_t mMode;
        int32_t mController;
        int32_t mChannel;
        bool mMappable;
    };
    // One point of a block's parameter changes, in the route of its queue.
    struct SPoint
    {
        int32_t mOffset;
        uint32_t mRoute;
        uint32_t mPoint;
        float mValue;
    };
    // Queues of one block beyond this many are dropped (and counted).
    static constexpr uint32_t kBlockRoutes = 8192;

    // The parts of SetUpVantrelProcessData, in its order.
    static void MapHostBuses(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data);
    void TakeQueuedInput(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data,
                         uint32_t slot);
    bool ReadHostParameterChanges(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data,
                                  uint32_t slot, PlugInsManager& manager, InstrumentParamDescProxy* proxy,
                                  IProcessorOwner* owner);
    void ForwardBankSelect(Steinberg::Vst::IParamValueQueue& queue, uint32_t firstHelper);
    bool RouteQueue(uint32_t id, uint32_t firstHelper, uint32_t slot, PlugInsManager& manager,
                    InstrumentParamDescProxy& proxy, IProcessorOwner* owner,
                    JuceVantrelLib::MidiConfigManager* midi, SParamRoute& route, bool& result);
    static void LearnTarget(IProcessorOwner* owner, int32_t controller, int32_t& target, float& minimum,
                            float& maximum, bool& relative, int32_t& mode);
    static bool ControllerValue(const SParamRoute& route, float v, IProcessorOwner& owner,
                                JuceVantrelLib::MidiConfigManager* midi, float& value);
    void ApplyParameterPoint(const Steinberg::Vst::ProcessData& host, const SParamRoute& route,
                             int32_t offset, float v, Processor::ProcessData& data, uint32_t slot,
                             PlugInsManager& manager, InstrumentParamDescProxy& proxy, IProcessorOwner& owner,
                             JuceVantrelLib::MidiConfigManager* midi);
    void ReadHostEvents(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data, uint32_t slot,
                        InstrumentParamDescProxy* proxy, IProcessorOwner* owner);

    // Audio thread: a packet for the slot's next block; false when no room.
    bool StagePacket(uint32_t slot, const Processor::ParameterPacket& packet);
    void ClearInputSide(uint32_t slot);
    void ClearOutputSide(uint32_t slot);
    void DrainTimerSlot(uint32_t slot, InstrumentParamDescProxy& proxy);
    int32_t WellKnownId(uint32_t which, uint32_t slot);

    std::atomic<bool> mIsSetUp{false};
    // Set on the host thread while the timer may already run.
    std::atomic<IProcessorOwner*> mProcessor{nullptr};
    std::unique_ptr<SlotQueues> mSlotQueues;
    std::array<std::atomic<bool>, kSlotCount> mOutputQueueFull{};
    std::array<std::atomic<bool>, kSlotCount> mClearRequested{};
    std::atomic<bool> mProcessingActive{false};
    std::vector<std::pair<uint32_t, float>> mMappedValues;
    std::vector<uint32_t> mLinkedParamIds;
    // The block's routes and points, sized once: the audio thread's alone.
    std::vector<SParamRoute> mRoutes;
    std::vector<SPoint> mPoints;
    std::array<Processor::ParameterPacket, 128> mKeyboardNoteOutputs{};
    std::array<std::array<uint8_t, 128>, kSlotCount> mTransposedNotes{};

    std::array<std::atomic<SRingList*>, kSlotCount> mFeedbackStreamRings{};
    std::array<std::atomic<uint32_t>, kSlotCount> mRingReaders{};
    std::array<std::vector<std::unique_ptr<FeedbackStreamRing>>, kSlotCount> mRingOwners;
};

} // namespace Vantrel::WrapperLib

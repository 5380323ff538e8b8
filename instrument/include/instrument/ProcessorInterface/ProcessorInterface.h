// Binary interface between the plug-in and the processor library.
//
// Both deliverables compile against this one header: the slot order of every
// interface, the record layouts and the data members at fixed offsets of the
// processor object are a binary contract. Nothing crosses it by RTTI or by
// exception; results are booleans.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrel::Processor
{

constexpr int32_t kType_Float = 1;

// Version-4 information record; the first six fields are the version 1-3 form.
struct ProcessorInfo
{
    int32_t mParameterNumber;
    int32_t mOutputChannels;
    int32_t mInputChannels;
    int32_t mFeedbackStreams;
    int32_t mBlockSize;
    int32_t mInterfaceVersion;
    int32_t mAuxInputChannels;
};

struct ProcessorInfoV1
{
    int32_t mParameterNumber;
    int32_t mOutputChannels;
    int32_t mInputChannels;
    int32_t mFeedbackStreams;
    int32_t mBlockSize;
    int32_t mInterfaceVersion;
};

struct ParamInfo
{
    // Value types, shared with the parameter value type.
    static constexpr int32_t kType_Data = 0;
    static constexpr int32_t kType_Float = 1;

    char mName[256];
    float mMinValue;
    float mMaxValue;
    int32_t mValuesNb;
    int32_t mReserved0;
    int32_t mType;
    uint32_t mPadding;
    uint64_t mFlags;
};

// The first 13 bytes are the transport record; the rest is padding.
struct TransportInfo
{
    int32_t mOffline;
    float mSampleRate;
    float mTempo;
    uint8_t mPlaying;
    uint8_t mPadding[3];
};

struct ParameterPacket
{
    uint32_t mId;
    int32_t mSampleOffset;
    float mValue;
};

// mData packs status (bits 0-7), data 1 (bits 8-15) and data 2 (bits 16-23).
struct MIDIPacket
{
    uint32_t mData;
    int32_t mSampleOffset;
    int32_t mByteCount;
    uint32_t mReserved;
};

struct DataMessage
{
    uint32_t mId;
    uint32_t mPadding0;
    uint32_t mSize;
    uint32_t mPadding1;
    const void* mData;
};

struct ProcessData
{
    TransportInfo mTransport;
    float** mOutputs;
    float** mInputs;
    uint32_t mInputCount;
    uint32_t mOutputCount;
    uint32_t mFrameCount;
    uint32_t mPadding0;
    uint32_t mMidiPacketCount;
    MIDIPacket* mMidiPackets;
    uint32_t mParameterPacketCount;
    ParameterPacket* mParameterPackets;
    uint32_t mDataMessageCount;
    DataMessage* mDataMessages;
    int32_t mOutParameterCount;
    ParameterPacket* mOutParameters;
    int32_t mOutMessageCount;
    DataMessage* mOutMessages;
    int32_t mOutMidiEventCount;
    MIDIPacket* mOutMidiEvents;
    float** mFeedbackStreams;
    uint32_t mFeedbackStreamCount;
    TransportInfo mTransportV3;
    float mQuarterPosition;
    float** mAuxInputs;
    uint32_t mAuxInputCount;
    uint32_t mPadding1;
};

// Implemented by the caller. Severity 0 notice, 1 warning, 2 error.
class IProcessorHandler
{
public:
    virtual void Log(const char* text, int32_t severity) = 0;
    virtual void DumpData(const void* bytes, size_t length) = 0;

protected:
    ~IProcessorHandler() = default;
};

// Slots 0-26. The caller reaches the three members below by their byte
// offsets (kInfoV1Offset, kHandlerOffset, kInfoOffset).
//
// GetTailFrames: how long the processor may keep sounding once every key and
// the pedal are up, from its current settings, in frames at the prepared
// rate; 0 when it cannot tell (as an older processor's reserved slot
// answers), kInfiniteTail for a loop that may never die away. Called off the
// audio thread; it never waits for it.
//
// ResetSound: a host's reset (deactivated and activated, processing stopped
// and started): nothing of what played before sounds on, the settings stay.
// Called between blocks under the caller's processing lock. With settleNow
// (off the audio thread) it may take a few milliseconds to let the sound go;
// with 0 (it may be the audio thread) it does no more than a block's share of
// work and lets what must settle do so over the next blocks, silent. 1 when
// done; 0 when the processor has no reset of its own (as an older
// processor's reserved slot answers, whatever the argument).
class IProcessor
{
public:
    static constexpr size_t kInfoV1Offset = 8;
    static constexpr size_t kHandlerOffset = 32;
    static constexpr size_t kInfoOffset = 40;
    static constexpr int64_t kInfiniteTail = INT64_MAX;

    virtual ProcessorInfo* GetInfo() = 0;                                                   // 0
    virtual bool ProcessV1(ProcessData* data) = 0;                                          // 1
    virtual bool SetSampleRate(const float* rate) = 0;                                      // 2
    virtual bool Initialize(IProcessorHandler* handler) = 0;                                // 3
    virtual bool Terminate() = 0;                                                           // 4
    virtual bool SetState(const char* data, size_t length) = 0;                             // 5
    virtual bool GetState(void* buffer, size_t* length) = 0;                                // 6
    virtual bool GetParameter(uint32_t id, float* value) = 0;                               // 7
    virtual bool SetParameter(uint32_t id, float value) = 0;                                // 8
    virtual bool Reserved9(uint32_t id, float value) = 0;                                   // 9
    virtual bool SetParameterData(uint32_t id, const void* data, const uint32_t* size) = 0; // 10
    virtual bool GetParameterInfo(uint32_t id, ParamInfo* info) = 0;                        // 11
    virtual bool GetParameterInfoByIndex(uint32_t index, int32_t* id, ParamInfo* info) = 0; // 12
    virtual ~IProcessor() = default;                                                        // 13, 14
    virtual int32_t GetInterfaceVersion() = 0;                                              // 15
    virtual int32_t GetParameterCount() = 0;                                                // 16
    virtual int64_t GetTailFrames() = 0;                                                    // 17
    virtual bool PushMidiEvent(const MIDIPacket* packet) = 0;                               // 18
    virtual bool OnInitialize() = 0;                                                        // 19
    virtual bool OnTerminate() = 0;                                                         // 20
    virtual int64_t ResetSound(int32_t settleNow) = 0;                                      // 21
    virtual bool BeginParameterChanges() = 0;                                               // 22
    virtual bool EndParameterChanges() = 0;                                                 // 23
    virtual bool GetOutgoingParameters(void** packets, int32_t* count) = 0;                 // 24
    virtual bool GetOutgoingMessages(void** messages, int32_t* count) = 0;                  // 25
    virtual bool GetOutgoingMidiEvents(void** packets, int32_t* count) = 0;                 // 26

protected:
    IProcessor() = default;
    IProcessor(const IProcessor&) = delete;
    IProcessor& operator=(const IProcessor&) = delete;

    ProcessorInfoV1 mInfoV1{};
    IProcessorHandler* mHandler = nullptr;
    ProcessorInfo mInfo{};

    friend struct ProcessorInterfaceLayout;
};

class IProcessor_V2 : public IProcessor
{
public:
    virtual int32_t GetBlockSize(float sampleRate) = 0; // 27
};

class IProcessor_V3 : public IProcessor_V2
{
public:
    virtual bool ProcessV3(ProcessData* data) = 0; // 28
};

class IProcessor_V4 : public IProcessor_V3
{
public:
    virtual bool Process(ProcessData* data) = 0;       // 29
    virtual int32_t GetLatency() = 0;                  // 30
    virtual int32_t GetExtraLatency() = 0;             // 31
    virtual void OnIOMessage(const void* message) = 0; // 32
};

// The caller reads the three texts directly from the object.
class IProcessorFactory
{
public:
    static constexpr size_t kTextSize = 256;

    virtual int32_t GetInterfaceVersion() { return 4; } // 0
    virtual IProcessor* CreateProcessor() = 0;          // 1
    virtual ~IProcessorFactory() = default;             // 2, 3

    char mVersion[kTextSize]{};
    char mVendor[kTextSize]{};
    char mName[kTextSize]{};

protected:
    IProcessorFactory() = default;
    IProcessorFactory(const IProcessorFactory&) = delete;
    IProcessorFactory& operator=(const IProcessorFactory&) = delete;
};

extern "C" typedef IProcessorFactory* (*GetProcessorFactoryFunction)();

static_assert(sizeof(ProcessorInfo) == 28);
static_assert(sizeof(ProcessorInfoV1) == 24);
static_assert(offsetof(ProcessorInfo, mParameterNumber) == 0 &&
              offsetof(ProcessorInfo, mOutputChannels) == 4 && offsetof(ProcessorInfo, mInputChannels) == 8 &&
              offsetof(ProcessorInfo, mFeedbackStreams) == 12 && offsetof(ProcessorInfo, mBlockSize) == 16 &&
              offsetof(ProcessorInfo, mInterfaceVersion) == 20 &&
              offsetof(ProcessorInfo, mAuxInputChannels) == 24);
static_assert(offsetof(ProcessorInfoV1, mParameterNumber) == 0 &&
              offsetof(ProcessorInfoV1, mOutputChannels) == 4 &&
              offsetof(ProcessorInfoV1, mInputChannels) == 8 &&
              offsetof(ProcessorInfoV1, mFeedbackStreams) == 12 &&
              offsetof(ProcessorInfoV1, mBlockSize) == 16 &&
              offsetof(ProcessorInfoV1, mInterfaceVersion) == 20);

static_assert(sizeof(ParamInfo) == 288);
static_assert(offsetof(ParamInfo, mName) == 0 && offsetof(ParamInfo, mMinValue) == 256 &&
              offsetof(ParamInfo, mMaxValue) == 260 && offsetof(ParamInfo, mValuesNb) == 264 &&
              offsetof(ParamInfo, mReserved0) == 268 && offsetof(ParamInfo, mType) == 272 &&
              offsetof(ParamInfo, mFlags) == 280);

static_assert(sizeof(TransportInfo) == 16);
static_assert(offsetof(TransportInfo, mOffline) == 0 && offsetof(TransportInfo, mSampleRate) == 4 &&
              offsetof(TransportInfo, mTempo) == 8 && offsetof(TransportInfo, mPlaying) == 12);

static_assert(sizeof(ParameterPacket) == 12);
static_assert(offsetof(ParameterPacket, mId) == 0 && offsetof(ParameterPacket, mSampleOffset) == 4 &&
              offsetof(ParameterPacket, mValue) == 8);

static_assert(sizeof(MIDIPacket) == 16);
static_assert(offsetof(MIDIPacket, mData) == 0 && offsetof(MIDIPacket, mSampleOffset) == 4 &&
              offsetof(MIDIPacket, mByteCount) == 8);

static_assert(sizeof(DataMessage) == 24);
static_assert(offsetof(DataMessage, mId) == 0 && offsetof(DataMessage, mSize) == 8 &&
              offsetof(DataMessage, mData) == 16);

static_assert(sizeof(ProcessData) == 192);
static_assert(
    offsetof(ProcessData, mTransport) == 0 && offsetof(ProcessData, mOutputs) == 16 &&
    offsetof(ProcessData, mInputs) == 24 && offsetof(ProcessData, mInputCount) == 32 &&
    offsetof(ProcessData, mOutputCount) == 36 && offsetof(ProcessData, mFrameCount) == 40 &&
    offsetof(ProcessData, mMidiPacketCount) == 48 && offsetof(ProcessData, mMidiPackets) == 56 &&
    offsetof(ProcessData, mParameterPacketCount) == 64 && offsetof(ProcessData, mParameterPackets) == 72 &&
    offsetof(ProcessData, mDataMessageCount) == 80 && offsetof(ProcessData, mDataMessages) == 88 &&
    offsetof(ProcessData, mOutParameterCount) == 96 && offsetof(ProcessData, mOutParameters) == 104 &&
    offsetof(ProcessData, mOutMessageCount) == 112 && offsetof(ProcessData, mOutMessages) == 120 &&
    offsetof(ProcessData, mOutMidiEventCount) == 128 && offsetof(ProcessData, mOutMidiEvents) == 136 &&
    offsetof(ProcessData, mFeedbackStreams) == 144 && offsetof(ProcessData, mFeedbackStreamCount) == 152 &&
    offsetof(ProcessData, mTransportV3) == 156 && offsetof(ProcessData, mQuarterPosition) == 172 &&
    offsetof(ProcessData, mAuxInputs) == 176 && offsetof(ProcessData, mAuxInputCount) == 184);

// The two polymorphic layouts: offsetof on them is conditionally supported,
// and g++ gives the Itanium layout the caller relies on.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
struct ProcessorInterfaceLayout
{
    static_assert(offsetof(IProcessor, mInfoV1) == IProcessor::kInfoV1Offset);
    static_assert(offsetof(IProcessor, mHandler) == IProcessor::kHandlerOffset);
    static_assert(offsetof(IProcessor, mInfo) == IProcessor::kInfoOffset);
    static_assert(sizeof(IProcessor) == 72);
    static_assert(sizeof(IProcessor_V4) == sizeof(IProcessor));
};
static_assert(offsetof(IProcessorFactory, mVersion) == 8);
static_assert(offsetof(IProcessorFactory, mVendor) == 264);
static_assert(offsetof(IProcessorFactory, mName) == 520);
static_assert(sizeof(IProcessorFactory) == 776);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace Vantrel::Processor

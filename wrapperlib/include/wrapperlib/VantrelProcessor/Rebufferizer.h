#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vantrel::WrapperLib
{

// Runs a processor of one fixed block size inside host blocks of any length:
// gathers input, sidechain, parameter packets and MIDI events into processor
// blocks, calls back once per complete block and returns the output (and the
// feedback streams) one processor block late. Process never allocates.
class Rebufferizer
{
public:
    using ProcessBlockCallback = bool (*)(void* context, Processor::ProcessData* block);

    static constexpr uint32_t kMaxFrames = 4096;
    static constexpr uint32_t kMaxPackets = 16384;

    Rebufferizer();
    virtual ~Rebufferizer();
    Rebufferizer(const Rebufferizer&) = delete;
    Rebufferizer& operator=(const Rebufferizer&) = delete;

    // Refuses (false, logged) a block size outside 1..4096.
    bool Init(const Processor::ProcessorInfo& info);
    bool Terminate();
    bool SetBlockSize(uint32_t frames);
    void Reset();
    bool Process(Processor::ProcessData& host, void* context, ProcessBlockCallback callback);

    uint32_t GetBlockSize() const { return static_cast<uint32_t>(mInfo.mBlockSize); }
    uint32_t GetFillPosition() const { return mFillPosition; }
    const Processor::ProcessData& GetBlockRecord() const { return mBlockRecord; }

private:
    using Buffer = std::array<float, kMaxFrames>;

    template <typename Packet>
    void CopyPackets(const Packet* source, uint32_t count, Packet* destination, uint32_t& destinationCount,
                     int32_t frames, int32_t start, int32_t length, int32_t fill);
    // A call of no frames: its packets land at the fill position.
    template <typename Packet>
    void AppendAtFillPosition(const Packet* source, uint32_t count, Packet* destination,
                              uint32_t& destinationCount);

    Processor::ProcessorInfo mInfo{};
    std::vector<Buffer> mOutputBuffers;
    std::vector<float*> mOutputList;
    std::vector<Buffer> mInputBuffers;
    std::vector<float*> mInputList;
    std::vector<Buffer> mSidechainBuffers;
    std::vector<float*> mSidechainList;
    Processor::ProcessData mBlockRecord{};
    std::vector<Buffer> mFeedbackBuffers;
    std::vector<float*> mFeedbackList;
    std::vector<float*> mBlockFeedbackList;
    std::vector<float*> mBlockOutputList;
    std::vector<Processor::ParameterPacket> mParameterPackets;
    std::vector<Processor::MIDIPacket> mMidiEvents;
    uint32_t mFillPosition = 0;
    float mCapturedTempo = 0.0f;
    float mCapturedPosition = 0.0f;
    uint8_t mCapturedPlaying = 0;
    bool mPrepared = false;
};

// The record defaults of the bridge: every field zero except 44,100 Hz and
// 120 BPM in both transport blocks.
void ResetProcessData(Processor::ProcessData& data);

} // namespace Vantrel::WrapperLib

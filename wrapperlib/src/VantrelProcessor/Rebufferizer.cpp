/*
 * Runs a fixed-block processor behind a host that calls with varying frame counts. Init sizes the
 * buffers and points mBlockRecord at them; Process then copies host input into the block being
 * filled while playing out what the previous block produced, and runs the callback when the block
 * is full. One position, mFillPosition, serves both reading and writing, so audio comes out one
 * block late. Packets gather in the record across calls, with their offsets rebased to the block.
 * Process refuses to run before Init and after Terminate.
 */
#include "wrapperlib/VantrelProcessor/Rebufferizer.h"

#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cstring>

namespace Vantrel::WrapperLib
{

// Clears everything, pointers and counts included, then sets 44100 Hz and 120 bpm so that neither
// rate nor tempo is 0 before a host supplies them. The memset relies on the record being plain
// data.
void ResetProcessData(Processor::ProcessData& data)
{
    std::memset(static_cast<void*>(&data), 0, sizeof(data));
    data.mTransport.mSampleRate = 44100.0f;
    data.mTransport.mTempo = 120.0f;
    data.mTransportV3.mSampleRate = 44100.0f;
    data.mTransportV3.mTempo = 120.0f;
}

Rebufferizer::Rebufferizer()
{
    ResetProcessData(mBlockRecord);
}

Rebufferizer::~Rebufferizer() = default;

// Fills the pointer lists with addresses inside the buffer vectors, so resizing those vectors
// later would need the lists rebuilt. The packet storage is also allocated here, at its full size
// of kMaxPackets, and does not grow in Process.
bool Rebufferizer::Init(const Processor::ProcessorInfo& info)
{
    // A block size of 0 would never complete a block; above 4096 the buffers
    // are too short.
    if (info.mBlockSize < 1 || static_cast<uint32_t>(info.mBlockSize) > kMaxFrames)
    {
        CLog::GetInstance()->Log("process", 4, "Rebufferizer: block size (", info.mBlockSize, ") outside 1..",
                                 kMaxFrames);
        return false;
    }
    // A negative channel count becomes 0; cast directly, it would turn into a huge size.
    auto count = [](int32_t value) { return static_cast<size_t>(std::max(0, value)); };
    mInfo = info;
    mOutputBuffers.assign(count(info.mOutputChannels), Buffer{});
    mInputBuffers.assign(count(info.mInputChannels), Buffer{});
    mSidechainBuffers.assign(count(info.mAuxInputChannels), Buffer{});
    mFeedbackBuffers.assign(count(info.mFeedbackStreams), Buffer{});

    // Has to come before the record's pointers are set below, since it wipes them.
    ResetProcessData(mBlockRecord);
    mInputList.clear();
    for (Buffer& buffer : mInputBuffers)
    {
        mInputList.push_back(buffer.data());
    }
    mSidechainList.clear();
    for (Buffer& buffer : mSidechainBuffers)
    {
        mSidechainList.push_back(buffer.data());
    }
    mOutputList.clear();
    for (Buffer& buffer : mOutputBuffers)
    {
        mOutputList.push_back(buffer.data());
    }
    mFeedbackList.clear();
    for (Buffer& buffer : mFeedbackBuffers)
    {
        mFeedbackList.push_back(buffer.data());
    }
    // These two lists are what the callback sees; Process fills them in just before a block is
    // handed over.
    mBlockFeedbackList.assign(mFeedbackBuffers.size(), nullptr);
    mBlockOutputList.assign(mOutputBuffers.size(), nullptr);
    mParameterPackets.assign(kMaxPackets, Processor::ParameterPacket{0xFFFFFFFFu, 0, 0.0f});
    mMidiEvents.assign(kMaxPackets, Processor::MIDIPacket{});

    mBlockRecord.mInputs = mInputList.empty() ? nullptr : mInputList.data();
    mBlockRecord.mOutputs = mBlockOutputList.data();
    mBlockRecord.mFeedbackStreams = mBlockFeedbackList.data();
    mBlockRecord.mAuxInputs = mSidechainList.empty() ? nullptr : mSidechainList.data();
    mBlockRecord.mParameterPackets = mParameterPackets.data();
    mBlockRecord.mMidiPackets = mMidiEvents.data();
    mPrepared = true;
    Reset();
    return true;
}

// Clears mPrepared, which makes Process return false until the next Init, and nulls the record's
// pointers because the lists behind them are emptied.
bool Rebufferizer::Terminate()
{
    mPrepared = false;
    mInputList.clear();
    mOutputList.clear();
    mSidechainList.clear();
    mFeedbackList.clear();
    mBlockFeedbackList.clear();
    mBlockOutputList.clear();
    std::vector<Processor::ParameterPacket>().swap(mParameterPackets);
    std::vector<Processor::MIDIPacket>().swap(mMidiEvents);
    mBlockRecord.mInputs = nullptr;
    mBlockRecord.mOutputs = nullptr;
    mBlockRecord.mFeedbackStreams = nullptr;
    mBlockRecord.mAuxInputs = nullptr;
    mBlockRecord.mParameterPackets = nullptr;
    mBlockRecord.mMidiPackets = nullptr;
    mBlockRecord.mParameterPacketCount = 0;
    mBlockRecord.mMidiPacketCount = 0;
    return true;
}

// Accepts 1..kMaxFrames and keeps the old size otherwise. The buffers have a fixed length, so none
// is reallocated; the fill restarts at 0, which abandons the audio gathered so far.
bool Rebufferizer::SetBlockSize(uint32_t frames)
{
    if (frames > kMaxFrames)
    {
        CLog::GetInstance()->Log("process", 4, "New buffer size (", frames, ") is bigger than max allowed (",
                                 kMaxFrames, ")");
        return false;
    }
    if (frames == 0)
    {
        CLog::GetInstance()->Log("process", 4, "New buffer size (0) is not allowed");
        return false;
    }
    mInfo.mBlockSize = static_cast<int32_t>(frames);
    mFillPosition = 0;
    mCapturedTempo = 0.0f;
    mCapturedPosition = 0.0f;
    mCapturedPlaying = 0;
    return true;
}

// Silences what would be played before the next callback. The input buffers are left alone because
// Process overwrites them, with zeros if need be, before a block is handed over.
void Rebufferizer::Reset()
{
    for (Buffer& buffer : mOutputBuffers)
    {
        buffer.fill(0.0f);
    }
    for (Buffer& buffer : mFeedbackBuffers)
    {
        buffer.fill(0.0f);
    }
    mFillPosition = 0;
    mCapturedTempo = 0.0f;
    mCapturedPosition = 0.0f;
    mCapturedPlaying = 0;
}

// Copies the packets that fall in start..start+length-1 of the host block and rebases them to the
// block being filled. Block size 64, fill 48 and 32 host frames give two windows: offset 10
// becomes 58 in the first, and offset 20 becomes 20 - 16 + 0 = 4 in the second. destinationCount
// refers to the record's own count, so packets from several host calls add up until the callback
// has run.
template <typename Packet>
void Rebufferizer::CopyPackets(const Packet* source, uint32_t count, Packet* destination,
                               uint32_t& destinationCount, int32_t frames, int32_t start, int32_t length,
                               int32_t fill)
{
    if (source == nullptr || destination == nullptr)
    {
        return;
    }
    const bool lastWindow = start + length >= frames;
    uint32_t dropped = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t offset = source[i].mSampleOffset;
        int32_t rebased;
        if (offset >= start && offset < start + length)
        {
            rebased = offset - start + fill;
        }
        else if (lastWindow && offset >= frames)
        {
            // An offset past the host block is moved to its last frame, and just in the last
            // window, so that it is not copied twice: with start 16 and fill 0 as above, offset 40
            // becomes 31 - 16 = 15.
            rebased = frames - 1 - start + fill;
        }
        else
        {
            continue;
        }
        if (destinationCount >= kMaxPackets)
        {
            ++dropped;
            continue;
        }
        destination[destinationCount] = source[i];
        destination[destinationCount].mSampleOffset = rebased;
        ++destinationCount;
    }
    if (dropped != 0)
    {
        CountAudioEvent(eAudioEvent::kRebufferPacketOverflow, dropped);
    }
}

// Serves host calls without frames: nothing advances, so the packets take the current fill
// position, which lies below the block size because Process resets it when a block completes.
template <typename Packet>
void Rebufferizer::AppendAtFillPosition(const Packet* source, uint32_t count, Packet* destination,
                                        uint32_t& destinationCount)
{
    if (source == nullptr || destination == nullptr)
    {
        return;
    }
    uint32_t dropped = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (destinationCount >= kMaxPackets)
        {
            ++dropped;
            continue;
        }
        destination[destinationCount] = source[i];
        destination[destinationCount].mSampleOffset = static_cast<int32_t>(mFillPosition);
        ++destinationCount;
    }
    if (dropped != 0)
    {
        CountAudioEvent(eAudioEvent::kRebufferPacketOverflow, dropped);
    }
}

// Returns false without touching audio when the layout does not fit: more inputs or outputs than
// Init prepared, or a different number of feedback streams. Fewer inputs or outputs are accepted,
// and surplus sidechains are cut off.
bool Rebufferizer::Process(Processor::ProcessData& host, void* context, ProcessBlockCallback callback)
{
    if (!mPrepared)
    {
        return false;
    }
    if (host.mInputCount > mInputBuffers.size())
    {
        CountAudioEvent(eAudioEvent::kRebufferInputMismatch, host.mInputCount,
                        static_cast<int64_t>(mInputBuffers.size()));
        return false;
    }
    if (host.mOutputCount > mOutputBuffers.size())
    {
        CountAudioEvent(eAudioEvent::kRebufferOutputMismatch, host.mOutputCount,
                        static_cast<int64_t>(mOutputBuffers.size()));
        return false;
    }
    if (host.mFeedbackStreamCount != mFeedbackBuffers.size())
    {
        CountAudioEvent(eAudioEvent::kRebufferFeedbackMismatch, host.mFeedbackStreamCount,
                        static_cast<int64_t>(mFeedbackBuffers.size()));
        return false;
    }
    const int32_t version = mInfo.mInterfaceVersion;
    float** sidechains = nullptr;
    uint32_t sidechainCount = 0;
    if (version >= 4)
    {
        sidechains = host.mAuxInputs;
        sidechainCount = sidechains ? host.mAuxInputCount : 0;
        if (sidechainCount > mSidechainBuffers.size())
        {
            CountAudioEvent(eAudioEvent::kRebufferSidechainClamped, sidechainCount,
                            static_cast<int64_t>(mSidechainBuffers.size()));
            sidechainCount = static_cast<uint32_t>(mSidechainBuffers.size());
        }
    }

    Processor::ProcessData& block = mBlockRecord;
    // Copied on each call, so it can describe a later host call than the one in which the block
    // began. Tempo, position and play state are therefore replaced by the captured values before
    // the callback.
    block.mTransport = host.mTransport;
    if (version >= 3)
    {
        block.mTransportV3 = host.mTransportV3;
        block.mQuarterPosition = host.mQuarterPosition;
    }
    block.mInputCount = host.mInputCount;
    block.mOutputCount = host.mOutputCount;
    block.mFeedbackStreamCount = host.mFeedbackStreamCount;
    block.mAuxInputCount = sidechainCount;
    block.mFrameCount = static_cast<uint32_t>(mInfo.mBlockSize);
    block.mInputs = (host.mInputCount == 0 || mInputList.empty()) ? nullptr : mInputList.data();

    const uint32_t frames = std::min(host.mFrameCount, kMaxFrames);
    if (frames == 0)
    {
        // A host block cut where more events than one call carries share a
        // frame: they join the block being filled, at the frame it is at.
        AppendAtFillPosition(host.mParameterPackets, host.mParameterPacketCount, block.mParameterPackets,
                             block.mParameterPacketCount);
        AppendAtFillPosition(host.mMidiPackets, host.mMidiPacketCount, block.mMidiPackets,
                             block.mMidiPacketCount);
        return true;
    }

    float tempo;
    float position0;
    float quarterPerFrame;
    uint8_t playing;
    if (version >= 3)
    {
        tempo = block.mTransportV3.mTempo;
        position0 = block.mQuarterPosition;
        const float rate = block.mTransportV3.mSampleRate;
        // Quarter notes per frame: 120 bpm at 44100 Hz is 120 / 2646000, or one quarter every
        // 22050 frames. A rate of 0 leaves the position standing.
        quarterPerFrame = rate > 0.0f ? tempo / (rate * 60.0f) : 0.0f;
        playing = block.mTransportV3.mPlaying;
    }
    else
    {
        tempo = block.mTransport.mTempo;
        position0 = 0.0f;
        quarterPerFrame = 0.0f;
        playing = block.mTransport.mPlaying;
    }

    const uint32_t blockSize = static_cast<uint32_t>(mInfo.mBlockSize);
    uint32_t consumed = 0;
    uint32_t left = frames;
    // Each pass handles the piece of the host block that fits in the current block. With block
    // size 64, fill 48 and 100 host frames the pieces are 16, 64 and 20: two callbacks, and a fill
    // of 20 for the next call.
    for (;;)
    {
        // Tempo and position are taken for the block's first frame. In the example the second
        // block starts at consumed = 16, so 16 frames of progress are added to the host's
        // position. A stopped transport reports 0.
        if (mFillPosition == 0)
        {
            mCapturedTempo = tempo;
            if (playing != 0)
            {
                mCapturedPosition = position0 + static_cast<float>(consumed) * quarterPerFrame;
                mCapturedPlaying = playing;
            }
            else
            {
                mCapturedPosition = 0.0f;
                mCapturedPlaying = 0;
            }
        }
        const uint32_t room = blockSize - mFillPosition;
        const uint32_t length = left >= room ? room : left;

        // Inputs are copied before outputs are written, so a host may pass the same memory for
        // both.
        for (uint32_t i = 0; i < host.mInputCount; ++i)
        {
            const float* source = host.mInputs ? host.mInputs[i] : nullptr;
            if (source != nullptr)
            {
                std::memcpy(mInputBuffers[i].data() + mFillPosition, source + consumed,
                            length * sizeof(float));
            }
            else
            {
                std::memset(mInputBuffers[i].data() + mFillPosition, 0, length * sizeof(float));
            }
        }
        for (uint32_t i = 0; i < sidechainCount; ++i)
        {
            if (sidechains[i] != nullptr)
            {
                std::memcpy(mSidechainBuffers[i].data() + mFillPosition, sidechains[i] + consumed,
                            length * sizeof(float));
            }
        }
        if (host.mParameterPacketCount != 0)
        {
            CopyPackets(host.mParameterPackets, host.mParameterPacketCount, block.mParameterPackets,
                        block.mParameterPacketCount, static_cast<int32_t>(frames),
                        static_cast<int32_t>(consumed), static_cast<int32_t>(length),
                        static_cast<int32_t>(mFillPosition));
        }
        if (host.mMidiPacketCount != 0)
        {
            CopyPackets(host.mMidiPackets, host.mMidiPacketCount, block.mMidiPackets, block.mMidiPacketCount,
                        static_cast<int32_t>(frames), static_cast<int32_t>(consumed),
                        static_cast<int32_t>(length), static_cast<int32_t>(mFillPosition));
        }
        for (uint32_t i = 0; i < host.mOutputCount; ++i)
        {
            if (host.mOutputs[i] != nullptr)
            {
                std::memcpy(host.mOutputs[i] + consumed, mOutputBuffers[i].data() + mFillPosition,
                            length * sizeof(float));
            }
        }
        for (uint32_t i = 0; i < host.mFeedbackStreamCount; ++i)
        {
            if (host.mFeedbackStreams != nullptr && host.mFeedbackStreams[i] != nullptr)
            {
                std::memcpy(host.mFeedbackStreams[i] + consumed, mFeedbackBuffers[i].data() + mFillPosition,
                            length * sizeof(float));
            }
        }
        // Too little to complete the block; its samples and packets wait in the members for the
        // next call.
        if (left < room)
        {
            mFillPosition += left;
            return true;
        }
        for (uint32_t i = 0; i < mBlockOutputList.size(); ++i)
        {
            mBlockOutputList[i] = i < host.mOutputCount ? mOutputBuffers[i].data() : nullptr;
        }
        for (uint32_t i = 0; i < mBlockFeedbackList.size(); ++i)
        {
            mBlockFeedbackList[i] = mFeedbackBuffers[i].data();
        }
        block.mTransport.mTempo = mCapturedTempo;
        block.mTransport.mPlaying = mCapturedPlaying;
        if (version >= 3)
        {
            block.mTransportV3.mTempo = mCapturedTempo;
            block.mQuarterPosition = mCapturedPosition;
            block.mTransportV3.mPlaying = mCapturedPlaying;
        }
        if (callback != nullptr)
        {
            callback(context, &block);
        }
        // Emptied after the callback has read them, and also when there is no callback, so the
        // next block starts without old packets.
        block.mParameterPacketCount = 0;
        block.mMidiPacketCount = 0;
        mFillPosition = 0;
        consumed += room;
        left -= room;
        if (left == 0)
        {
            return true;
        }
    }
}

} // namespace Vantrel::WrapperLib

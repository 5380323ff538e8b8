/*
 * Queues commands in two kinds of ring and builds command words from MIDI bytes. The record ring
 * tells free slots from used ones by a fill pattern in the slots themselves, so it keeps no count.
 * The word ring counts words as free, pending or readable: Write moves them from free to pending,
 * Commit to readable and Read back to free, and the three counts add up to the capacity.
 */
#include "CommandReaders.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelOpcodes.h"

namespace Vantrel
{

namespace
{
constexpr const char* kQueueSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/AKCommandQueue";
constexpr const char* kFifoSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/DspCommandFifo";
} // namespace

AKCommandQueue::AKCommandQueue(int32_t capacity) : mCapacity(capacity > 0 ? capacity : 1)
{
    mEntries = new uint32_t[static_cast<size_t>(mCapacity) * kRecordWords];
    std::memset(mEntries, 0xFA, sizeof(uint32_t) * static_cast<size_t>(mCapacity) * kRecordWords);
}

AKCommandQueue::~AKCommandQueue()
{
    delete[] mEntries;
}

bool AKCommandQueue::HasFillWord(const uint32_t* record)
{
    for (int i = 0; i < kRecordWords; ++i)
        if (record[i] == kFillWord)
            return true;
    return false;
}

// Record and slot are both checked before a word is copied. A record that contains the fill word
// would look half written to Pop, and a slot with a used word means that the writer has caught up
// with the reader.
bool AKCommandQueue::Push(const uint32_t (&record)[kRecordWords], int32_t* newWriteIndex)
{
    if (HasFillWord(record))
    {
        AudioFrameworkAssert("data_not_valid", kQueueSource, __LINE__);
        return false;
    }
    uint32_t* slot = Record(mWriteIndex);
    for (int i = 0; i < kRecordWords; ++i)
        if (slot[i] != kFillWord)
        {
            AudioFrameworkAssert("queue_full", kQueueSource, __LINE__);
            return false;
        }
    std::memcpy(slot, record, sizeof(record));
    mWriteIndex = (mWriteIndex + 1) % mCapacity;
    if (newWriteIndex != nullptr)
        *newWriteIndex = mWriteIndex;
    return true;
}

bool AKCommandQueue::Pop(uint32_t (&destination)[kRecordWords], int32_t* newReadIndex)
{
    uint32_t* slot = Record(mReadIndex);
    if (HasFillWord(slot))
        return false;
    std::memcpy(destination, slot, sizeof(destination));
    // Writing 0xFA to each byte gives kFillWord in each word, which Push needs to see before it
    // reuses the slot.
    std::memset(slot, 0xFA, sizeof(destination));
    mReadIndex = (mReadIndex + 1) % mCapacity;
    if (newReadIndex != nullptr)
        *newReadIndex = mReadIndex;
    return true;
}

void DspCommandFifo::Initialise(uint32_t* buffer, int32_t capacity)
{
    VANTREL_AF_ASSERT((uint32_t)capacity <= (uint32_t)DSP_COMMAND_FIFO_BUFFER_WORD_SIZE, kFifoSource);
    mCommandBuffer = buffer;
    // A null buffer or a capacity out of range gives capacity 0, so a later Write of one or more
    // words returns -1 and stores nothing.
    mCapacity =
        buffer != nullptr && capacity > 0 && capacity <= DSP_COMMAND_FIFO_BUFFER_WORD_SIZE ? capacity : 0;
    mFreeWords = mCapacity;
    mReadableWords = 0;
    mWrIndex = 0;
    mPendingWords = 0;
    mCommittedWrIndex = 0;
    mRdIndex = 0;
}

int DspCommandFifo::Write(const uint32_t* words, int32_t n)
{
    if (n < 0 || mFreeWords < n || (n > 0 && words == nullptr))
        return -1;
    for (int32_t i = 0; i < n; ++i)
    {
        mCommandBuffer[mWrIndex] = words[i];
        mWrIndex = mWrIndex + 1 < mCapacity ? mWrIndex + 1 : 0;
    }
    mFreeWords -= n;
    mPendingWords += n;
    return 0;
}

void DspCommandFifo::Commit()
{
    mCommittedWrIndex = mWrIndex;
    mReadableWords += mPendingWords;
    mPendingWords = 0;
}

// An n above the readable count is cut to it, and a negative n returns 0. With peek the index and
// counts stay as they are, so the next Read returns the same words.
int32_t DspCommandFifo::Read(uint32_t* destination, int32_t n, bool peek)
{
    if (n > mReadableWords)
        n = mReadableWords;
    int32_t index = mRdIndex;
    for (int32_t i = 0; i < n; ++i)
    {
        destination[i] = mCommandBuffer[index];
        index = index + 1 < mCapacity ? index + 1 : 0;
    }
    if (!peek && n > 0)
    {
        mRdIndex = index;
        mFreeWords += n;
        mReadableWords -= n;
    }
    return n > 0 ? n : 0;
}

int BitStream::Feed(uint8_t byte, uint32_t& out)
{
    if (byte < 0x80)
    {
        if (mRemaining == -1)
            return 0;
        if (mRemaining == 0 || !mHaveStatus)
            return -1;
        ++mReceived;
        // Data bytes go above the status byte: 0x90, 0x3C, 0x64 give 0x643C90, and the output is
        // 0x643C9012 with opcode 18 in the low byte.
        mMessage |= static_cast<uint32_t>(byte) << (8 * mReceived);
        --mRemaining;
        if (mRemaining != 0)
            return 0;
        uint32_t message = mMessage;
        // A note-on with velocity 0 becomes a note-off on the same channel: status 0x93 turns into
        // 0x83.
        if ((message & 0xF0u) == 0x90u && byte == 0)
            message = (message & ~0xF0u) | 0x80u;
        mReceived = 0;
        mHaveStatus = false;
        out = message << 8 | KernelOp::kMidiMessage;
        return 1;
    }
    // Real-time bytes leave the parser state alone, so one may arrive in the middle of another
    // message.
    if (byte >= 0xF8)
    {
        if (byte == 0xF9 || byte == 0xFD)
            return -1;
        if (byte == 0xFE)
            return 0;
        out = static_cast<uint32_t>(byte) << 8 | KernelOp::kMidiMessage;
        return 1;
    }
    if (byte == 0xF7 && mRemaining == -1)
        mReceived = 0;
    // A new status byte discards an unfinished message.
    mMessage = byte;
    mReceived = 0;
    mHaveStatus = true;
    if (byte >= 0xF0)
    {
        mStatus = 0;
        mRemaining = 0;
        switch (byte)
        {
        case 0xF0:
            mRemaining = -1;
            break;
        case 0xF1:
        case 0xF3:
            mRemaining = 1;
            break;
        case 0xF2:
            mRemaining = 2;
            break;
        case 0xF6:
            out = 0xF612u;
            mHaveStatus = false;
            return 1;
        default:
            mHaveStatus = false;
            break;
        }
        return 0;
    }
    mStatus = byte;
    mRemaining = (byte >= 0xC0 && byte <= 0xDF) ? 1 : 2;
    return 0;
}

} // namespace Vantrel

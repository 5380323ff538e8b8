#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrel
{

// A fixed ring of 33-word command records; a free record has every word
// 0xFAFAFAFA, so a record is visible to Pop once all its words are written.
class AKCommandQueue
{
public:
    static constexpr int kRecordWords = 33;
    static constexpr uint32_t kFillWord = 0xFAFAFAFAu;

    explicit AKCommandQueue(int32_t capacity);
    virtual ~AKCommandQueue();
    AKCommandQueue(const AKCommandQueue&) = delete;
    AKCommandQueue& operator=(const AKCommandQueue&) = delete;

    bool Push(const uint32_t (&record)[kRecordWords], int32_t* newWriteIndex = nullptr);
    bool Pop(uint32_t (&destination)[kRecordWords], int32_t* newReadIndex = nullptr);

private:
    uint32_t* Record(int32_t index) { return mEntries + static_cast<size_t>(index) * kRecordWords; }
    static bool HasFillWord(const uint32_t* record);

    uint32_t* mEntries;
    int32_t mCapacity;
    int32_t mReadIndex = 0;
    int32_t mWriteIndex = 0;
};

// A word FIFO over a buffer that its owner supplies; its capacity is given at
// initialisation and becomes its free space.
class DspCommandFifo
{
public:
    static constexpr int32_t DSP_COMMAND_FIFO_BUFFER_WORD_SIZE = 131072;

    void Initialise(uint32_t* buffer, int32_t capacity);
    int Write(const uint32_t* words, int32_t n);
    int32_t Read(uint32_t* destination, int32_t n, bool peek);
    void Commit();

    int32_t mFreeWords = 0;
    int32_t mReadableWords = 0;
    int32_t mWrIndex = 0;
    int32_t mPendingWords = 0;
    int32_t mCommittedWrIndex = 0;
    int32_t mRdIndex = 0;
    uint32_t* mCommandBuffer = nullptr;
    int32_t mCapacity = 0;
};

// Turns a MIDI byte stream into MIDI command words (opcode 18).
class BitStream
{
public:
    // 1 with a word in `out`, 0 when the byte was taken, -1 for a byte that does not fit.
    int Feed(uint8_t byte, uint32_t& out);

private:
    int32_t mStatus = 0;
    int32_t mRemaining = 0;
    uint32_t mMessage = 0;
    int32_t mReceived = 0;
    bool mHaveStatus = false;
};

} // namespace Vantrel

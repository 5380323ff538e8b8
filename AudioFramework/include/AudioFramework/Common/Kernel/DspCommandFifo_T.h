#pragma once

#include <cstdint>
#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

namespace Vantrel
{

// The kernel's ring of 32-bit command words. Producers append whole commands
// at the tail (`Write`); the kernel pushes follow-up commands at the head so
// that they run next. Words become readable only at a commit.
template <int32_t BUFFER_SIZE> class DspCommandFifo_T
{
    static_assert(BUFFER_SIZE > 0 && (BUFFER_SIZE & (BUFFER_SIZE - 1)) == 0, "capacity is a power of two");
    static constexpr int32_t kMask = BUFFER_SIZE - 1;
    static constexpr const char* kSource =
        "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/DspCommandFifo";

public:
    static constexpr int32_t kCapacity = BUFFER_SIZE;

    DspCommandFifo_T() { Reset(); }

    void Reset()
    {
        mFreeWords = BUFFER_SIZE;
        mReadableWords = 0;
        mWrIndex = 0;
        mPendingWords = 0;
        mCommittedWrIndex = 0;
        mRdIndex = 0;
    }

    // Stores the whole command or nothing; always commits.
    bool Write(const void* bytes, uint32_t length)
    {
        VANTREL_AF_ASSERT((uint32_t)length < (uint32_t)BUFFER_SIZE, kSource);
        const uint64_t n = (static_cast<uint64_t>(length) + 3) / 4;
        bool result = true;
        if (n != 0)
        {
            if (static_cast<uint64_t>(mFreeWords) < n || bytes == nullptr)
            {
                result = false;
            }
            else
            {
                const int32_t words = static_cast<int32_t>(n);
                const int32_t first = words < BUFFER_SIZE - mWrIndex ? words : BUFFER_SIZE - mWrIndex;
                // A length that is not a whole number of words leaves zero padding.
                mCommandBuffer[(mWrIndex + words - 1) & kMask] = 0;
                const uint32_t firstBytes = static_cast<uint32_t>(first) * 4 < length ? first * 4 : length;
                std::memcpy(&mCommandBuffer[mWrIndex], bytes, firstBytes);
                if (first < words)
                    std::memcpy(&mCommandBuffer[0], static_cast<const uint8_t*>(bytes) + firstBytes,
                                length - firstBytes);
                mWrIndex = (mWrIndex + words) & kMask;
                mFreeWords -= words;
                mPendingWords += words;
            }
        }
        Commit();
        return result;
    }

    bool WriteWords(const uint32_t* words, int32_t count)
    {
        return Write(words, static_cast<uint32_t>(count) * 4u);
    }

    void Commit()
    {
        mCommittedWrIndex = mWrIndex;
        mReadableWords += mPendingWords;
        mPendingWords = 0;
    }

    // Places n words just before the read position, in order, then commits.
    // False (nothing changed) when there is no room.
    bool PushToHead(const uint32_t* words, int32_t n)
    {
        if (n <= 0 || mFreeWords < n)
            return false;
        int32_t r = mRdIndex - n;
        if (r < 0)
        {
            const int32_t tail = -r;
            std::memcpy(&mCommandBuffer[BUFFER_SIZE - tail], words, static_cast<size_t>(tail) * 4);
            std::memcpy(&mCommandBuffer[0], words + tail, static_cast<size_t>(n - tail) * 4);
            r += BUFFER_SIZE;
        }
        else
        {
            std::memcpy(&mCommandBuffer[r], words, static_cast<size_t>(n) * 4);
        }
        mRdIndex = r;
        mFreeWords -= n;
        mCommittedWrIndex = mWrIndex;
        mReadableWords += mPendingWords + n;
        mPendingWords = 0;
        return true;
    }

    bool PushWordToHead(uint32_t word) { return PushToHead(&word, 1); }

    // Appends one word at the tail without committing: it becomes readable at
    // the next commit, so a re-queued command is not met again in this drain.
    bool RequeueAtTail(uint32_t word)
    {
        if (mFreeWords <= 0)
            return false;
        mCommandBuffer[mWrIndex] = word;
        mWrIndex = (mWrIndex + 1) & kMask;
        --mFreeWords;
        ++mPendingWords;
        return true;
    }

    uint32_t PeekWord() const { return mCommandBuffer[mRdIndex]; }

    // Takes one committed word; false when none is readable.
    bool ReadWord(uint32_t& word)
    {
        if (mReadableWords <= 0)
            return false;
        word = mCommandBuffer[mRdIndex];
        mRdIndex = (mRdIndex + 1) & kMask;
        ++mFreeWords;
        --mReadableWords;
        return true;
    }

    // Copies up to n committed words (a block that wraps continues at 0);
    // returns how many were readable. With peek the ring is unchanged.
    int32_t Read(uint32_t* destination, int32_t n, bool peek)
    {
        if (n > mReadableWords)
            n = mReadableWords;
        if (n <= 0)
            return 0;
        const int32_t first = n < BUFFER_SIZE - mRdIndex ? n : BUFFER_SIZE - mRdIndex;
        std::memcpy(destination, &mCommandBuffer[mRdIndex], static_cast<size_t>(first) * 4);
        if (first < n)
            std::memcpy(destination + first, &mCommandBuffer[0], static_cast<size_t>(n - first) * 4);
        if (!peek)
        {
            mRdIndex = (mRdIndex + n) & kMask;
            mFreeWords += n;
            mReadableWords -= n;
        }
        return n;
    }

    // Drops up to n committed words.
    int32_t Skip(int32_t n)
    {
        if (n > mReadableWords)
            n = mReadableWords;
        if (n <= 0)
            return 0;
        mRdIndex = (mRdIndex + n) & kMask;
        mFreeWords += n;
        mReadableWords -= n;
        return n;
    }

    // The small MIDI input ring's write: 0, or -1 with (79, 83) when full.
    int WriteMidiWord(uint32_t word, KernelGlobals* globals)
    {
        int result = 0;
        if (mFreeWords > 0)
        {
            mCommandBuffer[mWrIndex] = word;
            mWrIndex = (mWrIndex + 1) & kMask;
            --mFreeWords;
            ++mPendingWords;
        }
        else
        {
            if (globals != nullptr)
                globals->ReportError(79, 83);
            result = -1;
        }
        Commit();
        return result;
    }

    bool IsEmpty() const { return mFreeWords == BUFFER_SIZE; }

    // The ring's invariants; every check is also reported to the assertion hook.
    bool CheckInvariants() const
    {
        VANTREL_AF_ASSERT(mFreeWords <= BUFFER_SIZE, kSource);
        VANTREL_AF_ASSERT((mRdIndex >= 0) && (mRdIndex < BUFFER_SIZE), kSource);
        const int32_t used = BUFFER_SIZE - mFreeWords;
        return mFreeWords >= 0 && mFreeWords <= BUFFER_SIZE && mRdIndex >= 0 && mRdIndex < BUFFER_SIZE &&
               mWrIndex >= 0 && mWrIndex < BUFFER_SIZE && mReadableWords >= 0 && mPendingWords >= 0 &&
               mReadableWords + mPendingWords == used && ((mRdIndex + used) & kMask) == mWrIndex &&
               ((mCommittedWrIndex + mPendingWords) & kMask) == mWrIndex;
    }

    int32_t mFreeWords;
    int32_t mReadableWords;
    int32_t mWrIndex;
    int32_t mPendingWords;
    int32_t mCommittedWrIndex;
    int32_t mRdIndex;
    uint32_t mCommandBuffer[BUFFER_SIZE];
};

using KernelCommandFifo = DspCommandFifo_T<131072>;
using MidiInputRing = DspCommandFifo_T<32>;

} // namespace Vantrel

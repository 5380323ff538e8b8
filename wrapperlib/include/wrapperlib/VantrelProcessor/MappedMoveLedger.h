#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

// The audio component's MIDI-learned moves of host parameters, shared with
// its edit controller in this process.
//
// The component applies a learned move in the block that carries it and
// reports the target's value to the host in that block's output parameter
// changes; the host passes the value on to the controller on its own thread.
// This ledger lets the controller tell such a value from any other host
// value, and tell the newest move from one a newer move overtook: only the
// newest becomes the controller's edit for the host. A host hands the
// component's reports or the controller's edits back to it some blocks
// later; the component drops each value of a move a newer move overtook
// when it comes back, however many blocks late (within 64 blocks, or a
// second when these are short), so an older value never sets back a newer
// one. Each move is dropped once: after that the value is the host's own.
//
// No lock, allocation or wait: one entry per host parameter index, each a
// few atomics, and a ring of the latest moves the audio thread alone reads.
// Report, AcceptHostValue and AdvanceBlock are the audio thread's; the other
// operations any thread's.
class MappedMoveLedger
{
public:
    explicit MappedMoveLedger(uint32_t count);
    uint32_t GetCount() const { return mCount; }

    // Audio thread: the move of the parameter at index to value, reported to
    // the host in this block.
    void Report(uint32_t index, float value);

    // The host passes value for index. True for the newest move, once: the
    // caller then makes it an edit for the host.
    bool TakeNewest(uint32_t index, float value);
    // Whether value is the newest move of index (taken or not).
    bool IsNewest(uint32_t index, float value) const;

    // Audio thread: a host value for index. False when it is the host's
    // return of a move that a newer move overtook: it is dropped.
    bool AcceptHostValue(uint32_t index, float value);
    // Audio thread: a process call of frames (0 for a parameter flush)
    // begins; the moves' age is counted in these.
    void AdvanceBlock(uint32_t frames);

    // Whether a component applies and reports the moves (it holds this
    // ledger): only then does the controller leave them to its reports.
    void SetReported(bool reported) { mReportedMoves.store(reported); }
    bool AreMovesReported() const { return mReportedMoves.load(); }

    // The controller's MIDI learn: while it learns for a host parameter,
    // every controller move teaches its pair to that parameter and drives
    // it, so the component drives it too. -1 while it learns for none.
    void SetLearnTarget(int32_t id) { mLearnTarget.store(id); }
    int32_t GetLearnTarget() const { return mLearnTarget.load(); }

private:
    struct SEntry
    {
        // Sequence number (high half, 0 = none) and the value's bits.
        std::atomic<uint64_t> mReported{0};
        std::atomic<uint64_t> mTaken{0};
        // Audio thread: when the newest move was reported.
        uint64_t mBlock = 0;
        uint64_t mFrame = 0;
    };
    // A reported move, while the host may still hand it back.
    struct SMove
    {
        uint32_t mIndex = 0;
        uint32_t mSequence = 0; // 0 = none
        uint32_t mBits = 0;
        bool mReturned = false;
        uint64_t mBlock = 0;
        uint64_t mFrame = 0;
    };
    static constexpr uint32_t kMoveCount = 512;
    static constexpr uint64_t kReturnBlocks = 64;
    static constexpr uint64_t kReturnFrames = 48000;
    static constexpr uint64_t kLongestReturnBlocks = 1024;

    // Whether a move reported at (block, frame) may still come back: for
    // 64 blocks, or while a second's frames have not played, at most 1024.
    bool MayReturn(uint64_t block, uint64_t frame) const
    {
        const uint64_t blocks = mBlock - block;
        return blocks <= kReturnBlocks || (mFrame - frame <= kReturnFrames && blocks <= kLongestReturnBlocks);
    }

    std::unique_ptr<SEntry[]> mEntries;
    std::unique_ptr<SMove[]> mMoves;
    uint32_t mNextMove = 0;
    uint64_t mBlock = 0;
    uint64_t mFrame = 0;
    uint32_t mCount = 0;
    std::atomic<int32_t> mLearnTarget{-1};
    std::atomic<bool> mReportedMoves{false};
};

} // namespace Vantrel::WrapperLib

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
// newest becomes the controller's edit for the host.
//
// The host delivers that edit to the component in one of its next process
// calls. The controller registers each edit it makes before it makes it, of
// a move and its own (a click, a load, a learn's edit, which is newer than
// the moves before it); a host value is dropped only as the return of a
// registered edit that a newer move or edit overtook. Every other host value (its automation, a click in the
// editor, a report a host hands back itself, a return that comes too late to be told) is the host's own and
// is taken, whatever it equals: where a value's origin cannot be told, the host's value wins. A registration
// stands while the host may still deliver the edit (the first 4 process calls after it, and while fewer than
// 512 frames have played in them, at most 16 calls), for one value; a host delivers its edits in order, so
// the return of one ends the registrations of its parameter made before it, and a host value that is no
// return ends them all (a host that merges edits delivers only its last). Nothing else the host does changes
// what later values do.
//
// No lock, allocation or wait: one entry per host parameter index, three
// atomics each, and a ring of the controller's registered edits. Report,
// AcceptHostValue and AdvanceBlock are the audio thread's; the other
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
    // Whether the component has reported a move of index.
    bool HasReported(uint32_t index) const
    {
        return index < mCount && (mEntries[index].mReported.load() >> 32) != 0;
    }

    // The controller makes value, the newest move of index it took, its edit
    // for the host, which hands it back to the component: registered first.
    void HandBack(uint32_t index, float value);
    // The controller's own edit of index to value (a click, a load, a
    // learn's edit): newer than every move reported before it, registered
    // like the edit of a move.
    void HandBackOwn(uint32_t index, float value);

    // Audio thread: a host value for index. False only when it is the
    // host's return of a registered edit that a newer move overtook: it is
    // dropped.
    bool AcceptHostValue(uint32_t index, float value);
    // Audio thread: a process call of frames (0 for a parameter flush)
    // begins; a registration's age is counted in these.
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
        // The newest of the reported moves and the controller's own edits:
        // 1 (high half, 0 = none) and the value's bits.
        std::atomic<uint64_t> mNewest{0};
    };
    // A registered edit: index + 1 (high half, 0 = none) and the value's
    // bits, when it was registered, and its place in the order of the
    // registrations.
    struct SHandBack
    {
        std::atomic<uint64_t> mKey{0};
        std::atomic<uint64_t> mBlock{0};
        std::atomic<uint64_t> mFrame{0};
        std::atomic<uint32_t> mTicket{0};
    };
    static constexpr uint32_t kHandBackCount = 256;
    static constexpr uint64_t kReturnBlocks = 4;
    static constexpr uint64_t kReturnFrames = 512;
    static constexpr uint64_t kLongestReturnBlocks = 16;

    // Whether an edit registered at (block, frame) may still come back: in
    // the first 4 process calls after it (a host delivers an edit in its next
    // call, a few calls late at most), and in short blocks as long as the
    // calls since play 512 frames at most, up to 16 calls. A return later than
    // that is taken as the host's value; a host that never returns an edit
    // has its own values heard once the window has passed.
    bool MayReturn(uint64_t block, uint64_t frame) const
    {
        const uint64_t blocks = mBlock.load(std::memory_order_relaxed) - block;
        return blocks <= kReturnBlocks || (mFrame.load(std::memory_order_relaxed) - frame <= kReturnFrames &&
                                           blocks <= kLongestReturnBlocks);
    }
    void Register(uint32_t index, uint32_t bits);
    bool TakeHandBack(uint32_t index, uint32_t bits);
    void ForgetHandBacks(uint32_t index);

    std::unique_ptr<SEntry[]> mEntries;
    std::unique_ptr<SHandBack[]> mHandBacks;
    std::atomic<uint32_t> mNextHandBack{0};
    // Registrations held in the ring: none, and a host value looks no further.
    std::atomic<int32_t> mHandBacksHeld{0};
    // Written by the audio thread alone; the controller reads them.
    std::atomic<uint64_t> mBlock{0};
    std::atomic<uint64_t> mFrame{0};
    uint32_t mCount = 0;
    std::atomic<int32_t> mLearnTarget{-1};
    std::atomic<bool> mReportedMoves{false};
};

} // namespace Vantrel::WrapperLib

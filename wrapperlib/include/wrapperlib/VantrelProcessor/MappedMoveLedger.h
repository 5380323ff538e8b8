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
// A host hands such a value back to the component some blocks later: the
// controller's edit of a report, or (some hosts) the report itself. Only
// these are dropped, and only when a newer move or a newer host value
// overtook the move, so an older value never sets back a newer one; every
// other host value (its automation, a click in the editor) is taken,
// whatever it equals. The controller registers each edit it makes of a
// report before the host can return it, and each registration drops one
// return. A host value the component takes ends the registrations of its
// parameter (a host may merge a waiting edit into its own value, and an
// edit it hands back after its own value is its newer one); an edit
// registered after it stands unless a newer move overtook it. A host that
// hands reports back shows it by handing one back while it is still the
// newest move; from then on it hands each report back once, in order, until
// the component is activated again. Before it has shown it, and without a
// controller in this process, its values are its own.
//
// No lock, allocation or wait: one entry per host parameter index, each a
// few atomics, a ring of the latest moves the audio thread alone reads and a
// ring of the controller's registered edits. Report, AcceptHostValue and
// AdvanceBlock are the audio thread's; the other operations any thread's.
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

    // The controller makes value, the newest move of index it took, its edit
    // for the host, which hands it back to the component: registered first.
    void HandBack(uint32_t index, float value);
    // The controller's own edit of index to value (a click, say): no return
    // of a registered edit of that value is waited for any more.
    void ForgetHandBack(uint32_t index, float value);

    // Audio thread: a host value for index. False when it is the host's
    // return of a move that a newer move or host value overtook: it is
    // dropped.
    bool AcceptHostValue(uint32_t index, float value);
    // Audio thread: a process call of frames (0 for a parameter flush)
    // begins; the moves' age is counted in these.
    void AdvanceBlock(uint32_t frames);
    // The component is activated: the host shows again whether it hands
    // reports back.
    void ForgetHost() { mForgetHost.store(true); }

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
        // Audio thread: when the newest move was reported; whether a host
        // value differing from it came since; the last report the host
        // handed back itself.
        uint64_t mBlock = 0;
        uint64_t mFrame = 0;
        bool mOvertaken = false;
        uint32_t mEchoed = 0;
    };
    // A reported move, while the host may still hand it back.
    struct SMove
    {
        uint32_t mIndex = 0;
        uint32_t mSequence = 0; // 0 = none
        uint32_t mBits = 0;
        uint64_t mBlock = 0;
        uint64_t mFrame = 0;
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
    static constexpr uint32_t kMoveCount = 512;
    static constexpr uint32_t kHandBackCount = 256;
    static constexpr uint64_t kReturnBlocks = 64;
    static constexpr uint64_t kReturnFrames = 48000;
    static constexpr uint64_t kLongestReturnBlocks = 1024;

    // Whether a move reported, or an edit registered, at (block, frame) may
    // still come back: for 64 blocks, or while a second's frames have not
    // played, at most 1024. A host that never returns an edit does not keep
    // its registration for ever.
    bool MayReturn(uint64_t block, uint64_t frame) const
    {
        const uint64_t blocks = mBlock.load(std::memory_order_relaxed) - block;
        return blocks <= kReturnBlocks || (mFrame.load(std::memory_order_relaxed) - frame <= kReturnFrames &&
                                           blocks <= kLongestReturnBlocks);
    }
    bool TakeHandBack(uint32_t index, uint32_t bits);
    void ForgetHandBacks(uint32_t index);
    bool TakeEcho(uint32_t index, uint32_t bits, uint64_t newest);

    std::unique_ptr<SEntry[]> mEntries;
    std::unique_ptr<SMove[]> mMoves;
    std::unique_ptr<SHandBack[]> mHandBacks;
    uint32_t mNextMove = 0;
    std::atomic<uint32_t> mNextHandBack{0};
    // Registrations held in the ring: none, and a host value looks no further.
    std::atomic<int32_t> mHandBacksHeld{0};
    // Written by the audio thread alone; the controller reads them.
    std::atomic<uint64_t> mBlock{0};
    std::atomic<uint64_t> mFrame{0};
    bool mEchoes = false;
    std::atomic<bool> mForgetHost{false};
    uint32_t mCount = 0;
    std::atomic<int32_t> mLearnTarget{-1};
    std::atomic<bool> mReportedMoves{false};
};

} // namespace Vantrel::WrapperLib

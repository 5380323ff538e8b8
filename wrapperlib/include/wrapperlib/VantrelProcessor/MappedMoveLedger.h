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
// newest becomes the controller's edit for the host. The host hands that
// edit back to the component in a later block; the component drops it when a
// newer move came meanwhile, so an older value never sets back a newer one.
//
// No lock, allocation or wait: one entry per host parameter index, each a
// few atomics. Report and AcceptHostValue are the audio thread's; the other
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
    // return of a taken move that a newer move overtook: it is dropped.
    bool AcceptHostValue(uint32_t index, float value);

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
        // The sequence of the taken move whose return has been seen.
        std::atomic<uint32_t> mReturned{0};
    };

    std::unique_ptr<SEntry[]> mEntries;
    uint32_t mCount = 0;
    std::atomic<int32_t> mLearnTarget{-1};
};

} // namespace Vantrel::WrapperLib

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel::WrapperLib
{

// Host parameter changes made off the message thread, waiting for it.
//
// Any thread records a change without a lock, an allocation or a wait; the
// message thread takes everything waiting at once. There is one entry per
// parameter index: a change to a parameter that already waits only replaces
// its value (the last value wins), so the waiting entries never outnumber the
// parameters. Entries come out in the order in which they began to wait.
class HostChangeQueue
{
public:
    // What an entry waits for (bits).
    static constexpr uint8_t kValue = 1;    // a host value
    static constexpr uint8_t kUnassign = 2; // a MIDI helper's assignment to clear

    struct STaken
    {
        uint32_t mIndex;
        uint8_t mKinds;
        // The last host value, and the value the parameter held before the
        // first host value of this wait (only with kValue).
        double mValue;
        float mPrevious;
    };

    // Room for the indices below count; drops everything waiting. Never
    // while another thread records.
    void Reset(uint32_t count);
    uint32_t GetCount() const { return mCount; }

    // Any thread; false for an index out of range.
    bool RecordValue(uint32_t index, double value, float previous);
    bool RecordUnassign(uint32_t index);

    // Any thread, after recording: true for exactly one caller until the
    // next TakeAll, which must then make the message thread call TakeAll.
    bool TakeDrainRequest() { return !mDrainRequested.exchange(true); }
    // When the request taken could not be delivered.
    void CancelDrainRequest() { mDrainRequested.store(false); }

    // The consuming thread: everything waiting, oldest first, into taken
    // (its capacity comes from Reset: no allocation here).
    void TakeAll(std::vector<STaken>& taken);

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct SEntry
    {
        std::atomic<uint8_t> mKinds{0};
        std::atomic<double> mValue{0.0};
        std::atomic<float> mPrevious{0.0f};
        // The entry that began to wait before this one; read only while
        // this one waits, when no producer writes it.
        std::atomic<uint32_t> mNext{kNone};
    };

    bool Record(uint32_t index, uint8_t kind, double value, float previous);

    std::unique_ptr<SEntry[]> mEntries;
    uint32_t mCount = 0;
    // The entry that began to wait last (a stack the consumer takes whole).
    std::atomic<uint32_t> mHead{kNone};
    std::atomic<bool> mDrainRequested{false};
    std::vector<uint32_t> mOrder;
};

} // namespace Vantrel::WrapperLib

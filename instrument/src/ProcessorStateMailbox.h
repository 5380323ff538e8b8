#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Vantrel::Processor
{

// Hands a validated state record from the host's state thread to the audio
// thread without a lock: three pre-allocated records, one owned by each side
// and one in passing. A newer record replaces one that was not taken yet.
class ProcessorStateMailbox
{
public:
    static constexpr uint32_t kRecordSize = 972;
    using Record = std::array<uint8_t, kRecordSize>;

    // State thread: the record to fill before Publish.
    Record& BackRecord() { return mRecords[mBack]; }
    void Publish();
    // State thread: the record published last, while the audio thread has not
    // taken it; null otherwise.
    const Record* Pending() const;

    // Audio thread: the newest published record, or null when none is waiting.
    const Record* Take();

private:
    static constexpr uint32_t kFreshBit = 4;

    std::array<Record, 3> mRecords{};
    uint32_t mBack = 0;
    uint32_t mFront = 1;
    std::atomic<uint32_t> mMiddle{2};
    uint32_t mLastPublished = 0;
};

} // namespace Vantrel::Processor

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Vantrel::JuceVantrelLib::Widgets
{

// A bounded ring of log lines with many writers and one reader. Write copies
// the line into a fixed slot without a lock or an allocation, so a logging
// thread never waits for the reader (the message thread may be blocked for
// seconds). A line longer than a slot is cut at a UTF-8 boundary and ends
// with "…"; a line that finds the ring full is dropped and counted.
class LogLineRing
{
public:
    static constexpr size_t kDefaultSlots = 4096;
    static constexpr size_t kSlotBytes = 1024;
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

    // slotCount is rounded up to a power of two (at least 2).
    explicit LogLineRing(size_t slotCount = kDefaultSlots);
    ~LogLineRing();
    LogLineRing(const LogLineRing&) = delete;
    LogLineRing& operator=(const LogLineRing&) = delete;

    // Any thread. False when the line was dropped.
    bool Write(std::string_view line);

    // The one reader: hands every published line to sink in ring order and
    // answers how many it handed. Stops at a slot still being written, which
    // the next call picks up.
    size_t Drain(const std::function<void(std::string_view)>& sink);

    // Lines dropped since the previous call (the reader's view).
    uint64_t TakeDropped() { return mDropped.exchange(0, std::memory_order_acq_rel); }
    size_t GetSlotCount() const { return mMask + 1; }

    // The bytes a slot keeps of line: all of it when it fits, else a prefix
    // cut before any partial UTF-8 sequence followed by "…".
    static size_t FittedLength(std::string_view line, size_t& cut);

private:
    struct Slot
    {
        std::atomic<uint64_t> mSequence{0};
        uint32_t mLength = 0;
        char mBytes[kSlotBytes];
    };

    std::unique_ptr<Slot[]> mSlots;
    size_t mMask;
    alignas(64) std::atomic<uint64_t> mWritePosition{0};
    alignas(64) uint64_t mReadPosition = 0;
    alignas(64) std::atomic<uint64_t> mDropped{0};
};

} // namespace Vantrel::JuceVantrelLib::Widgets

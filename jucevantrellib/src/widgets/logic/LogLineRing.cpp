/*
 * Passes log lines from several writers to one reader through a fixed ring of slots, without a
 * lock. Write claims a position, fills its slot and publishes it through the slot's sequence
 * number; Drain takes lines in the order they were claimed and frees each slot for the next lap.
 * When the ring is full, a new line is dropped and counted instead of waiting for the reader.
 */
#include "jucevantrellib/widgets/logic/LogLineRing.h"

#include <cstring>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{
size_t RoundUpToPowerOfTwo(size_t count)
{
    // A power of two lets mMask replace a modulo. One slot would not do: "filled at p" and "free
    // for p + 1" would be the same sequence.
    size_t size = 2;
    while (size < count)
    {
        size <<= 1u;
    }
    return size;
}
} // namespace

LogLineRing::LogLineRing(size_t slotCount)
    : mSlots(new Slot[RoundUpToPowerOfTwo(slotCount)]), mMask(RoundUpToPowerOfTwo(slotCount) - 1)
{
    // A slot is free for position p while its sequence is p, and holds the
    // line written at p once its sequence is p + 1.
    for (size_t i = 0; i <= mMask; ++i)
    {
        mSlots[i].mSequence.store(i, std::memory_order_relaxed);
    }
}

LogLineRing::~LogLineRing() = default;

size_t LogLineRing::FittedLength(std::string_view line, size_t& cut)
{
    if (line.size() <= kSlotBytes)
    {
        cut = line.size();
        return line.size();
    }
    size_t end = kSlotBytes - kEllipsis.size();
    // A continuation byte at the cut belongs to a sequence that began before
    // it: cut at that sequence's lead byte (at most three steps back).
    for (int step = 0; step < 3 && end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0u) == 0x80u;
         ++step)
    {
        --end;
    }
    cut = end;
    return end + kEllipsis.size();
}

bool LogLineRing::Write(std::string_view line)
{
    uint64_t position = mWritePosition.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    for (;;)
    {
        slot = &mSlots[position & mMask];
        const uint64_t sequence = slot->mSequence.load(std::memory_order_acquire);
        const auto difference = static_cast<int64_t>(sequence - position);
        if (difference == 0)
        {
            // On failure the exchange loads the current value into position, so the loop retries
            // with a fresh one.
            if (mWritePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                break;
            }
        }
        else if (difference < 0)
        {
            // The slot still holds the line of the previous lap: with 4 slots, position 4 finds
            // sequence 1 in slot 0, a difference of -3.
            mDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
        {
            position = mWritePosition.load(std::memory_order_relaxed);
        }
    }
    size_t cut = 0;
    const size_t length = FittedLength(line, cut);
    std::memcpy(slot->mBytes, line.data(), cut);
    if (cut < line.size())
    {
        std::memcpy(slot->mBytes + cut, kEllipsis.data(), kEllipsis.size());
    }
    slot->mLength = static_cast<uint32_t>(length);
    // The release store must come last: it makes the bytes and length visible to the acquire load
    // in Drain.
    slot->mSequence.store(position + 1, std::memory_order_release);
    return true;
}

// Only one thread may drain at a time, as positions are read without being claimed. A slot claimed
// but not yet published stops the drain, even if later ones are ready.
size_t LogLineRing::Drain(const std::function<void(std::string_view)>& sink)
{
    size_t count = 0;
    for (;;)
    {
        Slot& slot = mSlots[mReadPosition & mMask];
        if (slot.mSequence.load(std::memory_order_acquire) != mReadPosition + 1)
        {
            return count;
        }
        // The view points into the slot, which writers may reuse after the next store, so the sink
        // must copy what it keeps.
        sink(std::string_view(slot.mBytes, slot.mLength));
        slot.mSequence.store(mReadPosition + mMask + 1, std::memory_order_release);
        ++mReadPosition;
        ++count;
    }
}

} // namespace Vantrel::JuceVantrelLib::Widgets

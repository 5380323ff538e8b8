#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"

#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t Sequence(uint64_t packed)
{
    return static_cast<uint32_t>(packed >> 32);
}

uint32_t ValueBits(uint64_t packed)
{
    return static_cast<uint32_t>(packed);
}

} // namespace

MappedMoveLedger::MappedMoveLedger(uint32_t count)
    : mEntries(std::make_unique<SEntry[]>(count)), mCount(count)
{
}

void MappedMoveLedger::Report(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return;
    }
    SEntry& entry = mEntries[index];
    uint32_t sequence = Sequence(entry.mReported.load()) + 1;
    if (sequence == 0)
    {
        sequence = 1;
    }
    entry.mReported.store((static_cast<uint64_t>(sequence) << 32) | Bits(value));
}

bool MappedMoveLedger::TakeNewest(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return false;
    }
    SEntry& entry = mEntries[index];
    const uint64_t reported = entry.mReported.load();
    if (Sequence(reported) == 0 || ValueBits(reported) != Bits(value))
    {
        return false;
    }
    uint64_t taken = entry.mTaken.load();
    do
    {
        if (Sequence(taken) == Sequence(reported))
        {
            return false;
        }
    } while (!entry.mTaken.compare_exchange_weak(taken, reported));
    return true;
}

bool MappedMoveLedger::IsNewest(uint32_t index, float value) const
{
    if (index >= mCount)
    {
        return false;
    }
    const uint64_t reported = mEntries[index].mReported.load();
    return Sequence(reported) != 0 && ValueBits(reported) == Bits(value);
}

bool MappedMoveLedger::AcceptHostValue(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return true;
    }
    SEntry& entry = mEntries[index];
    const uint64_t taken = entry.mTaken.load();
    const uint32_t sequence = Sequence(taken);
    if (sequence == 0 || entry.mReturned.load() == sequence || ValueBits(taken) != Bits(value))
    {
        return true;
    }
    // The host returns a taken move once.
    entry.mReturned.store(sequence);
    const uint32_t newest = Sequence(entry.mReported.load());
    return static_cast<int32_t>(newest - sequence) <= 0;
}

} // namespace Vantrel::WrapperLib

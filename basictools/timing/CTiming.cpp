/*
 * Measures the time from an object's construction to its destruction and logs it under "timing" if
 * the level is 1 to 3. Both readings come from one clock function, which tests can replace for the
 * whole process.
 */
#include "basictools/timing/CTiming.h"

#include "basictools/logger/CLog.h"

#include <atomic>

namespace Vantrel::WrapperLib
{

namespace
{
std::atomic<CTiming::ClockSource> gClockSource{nullptr};
}

CTiming::CTiming(std::string label, int level, eUnit unit)
    : mLabel(std::move(label)), mLevel(level), mUnit(unit)
{
    mStart = Now();
}

CTiming::~CTiming()
{
    // An exception that leaves a destructor ends the program, so a failure while logging is
    // dropped.
    try
    {
        const int64_t elapsed = GetElapsed();
        if (mLevel >= 1 && mLevel <= 3)
        {
            CLog::GetInstance()->Log("timing", mLevel, mLabel, " : ", elapsed, " ", GetUnit());
        }
    }
    catch (...)
    {
    }
}

int64_t CTiming::GetElapsed()
{
    mEnd = Now();
    const int64_t micros = mEnd - mStart;
    // Integer division drops the rest: 1999 microseconds are reported as 1 ms.
    return mUnit == eUnit::kMilliseconds ? micros / 1000 : micros;
}

std::string CTiming::GetUnit() const
{
    return mUnit == eUnit::kMilliseconds ? "ms" : "micros";
}

void CTiming::SetClockSourceForTesting(ClockSource source)
{
    // Set this before creating a timer, or its start and end come from different clocks.
    gClockSource.store(source);
}

int64_t CTiming::Now()
{
    if (const ClockSource source = gClockSource.load())
    {
        return source();
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Vantrel::WrapperLib

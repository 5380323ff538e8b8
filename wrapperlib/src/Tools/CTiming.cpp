/*
 * The start time is taken last in construction, and GetElapsed reads the same steady clock, both
 * for callers inside the scope and for the destructor's log line.
 */
#include "Tools/CTiming.h"

#include "basictools/logger/CLog.h"

namespace Vantrel::WrapperLib
{

CTiming::CTiming(std::string label, int level, eUnit unit)
    : mLabel(std::move(label)), mLevel(level), mUnit(unit), mStart(std::chrono::steady_clock::now())
{
}

CTiming::~CTiming()
{
    // Destructors are noexcept by default: an exception escaping from here would terminate the
    // program.
    try
    {
        CLog::GetInstance()->Log("timing", mLevel, mLabel, " : ", GetElapsed(), " ",
                                 mUnit == eUnit::kMilliseconds ? "ms" : "us");
    }
    catch (...)
    {
    }
}

double CTiming::GetElapsed() const
{
    const auto elapsed = std::chrono::steady_clock::now() - mStart;
    if (mUnit == eUnit::kMilliseconds)
    {
        return std::chrono::duration<double, std::milli>(elapsed).count();
    }
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

} // namespace Vantrel::WrapperLib

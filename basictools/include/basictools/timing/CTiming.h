#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

// Scope timer: its destructor logs (category "timing", at the timer's level)
// the label, " : ", the elapsed time in whole units, " " and the unit. Only
// levels 1 to 3 report. The clock is the steady clock, so a clock set back
// during the measurement cannot produce a negative time.
class CTiming
{
public:
    enum class eUnit
    {
        kMilliseconds,
        kMicroseconds,
    };

    // Microseconds of the clock that every timer reads; tests replace it.
    using ClockSource = int64_t (*)();

    CTiming(std::string label, int level, eUnit unit = eUnit::kMilliseconds);
    virtual ~CTiming();
    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    // Time since construction in the timer's unit, milliseconds truncated
    // toward zero. Each call takes a new reading.
    virtual int64_t GetElapsed();
    // "ms" or "micros".
    virtual std::string GetUnit() const;

    // Null restores the steady clock.
    static void SetClockSourceForTesting(ClockSource source);

private:
    static int64_t Now();

    std::string mLabel;
    int mLevel;
    eUnit mUnit;
    int64_t mStart = 0;
    int64_t mEnd = 0;
};

} // namespace Vantrel::WrapperLib

/*
 * Swaps the timer's clock for a settable number, so elapsed times are exact and nothing sleeps.
 * The tests build timers in an inner scope, move the number, and let the scope's end write the
 * report, which a log sink opened beforehand captures.
 */
#include "CatalogueTestSupport.h"

#include "basictools/timing/CTiming.h"

#include <gtest/gtest.h>

using Vantrel::WrapperLib::CTiming;

namespace
{
// Counted in microseconds: a step of 1999 reads as 1 ms.
int64_t gNow = 0;
int64_t FakeClock()
{
    return gNow;
}

struct FakeClockGuard
{
    FakeClockGuard() { CTiming::SetClockSourceForTesting(&FakeClock); }
    ~FakeClockGuard() { CTiming::SetClockSourceForTesting(nullptr); }
};
} // namespace

TEST(ScopedTiming, ReportsWholeUnitsAtLevelsOneToThree)
{
    struct SCase
    {
        const char* label;
        int level;
        CTiming::eUnit unit;
        int64_t micros;
        const char* expected; // null: no line
    };
    // Milliseconds truncate toward zero, so -5500 gives -5, where rounding down would give -6.
    const SCase cases[] = {
        {"same microsecond", 2, CTiming::eUnit::kMilliseconds, 0, "same microsecond : 0 ms"},
        {"999 us", 2, CTiming::eUnit::kMilliseconds, 999, "999 us : 0 ms"},
        {"1999 us", 3, CTiming::eUnit::kMilliseconds, 1999, "1999 us : 1 ms"},
        {"clock set back", 1, CTiming::eUnit::kMilliseconds, -5500, "clock set back : -5 ms"},
        {"micro timer", 2, CTiming::eUnit::kMicroseconds, 42, "micro timer : 42 micros"},
        {"level 0", 0, CTiming::eUnit::kMilliseconds, 10, nullptr},
        {"level 4", 4, CTiming::eUnit::kMilliseconds, 10, nullptr},
    };
    FakeClockGuard clock;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        CatalogueTest::LogSink log("timing debug\n");
        // Reset for each case, since the last one moved it; the start is large enough that -5500
        // still leaves a positive time.
        gNow = 1000000;
        {
            CTiming timing(c.label, c.level, c.unit);
            gNow += c.micros;
        }
        if (c.expected != nullptr)
        {
            // The added newline pins the end of the line, so nothing may follow the unit.
            EXPECT_TRUE(log.Contains(std::string(c.expected) + "\n")) << log.Text();
        }
        else
        {
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TEST(ScopedTiming, DefaultThresholdDropsNoticeAndElapsedMoves)
{
    FakeClockGuard clock;
    {
        CatalogueTest::LogSink log("other debug\n");
        gNow = 0;
        {
            CTiming notice("notice timer", 2);
            CTiming warning("warning timer", 3);
            gNow = 2000;
            EXPECT_EQ(notice.GetElapsed(), 2);
            gNow = 5000;
            // Elapsed time is read afresh on each call, even for a timer whose line is dropped.
            EXPECT_EQ(notice.GetElapsed(), 5);
            EXPECT_EQ(notice.GetUnit(), "ms");
        }
        EXPECT_FALSE(log.Contains("notice timer")) << log.Text();
        EXPECT_TRUE(log.Contains("warning timer : 5 ms")) << log.Text();
    }
}

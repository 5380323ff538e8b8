/*
 * Tests the logger's filtering, line layout, value formatting and sink handling, and the singleton
 * that holds it. Most tests log through Log() and read back what the fixture's mOutput received,
 * as whole lines or as bare messages. The logger is shared state, so tests that destroy it or
 * change its sink depend on the order of their steps. The threaded tests use atomic flags to reach
 * the moment they want to check.
 */
#include "LogTestSupport.h"

#include "testsupport/AllocationCounter.h"

#include <boost/filesystem/path.hpp>

#include <cmath>
#include <limits>
#include <locale>
#include <regex>
#include <thread>

namespace
{

using LoggerLines = LoggerTest;

TEST_F(LoggerLines, NewCategoryStartsAtWarning)
{
    // Even a dropped message registers its category, which is why the threshold can be read on the
    // next lines.
    Log().Log("fresh", 2, "dropped");
    EXPECT_TRUE(mOutput.Lines().empty());
    EXPECT_EQ(Log().GetThreshold("fresh"), 3);
    Log().Log("fresh", 3, "kept");
    Log().Log("fresh", 4, "kept too");
    EXPECT_EQ(mOutput.Messages(), (std::vector<std::string>{"kept", "kept too"}));
}

TEST_F(LoggerLines, LineLayout)
{
    Log().Log("init", 4, "hello ", 42);
    ASSERT_EQ(mOutput.Lines().size(), 1u);
    // The category is padded to 15 characters and the level to 6, each followed by a separator:
    // "init" gets 11 blanks of padding.
    const std::regex layout(R"(\[LOG\] \d+ *\| 0x[0-9a-f]{5,} \| init {11} \| error  \| hello 42\n)");
    EXPECT_TRUE(std::regex_match(mOutput.Lines()[0], layout)) << mOutput.Lines()[0];

    mOutput.Clear();
    // A long category is written whole; "warning" overruns its field by one.
    Log().Log("a_category_of_20_chr", 3, "m");
    const std::regex longCategory(R"(\[LOG\] \d+ *\| 0x[0-9a-f]+ \| a_category_of_20_chr \| warning \| m\n)");
    EXPECT_TRUE(std::regex_match(mOutput.Lines()[0], longCategory)) << mOutput.Lines()[0];
}

TEST_F(LoggerLines, FormatLineWidths)
{
    // Level 1 is below the threshold of a new category, yet the line comes back, because
    // FormatLine only builds text and does not filter.
    const std::string line = Log().FormatLine("gui", 1, "text");
    // "[LOG] " + 6-wide elapsed time: a fresh logger has a short one.
    EXPECT_EQ(line.substr(0, 6), "[LOG] ");
    EXPECT_EQ(line.substr(12, 3), " | ");
    EXPECT_NE(line.find(" | gui             | info   | text\n"), std::string::npos) << line;
}

TEST_F(LoggerLines, ValuesAreConcatenatedInTheirDefaultForms)
{
    struct SCase
    {
        std::string expected;
        std::function<void()> log;
    };
    const char* nullText = nullptr;
    int* nullPointer = nullptr;
    // Floating-point values show six significant digits, as streams do by default: 123456.7
    // becomes 123457 and 2e6 becomes 2e+06. A path is put in quotes, with & before each inner
    // quote or ampersand.
    const std::vector<SCase> cases = {
        {"1", [] { Log().Log("v", 3, true); }},
        {"0", [] { Log().Log("v", 3, false); }},
        {":", [] { Log().Log("v", 3, ':'); }},
        {"42", [] { Log().Log("v", 3, 42u); }},
        {"-7", [] { Log().Log("v", 3, -7LL); }},
        {"0.5", [] { Log().Log("v", 3, 0.5f); }},
        {"0.1", [] { Log().Log("v", 3, 0.1); }},
        {"1e-07", [] { Log().Log("v", 3, 1e-7); }},
        {"2e+06", [] { Log().Log("v", 3, 2e6); }},
        {"123457", [] { Log().Log("v", 3, 123456.7); }},
        {"nan", [] { Log().Log("v", 3, std::numeric_limits<double>::quiet_NaN()); }},
        {"inf", [] { Log().Log("v", 3, std::numeric_limits<float>::infinity()); }},
        {"(null)", [=] { Log().Log("v", 3, nullText); }},
        {"0x0", [=] { Log().Log("v", 3, nullPointer); }},
        {"0x10", [] { Log().Log("v", 3, reinterpret_cast<void*>(16)); }},
        {"text", [] { Log().Log("v", 3, std::string("text")); }},
        {"", [] { Log().Log("v", 3); }},
        {"a:1 b=2.5", [] { Log().Log("v", 3, "a", ':', 1, " b=", 2.5); }},
        {"\"a&\"b&&c\"", [] { Log().Log("v", 3, boost::filesystem::path("a\"b&c")); }},
    };
    for (const SCase& c : cases)
    {
        mOutput.Clear();
        c.log();
        ASSERT_EQ(mOutput.Messages().size(), 1u);
        EXPECT_EQ(mOutput.Messages()[0], c.expected);
    }
}

// A global locale with a decimal comma and digit grouping must not reach log texts.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// With the global punctuation in use, the text would read "0,5 1.234.567".
TEST_F(LoggerLines, ClassicLocaleWhateverTheGlobalLocale)
{
    // The new locale takes ownership of the facet and frees it with its last reference, so no
    // delete is needed.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    Log().Log("v", 3, 0.5, " ", 1234567);
    // Restored before the check, so that the changed locale does not leak into later tests.
    std::locale::global(previous);
    EXPECT_EQ(mOutput.Messages(), (std::vector<std::string>{"0.5 1234567"}));
}

TEST_F(LoggerLines, NoDestinationStillRegistersTheCategory)
{
    Log().SetOutput(nullptr);
    Log().Log("quiet", 4, "goes nowhere");
    EXPECT_EQ(Log().GetThreshold("quiet"), 3);
    EXPECT_TRUE(mOutput.Lines().empty());
}

TEST_F(LoggerLines, DroppedMessageAllocatesNothing)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is off in the sanitizer tree";
    }
    // The first use of a category has to store it, so that is done before allocations are counted.
    Log().Log("audio", 2, "registers the category");
    // Built outside the counted call, so that only the logging call itself is measured.
    const std::string name = "not formatted";
    CORVANA_EXPECT_NO_ALLOCATION(Log().Log("audio", 1, name, 1.5, 42));
    CORVANA_EXPECT_NO_ALLOCATION(CSingleton<CLog>::GetInstance());
}

TEST_F(LoggerLines, DestroyedLoggerIsRecreatedUnconfigured)
{
    CLog* first = &Log();
    Log().Log("x", 3, "before");
    DestroyLog();
    // GetExistingInstance only looks, while Log() creates a logger when there is none; calling
    // Log() here would hide the destruction.
    EXPECT_EQ(CSingleton<CLog>::GetExistingInstance(), nullptr);
    DestroyLog(); // nothing left to destroy
    Log().Log("x", 3, "after");
    EXPECT_EQ(mOutput.Messages(), (std::vector<std::string>{"before"})); // the new logger has no sink
    EXPECT_EQ(Log().GetOutput(), nullptr);
    EXPECT_NE(CSingleton<CLog>::GetExistingInstance(), nullptr);
    (void)first;
}

TEST_F(LoggerLines, ClearedSinkIsNoLongerCalled)
{
    std::atomic<bool> stop{false};
    std::thread logger(
        [&]
        {
            while (!stop)
            {
                Log().Log("busy", 3, "line");
            }
        });
    // Ten lines prove that the thread is logging before the sink is taken away.
    while (mOutput.Lines().size() < 10)
    {
        std::this_thread::yield();
    }
    Log().SetOutput(nullptr);
    // Read after SetOutput has returned. The thread keeps logging during the pause, so any growth
    // would mean that the old sink is still being called.
    const size_t count = mOutput.Lines().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(mOutput.Lines().size(), count);
    stop = true;
    logger.join();
}

TEST_F(LoggerLines, ClearOutputIfLeavesAnotherSinkInPlace)
{
    struct Silent : CLog::Output
    {
        void Write(const std::string&) override {}
    } other;
    // The sink is removed only if it is the current one, and the result says whether that
    // happened. An owner can thus withdraw its own sink without cutting off one set later by
    // someone else.
    EXPECT_FALSE(Log().ClearOutputIf(&other));
    EXPECT_EQ(Log().GetOutput(), &mOutput);
    Log().SetOutput(&other);
    EXPECT_FALSE(Log().ClearOutputIf(&mOutput));
    EXPECT_EQ(Log().GetOutput(), &other);
    EXPECT_TRUE(Log().ClearOutputIf(&other));
    EXPECT_EQ(Log().GetOutput(), nullptr);
}

TEST_F(LoggerLines, ClearOutputIfWaitsForAWriteInFlight)
{
    struct Slow : CLog::Output
    {
        std::atomic<bool> inside{false};
        std::atomic<bool> finished{false};
        void Write(const std::string&) override
        {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        }
    } slow;
    Log().SetOutput(&slow);
    std::thread logger([&] { Log().Log("slow", 3, "line"); });
    // Waits until Write has been entered, so that the clearing call below really meets a write in
    // progress.
    while (!slow.inside)
    {
        std::this_thread::yield();
    }
    EXPECT_TRUE(Log().ClearOutputIf(&slow));
    // Must come before the join, which would itself wait for the write and make this check pass
    // regardless. The wait matters because a sink's owner may destroy it as soon as ClearOutputIf
    // returns.
    EXPECT_TRUE(slow.finished);
    logger.join();
}

TEST(Singleton, ConcurrentFirstUseCreatesOneObject)
{
    // Removes any logger left by earlier tests, so that the threads compete to create it.
    DestroyLog();
    std::vector<std::thread> threads;
    std::vector<CLog*> seen(8, nullptr);
    std::atomic<bool> go{false};
    for (size_t i = 0; i < seen.size(); ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                // All threads spin here until go is set, which brings their first calls close
                // together.
                while (!go)
                {
                }
                // Each thread writes only its own slot and the vector is never resized, so no lock
                // is needed; the joins make the results visible to the main thread.
                seen[i] = CSingleton<CLog>::GetInstance();
            });
    }
    go = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (CLog* logger : seen)
    {
        EXPECT_EQ(logger, seen[0]);
    }
    DestroyLog();
}

} // namespace

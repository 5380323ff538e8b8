/*
 * Checks which messages and failed assertions the logger writes, and which assertions throw,
 * depending on the threshold of their category. Messages enter through the free functions, the
 * logger's own methods or the macros, and the collecting sink of the base fixture shows what came
 * out. Thresholds are set by loading a small configuration file, which replaces the earlier ones.
 * A category without an entry has threshold 3, the level of a warning.
 */
#include "LogTestSupport.h"

#include "testsupport/TempFolder.h"

#include <stdexcept>

namespace
{

using Vantrel::TestSupport::TempFolder;

class LogHandler : public LoggerTest
{
protected:
    // Sets category thresholds through a real configuration file.
    void Configure(const std::string& lines)
    {
        testing::internal::CaptureStdout();
        Log().LoadConf(mTemp.WriteFile("log.conf", lines));
        testing::internal::GetCapturedStdout();
    }
    TempFolder mTemp;
};

TEST_F(LogHandler, LevelsAgainstThresholds)
{
    Configure("four error\n");
    struct SCase
    {
        void (*log)(const std::string&, const std::string&);
        const char* category;
        bool written;
    };
    // An unconfigured category drops debug, info and notice and writes from warning upwards. The
    // category four is raised to 4, so its warning is dropped and its error still passes.
    const SCase cases[] = {
        {LogDebug, "new1", false},  {LogInfo, "new2", false}, {LogNotice, "new3", false},
        {LogWarning, "new4", true}, {LogError, "new5", true}, {LogWarning, "four", false},
        {LogError, "four", true},
    };
    for (const SCase& c : cases)
    {
        mOutput.Clear();
        c.log(c.category, "m");
        EXPECT_EQ(mOutput.Lines().size(), c.written ? 1u : 0u) << c.category;
        EXPECT_GE(Log().GetThreshold(c.category), 3);
    }
}

TEST_F(LogHandler, MessageEndsAtNul)
{
    // The length 5 keeps the NUL and the two letters after it in the argument, so it is the logger
    // that cuts the message to "ab".
    LogError("cat", std::string("ab\0cd", 5));
    LogError("cat", "");
    EXPECT_EQ(mOutput.Messages(), (std::vector<std::string>{"ab", ""}));
}

TEST_F(LogHandler, AssertReportAndException)
{
    try
    {
        Log().Assert(false, "it->second == eState::kInitialized", 475, "Loader.cpp", "first", "not ", 1);
        FAIL() << "no exception";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "it->second == eState::kInitialized");
    }
    EXPECT_EQ(Log().GetThreshold("first"), 3);
    ASSERT_EQ(mOutput.Lines().size(), 1u);
    EXPECT_NE(mOutput.Lines()[0].find(" | error  | "), std::string::npos);
    // The values after the category are joined without a separator, so "not " and 1 become "not
    // 1".
    EXPECT_EQ(mOutput.Messages()[0],
              "assert fail  => it->second == eState::kInitialized\nat file : Loader.cpp +475\nnot 1");
}

TEST_F(LogHandler, AssertByThreshold)
{
    Configure("t4 error\nt5 except\nt6 assert\n");
    struct SCase
    {
        const char* category;
        bool reported;
        bool thrown;
    };
    // A report needs a threshold of at most 4 and an exception one of at most 5. So t5 throws
    // without writing anything, and t6, at 6, does neither.
    const SCase cases[] = {{"t4", true, true}, {"t5", false, true}, {"t6", false, false}};
    for (const SCase& c : cases)
    {
        mOutput.Clear();
        bool thrown = false;
        try
        {
            Log().Assert(false, "x", 1, "f", c.category);
        }
        catch (const std::logic_error&)
        {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.thrown) << c.category;
        EXPECT_EQ(mOutput.Lines().empty(), !c.reported) << c.category;

        mOutput.Clear();
        // Called outside the try block, so an exception from SoftAssert would fail the test.
        Log().SoftAssert(false, "x", 1, "f", c.category);
        EXPECT_EQ(mOutput.Lines().empty(), !c.reported) << c.category;
    }
    mOutput.Clear();
    Log().SoftAssert(false, "x", 1, "f", "t4");
    ASSERT_EQ(mOutput.Lines().size(), 1u);
    // No message values: the report ends after the line number.
    EXPECT_EQ(mOutput.Messages()[0], "assert fail  => x\nat file : f +1\n");
}

TEST_F(LogHandler, PassingCheckTouchesNothing)
{
    Log().Assert(true, "ok", 1, "f", "untouched", "never formatted");
    Log().SoftAssert(true, "ok", 1, "f", "untouched");
    EXPECT_TRUE(mOutput.Lines().empty());
    CLOG_ASSERT(1 + 1 == 2, "untouched", "fine");
    EXPECT_TRUE(mOutput.Lines().empty());
}

TEST_F(LogHandler, MacrosCaptureTextAndPlace)
{
    int evaluations = 0;
    // The condition compares 1 with 0 and fails. A macro that evaluated its argument twice would
    // leave the counter at 2.
    CLOG_SOFT_ASSERT(++evaluations == 0, "macro", "value ", 7);
    EXPECT_EQ(evaluations, 1);
    ASSERT_EQ(mOutput.Messages().size(), 1u);
    EXPECT_EQ(
        mOutput.Messages()[0].rfind("assert fail  => ++evaluations == 0\nat file : LogHandlerTests.cpp +", 0),
        0u)
        << mOutput.Messages()[0];
    EXPECT_THROW(CLOG_ASSERT(evaluations == 0, "macro"), std::logic_error);
}

TEST_F(LogHandler, LogAssertFalse)
{
    Configure("silent assert\n");
    EXPECT_THROW(LogAssertFalse("loud", "why"), std::logic_error);
    ASSERT_EQ(mOutput.Messages().size(), 1u);
    // The place named is inside LogHandler.cpp, where the function itself raises the assertion,
    // and not the line of its caller.
    EXPECT_EQ(mOutput.Messages()[0].rfind("assert fail  => false\nat file : LogHandler.cpp +", 0), 0u);
    EXPECT_EQ(mOutput.Messages()[0].substr(mOutput.Messages()[0].size() - 4), "\nwhy");
    EXPECT_NO_THROW(LogAssertFalse("silent", "why"));
}

TEST_F(LogHandler, DestroyLogStartsAfresh)
{
    Configure("kept debug\n");
    EXPECT_EQ(Log().GetThreshold("kept"), 0);
    DestroyLog();
    // Logging through the free function creates the new logger, which knows nothing of the old
    // threshold 0.
    LogError("kept", "new logger");
    EXPECT_EQ(Log().GetThreshold("kept"), 3);
}

} // namespace

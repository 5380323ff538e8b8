/*
 * Feeds configuration files to the logger and checks the thresholds, the printed reports, the name
 * and content of the output file, and which messages get through. The fixtures build on one
 * another: the logger is created afresh for each test, user folders are redirected into a
 * temporary folder, and the fixture for start-up also resets the resources and the count of
 * logging users. LoadConf replaces the thresholds while ParseConf adds to them, and many cases
 * depend on that difference. Standard output is captured around most loads, because the logger
 * prints what it reads there.
 */
#include "LogTestSupport.h"

#include "basictools/Resources.h"
#include "basictools/logger/LogFilePrefix.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <atomic>
#include <ctime>
#include <iostream>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using Vantrel::TestSupport::ScopedEnvVar;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

const std::string kData = BASICTOOLS_TEST_DATA;

class LogConf : public LoggerTest
{
protected:
    TempFolder mTemp;
    // Declared after mTemp because it is initialised from that folder's path. Both exist before
    // SetUp runs, so the logger made there already sees the redirected folders.
    ScopedUserFolders mUser{mTemp.Path()};
};

TEST_F(LogConf, CategoryLinesAndMessages)
{
    testing::internal::CaptureStdout();
    Log().ParseConf(kData + "/categories.conf");
    const std::string out = testing::internal::GetCapturedStdout();

    // The level names map to numbers: debug is 0, info 1, warning 3 and error 4. A category
    // without an entry answers 3.
    const std::vector<std::pair<const char*, int>> expected = {
        {"gui", 1},  {"fx", 0},    {"badlevel", 4}, {"//", 4},    {"early", 4},
        {"late", 0}, {"after", 2}, {"onetoken", 3}, {"three", 3}, {"unnamed", 3},
    };
    for (const auto& [category, threshold] : expected)
    {
        EXPECT_EQ(Log().GetThreshold(category), threshold) << category;
    }
    EXPECT_EQ(Log().GetOutputFileName(), "second.log");
    EXPECT_FALSE(Log().GetExtendedFilename());
    // Comparing the whole output also fixes the order of the reports and shows that nothing else
    // is printed.
    EXPECT_EQ(out, "Log level Info not existing.\n"
                   "Log level note not existing.\n"
                   "## WARNING : this line is ignored as not well-formed onetoken\n"
                   "## WARNING : this line is ignored as not well-formed three tokens here\n"
                   "## DebugAllFlag : 1\n"
                   "## DebugAllFlag : 0\n"
                   "## OutputFile : first.log\n"
                   "## OutputFile : second.log\n"
                   "## ExtendedFilename : 0\n");
}

// Each configuration change decides the very next message, the lowest
// threshold as much as the category's own: a new, lower threshold lets its
// category's low messages through at once, and raising it again drops them.
TEST_F(LogConf, AThresholdChangeDecidesTheNextMessage)
{
    // The rows run in order on one logger, and each inherits the thresholds left by the rows
    // before it, so they cannot be reordered or run alone. A null mConf leaves the configuration
    // as it is, while an empty one is loaded as a file without lines and so clears the entries.
    const struct
    {
        const char* mConf;
        bool mLoad; // LoadConf (replaces) or ParseConf (adds)
        const char* mCategory;
        int mLevel;
        bool mPasses;
    } rows[] = {
        {nullptr, false, "x", 2, false},
        {"x debug\n", true, "x", 0, true},
        {nullptr, false, "y", 2, false},
        {nullptr, false, "y", 3, true},
        {"x warning\n", true, "x", 0, false},
        {nullptr, false, "x", 2, false},
        {nullptr, false, "x", 3, true},
        {"z info\nx debug\n", false, "z", 1, true},
        {nullptr, false, "z", 0, false},
        {nullptr, false, "x", 2, false}, // the existing entry won
        {"", true, "z", 1, false},
        {"DebugAllFlag 1\nw error\n", true, "w", 0, true},
        {nullptr, false, "v", 2, false},
    };
    int number = 0;
    for (const auto& row : rows)
    {
        if (row.mConf != nullptr)
        {
            const std::string path = mTemp.WriteFile("change" + std::to_string(number) + ".conf", row.mConf);
            testing::internal::CaptureStdout();
            if (row.mLoad)
            {
                Log().LoadConf(path);
            }
            else
            {
                Log().ParseConf(path);
            }
            testing::internal::GetCapturedStdout();
        }
        mOutput.Clear();
        const std::string message = "message " + std::to_string(number);
        // After "x warning" is loaded, level 2 is below 3 and is dropped, while level 3 passes.
        // With DebugAllFlag on, w passes at level 0 despite its own error line, but v has no line
        // and keeps the default of 3, so its level 2 is dropped.
        Log().Log(row.mCategory, row.mLevel, message);
        // Equality with a one-element list means that a passing row wrote its message exactly once
        // and nothing beside it.
        EXPECT_EQ(mOutput.Messages() == std::vector<std::string>{message}, row.mPasses)
            << "row " << number << ": " << row.mCategory << " at " << row.mLevel;
        ++number;
    }
}

// Configurations change while other threads log (under ThreadSanitizer: the
// thresholds are read without a race): a message below every threshold is
// always dropped, one above them always kept.
TEST_F(LogConf, ThresholdsChangeWhileOtherThreadsLog)
{
    const std::string low = mTemp.WriteFile("low.conf", "busy info\n");
    const std::string high = mTemp.WriteFile("high.conf", "busy error\n");
    constexpr int kThreads = 3;
    std::atomic<int> finished{0};
    std::vector<std::thread> loggers;
    for (int thread = 0; thread < kThreads; ++thread)
    {
        loggers.emplace_back(
            [&]
            {
                for (int message = 0; message < 3000; ++message)
                {
                    // The threshold of busy can be 1 from the low file, 4 from the high one, or
                    // the default 3 while a load has cleared the entries. Level 0 is below all of
                    // these and level 5 above them. Level 1 depends on timing, so its messages are
                    // not checked.
                    Log().Log("busy", 0, "never");
                    Log().Log("busy", 1, "sometimes");
                    Log().Log("busy", 5, "always");
                }
                finished.fetch_add(1);
            });
    }
    testing::internal::CaptureStdout();
    // Two rounds at least, so that both files get loaded, and then on until every thread has
    // finished, so that changes overlap the logging for as long as it lasts.
    for (int change = 0; change < 2 || finished.load() < kThreads; ++change)
    {
        Log().LoadConf(change % 2 == 0 ? low : high);
        // After the high file this adds nothing for busy, because ParseConf keeps an entry that
        // exists already. The threshold stays at 4 until the next load.
        Log().ParseConf(low);
    }
    testing::internal::GetCapturedStdout();
    // The threads use local variables by reference, so they must be joined before the function
    // ends, and before the collected messages are judged.
    for (std::thread& logger : loggers)
    {
        logger.join();
    }
    bool always = false;
    bool never = false;
    for (const std::string& message : mOutput.Messages())
    {
        always = always || message == "always";
        never = never || message == "never";
    }
    EXPECT_TRUE(always);
    EXPECT_FALSE(never);
}

TEST_F(LogConf, CrLfAndMissingFinalLineFeed)
{
    Log().ParseConf(kData + "/crlf_no_final_lf.conf");
    // A carriage return left on the level name would keep it from being recognised.
    EXPECT_EQ(Log().GetThreshold("gui"), 1);
    EXPECT_EQ(Log().GetThreshold("midi"), 4);
    EXPECT_EQ(Log().GetThreshold("last"), 0);
}

TEST_F(LogConf, NumbersThatDoNotReadCountAsZero)
{
    testing::internal::CaptureStdout();
    Log().ParseConf(kData + "/numbers.conf");
    testing::internal::GetCapturedStdout();
    // A debug flag in effect lowers the categories read after it to 0, so 4 shows that it stayed
    // off.
    EXPECT_EQ(Log().GetThreshold("x"), 4);
    EXPECT_EQ(Log().GetThreshold("y"), 4);
    EXPECT_FALSE(Log().GetExtendedFilename());
}

TEST_F(LogConf, NulBytesLongLinesAndOddFiles)
{
    const std::string longLine(300, 'a');
    // The length 14 is given explicitly because building from the bare literal would stop at the
    // NUL and lose the rest of the line, including its line feed.
    const std::string conf = std::string("nul\0byte info\n", 14) + longLine + " info\n" + "ok debug\n";
    const std::string path = mTemp.WriteFile("odd.conf", conf);
    testing::internal::CaptureStdout();
    Log().LoadConf(path);
    const std::string out = testing::internal::GetCapturedStdout();
    // The long line is cut at 255 characters: one token, so it is ignored,
    // and the next line is still read.
    EXPECT_NE(out.find("not well-formed " + std::string(255, 'a') + "\n"), std::string::npos);
    EXPECT_EQ(Log().GetThreshold("ok"), 0);
    EXPECT_EQ(Log().GetThreshold("nul"), 3); // the category read holds a NUL, so it never matches

    // A folder and a missing file configure nothing and end.
    testing::internal::CaptureStdout();
    Log().LoadConf(mTemp.MakeFolder("folder.conf"));
    Log().LoadConf(mTemp / "missing.conf");
    const std::string missing = testing::internal::GetCapturedStdout();
    // Only the missing file is reported; opening the folder prints nothing.
    EXPECT_EQ(missing, "Conf file " + (mTemp / "missing.conf") + " not found.\n");
    // The earlier value 0 is gone, so loads that read no line still clear the thresholds.
    EXPECT_EQ(Log().GetThreshold("ok"), 3);
}

TEST_F(LogConf, LoadConfClearsThresholdsFirst)
{
    Log().ParseConf(kData + "/crlf_no_final_lf.conf");
    Log().LoadConf(kData + "/empty.conf");
    // The first file had set gui to 1. An empty file therefore acts as a reset to the default.
    EXPECT_EQ(Log().GetThreshold("gui"), 3);
    EXPECT_FALSE(Log().IsOutputFileOpen());
}

TEST(SplitString, Modes)
{
    struct SCase
    {
        std::string text;
        std::string delimiters;
        bool whole;
        std::vector<std::string> expected;
    };
    // With whole false, the delimiters are a set of characters, runs of them count as one, and no
    // empty token results. With whole true, they form one separator and empty tokens are kept,
    // except for the one before a leading separator: ",a,,b," skips its first comma, then gives a,
    // an empty token, b and a final empty token. Without delimiters the text stays in one piece in
    // both modes.
    const std::vector<SCase> cases = {
        {"a  b ", " \t", false, {"a", "b"}},
        {"  ", " \t", false, {}},
        {"", " ", false, {}},
        {"a b", "", false, {"a b"}},
        {",a,,b,", ",", true, {"a", "", "b", ""}},
        {"", ",", true, {""}},
        {",", ",", true, {""}},
        {"a::b", "::", true, {"a", "b"}},
        {"a,b", "", true, {"a,b"}},
    };
    for (const SCase& c : cases)
    {
        // The token already present shows that SplitString appends and does not clear the vector.
        std::vector<std::string> tokens = {"kept"};
        SplitString(c.text, tokens, c.delimiters, c.whole);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(tokens, expected) << "'" << c.text << "' whole=" << c.whole;
    }
}

class OutputFile : public LogConf
{
protected:
    // The last line sets the category file to threshold 1, so info messages pass. Each call writes
    // to the same log.conf, so a configuration has to be loaded before the next call.
    std::string WriteConf(const std::string& outputName, int extended)
    {
        return mTemp.WriteFile("log.conf", "OutputFile " + outputName + "\nExtendedFilename " +
                                               std::to_string(extended) + "\nfile info\n");
    }
};

TEST_F(OutputFile, PlainNameWritesLinesButNotStandardOutput)
{
    const std::string target = mTemp / "plain.log";
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf(target, 0));
    // Printed while the log file is open: despite the file's header line, text that the host sends
    // to std::cout must stay on standard output.
    std::cout << "host text" << std::endl;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "## OutputFile : " + target + "\n## ExtendedFilename : 0\nhost text\n");
    ASSERT_TRUE(Log().IsOutputFileOpen());
    EXPECT_EQ(Log().GetOutputFileName(), target);
    Log().Log("file", 1, "into the file");

    // The logger is still alive here, so the line must have reached the file without waiting for
    // the logger to close it.
    const std::string text = ReadWholeFile(target);
    EXPECT_EQ(text.rfind("#### Stdout redirected to file " + target + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("| info   | into the file\n"), std::string::npos);
    EXPECT_EQ(text.find("host text"), std::string::npos);
    EXPECT_EQ(mOutput.Messages(), (std::vector<std::string>{"into the file"}));

    // Ending the logger must leave std::cout usable and its text out of the log file.
    DestroyLog();
    testing::internal::CaptureStdout();
    std::cout << "still works" << std::endl;
    EXPECT_TRUE(std::cout.good());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still works\n");
    EXPECT_EQ(ReadWholeFile(target).find("still works"), std::string::npos);
}

TEST_F(OutputFile, ExtendedNameCarriesTheCreationTime)
{
    const std::string target = mTemp / "ext.log";
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf(target, 1));
    testing::internal::GetCapturedStdout();
    // The suffix is built from the creation time the logger stores, not from the time of the load,
    // so the expected name can be computed afterwards without a race against the clock.
    const std::string expected = target + CLog::MakeTimeSuffix(Log().GetCreationTime());
    EXPECT_EQ(Log().GetOutputFileName(), expected);
    struct stat info;
    EXPECT_EQ(::stat(expected.c_str(), &info), 0);
    // A day below 10 is padded with an underscore, which is why the first character of the day may
    // be "_" as well as 1 to 3.
    EXPECT_TRUE(std::regex_match(Log().GetOutputFileName().substr(target.size()),
                                 std::regex(R"(_\d{4}_[A-Z][a-z]{2}_[_1-3]\d_\d\d-\d\d-\d\d)")));
}

TEST(TimeSuffix, TextualLocalTime)
{
    // The suffix is in local time while timegm reads its fields as UTC. The two agree only when
    // the local zone is UTC, and tzset makes the C library take up the changed variable.
    ScopedEnvVar tz("TZ", std::string("UTC"));
    tzset();
    struct SCase
    {
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    const SCase cases[] = {
        {2024, 1, 5, 9, 3, 7, "_2024_Jan__5_09-03-07"},
        {2026, 12, 20, 13, 29, 1, "_2026_Dec_20_13-29-01"},
        {2000, 2, 29, 0, 0, 0, "_2000_Feb_29_00-00-00"},
    };
    for (const SCase& c : cases)
    {
        // Years count from 1900 and months from 0, so January 2024 is stored as 124 and 0.
        std::tm when{};
        when.tm_year = c.year - 1900;
        when.tm_mon = c.month - 1;
        when.tm_mday = c.day;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        when.tm_sec = c.second;
        EXPECT_EQ(CLog::MakeTimeSuffix(timegm(&when)), c.expected);
    }
    tzset();
}

TEST_F(OutputFile, BareNameGoesToTheLogFolder)
{
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf("bare.log", 0));
    testing::internal::GetCapturedStdout();
    // The doubled slash is part of the name the logger returns, so the string comparison needs it.
    // The file system treats it as a single one, and stat finds the file.
    const std::string expected = mUser.DataHome() + "/Vantrel/logs//bare.log";
    EXPECT_EQ(Log().GetOutputFileName(), expected);
    EXPECT_TRUE(Log().IsOutputFileOpen());
    struct stat info;
    EXPECT_EQ(::stat(expected.c_str(), &info), 0);
}

// A library's prefix goes before the last component of the configured name,
// a path or a bare name; a reload that names no file keeps the name it had.
TEST_F(OutputFile, PrefixGoesBeforeTheLastComponentOfTheName)
{
    SetLogFilePrefix("processor-");
    // The prefix is not part of the logger and outlives DestroyLog. Clearing it in a destructor
    // covers an early exit too, so later tests do not get prefixed names.
    struct SReset
    {
        ~SReset() { SetLogFilePrefix(""); }
    } reset;
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf(mTemp / "path.log", 0));
    // This reload must neither lose the name nor put the prefix in front of it a second time.
    Log().LoadConf(mTemp.WriteFile("nofile.conf", "file info\n"));
    const std::string path = Log().GetOutputFileName();
    // An open file is kept across reloads, so the bare name takes effect only in a new logger.
    DestroyLog();
    Log().LoadConf(WriteConf("bare.log", 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(path, mTemp / "processor-path.log");
    EXPECT_EQ(Log().GetOutputFileName(), mUser.DataHome() + "/Vantrel/logs//processor-bare.log");
    EXPECT_TRUE(Log().IsOutputFileOpen());
}

TEST_F(OutputFile, NoUserFolderOpensNothing)
{
    ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    // A fallback to a relative path would create its file in the current folder. Moving into the
    // temporary folder puts such a file where the checks below look for it.
    ASSERT_EQ(chdir(mTemp.Path().c_str()), 0);
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf("bare.log", 0));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Log().IsOutputFileOpen());
    struct stat info;
    EXPECT_NE(::stat((mTemp / "bare.log").c_str(), &info), 0);
    // An unexpanded "~" used as a path would show up as an entry of that name.
    EXPECT_NE(::stat((mTemp / "~").c_str(), &info), 0);
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(OutputFile, SymbolicLinkIsRefused)
{
    const std::string victim = mTemp.WriteFile("victim.txt", "precious");
    const std::string link = mTemp / "link.log";
    // Opening through the link would put the logger's header line into the target, so its
    // unchanged content is the proof that the link was not followed.
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf(link, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Log().IsOutputFileOpen());
    EXPECT_EQ(ReadWholeFile(victim), "precious");
}

TEST_F(OutputFile, ReloadKeepsTheOpenFile)
{
    const std::string first = mTemp / "first.log";
    testing::internal::CaptureStdout();
    Log().LoadConf(WriteConf(first, 0));
    Log().LoadConf(WriteConf(mTemp / "second.log", 0));
    testing::internal::GetCapturedStdout();
    Log().Log("file", 3, "after reload");
    struct stat info;
    // The second name is not even created as an empty file; messages after the reload go on into
    // the first.
    EXPECT_NE(::stat((mTemp / "second.log").c_str(), &info), 0);
    EXPECT_NE(ReadWholeFile(first).find("after reload"), std::string::npos);
}

// Two logging users; the first configures from the installed folders only.
class StartOfLogging : public LogConf
{
protected:
    // The base class goes first and creates the logger, but no user is counted yet. The
    // configuration is read only when a test calls AcquireLog.
    void SetUp() override
    {
        LogConf::SetUp();
        CSingleton<Vantrel::Resources>::DestroyInstance(); // picks up the temp user folders
        ASSERT_NE(getcwd(mCwd, sizeof(mCwd)), nullptr);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(mCwd), 0);
        // A count left above zero would make the next test's AcquireLog a later user, and it would
        // then read no configuration.
        while (GetLogUserCount() > 0)
        {
            ReleaseLog("test");
        }
        // Drops the resources folder a test may have set, along with paths into the temporary
        // folder, so the next user of the singleton starts afresh.
        CSingleton<Vantrel::Resources>::DestroyInstance();
        LogConf::TearDown();
    }
    char mCwd[4096];
};

TEST_F(StartOfLogging, ConfInCurrentFolderIsIgnored)
{
    mTemp.WriteFile("cwd/log.conf", "planted debug\nOutputFile " + (mTemp / "planted.log") + "\n");
    ASSERT_EQ(chdir((mTemp / "cwd").c_str()), 0);
    testing::internal::CaptureStdout();
    AcquireLog();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Log().GetThreshold("planted"), 3);
    EXPECT_FALSE(Log().IsOutputFileOpen());
    struct stat info;
    EXPECT_NE(::stat((mTemp / "planted.log").c_str(), &info), 0);
}

TEST_F(StartOfLogging, ConfInResourcesFolderIsRead)
{
    mTemp.WriteFile("res/log.conf", "installed debug\n");
    // Must come before AcquireLog, since the first user looks for the configuration at that
    // moment.
    CSingleton<Vantrel::Resources>::GetInstance()->SetResourcesFolder(mTemp / "res");
    testing::internal::CaptureStdout();
    AcquireLog();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Log().GetThreshold("installed"), 0);
}

TEST_F(StartOfLogging, ConfInProgramDataFolderIsRead)
{
    // The product name is a component of the searched path, so it is asked for here instead of
    // being written out.
    const std::string product = CSingleton<Vantrel::Resources>::GetInstance()->GetProductName();
    mTemp.WriteFile("data/Vantrel/" + product + "/resources/log.conf", "programdata info\n");
    testing::internal::CaptureStdout();
    AcquireLog();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Log().GetThreshold("programdata"), 1);
}

TEST_F(StartOfLogging, LastReleaseDestroysTheLogger)
{
    mTemp.WriteFile("res/log.conf", "counted debug\n");
    CSingleton<Vantrel::Resources>::GetInstance()->SetResourcesFolder(mTemp / "res");
    testing::internal::CaptureStdout();
    AcquireLog();
    testing::internal::GetCapturedStdout();
    AcquireLog();
    AcquireLog();
    EXPECT_EQ(GetLogUserCount(), 3);
    ReleaseLog("Last Destructor BaseController");
    ReleaseLog("Last Destructor BaseProcessor");
    // GetExistingInstance only looks. Log() would create a logger when there is none and so hide
    // that the last release destroyed it.
    EXPECT_NE(CSingleton<CLog>::GetExistingInstance(), nullptr);
    EXPECT_EQ(Log().GetThreshold("counted"), 0);
    ReleaseLog("Last Destructor BaseController");
    EXPECT_EQ(CSingleton<CLog>::GetExistingInstance(), nullptr);
    EXPECT_EQ(GetLogUserCount(), 0);
}

TEST_F(LogConf, ThreadsLogNewCategoriesWhileConfReloads)
{
    const std::string conf =
        mTemp.WriteFile("race.conf", "gui info\nmidi debug\nDebugAllFlag 1\nall error\n");
    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0};
    testing::internal::CaptureStdout();
    std::thread reloader(
        [&]
        {
            while (!stop)
            {
                Log().LoadConf(conf);
                ++reloads;
            }
        });
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t)
    {
        loggers.emplace_back(
            [t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    // Thread and index make each name unique, so 4 threads bring up 8000
                    // categories not seen before while the reloader keeps clearing and filling the
                    // thresholds.
                    const std::string category = "c" + std::to_string(t) + "_" + std::to_string(i);
                    Log().Log(category.c_str(), i % 5, "message ", i);
                    Log().Log("gui", 1, "known");
                }
            });
    }
    for (std::thread& thread : loggers)
    {
        thread.join();
    }
    // The loggers may be done before the reloader has got far, so this waits for at least three
    // complete loads before stopping it.
    while (reloads < 3)
    {
        std::this_thread::yield();
    }
    stop = true;
    reloader.join();
    testing::internal::GetCapturedStdout();
    // The join lets the last load finish, so the thresholds are those of the whole file.
    // DebugAllFlag affects only the lines below it: gui stands above and keeps 1, while all stands
    // below and gets 0 instead of 4.
    EXPECT_EQ(Log().GetThreshold("gui"), 1);
    EXPECT_EQ(Log().GetThreshold("all"), 0);
}

} // namespace

#include "LogTestSupport.h"

#include "basictools/MultiThreadLoader/MultiThreadLoader.h"

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <stdexcept>
#include <thread>

namespace
{

using Vantrel::MultiThreadLoader;

// What a read does; every loader for one test shares one behaviour.
struct SBehaviour
{
    enum class eKind
    {
        kSucceed,
        kThrowStd,
        kThrowOther,
        kReturnFailure,
    };
    eKind kind = eKind::kSucceed;
    std::chrono::milliseconds duration{0};
    std::atomic<int> reads{0};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::string seenPath;
    // A read that must be over before this one begins, and whether it was.
    const SBehaviour* before = nullptr;
    bool beforeWasOver = false;
};

class TestLoader : public MultiThreadLoader
{
public:
    explicit TestLoader(SBehaviour& behaviour) : mBehaviour(behaviour) {}

protected:
    int ReadContent(const std::string& argument) override
    {
        ++mBehaviour.reads;
        mBehaviour.seenPath = mPath;
        mBehaviour.beforeWasOver = mBehaviour.before != nullptr && mBehaviour.before->finished;
        mBehaviour.started = true;
        std::this_thread::sleep_for(mBehaviour.duration);
        mBehaviour.finished = true;
        switch (mBehaviour.kind)
        {
        case SBehaviour::eKind::kThrowStd:
            throw std::runtime_error("boom");
        case SBehaviour::eKind::kThrowOther:
            throw 42;
        case SBehaviour::eKind::kReturnFailure:
            return 3;
        default:
            return argument == "host" ? 0 : 7;
        }
    }

private:
    SBehaviour& mBehaviour;
};

class Loader : public LoggerTest
{
protected:
    void SetUp() override
    {
        LoggerTest::SetUp();
        testing::internal::CaptureStdout();
        Log().LoadConf(BASICTOOLS_TEST_DATA "/loader.conf");
        testing::internal::GetCapturedStdout();
    }

    // A path no other test (or repetition) uses: the loader's states live for the process.
    std::string UniquePath(const std::string& name)
    {
        static std::atomic<int> runs{0};
        if (mRun < 0)
        {
            mRun = runs++;
        }
        return "/loader/" + std::to_string(mRun) + "/" + name;
    }
    int mRun = -1;

    int Init(SBehaviour& behaviour, const std::string& path, const std::string& argument = "host")
    {
        TestLoader loader(behaviour);
        return loader.Init(path, argument);
    }

    // Runs the first call on a thread and the second once the first read has begun.
    std::pair<int, int> Overlapping(SBehaviour& behaviour, const std::string& path)
    {
        behaviour.duration = std::chrono::milliseconds(150);
        auto first = std::async(std::launch::async, [&] { return Init(behaviour, path); });
        while (!behaviour.started)
        {
            std::this_thread::yield();
        }
        auto second = std::async(std::launch::async, [&] { return Init(behaviour, path); });
        return {first.get(), second.get()};
    }
};

TEST_F(Loader, FirstCallReadsLaterCallsDoNot)
{
    SBehaviour behaviour;
    const std::string path = UniquePath("content.xml");
    EXPECT_EQ(Init(behaviour, path), 0);
    EXPECT_EQ(behaviour.seenPath, path);
    EXPECT_TRUE(mOutput.Contains("Read Content Structure with path " + path));
    const std::regex timing(R"(.*\| timing +\| notice \| \[XML\] Time to read file : [0-9]+ ms )" + path +
                            "\n");
    bool timed = false;
    for (const std::string& line : mOutput.Lines())
    {
        timed = timed || std::regex_match(line, timing);
    }
    EXPECT_TRUE(timed);

    EXPECT_EQ(Init(behaviour, path), 1);
    EXPECT_TRUE(mOutput.Contains("File already initialized " + path));
    EXPECT_EQ(behaviour.reads, 1);
    EXPECT_EQ(Init(behaviour, UniquePath("other.xml"), "other"), 7); // the read's own result
}

TEST_F(Loader, CallerDuringReadWaitsAndGetsTwo)
{
    SBehaviour behaviour;
    const std::string path = UniquePath("content.xml");
    const auto [first, second] = Overlapping(behaviour, path);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(behaviour.reads, 1);
    EXPECT_TRUE(mOutput.Contains("Init in progress, wait for join" + path));
    EXPECT_TRUE(mOutput.Contains("Initialization done, exit"));
    EXPECT_FALSE(mOutput.Contains("assert fail"));
}

TEST_F(Loader, FailedReadIsReportedToEveryCaller)
{
    struct SCase
    {
        SBehaviour::eKind kind;
        std::string errorLineEnd;
    };
    const SCase cases[] = {
        {SBehaviour::eKind::kThrowStd, " : boom"},
        {SBehaviour::eKind::kThrowOther, ""},
        {SBehaviour::eKind::kReturnFailure, ""},
    };
    int index = 0;
    for (const SCase& c : cases)
    {
        mOutput.Clear();
        SBehaviour behaviour;
        behaviour.kind = c.kind;
        const std::string path = UniquePath("case" + std::to_string(index++));
        const auto [first, second] = Overlapping(behaviour, path);
        EXPECT_EQ(first, 3);
        EXPECT_EQ(second, 3);
        EXPECT_EQ(Init(behaviour, path), 3);
        EXPECT_EQ(behaviour.reads, 1);
        if (c.kind != SBehaviour::eKind::kReturnFailure)
        {
            EXPECT_TRUE(
                mOutput.Contains("| error  | [XML] Error on parse file " + path + c.errorLineEnd + "\n"));
        }
        int failedEarlier = 0;
        for (const std::string& line : mOutput.Lines())
        {
            failedEarlier +=
                line.find("| error  | File read failed earlier " + path + "\n") != std::string::npos;
        }
        EXPECT_EQ(failedEarlier, 2);
        EXPECT_FALSE(mOutput.Contains("assert fail"));
    }
}

TEST_F(Loader, ReadsOfDifferentPathsAreSerialised)
{
    SBehaviour slow;
    slow.duration = std::chrono::milliseconds(150);
    SBehaviour fast;
    fast.before = &slow;
    auto first = std::async(std::launch::async, [&] { return Init(slow, UniquePath("a.xml")); });
    while (!slow.started)
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(Init(fast, UniquePath("b.xml")), 0);
    EXPECT_TRUE(fast.beforeWasOver);
    EXPECT_EQ(slow.reads, 1);
    EXPECT_EQ(fast.reads, 1);
    EXPECT_EQ(first.get(), 0);
}

} // namespace

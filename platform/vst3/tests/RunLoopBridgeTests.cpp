/*
 * Checks how JUCE's message handling moves from the bundle's own thread to a host's run loop and
 * back. The fixture starts the message thread and keeps a fake host loop; attaching and detaching
 * are done on that loop's thread. Tests then post messages, run timers or add descriptors and
 * compare the thread they ran on with the host's or the bundle's. Most waiting is by polling a
 * condition, since work reaches the loops asynchronously. Two tests at the end run without the
 * fixture, with no message thread started.
 */
#include "FakeRunLoop.h"

#include "platform/vst3/MessageThread.h"
#include "platform/vst3/RunLoopBridge.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Vantrel::Vst3;
using Vantrel::Testing::FakeRunLoop;
using Vantrel::Testing::WaitUntil;

namespace
{

// The bundle's message thread for one test, with a host loop beside it.
class RunLoopBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageThread::Acquire();
        ASSERT_TRUE(MessageThread::IsRunning());
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test early, possibly still attached, and one test leaves this
        // detach to the fixture. All users have to be gone before the message thread is released
        // and before mHost is destroyed.
        while (RunLoopBridge::GetUserCount() > 0)
        {
            mHost.Run([this] { RunLoopBridge::Detach(&mHost); });
        }
        MessageThread::Release();
        EXPECT_FALSE(MessageThread::IsRunning());
        EXPECT_FALSE(MessageThread::IsSuspended());
    }

    bool Attach()
    {
        bool attached = false;
        // Run() blocks until the task is done, so capturing the local by reference is sound and
        // its value is set by the time it is returned.
        mHost.Run([&] { attached = RunLoopBridge::Attach(&mHost); });
        return attached;
    }

    void Detach()
    {
        mHost.Run([this] { RunLoopBridge::Detach(&mHost); });
    }

    // The thread a posted message runs on.
    static std::thread::id PostedMessageThread()
    {
        // Called from the test's thread, never from the one that delivers messages, because it
        // waits for that delivery. A timeout gives a default id, which equals no running thread's
        // id, so a comparison with the expected thread fails.
        std::promise<std::thread::id> ranOn;
        std::future<std::thread::id> result = ranOn.get_future();
        juce::MessageManager::callAsync(
            [&ranOn]
            {
                EXPECT_TRUE(MessageThread::IsMessageThread());
                EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
                ranOn.set_value(std::this_thread::get_id());
            });
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        {
            return {};
        }
        return result.get();
    }

    FakeRunLoop mHost;
};

// Stores the thread before raising the count, so a reader that has seen a tick can rely on the
// thread id.
class CountingTimer : public juce::Timer
{
public:
    void timerCallback() override
    {
        mThread = std::this_thread::get_id();
        ++mTicks;
    }
    std::atomic<int> mTicks{0};
    std::atomic<std::thread::id> mThread{};
};

TEST_F(RunLoopBridgeTest, TakeOverRunsMessagesAndTimersOnTheHostThreadAndHandsBack)
{
    // Taken before the switch, so that the last check can show messages going back to this same
    // thread and not merely to some thread other than the host's.
    const std::thread::id bundleThread = PostedMessageThread();
    ASSERT_NE(bundleThread, std::thread::id());
    ASSERT_NE(bundleThread, mHost.GetThreadId());

    ASSERT_TRUE(Attach());
    EXPECT_TRUE(MessageThread::IsSuspended());
    EXPECT_FALSE(MessageThread::IsRunning());
    // One host registration is expected for each descriptor JUCE listens on.
    EXPECT_EQ(mHost.GetRegisteredFds().size(), juce::LinuxEventLoopInternal::getRegisteredFds().size());
    EXPECT_GT(mHost.GetReferenceCount(), 0);
    bool hostIsMessageThread = false;
    mHost.Run([&] { hostIsMessageThread = MessageThread::IsMessageThread(); });
    EXPECT_TRUE(hostIsMessageThread);
    // The test's own thread is neither the host's nor the bundle's, so the answer must be false
    // here while it is true on the host thread.
    EXPECT_FALSE(MessageThread::IsMessageThread());

    EXPECT_EQ(PostedMessageThread(), mHost.GetThreadId());

    CountingTimer timer;
    // Timers are started and stopped on the host thread, which is JUCE's message thread while
    // attached.
    mHost.Run([&] { timer.startTimer(2); });
    ASSERT_TRUE(WaitUntil([&] { return timer.mTicks >= 3; }));
    EXPECT_EQ(timer.mThread.load(), mHost.GetThreadId());
    // JUCE's timers advance only while the host loop polls.
    mHost.SetPolling(false);
    // Lets things settle before the count is read. The 50 ms that follow would hold about 25
    // periods of the 2 ms timer, so an unchanged count is not just a short gap between ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int paused = timer.mTicks;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(timer.mTicks, paused);
    mHost.SetPolling(true);
    EXPECT_TRUE(WaitUntil([&] { return timer.mTicks > paused; }));
    // Stopped on the thread that delivers ticks, so no callback is in progress when the local
    // timer is later destroyed.
    mHost.Run([&] { timer.stopTimer(); });

    Detach();
    EXPECT_EQ(RunLoopBridge::GetUserCount(), 0u);
    EXPECT_TRUE(MessageThread::IsRunning());
    EXPECT_FALSE(MessageThread::IsSuspended());
    // Detaching has to remove all handlers and timers' references as well as the bridge's own hold
    // on the loop; the two counts cover the descriptor entries and the loop itself.
    EXPECT_EQ(mHost.GetRegistrationCount(), 0u);
    EXPECT_EQ(mHost.GetReferenceCount(), 0);
    EXPECT_EQ(PostedMessageThread(), bundleThread);
}

// Messages posted right before each switch, and from another thread all
// through the switches, arrive: none is lost or run twice.
TEST_F(RunLoopBridgeTest, MessagesPostedAroundTheSwitchesArriveOnce)
{
    std::atomic<int> posted{0};
    std::atomic<int> arrived{0};
    std::atomic<bool> stop{false};
    std::thread poster(
        [&]
        {
            while (!stop)
            {
                // Counted before posting, so arrived can exceed posted only if a message ran
                // twice.
                ++posted;
                juce::MessageManager::callAsync([&arrived] { ++arrived; });
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    // Twenty cycles make forty switches, with the poster running across all of them.
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        std::atomic<int> beforeSwitch{0};
        // May run on the bundle's thread before the switch or on the host's after it; only its
        // single arrival matters.
        juce::MessageManager::callAsync([&] { ++beforeSwitch; });
        ASSERT_TRUE(Attach());
        ASSERT_TRUE(WaitUntil([&] { return beforeSwitch == 1; }));
        juce::MessageManager::callAsync([&] { ++beforeSwitch; });
        Detach();
        // The counter is local to this cycle and captured by reference, so both messages have to
        // arrive before the next cycle starts.
        ASSERT_TRUE(WaitUntil([&] { return beforeSwitch == 2; }));
        EXPECT_EQ(beforeSwitch, 2);
    }
    stop = true;
    poster.join();
    EXPECT_TRUE(WaitUntil([&] { return arrived == posted; }));
    // Equal counts show that nothing was lost; the short pause gives a duplicate time to show up
    // before the second comparison.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(arrived, posted);
}

// Input a reader took in ahead of time (Xlib's queue) is handed over after
// each callback the host loop dispatches, on the host thread.
std::atomic<int> gQueuedInputCalls{0};
// The dispatcher lambdas capture nothing and record into these globals. The count is never reset
// between tests, so each test compares it with an earlier reading instead of expecting a fixed
// number.
std::atomic<std::thread::id> gQueuedInputThread{};

TEST_F(RunLoopBridgeTest, TheQueuedInputDispatcherRunsAfterEachDispatch)
{
    RunLoopBridge::SetQueuedInputDispatcher(
        []
        {
            // The thread first: a caller that sees the count sees the thread.
            gQueuedInputThread = std::this_thread::get_id();
            ++gQueuedInputCalls;
        });
    ASSERT_TRUE(Attach());
    // Starts at -1 because 0 is a valid reading: the message may run before the dispatcher has
    // ever been called.
    std::atomic<int> seen{-1};
    juce::MessageManager::callAsync([&] { seen = gQueuedInputCalls.load(); });
    ASSERT_TRUE(WaitUntil([&] { return seen >= 0; }));
    // The message read the count from inside its own callback, so a higher value proves a
    // dispatcher call after that point.
    EXPECT_TRUE(WaitUntil([&] { return gQueuedInputCalls > seen; }));
    EXPECT_EQ(gQueuedInputThread.load(), mHost.GetThreadId());
    // Cleared before detaching so that later tests do not inherit this dispatcher.
    RunLoopBridge::SetQueuedInputDispatcher(nullptr);
    Detach();
}

// A loop JUCE runs itself inside a callback (a menu's) is not the host's:
// the dispatcher still runs there, on the message thread.
TEST_F(RunLoopBridgeTest, TheQueuedInputDispatcherRunsInsideANestedLoop)
{
    RunLoopBridge::SetQueuedInputDispatcher(
        []
        {
            // The thread first: a caller that sees the count sees the thread.
            gQueuedInputThread = std::this_thread::get_id();
            ++gQueuedInputCalls;
        });
    ASSERT_TRUE(Attach());
    bool ran = false;
    mHost.Run(
        [&]
        {
            const int before = gQueuedInputCalls.load();
            // Cleared so that the thread check below cannot pass on an id left by an earlier
            // dispatch.
            gQueuedInputThread = std::thread::id();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // This task occupies the host's thread, so the fake loop cannot dispatch anything
            // meanwhile. A rising count can therefore only come from JUCE's loop, run here in 10
            // ms slices.
            while (gQueuedInputCalls.load() == before && std::chrono::steady_clock::now() < end)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            }
            ran = gQueuedInputCalls.load() > before;
        });
    EXPECT_TRUE(ran) << "no dispatch inside the nested loop";
    EXPECT_EQ(gQueuedInputThread.load(), mHost.GetThreadId());
    RunLoopBridge::SetQueuedInputDispatcher(nullptr);
    Detach();
}

TEST_F(RunLoopBridgeTest, RegistrationsFollowDescriptorsJuceAddsLater)
{
    ASSERT_TRUE(Attach());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::atomic<std::thread::id> calledOn{};
    mHost.Run(
        [&]
        {
            // Registered on the host thread, JUCE's message thread while attached. The callback
            // reads the byte because a descriptor left readable would be reported again in every
            // round.
            juce::LinuxEventLoop::registerFdCallback(fds[0],
                                                     [&](int fd)
                                                     {
                                                         char byte;
                                                         [[maybe_unused]] auto n = ::read(fd, &byte, 1);
                                                         calledOn = std::this_thread::get_id();
                                                     });
        });
    auto registered = [&]
    {
        const auto now = mHost.GetRegisteredFds();
        return std::find(now.begin(), now.end(), fds[0]) != now.end();
    };
    // The byte is written only once the host lists the descriptor, so the callback must come
    // through the bridge's renewed registration.
    ASSERT_TRUE(WaitUntil(registered));
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    EXPECT_TRUE(WaitUntil([&] { return calledOn.load() == mHost.GetThreadId(); }));

    // Unregistered before the descriptor is closed and before the locals the callback refers to go
    // away.
    mHost.Run([&] { juce::LinuxEventLoop::unregisterFdCallback(fds[0]); });
    EXPECT_TRUE(WaitUntil([&] { return !registered(); }));
    // The bridge renews its registrations on the message thread after JUCE
    // tells it of a change, so a descriptor JUCE adds shows here a moment later.
    auto sameCount = [&]
    { return mHost.GetRegisteredFds().size() == juce::LinuxEventLoopInternal::getRegisteredFds().size(); };
    EXPECT_TRUE(WaitUntil(sameCount));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(RunLoopBridgeTest, TwoInstancesShareOneRegistration)
{
    ASSERT_TRUE(Attach());
    const auto single = mHost.GetRegisteredFds();
    ASSERT_TRUE(Attach());
    EXPECT_EQ(RunLoopBridge::GetUserCount(), 2u);
    // The second attach only raises the user count; registering again would list the descriptors
    // twice and make the sorted lists differ.
    EXPECT_EQ(mHost.GetRegisteredFds(), single);

    // With one user left, the host keeps driving JUCE and the registrations stay as they were.
    // Only the second detach gives the loop back.
    Detach();
    EXPECT_TRUE(RunLoopBridge::IsActive());
    EXPECT_TRUE(MessageThread::IsSuspended());
    EXPECT_EQ(mHost.GetRegisteredFds(), single);
    EXPECT_EQ(PostedMessageThread(), mHost.GetThreadId());

    Detach();
    EXPECT_FALSE(RunLoopBridge::IsActive());
    EXPECT_TRUE(MessageThread::IsRunning());
    EXPECT_EQ(mHost.GetRegistrationCount(), 0u);
    EXPECT_EQ(mHost.GetReferenceCount(), 0);
    // A view that never attached hands nothing back.
    Detach();
    EXPECT_TRUE(MessageThread::IsRunning());
}

// A third thread's call waits for whichever loop drives JUCE: it runs there,
// and not before that loop polls.
TEST_F(RunLoopBridgeTest, CallAndWaitFromAThirdThreadWaitsForTheLoopInBothStates)
{
    auto callFromThirdThread = [](std::thread::id& ranOn)
    {
        std::thread third([&ranOn]
                          { MessageThread::CallAndWait([&ranOn] { ranOn = std::this_thread::get_id(); }); });
        // CallAndWait returns after the function has run, and the join orders that write before
        // the caller's read, so a plain id is enough.
        third.join();
    };
    std::thread::id ranOn;
    callFromThirdThread(ranOn);
    const std::thread::id bundleThread = ranOn;
    EXPECT_NE(bundleThread, std::thread::id());
    EXPECT_NE(bundleThread, mHost.GetThreadId());

    ASSERT_TRUE(Attach());
    callFromThirdThread(ranOn);
    EXPECT_EQ(ranOn, mHost.GetThreadId());

    mHost.SetPolling(false);
    std::atomic<bool> done{false};
    std::thread third([&] { MessageThread::CallAndWait([&] { done = true; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    // Polling must resume before the join: the third thread is blocked in CallAndWait and can
    // finish only once the host loop dispatches again.
    mHost.SetPolling(true);
    third.join();
    EXPECT_TRUE(done);

    // On the host thread itself the call is direct.
    bool direct = false;
    // Waiting for a later round here would deadlock, as this task is holding up that very round.
    // Run() returning at all shows the call was made in place.
    mHost.Run(
        [&]
        { MessageThread::CallAndWait([&] { direct = std::this_thread::get_id() == mHost.GetThreadId(); }); });
    EXPECT_TRUE(direct);

    Detach();
    callFromThirdThread(ranOn);
    EXPECT_EQ(ranOn, bundleThread);
}

TEST(RunLoopBridge, RefusesANullLoopAndALibraryWithoutItsThread)
{
    EXPECT_FALSE(RunLoopBridge::Attach(nullptr));
    FakeRunLoop host;
    // Starts true so that the false expected below has to come from Attach. The fixture is not
    // used, so no message thread is running and the attach is refused without leaving a
    // registration or reference on the host.
    bool attached = true;
    host.Run([&] { attached = RunLoopBridge::Attach(&host); });
    EXPECT_FALSE(attached);
    EXPECT_EQ(host.GetRegistrationCount(), 0u);
    EXPECT_EQ(host.GetReferenceCount(), 0);
}

// With no loop at all the call runs in place.
TEST(MessageThread, CallAndWaitRunsInPlaceWithoutAThread)
{
    // Guards the premise: a message thread left running by another test would make this exercise a
    // different path.
    ASSERT_FALSE(MessageThread::IsRunning());
    bool ran = false;
    MessageThread::CallAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace

/*
 * Exercises the plug-in factory, the audio effect base class and the message thread's lifetime,
 * each directly and without a host. A small effect that counts its live instances, together with a
 * create function that fails, gives the factory tests something to build and makes leaks visible.
 * Records are made from zeroed structures and registered in a fixed order that the tests index
 * into. The message thread tests depend on balanced Acquire and Release calls, because each begins
 * by expecting, or ends by leaving, no thread running.
 */
#include "platform/vst3/AudioEffectBase.h"
#include "platform/vst3/MessageThread.h"
#include "platform/vst3/PluginFactory.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Vantrel::Vst3;

namespace
{

class TestEffect : public AudioEffectBase
{
public:
    // Rises in the constructor and falls in the destructor, so a value of zero after a release
    // proves that the object was really destroyed.
    static std::atomic<int> sLive;
    TestEffect() { ++sLive; }
    ~TestEffect() override { --sLive; }
    // The cast names the interface base through which FUnknown is reached. The new object's first
    // reference passes to the caller.
    static FUnknown* Create(void*) { return static_cast<IAudioProcessor*>(new TestEffect); }
};
std::atomic<int> TestEffect::sLive{0};

FUnknown* FailingCreate(void*)
{
    return nullptr;
}

const TUID kEffectId = INLINE_UID(1, 2, 3, 4);
const TUID kOtherId = INLINE_UID(5, 6, 7, 8);

PFactoryInfo MakeInfo()
{
    PFactoryInfo info;
    // Zeroing first leaves every byte not set below at a known value; the cast to void* tells the
    // compiler that overwriting a class type this way is intended.
    std::memset(static_cast<void*>(&info), 0, sizeof(info));
    CopyFixedText(info.vendor, sizeof(info.vendor), "Maker");
    info.flags = PFactoryInfo::kUnicode;
    return info;
}

PClassInfo2 MakeClass(const TUID id, const char* name)
{
    PClassInfo2 info;
    std::memset(static_cast<void*>(&info), 0, sizeof(info));
    // sizeof(TUID) is required here: an array parameter is really a pointer, so sizeof(id) would
    // give the pointer's size and copy too little or the wrong amount.
    std::memcpy(info.cid, id, sizeof(TUID));
    info.cardinality = PClassInfo::kManyInstances;
    CopyFixedText(info.category, sizeof(info.category), kVstAudioEffectClass);
    CopyFixedText(info.name, sizeof(info.name), name);
    CopyFixedText(info.version, sizeof(info.version), "1.0");
    return info;
}

// The order fixes the indices used in the tests: 0 is "Effect" and 1 is "Failing".
void RegisterTwo(PluginFactory& factory)
{
    factory.RegisterClass(MakeClass(kEffectId, "Effect"), &TestEffect::Create);
    factory.RegisterClass(MakeClass(kOtherId, "Failing"), &FailingCreate);
}

} // namespace

TEST(PluginFactory, ListsRecordsInOrderWithZeroPaddedFieldsAndUnicodeForm)
{
    auto* factory = new PluginFactory(MakeInfo());
    RegisterTwo(*factory);
    ASSERT_EQ(factory->countClasses(), 2);

    PClassInfo2 second;
    // Filled with a non-zero pattern so that any byte the factory fails to write is noticed.
    // "Failing" has seven characters, so the loop checks from index 7 to the end of the field.
    std::memset(static_cast<void*>(&second), 0x55, sizeof(second));
    ASSERT_EQ(factory->getClassInfo2(1, &second), kResultOk);
    EXPECT_STREQ(second.name, "Failing");
    for (size_t i = std::strlen("Failing"); i < sizeof(second.name); ++i)
    {
        EXPECT_EQ(second.name[i], 0) << i;
    }

    PClassInfoW wide;
    ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(wide.name[0], u'E');
    // "Effect" has six letters, so index 6 holds the terminator; in "1.0" index 2 is the final
    // zero digit.
    EXPECT_EQ(wide.name[6], 0);
    EXPECT_EQ(wide.version[2], u'0');

    PClassInfo plain;
    ASSERT_EQ(factory->getClassInfo(0, &plain), kResultOk);
    EXPECT_EQ(std::memcmp(plain.cid, kEffectId, sizeof(TUID)), 0);
    // Two classes make 0 and 1 the valid indices, so 2 and -1 test just past either end.
    EXPECT_EQ(factory->getClassInfo(2, &plain), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(-1, &plain), kInvalidArgument);
    factory->release();
}

TEST(PluginFactory, CreatesByClassIdAndReportsUnknownOrFailedCreation)
{
    auto* factory = new PluginFactory(MakeInfo());
    RegisterTwo(*factory);
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kEffectId, IComponent::iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(TestEffect::sLive.load(), 1);
    // One release has to destroy the effect, which shows that the factory kept no reference of its
    // own to the instance it handed out.
    static_cast<IComponent*>(obj)->release();
    EXPECT_EQ(TestEffect::sLive.load(), 0);

    const TUID unknown = INLINE_UID(9, 9, 9, 9);
    EXPECT_EQ(factory->createInstance(unknown, IComponent::iid, &obj), kNoInterface);
    // obj still held the address of the released effect before this call, so null here proves that
    // a failed creation clears the output.
    EXPECT_EQ(obj, nullptr);
    EXPECT_NE(factory->createInstance(kOtherId, IComponent::iid, &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
    // An interface the class lacks: nothing leaks.
    EXPECT_EQ(factory->createInstance(kEffectId, IPluginFactory::iid, &obj), kNoInterface);
    // The effect does get constructed before the interface query fails, so the factory has to drop
    // it again for the count to return to zero.
    EXPECT_EQ(TestEffect::sLive.load(), 0);
    factory->release();
}

TEST(PluginFactory, ProcessFactoryIsSharedUntilLastReleaseThenRebuilt)
{
    IPluginFactory* first = AcquireProcessFactory(MakeInfo(), &RegisterTwo);
    IPluginFactory* second = AcquireProcessFactory(MakeInfo(), &RegisterTwo);
    EXPECT_EQ(first, second);
    // Each acquire adds one reference to the shared factory, and release() returns what is left:
    // 2, then 1, then 0.
    EXPECT_EQ(static_cast<PluginFactory*>(first)->GetReferenceCount(), 2u);
    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(first->release(), 0u);
    IPluginFactory* third = AcquireProcessFactory(MakeInfo(), &RegisterTwo);
    // The rebuilt factory must have run the registration again, exactly once. Its address is not
    // compared, since the allocator may hand out the same memory.
    EXPECT_EQ(third->countClasses(), 2);
    third->release();
}

TEST(AudioEffectBase, BusesArrangementsAndSampleSizes)
{
    // The false argument makes the smart pointer adopt the reference the object was created with
    // instead of adding another, so the effect dies with the pointer.
    IPtr<TestEffect> effect(new TestEffect, false);
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);
    effect->addEventInput(u"In", 1);
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);

    SpeakerArrangement mono = SpeakerArr::kMono;
    // The effect has no audio input, so a null array with count 0 matches its buses, and the
    // stereo output becomes mono. With one input arrangement the same call is refused below.
    EXPECT_EQ(effect->setBusArrangements(nullptr, 0, &mono, 1), kResultTrue);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(effect->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    EXPECT_EQ(effect->getBusArrangement(kInput, 0, arrangement), kInvalidArgument);
    // Counts that do not match the buses are refused.
    EXPECT_EQ(effect->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);

    EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup setup{kOffline, kSample64, 256, 96000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultFalse);
    // A refused setup must leave the earlier one untouched: the rate is still 44100, not the 96000
    // that came with the unsupported sample size.
    EXPECT_EQ(effect->GetProcessSetup().sampleRate, 44100.0);
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->GetProcessSetup().sampleRate, 96000.0);
    EXPECT_EQ(effect->GetProcessSetup().maxSamplesPerBlock, 256);

    void* processor = nullptr;
    ASSERT_EQ(effect->queryInterface(IAudioProcessor::iid, &processor), kResultOk);
    // A successful query adds a reference, which is given back here so that the smart pointer's
    // own is the last.
    static_cast<IAudioProcessor*>(processor)->release();
}

TEST(MessageThread, RunsPostedMessagesOnItsOwnThreadAndJoinsOnLastRelease)
{
    ASSERT_FALSE(MessageThread::IsRunning());
    MessageThread::Acquire();
    // Acquired twice so that the first Release below can be shown to leave the thread running and
    // only the second to stop it.
    MessageThread::Acquire();
    ASSERT_TRUE(MessageThread::IsRunning());
    EXPECT_FALSE(MessageThread::IsMessageThread());

    std::atomic<bool> ran{false};
    std::atomic<bool> onMessageThread{false};
    juce::MessageManager::callAsync(
        [&]
        {
            // Stored before ran is set, so the test's thread never reads this result too early.
            onMessageThread = MessageThread::IsMessageThread() &&
                              juce::MessageManager::getInstance()->isThisTheMessageThread();
            ran = true;
        });
    // Up to 500 waits of 10 ms allow five seconds, and the loop ends as soon as the message has
    // run.
    for (int i = 0; i < 500 && !ran; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMessageThread);

    MessageThread::Release();
    EXPECT_TRUE(MessageThread::IsRunning());
    MessageThread::Release();
    EXPECT_FALSE(MessageThread::IsRunning());
    // The last release also has to delete JUCE's message manager. Asking without creating matters,
    // as getInstance() would make a new one and hide the answer.
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    // A second life after a full stop.
    MessageThread::Acquire();
    EXPECT_TRUE(MessageThread::IsRunning());
    MessageThread::Release();
    EXPECT_FALSE(MessageThread::IsRunning());
}

// Start and stop in quick succession: the starter's gate and the stopper's
// last use of the message queue must both be over before the other side
// frees them (the thread sanitizer tree sees either fault within a few cycles).
TEST(MessageThread, StartsAndStopsRepeatedly)
{
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        MessageThread::Acquire();
        // ASSERT ends the test at the first bad cycle, so later cycles do not start from a broken
        // state.
        ASSERT_TRUE(MessageThread::IsRunning());
        MessageThread::Release();
        ASSERT_FALSE(MessageThread::IsRunning());
        ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    }
}

// A host that exits (or unloads the bundle) without ModuleExit leaves the
// thread running when static objects are destroyed: the process still ends
// normally, the thread stopped and joined.
TEST(MessageThreadDeathTest, ExitWithTheThreadRunningDoesNotAbort)
{
    // This style starts the test program afresh for the child process instead of carrying on from
    // a bare fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread is acquired only in the child, so the parent has nothing to release. Passing
    // takes both exit code 0 and the quoted words on the child's standard error, so a quiet exit
    // that skipped the join message fails too.
    EXPECT_EXIT(
        {
            MessageThread::Acquire();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "stopped and joined");
}

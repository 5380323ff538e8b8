/*
 * Drives the built VST 3 bundle the way a host would, through its module entry points, its factory
 * and the component's interfaces. One library object serves the whole process, while the fixture
 * enters the module, takes a factory reference and lets go of both again around each test. Most
 * tests go through MakeComponent, which creates, initialises and activates the processor, then
 * feed it blocks with Play and parameter messages with Send, and judge the result by peak level,
 * result code or saved state. A test that makes a component ends with Shutdown, so the component
 * is terminated before TearDown drops it. The module test stands outside the fixture because it
 * counts entries and exits itself.
 */
#include "BundleHost.h"

#include "Params/ParameterDescriptors.h"
#include "VantrelProcessor/ContentLoader.h"

#include "testsupport/AllocationCounter.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace BundleTest;

namespace
{

// Sixteen raw bytes with no terminating zero, so the ids are compared with memcmp over 16 and
// never handled as C strings. The two ids differ only in their last four bytes.
const char kProcessorCid[16] = {'V', 't', 'r', 'l', 'C', 'r', 'v', 'n',
                                'T', 'o', 'v', 'l', 'P', 'r', 'o', 'c'};
const char kControllerCid[16] = {'V', 't', 'r', 'l', 'C', 'r', 'v', 'n',
                                 'T', 'o', 'v', 'l', 'C', 't', 'r', 'l'};

BundleLibrary& Library()
{
    // Built on the first call and kept until the process ends, so module entries are counted
    // across tests: whoever calls Enter has to balance it with Exit, or the module test at the end
    // sees the wrong count.
    static BundleLibrary library;
    return library;
}

// Counts this process's threads from the Linux /proc listing, which has one numerically named
// entry per thread. If the directory cannot be opened the result is 0.
size_t ThreadCount()
{
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
        {
            // Skips "." and "..", which would otherwise add two to the count.
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
    }
    return count;
}

// Parameter ids as the bundle's own reader assigns them, read here from the
// same content description.
uint32_t ParamId(const std::string& name)
{
    // The initialiser runs once, on the first call, and later lookups use the table it filled. A
    // result of 3 from Init means the content was not read.
    static bool parsed = []
    {
        Vantrel::WrapperLib::ContentLoader loader(0, {});
        return loader.Init(CORVANA_CONTENT_XML, "") != 3;
    }();
    // Stands for "no such parameter" and is what a caller gets when the content did not parse;
    // tests compare against it before relying on an id.
    uint32_t id = 0xFFFFFFFFu;
    if (parsed)
    {
        Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0).FindParamIdByName(name, id);
    }
    return id;
}

// Checks a fixed-width character field: the text first, then zeros up to the full width. "Corvana"
// in a 64-byte field needs 7 matching characters and 57 zero bytes, and an empty text needs the
// whole field to be zero. The text must not be longer than the field, since its length decides how
// many bytes are read.
void ExpectText(const char* field, size_t width, const char* text)
{
    const size_t length = std::strlen(text);
    EXPECT_EQ(std::string(field, length), text);
    for (size_t i = length; i < width; ++i)
    {
        // ASSERT rather than EXPECT, so a field full of leftovers reports its first bad byte and
        // not one failure per byte.
        ASSERT_EQ(field[i], 0) << text << " at " << i;
    }
}

class BundleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Library().IsLoaded()) << dlerror();
        ASSERT_TRUE(Library().Enter());
        mFactory = Library().Factory();
        ASSERT_NE(mFactory, nullptr);
    }
    void TearDown() override
    {
        // Both references must go while the module is still entered, because releasing them runs
        // code inside the bundle. Left to the fixture's destructor, they would be released after
        // Exit.
        mComponent = nullptr;
        mProcessor = nullptr;
        // TearDown also runs after a failed SetUp, when there may be no factory yet.
        if (mFactory != nullptr)
        {
            mFactory->release();
        }
        Library().Exit();
    }

    // A component, initialised and ready at 48 kHz unless told otherwise.
    void MakeComponent(bool initialise = true, int32 maxBlock = 8192)
    {
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
        // owned takes over the reference that createInstance handed out without adding another, so
        // the smart pointer's release is the matching one.
        mComponent = owned(static_cast<IComponent*>(obj));
        mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
        ASSERT_TRUE(mProcessor);
        // Stops at a created but uninitialised component, for the test that processes before
        // initialize.
        if (!initialise)
        {
            return;
        }
        ASSERT_EQ(mComponent->initialize(&mHost), kResultOk);
        Activate(maxBlock);
    }

    // Set-up at 48 kHz, then blocks until the processor sounds: it finishes
    // its set-up for a new rate on a worker of its own.
    void Activate(int32 maxBlock)
    {
        ProcessSetup setup{kRealtime, kSample32, maxBlock, 48000.0};
        // The order is fixed: the set-up is given while the component is inactive, then it is
        // activated, then processing starts. Shutdown goes back through the same states in
        // reverse.
        ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(mComponent->setActive(true), kResultOk);
        ASSERT_EQ(mProcessor->setProcessing(true), kResultOk);
        Block block(256);
        float peak = 0.0f;
        // Waits at most 400 rounds of 5 ms, so at least two seconds before giving up, and leaves
        // as soon as a block reaches 0.001. The note is sent again every 50 rounds, so the wait
        // does not hang on a note that arrived before the processor was ready.
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            peak = Play(block, 1, i % 50 == 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(peak, 1e-3f) << "the processor never sounded";
        // Releases the note that Play left held, so that a test does not start with its key still
        // down.
        block.mEvents.Clear();
        block.mEvents.AddNoteOff(0, 0, 69);
        mProcessor->process(block.Data());
    }
    void Shutdown()
    {
        // Undoes Activate step by step, then terminates. The component stays referenced until
        // TearDown.
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
        mComponent->terminate();
    }

    // Sets a parameter as a controller would, with a message to the component's connection point.
    // The payload is the 4 bytes of a float; the eight-byte test shows that another size is
    // refused. The name is looked up with ParamId, so a misspelt one is sent with the id
    // 0xFFFFFFFF.
    tresult Send(const std::string& name, float value)
    {
        auto message = MakeParamMessage(mHost, ParamId(name), &value, 4);
        FUnknownPtr<IConnectionPoint> point(mComponent);
        return point->notify(message);
    }

    // Peak of n blocks of the given size, the first with a held A4.
    float Play(Block& block, int blocks, bool noteOn)
    {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            // The event list belongs to the block and outlives the call, so without clearing it
            // the note-on would be sent again with each following block.
            block.mEvents.Clear();
            if (noteOn && i == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            EXPECT_TRUE(block.AllFinite());
            peak = std::max(peak, block.Peak());
        }
        return peak;
    }

    // Given to initialize as the host context, so it has to outlive the component. Being declared
    // first, it is destroyed last.
    HostApplication mHost;
    // A plain pointer that owns the one reference taken in SetUp; TearDown gives it back.
    IPluginFactory* mFactory = nullptr;
    IPtr<IComponent> mComponent;
    FUnknownPtr<IAudioProcessor> mProcessor;
};

} // namespace

TEST_F(BundleFixture, FactoryInformationAndBothClassRecordsByteForByte)
{
    PFactoryInfo info;
    ASSERT_EQ(mFactory->getFactoryInfo(&info), kResultOk);
    ExpectText(info.vendor, sizeof(info.vendor), "Vantrel");
    ExpectText(info.url, sizeof(info.url), "https://example.invalid/corvana");
    ExpectText(info.email, sizeof(info.email), "mailto:support@example.invalid");
    EXPECT_EQ(info.flags, 16);

    // Asks the factory for the newer interface; the pointer is empty if the factory does not
    // support it.
    FUnknownPtr<IPluginFactory2> factory2(mFactory);
    ASSERT_TRUE(factory2);
    ASSERT_EQ(mFactory->countClasses(), 2);
    struct SExpected
    {
        const char* mCid;
        const char* mCategory;
        const char* mSubCategories;
    };
    // The order matters: index 0 must be the processor and index 1 the controller.
    const SExpected expected[2] = {{kProcessorCid, "Audio Module Class", "Instrument|Synth"},
                                   {kControllerCid, "Component Controller Class", ""}};
    for (int32 index = 0; index < 2; ++index)
    {
        PClassInfo2 record;
        ASSERT_EQ(factory2->getClassInfo2(index, &record), kResultOk);
        EXPECT_EQ(std::memcmp(record.cid, expected[index].mCid, 16), 0) << index;
        // Bytes 8 to 11 are the same in both ids.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.cid) + 8, 4), "Tovl");
        EXPECT_EQ(record.cardinality, 0x7FFFFFFF);
        ExpectText(record.category, sizeof(record.category), expected[index].mCategory);
        ExpectText(record.name, sizeof(record.name), "Corvana");
        // Never distributable: the component hands the controller in-process tokens.
        EXPECT_EQ(record.classFlags, 0u);
        ExpectText(record.subCategories, sizeof(record.subCategories), expected[index].mSubCategories);
        // The class record leaves the vendor blank, all zeros, while the factory information above
        // carries it.
        ExpectText(record.vendor, sizeof(record.vendor), "");
        ExpectText(record.version, sizeof(record.version), "1.2.0.1500");
        ExpectText(record.sdkVersion, sizeof(record.sdkVersion), "VST 3.5.2");
    }
    FUnknownPtr<IPluginFactory3> factory3(mFactory);
    ASSERT_TRUE(factory3);
    PClassInfoW wide;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(wide.name[0], u'C');
    // "Corvana" has seven characters, so index 7 must hold the terminator.
    EXPECT_EQ(wide.name[7], 0);
}

TEST_F(BundleFixture, SecondFactoryCallAddsAReferenceToTheSameFactory)
{
    // Adds a reference to the one SetUp took, so this test has to release it itself.
    IPluginFactory* second = Library().Factory();
    EXPECT_EQ(second, mFactory);
    // The second release leaves the first caller's reference.
    EXPECT_EQ(second->release(), 1u);
}

TEST_F(BundleFixture, ControllerClassIsReportedAndCreatable)
{
    MakeComponent();
    TUID controllerId;
    ASSERT_EQ(mComponent->getControllerClassId(controllerId), kResultOk);
    // The component's answer has to match the id the factory registers, since a host uses it to
    // create the controller.
    EXPECT_EQ(std::memcmp(controllerId, kControllerCid, 16), 0);
    void* obj = nullptr;
    ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
    IPtr<IEditController> controller = owned(static_cast<IEditController*>(obj));
    EXPECT_EQ(controller->initialize(&mHost), kResultOk);
    EXPECT_GE(controller->getParameterCount(), 0);
    EXPECT_EQ(controller->terminate(), kResultOk);
    Shutdown();
}

TEST_F(BundleFixture, BusesAreStereoOutAndMidiInOnly)
{
    MakeComponent();
    ASSERT_EQ(mComponent->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(mComponent->getBusCount(kAudio, kInput), 0);
    ASSERT_EQ(mComponent->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(mComponent->getBusCount(kEvent, kOutput), 0);
    BusInfo bus;
    ASSERT_EQ(mComponent->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    // The name is UTF-16, and the cast lets it be compared with a u"" literal whatever character
    // type the SDK uses.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bus.name)), u"Stereo Out");
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    ASSERT_EQ(mComponent->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bus.name)), u"Midi In");

    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // Only the matching stereo layout is accepted. A refusal is kResultFalse, so the host can tell
    // that its layout was not taken.
    EXPECT_EQ(mProcessor->setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);
    EXPECT_EQ(mProcessor->setBusArrangements(nullptr, 0, &stereo, 1), kResultOk);
    EXPECT_EQ(mProcessor->canProcessSampleSize(kSample64), kResultFalse);
    // The latency is reported in samples: 32 at 48 kHz is about 0.67 ms.
    EXPECT_EQ(mProcessor->getLatencySamples(), 32u);
    Shutdown();
}

TEST_F(BundleFixture, SilentBeforeInitialiseThenRendersBlocksOfAnyLength)
{
    MakeComponent(false);
    Block block(512);
    block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
    // Marked with 0.5 beforehand, so the zero peak below has to come from the process call and not
    // from a buffer that happened to be silent.
    block.Mark(0.5f);
    EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
    EXPECT_EQ(block.Peak(), 0.0f);

    ASSERT_EQ(mComponent->initialize(&mHost), kResultOk);
    Activate(8192);

    // A block without frames is a valid call, not an error, and must still return kResultOk.
    Block empty(0);
    EXPECT_EQ(mProcessor->process(empty.Data()), kResultOk);

    EXPECT_GT(Play(block, 20, true), 1e-3f);
    // The largest block announced in Activate. With the 4096-frame chunks named in the event log
    // text, it takes two.
    Block large(8192);
    EXPECT_GT(Play(large, 2, true), 1e-3f);
    Shutdown();
}

TEST_F(BundleFixture, HostParameterWithEightBytesIsRefused)
{
    MakeComponent();
    const uint32_t id = ParamId("Tuning");
    // Makes sure the id is known, so the refusal below comes from the size and not from a missing
    // parameter.
    ASSERT_NE(id, 0xFFFFFFFFu);
    const double eight = 0.25;
    auto message = MakeParamMessage(mHost, id, &eight, 8);
    FUnknownPtr<IConnectionPoint> point(mComponent);
    EXPECT_NE(point->notify(message), kResultOk);
    // The same parameter with 4 bytes is still taken after the refusal, and a null message gives
    // kResultFalse.
    EXPECT_EQ(Send("Tuning", 0.5f), kResultOk);
    EXPECT_EQ(point->notify(nullptr), kResultFalse);
    Shutdown();
}

TEST_F(BundleFixture, EngineAndPresetLoadingGatesMuteUntilReleased)
{
    MakeComponent();
    Block block(512);
    // Proves that the processor sounds before any gate is closed; otherwise the zero peaks below
    // would show nothing.
    ASSERT_GT(Play(block, 10, true), 1e-3f);

    ASSERT_EQ(Send("EngineLoading", 1.0f), kResultOk);
    // A new note is played into the closed gate, and the peak must be exactly zero, not merely
    // low.
    EXPECT_EQ(Play(block, 4, true), 0.0f);
    ASSERT_EQ(Send("EngineLoading", 0.0f), kResultOk);
    // The non-zero count raised "PresetLoading"; the gate opens when it falls.
    EXPECT_EQ(Play(block, 2, true), 0.0f);
    ASSERT_EQ(Send("PresetLoading", 0.0f), kResultOk);
    EXPECT_GT(Play(block, 10, true), 1e-3f);

    // Once the host has processed, a preset load also marks the host side as
    // loading: "PresetLoading" alone cannot open the gate, the host-side
    // "VST_PresetLoading" going to 0 does.
    ASSERT_EQ(Send("PresetLoading", 1.0f), kResultOk);
    EXPECT_EQ(Play(block, 4, true), 0.0f);
    ASSERT_EQ(Send("PresetLoading", 0.0f), kResultOk);
    EXPECT_EQ(Play(block, 4, true), 0.0f);
    // Send does not report an unknown name, so the id is checked before the result depends on it.
    ASSERT_NE(ParamId("VST_PresetLoading"), 0xFFFFFFFFu);
    ASSERT_EQ(Send("VST_PresetLoading", 0.0f), kResultOk);
    EXPECT_GT(Play(block, 10, true), 1e-3f);
    Shutdown();
}

TEST_F(BundleFixture, StateRoundTripRestoresSavedParameters)
{
    MakeComponent();
    ASSERT_EQ(Send("Tuning", 0.75f), kResultOk);
    ASSERT_EQ(Send("Dynamics", 0.2f), kResultOk);
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    ASSERT_GT(saved->getSize(), 0);
    const std::string first(saved->getData(), static_cast<size_t>(saved->getSize()));
    // The signature of a Boost serialization archive has to appear in the saved chunk.
    EXPECT_NE(first.find("serialization::archive"), std::string::npos);

    // Both values are moved away from the saved ones, so the byte comparison at the end can only
    // match if setState brought them back.
    ASSERT_EQ(Send("Tuning", 0.1f), kResultOk);
    ASSERT_EQ(Send("Dynamics", 0.9f), kResultOk);
    // getState leaves the stream at its end; without the rewind setState would find nothing to
    // read.
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    IPtr<MemoryStream> again = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(again), kResultOk);
    EXPECT_EQ(std::string(again->getData(), static_cast<size_t>(again->getSize())), first);
    Shutdown();
}

TEST_F(BundleFixture, ForeignEmptyAndNullStatesLeaveValuesAsTheyWere)
{
    MakeComponent();
    // The handshake parameter is part of the state; each refused chunk below
    // leaves the audio held, and its release stores 0.2.
    Send("StateSynchronisation", 0.2f);
    IPtr<MemoryStream> before = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(before), kResultOk);
    const std::string expected(before->getData(), static_cast<size_t>(before->getSize()));

    // A null stream and an empty one both count as "nothing to restore" and succeed, whereas
    // content that cannot be read gives kResultFalse. None of them may change a value.
    EXPECT_EQ(mComponent->setState(nullptr), kResultOk);
    IPtr<MemoryStream> empty = owned(new MemoryStream);
    EXPECT_EQ(mComponent->setState(empty), kResultOk);
    // Plain text, a text that begins like a real archive (22 is the length of the signature that
    // follows) but holds nothing usable after it, and a single zero byte. The last is built with
    // an explicit length because a literal would end at the zero.
    for (const std::string& junk : {std::string("not an archive"),
                                    std::string("22 serialization::archive 10 0 0 9"), std::string(1, '\0')})
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        int32 written = 0;
        stream->write(const_cast<char*>(junk.data()), static_cast<int32>(junk.size()), &written);
        // Without the rewind the junk would look like an empty stream, which is accepted.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(mComponent->setState(stream), kResultFalse) << junk;
    }
    IPtr<MemoryStream> after = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(after), kResultOk);
    EXPECT_EQ(std::string(after->getData(), static_cast<size_t>(after->getSize())), expected);
    Shutdown();
}

TEST_F(BundleFixture, StateHandshakeWithARecordingPeer)
{
    MakeComponent();
    RecordingPeer peer;
    FUnknownPtr<IConnectionPoint> point(mComponent);
    ASSERT_EQ(point->connect(&peer), kResultOk);
    Block block(512);
    ASSERT_GT(Play(block, 10, true), 1e-3f);

    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    ASSERT_EQ(Send("StateSynchronisation", 0.1f), kResultOk);
    // The value 0.1 announces that a state is coming and holds the audio; the hold has to last
    // through setState and the reports that follow, until 0.2 arrives.
    EXPECT_EQ(Play(block, 2, true), 0.0f);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    EXPECT_EQ(Play(block, 2, true), 0.0f);

    // The data manager's timer reports "processor state loaded" every 20 ms.
    const uint32_t sync = ParamId("StateSynchronisation");
    // Allows about two seconds for two reports that normally take some 40 ms. Two are needed to
    // show that the report repeats rather than being sent once.
    for (int i = 0; i < 200 && peer.CountFloat(sync, 0.4f) < 2; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(peer.CountFloat(sync, 0.4f), 2u);
    EXPECT_EQ(Play(block, 2, true), 0.0f);
    ASSERT_EQ(Send("StateSynchronisation", 0.2f), kResultOk);
    EXPECT_GT(Play(block, 10, true), 1e-3f);
    // The peer lives on this test's stack and the component would go on sending to it, so it is
    // disconnected before it goes out of scope.
    point->disconnect(&peer);
    Shutdown();
}

TEST_F(BundleFixture, UnansweredHandshakeReleasesTheAudio)
{
    // Five ticks of 20 ms instead of 250 (the setting only shortens it).
    setenv("CORVANA_TEST_SYNC_RELEASE_TICKS", "5", 1);
    MakeComponent();
    // The setting is needed only while the component is being made. Removing it at once keeps
    // later tests on the normal wait: 5 ticks are 100 ms, 250 would be 5 seconds.
    unsetenv("CORVANA_TEST_SYNC_RELEASE_TICKS");
    Block block(512);
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    // Played straight after setState, before the 100 ms are over, so the audio must still be held.
    // No peer is connected and nothing sends the 0.2, which leaves the timeout as the only way
    // out.
    EXPECT_EQ(Play(block, 2, true), 0.0f);
    float peak = 0.0f;
    for (int i = 0; i < 100 && peak < 1e-3f; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        peak = Play(block, 4, true);
    }
    EXPECT_GT(peak, 1e-3f);
    Shutdown();
}

TEST_F(BundleFixture, SteadyStateProcessingDoesNotAllocate)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    MakeComponent();
    Block block(512);
    // Twenty blocks of warm-up, so that what is allocated on first use is done before counting
    // starts.
    Play(block, 20, true);
    block.mEvents.Clear();
    // The event is added outside the counted call, so only what process itself allocates is
    // measured. The second call repeats the check without events.
    block.mEvents.AddNoteOn(100, 0, 64, 0.7f);
    CORVANA_EXPECT_NO_ALLOCATION(mProcessor->process(block.Data()));
    block.mEvents.Clear();
    CORVANA_EXPECT_NO_ALLOCATION(mProcessor->process(block.Data()));
    Shutdown();
}

TEST(BundleModule, ModuleExitJoinsTheMessageThread)
{
    ASSERT_TRUE(Library().IsLoaded());
    // ThreadSanitizer starts its own helper thread with the process's first
    // extra thread; have it running before counting.
    std::thread([] {}).join();
    // Taken before Enter, as the baseline the count has to return to after the last Exit.
    const size_t before = ThreadCount();
    ASSERT_TRUE(Library().Enter());
    // A host that enters twice must exit twice.
    ASSERT_TRUE(Library().Enter());
    EXPECT_GT(ThreadCount(), before);
    EXPECT_TRUE(Library().Exit());
    EXPECT_TRUE(Library().Exit());
    // A finished thread's entry under /proc can linger for a moment after the join, so the count
    // gets up to about a second to settle.
    for (int i = 0; i < 100 && ThreadCount() > before; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ThreadCount(), before);
    // Two entries, two exits: a third exit has nothing left to undo and must say so.
    EXPECT_FALSE(Library().Exit());
}

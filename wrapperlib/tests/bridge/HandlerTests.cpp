/*
 * Runs PlugInHandler against a stub processor library whose behaviour is picked by a mode string
 * and whose calls are counted in a shared record. A test builds a StubFactory, hands its factory
 * to a handler, calls Initialize and SetUpProcessing, passes a HostBlock to Process, then compares
 * the record with what should have reached the processor. The factory is declared before the
 * handler, so the handler is destroyed while the library is still open. Problems met in Process
 * are counted as audio events, while set-up problems are looked for as log lines through LogLines.
 * The last test covers the mapping of parameter values between host and processor.
 */
#include "BridgeFixture.h"

#include "wrapperlib/VantrelProcessor/PlugInHandler.h"
#include "wrapperlib/VantrelProcessor/ProcessorFactoryLoader.h"
#include "wrapperlib/VantrelProcessor/Rebufferizer.h"

#include "basictools/UserFolders.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <xmmintrin.h>

using namespace BridgeTest;
using Vantrel::Processor::IProcessorFactory;
using Vantrel::Processor::ParameterPacket;
using Vantrel::Processor::ProcessData;
using Vantrel::TestSupport::ScopedEnvVar;
using Vantrel::TestSupport::TempFolder;

namespace
{

// A factory of the stub in the given mode; the library stays open meanwhile.
struct StubFactory
{
    // The environment variable is set just for the length of this constructor, so the stub has to
    // pick its mode up while the factory is being loaded. The record is cleared after loading, so
    // the counts a test sees start from zero.
    explicit StubFactory(const char* mode = "")
    {
        ScopedEnvVar variable("BRIDGE_STUB_MODE", std::string(mode));
        mFactory.reset(LoadProcessorFactory(mLibrary, StubLibraryPath()));
        std::memset(static_cast<void*>(StubRecord()), 0, sizeof(SStubRecord));
    }
    // The factory's code lives in the library, so it has to go first. Member order gives the same
    // result, since mLibrary is declared before mFactory and is therefore destroyed after it.
    ~StubFactory() { mFactory.reset(); }
    IProcessorFactory* Get() const { return mFactory.get(); }

    DynamicLibrary mLibrary;
    std::unique_ptr<IProcessorFactory> mFactory;
};

// A host record over two 512-frame channels.
struct HostBlock
{
    // The outputs start at -9, so samples that were not written can be told from silence. With
    // inputs at 0 the input array is passed as null, not as an array of no channels. mData points
    // into this object's own arrays and vectors, so keep the object in place while the record is
    // in use.
    explicit HostBlock(uint32_t frames, uint32_t inputs = 0)
    {
        ResetProcessData(mData);
        for (auto& channel : mOut)
        {
            channel.assign(frames, -9.0f);
        }
        for (auto& channel : mIn)
        {
            channel.assign(frames, 0.0f);
        }
        mOutputs[0] = mOut[0].data();
        mOutputs[1] = mOut[1].data();
        mInputs[0] = mIn[0].data();
        mInputs[1] = mIn[1].data();
        mData.mOutputs = mOutputs;
        mData.mOutputCount = 2;
        mData.mInputs = inputs ? mInputs : nullptr;
        mData.mInputCount = inputs;
        mData.mFrameCount = frames;
    }
    ProcessData mData{};
    std::vector<float> mOut[2];
    std::vector<float> mIn[2];
    float* mOutputs[2] = {};
    float* mInputs[2] = {};
};

} // namespace

TEST(PlugInHandlerTest, InterfaceVersionsChooseThePath)
{
    struct SCase
    {
        const char* mMode;
        bool mForceVersion1;
        int32_t mVersion;
        int32_t mLatency;
        bool mWholeBlock;
    };
    // A 512-frame host block reaches the version 3 and 4 stubs as 16 blocks of 32 frames, and the
    // older paths as one call with the whole block. Latency does not follow from that choice
    // alone: version 2 gets the whole block and still reports 32, while the forced version 1 path
    // reports version 0 and latency 0.
    const SCase cases[] = {
        {"", false, 4, 32, false},
        {"version3", false, 3, 32, false},
        {"version2", false, 2, 32, true},
        {"", true, 0, 0, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mMode) + (c.mForceVersion1 ? " forced" : ""));
        StubFactory factory(c.mMode);
        PlugInHandler handler("StubEngine", factory.Get());
        ASSERT_TRUE(handler.Initialize(c.mForceVersion1));
        float rate = 48000.0f;
        EXPECT_TRUE(handler.SetUpProcessing(&rate));
        EXPECT_EQ(handler.GetProcessorInfo()->mInterfaceVersion, c.mVersion);
        EXPECT_EQ(handler.GetProcessorInfo()->mParameterNumber, 6);
        EXPECT_EQ(handler.GetLatency(), c.mLatency);
        HostBlock block(512);
        handler.Process(&block.mData);
        SStubRecord* record = StubRecord();
        EXPECT_EQ(record->mProcessV1Calls, c.mWholeBlock ? 1u : 0u);
        EXPECT_EQ(record->mBlocks, c.mWholeBlock ? 0u : 16u);
        EXPECT_EQ(record->mSetSampleRate, 48000.0f);
        EXPECT_TRUE(handler.Terminate());
    }
}

TEST(PlugInHandlerTest, InitialisationFailuresAndTables)
{
    {
        LogLines log;
        PlugInHandler handler("none", nullptr);
        EXPECT_FALSE(handler.Initialize(false));
        EXPECT_TRUE(log.Contains("Processor has not been initialized"));
        // After a failed Initialize the handler must still answer Process, with a refusal and not
        // a crash on the missing processor.
        HostBlock block(32);
        EXPECT_FALSE(handler.Process(&block.mData));
    }
    {
        StubFactory factory("initfail");
        LogLines log;
        PlugInHandler handler("StubEngine", factory.Get());
        EXPECT_FALSE(handler.Initialize(false));
        EXPECT_TRUE(log.Contains("Processor init failed"));
    }
    {
        StubFactory factory("infofail:2");
        LogLines log;
        PlugInHandler handler("StubEngine", factory.Get());
        EXPECT_FALSE(handler.Initialize(false));
        EXPECT_TRUE(log.Contains("ERROR : Processor Parameters info can not be accessed for idx 2"));
        // The parameters read before the failure, 0 and 1, stay in the table although Initialize
        // has failed.
        EXPECT_EQ(handler.GetParamInfos().size(), 2u);
    }
    {
        StubFactory factory("zeroparams");
        LogLines log;
        PlugInHandler handler("StubEngine", factory.Get());
        // An empty parameter table is logged as an error but does not stop the handler from
        // initialising.
        EXPECT_TRUE(handler.Initialize(false));
        EXPECT_TRUE(log.Contains("assert fail  => mProcessor->GetInfo().mParameterNumber!=0"));
        EXPECT_TRUE(log.Contains("ERROR : mProcessor->GetInfo().mParameterNumber empty !"));
        EXPECT_TRUE(handler.GetParamInfos().empty());
    }
    {
        StubFactory factory("dupnames");
        PlugInHandler handler("StubEngine", factory.Get());
        ASSERT_TRUE(handler.Initialize(false));
        uint32_t id = 0;
        // With repeated names the lookup settles on id 3, and the table keeps its 6 entries: names
        // need not be unique, so an id is the surer key. A failed lookup leaves the output
        // argument alone, which is why id is still 3 after asking for "Nothing".
        EXPECT_TRUE(handler.FindProcessorParamId("Gain", &id));
        EXPECT_EQ(id, 3u);
        EXPECT_EQ(handler.GetParamInfos().size(), 6u);
        EXPECT_FALSE(handler.FindProcessorParamId("Nothing", &id));
        EXPECT_EQ(id, 3u);
    }
    {
        StubFactory factory("blocksize0");
        LogLines log;
        PlugInHandler handler("StubEngine", factory.Get());
        EXPECT_FALSE(handler.Initialize(false));
        EXPECT_TRUE(log.Contains("Rebufferizer init failed"));
    }
}

// Terminate succeeds once per successful Initialize. After it the handler is back to refusing
// set-up and parameter calls, even though the factory is still alive.
TEST(PlugInHandlerTest, TerminateRules)
{
    StubFactory factory;
    LogLines log;
    PlugInHandler handler("StubEngine", factory.Get());
    ASSERT_TRUE(handler.Initialize(false));
    EXPECT_TRUE(handler.Terminate());
    EXPECT_FALSE(handler.Terminate());
    EXPECT_TRUE(log.Contains("ERROR : Handler is not initialized, always call initialize first"));
    float rate = 44100.0f;
    EXPECT_FALSE(handler.SetUpProcessing(&rate));
    EXPECT_TRUE(log.Contains("PlugInHandler : audio engine not yet initialized"));
    EXPECT_FALSE(handler.SetParameter(0, 0.5f));
}

TEST(PlugInHandlerTest, ProcessIsRefusedWhileAnotherThreadTerminates)
{
    StubFactory factory("slowterminate");
    PlugInHandler handler("StubEngine", factory.Get());
    ASSERT_TRUE(handler.Initialize(false));
    float rate = 44100.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&rate));
    // The event counts are kept outside the handler, so they are cleared to make the count of 1
    // below belong to this test.
    ClearAudioEvents();
    std::thread terminator([&handler] { handler.Terminate(); });
    // Waits until the stub reports that it is inside its terminate call. Without this, Process
    // could run before the other thread had begun and be accepted.
    while (StubRecord()->mInTerminate == 0)
    {
        std::this_thread::yield();
    }
    HostBlock block(64);
    // Process has to come back with a refusal instead of waiting for the terminating thread. The
    // block count of 0 after the join confirms that the processor was not entered.
    EXPECT_FALSE(handler.Process(&block.mData));
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kProcessWhileTerminating), 1u);
    terminator.join();
    EXPECT_EQ(StubRecord()->mBlocks, 0u);
}

// A host's reset from setProcessing never waits for the processing lock: held
// by another thread, the reset of a processor that has one of its own runs
// before the next block; one without keeps the caller's fallback.
TEST(PlugInHandlerTest, AResetThatMustNotWaitIsDeferredToTheNextBlock)
{
    for (const bool ownReset : {true, false})
    {
        SCOPED_TRACE(ownReset ? "a reset of its own" : "none");
        StubFactory factory(ownReset ? "ownreset" : "");
        PlugInHandler handler("StubEngine", factory.Get());
        ASSERT_TRUE(handler.Initialize(false));
        float rate = 44100.0f;
        ASSERT_TRUE(handler.SetUpProcessing(&rate));
        // setActive's reset waits for the lock and settles at once.
        EXPECT_EQ(handler.ResetSoundLocked(true), ownReset);
        // Set before the thread starts, so the stub stays inside SetParameter and the setter
        // thread keeps the processing lock until the flag is cleared.
        StubRecord()->mHoldSetParameter = 1;
        std::thread setter([&handler] { handler.SetParameterLocked(1, 0.5f); });
        while (StubRecord()->mInSetParameter == 0)
        {
            std::this_thread::yield();
        }
        // The answer is true for a processor with its own reset although nothing has run yet: the
        // count is still 1, from the waiting call above. So true means that the reset is taken
        // care of, not that it has happened.
        EXPECT_EQ(handler.ResetSoundLocked(false), ownReset);
        EXPECT_EQ(StubRecord()->mResetSoundCount, ownReset ? 1u : 0u);
        // Has to come before the join, because the setter thread cannot leave the stub while the
        // flag is set.
        StubRecord()->mHoldSetParameter = 0;
        setter.join();
        HostBlock block(64);
        ASSERT_TRUE(handler.Process(&block.mData));
        // The second block checks that the pending reset is used up by the first one. The count
        // goes from 1 to 2 and stays there; a flag left standing would give 3.
        ASSERT_TRUE(handler.Process(&block.mData));
        ASSERT_EQ(StubRecord()->mResetSoundCount, ownReset ? 2u : 0u);
        if (ownReset)
        {
            EXPECT_EQ(StubRecord()->mResetSettleNow[0], 1);
            EXPECT_EQ(StubRecord()->mResetSettleNow[1], 0);
            // The reset was recorded at block 0, so it ran ahead of the first block and not after
            // it.
            EXPECT_EQ(StubRecord()->mResetBlock[1], 0u);
        }
        EXPECT_GT(StubRecord()->mBlocks, 0u);
        EXPECT_TRUE(handler.Terminate());
    }
}

TEST(PlugInHandlerTest, ProcessorBlocksRunWithDenormalsFlushedAndTheCallersModeComesBack)
{
    StubFactory factory;
    PlugInHandler handler("StubEngine", factory.Get());
    ASSERT_TRUE(handler.Initialize(false));
    float rate = 44100.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&rate));
    const unsigned int saved = _mm_getcsr();
    const int savedRounding = std::fegetround();
    // Callers' modes: no flushing, rounding toward zero (x87 too), flushing already on.
    struct SCaller
    {
        unsigned int mCsrBits;
        int mRounding;
    };
    for (const SCaller& caller :
         {SCaller{0u, FE_TONEAREST}, SCaller{0u, FE_TOWARDZERO}, SCaller{0x8040u, FE_TONEAREST}})
    {
        SCOPED_TRACE(caller.mRounding);
        std::fesetround(caller.mRounding);
        // Starts from the register as fesetround left it, so the rounding bits just chosen are
        // kept while the two flush bits are replaced by the caller's.
        _mm_setcsr((_mm_getcsr() & ~0x8040u) | caller.mCsrBits);
        const unsigned int before = _mm_getcsr();
        HostBlock block(64);
        EXPECT_TRUE(handler.Process(&block.mData));
        const unsigned int after = _mm_getcsr();
        const int roundingAfter = std::fegetround();
        // The results are already held in locals, so the thread's own mode can be put back before
        // any expectation runs. Otherwise the float work of the checks would run with the rounding
        // under test.
        std::fesetround(savedRounding);
        _mm_setcsr(saved);
        // Inside: flushing on, round to nearest, every exception masked.
        EXPECT_EQ(StubRecord()->mMxcsrInside & ~0x3Fu, 0x9FC0u);
        // The mode comes back; status flags are sticky and not part of it.
        EXPECT_EQ(after & ~0x3Fu, before & ~0x3Fu);
        EXPECT_EQ(roundingAfter, caller.mRounding);
    }
}

TEST(PlugInHandlerTest, MissingOutputChannelRefusesTheBlock)
{
    StubFactory factory;
    PlugInHandler handler("StubEngine", factory.Get());
    ASSERT_TRUE(handler.Initialize(false));
    float rate = 44100.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&rate));
    ClearAudioEvents();
    HostBlock block(64);
    // One null pointer among two channels is enough to refuse the whole block, and the processor
    // must not see a part of it.
    block.mOutputs[1] = nullptr;
    EXPECT_FALSE(handler.Process(&block.mData));
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kOutputChannelEmpty), 1u);
    // Opened after Process has returned, so the line found below has to come from
    // ReportAudioEvents: the audio call merely counts, and the text is written later.
    LogLines log;
    ReportAudioEvents();
    EXPECT_TRUE(log.Contains("Output channel 1 empty (2 should have been allocated)"));
    EXPECT_EQ(StubRecord()->mBlocks, 0u);
}

TEST(PlugInHandlerTest, LogSeveritiesAndDumps)
{
    StubFactory factory;
    PlugInHandler handler("StubEngine", factory.Get());
    {
        LogLines log;
        handler.Log("severe", 2);
        handler.Log("warned", 1);
        // 5 is neither of the severities used above, and its text must still reach the log.
        handler.Log("noted", 5);
        EXPECT_TRUE(log.Contains("error"));
        EXPECT_NE(log.All().find("noted"), std::string::npos);
    }
    ScopedEnvVar tz("TZ", std::string("UTC"));
    // Makes the C library take up the new TZ, so that the local time in the file name is UTC
    // wherever the test runs.
    tzset();
    // Saturday 6 June 2026, 09:05:03 UTC.
    EXPECT_EQ(MakeDumpFileName(1780736703), "SatJun609:05:032026.dumplog");

    TempFolder root;
    Vantrel::TestSupport::ScopedUserFolders folders(root.Path());
    // The array holds 13 bytes with a zero after "hello". A dump has to stop at that zero, giving
    // 5 bytes, or at the given length, giving 2 for the second call.
    const char text[] = "hello\0hidden";
    handler.DumpData(text, sizeof(text));
    handler.DumpData("no terminator", 2);
    const std::string logFolder = Vantrel::UserFolders::GetLogFolder();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder))
    {
        if (entry.path().extension() == ".dumplog")
        {
            ++files;
            std::ifstream in(entry.path());
            const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_LE(content.size(), 5u);
        }
    }
    // File names resolve to one second, so two dumps made in the same second can share a name;
    // hence at least one file and not exactly two.
    EXPECT_GE(files, 1);
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::current_path() / MakeDumpFileName(std::time(nullptr))));
}

TEST(ParameterValueScalingTest, EdgeTable)
{
    StubFactory factory;
    PlugInHandler handler("StubEngine", factory.Get());
    ASSERT_TRUE(handler.Initialize(false));
    SParamDescriptor mode;
    mode.mName = "Mode";
    mode.mIsDiscrete = true;
    mode.mItemNames = {"A", "B", "C", "D"};
    // Item positions and processor values differ here: item 2 stands for the value 5. With 8
    // values the processor's range is 0 to 7, so that item is sent as 5/7.
    mode.mDiscreteProcessorValues = {0, 2, 5, 7};
    mode.mEngineParamIndex = 1; // mValuesNb 8
    SParamDescriptor tone = mode;
    tone.mName = "Tone";
    tone.mDiscreteProcessorValues = {0, 1, 2, 3};
    tone.mEngineParamIndex = 3; // mValuesNb 0
    // Copies tone, so it also uses a parameter whose value count is 0. Its one item leaves no span
    // to divide by, and the expected result is 0.
    SParamDescriptor single = tone;
    single.mItemNames = {"Only"};
    single.mDiscreteProcessorValues = {0};
    SParamDescriptor plain;
    plain.mName = "Gain";
    plain.mEngineParamIndex = 0;

    struct SCase
    {
        const char* mLabel;
        const SParamDescriptor* mDesc;
        float mHost;
        float mProcessor;
    };
    // Host 0.6 picks item 2 of four, whose value 5 becomes 5/7. For tone the count 0 is replaced
    // by its 4 items, so item 2 becomes 2/3. Continuous parameters pass through unchanged, even at
    // 1.7, beyond the 0 to 1 range.
    const SCase toProcessor[] = {
        {"0.6 is item 2", &mode, 0.6f, 5.0f / 7.0f},
        {"1.0 is clamped", &mode, 1.0f, 1.0f},
        {"-0.2 is item 0", &mode, -0.2f, 0.0f},
        {"count 0 stands for items", &tone, 2.0f / 3.0f, 2.0f / 3.0f},
        {"one value", &single, 0.7f, 0.0f},
        {"continuous", &plain, 1.7f, 1.7f},
    };
    for (const SCase& c : toProcessor)
    {
        SCOPED_TRACE(c.mLabel);
        ParameterPacket packet{0, 9, 0.0f};
        ASSERT_TRUE(handler.CreateParameterPacket(*c.mDesc, packet, c.mHost));
        EXPECT_EQ(packet.mSampleOffset, 0);
        EXPECT_NEAR(packet.mValue, c.mProcessor, 1e-6f);
    }
    // Here mProcessor is the input and mHost the expected result. 5/7 goes back to value 5, which
    // is item 2 of 0 to 3, hence 2/3. A discrete value thus returns as its item's own position:
    // 0.6 sent out comes back as 2/3.
    const SCase toHost[] = {
        {"5/7 is item 2", &mode, 2.0f / 3.0f, 5.0f / 7.0f},
        {"count 0 back", &tone, 1.0f / 3.0f, 1.0f / 3.0f},
        {"continuous back", &plain, 1.7f, 1.7f},
    };
    for (const SCase& c : toHost)
    {
        SCOPED_TRACE(c.mLabel);
        EXPECT_NEAR(handler.ScaleIProcessorValueToParam(*c.mDesc, c.mProcessor), c.mHost, 1e-6f);
    }
    {
        LogLines log;
        // 4/7 stands for the value 4, which is not among 0, 2, 5 and 7. The answer falls back to 0
        // and the log carries the numbers that failed to match.
        EXPECT_EQ(handler.ScaleIProcessorValueToParam(mode, 4.0f / 7.0f), 0.0f);
        EXPECT_TRUE(log.Contains("[LOG] ## processor_int = 4"));
        EXPECT_TRUE(log.Contains("[LOG] ## nb_processor_values = 8"));
    }
    {
        SParamDescriptor outside = mode;
        outside.mDiscreteProcessorValues = {0, 2, 9, 7};
        LogLines log;
        ParameterPacket packet{0, 0, 0.0f};
        // Host 0.6 picks item 2, whose value is now 9 and lies outside 0 to 7. The packet is still
        // made and the call answers true; the value -1 and the log are what tell of the failed
        // mapping.
        EXPECT_TRUE(handler.CreateParameterPacket(outside, packet, 0.6f));
        EXPECT_EQ(packet.mValue, -1.0f);
        EXPECT_TRUE(log.Contains("[ ScaleParamValueToIProcessor ] wrong value to map"));
        EXPECT_TRUE(log.Contains("[LOG] ## _desc_value_mapped = 9"));
        EXPECT_TRUE(log.Contains("couldnot map"));
    }
    {
        SParamDescriptor unknown = plain;
        unknown.mEngineParamIndex = 99;
        LogLines log;
        ParameterPacket packet{0, 7, 0.25f};
        // An unknown parameter fails the call, yet the id and offset are already written by then.
        // The value keeps its old 0.25, so the packet is not to be used after a false.
        EXPECT_FALSE(handler.CreateParameterPacket(unknown, packet, 0.5f));
        EXPECT_EQ(packet.mId, 99u);
        EXPECT_EQ(packet.mSampleOffset, 0);
        EXPECT_EQ(packet.mValue, 0.25f);
        EXPECT_TRUE(log.Contains("processor param id 99 (Gain) not found on audio engine"));
    }
    {
        // Shares the working factory but is not initialised, which shows that both conversions
        // depend on the handler's own state and not on the factory.
        PlugInHandler idle("StubEngine", factory.Get());
        LogLines log;
        ParameterPacket packet{};
        EXPECT_FALSE(idle.CreateParameterPacket(plain, packet, 0.5f));
        EXPECT_TRUE(log.Contains(" The Pluginhandler is not initialized "));
        EXPECT_EQ(idle.ScaleIProcessorValueToParam(mode, 0.5f), 0.0f);
        EXPECT_TRUE(log.Contains("not found on audio engine"));
    }
}

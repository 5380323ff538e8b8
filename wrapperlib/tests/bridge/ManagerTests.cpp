/*
 * Drives a PlugInsManager against a stub engine library and reads back what reached the engine
 * from the record that StubRecord() returns. A test declares processors by library path and name,
 * gives a FakeOwner the parameter descriptions, then calls Init, LoadPlugIns and SetSlotProcessor
 * in that order. Results are judged by return values, by slot getters and by log text caught in a
 * LogLines object. The last test checks the path rule on its own, without a manager.
 */
#include "BridgeFixture.h"

#include "wrapperlib/VantrelProcessor/PlugInsManager.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace BridgeTest;
using Vantrel::TestSupport::ScopedEnvVar;
using Vantrel::TestSupport::TempFolder;

namespace
{

// Each test starts from a zeroed stub record and ends by destroying the descriptor singleton, so
// neither recorded calls nor declared processors carry over to the next test.
class PlugInsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseResourcesFolder(BRIDGE_STUB_FOLDER);
        std::memset(static_cast<void*>(StubRecord()), 0, sizeof(SStubRecord));
    }
    void TearDown() override { ProcessorDescriptors::DestroyInstance(); }

    // Copies the filled part of the record's fixed array, so a result already taken stays as it
    // was when later calls reach the stub.
    std::vector<SStubSetParameter> SetCalls() const
    {
        SStubRecord* record = StubRecord();
        return std::vector<SStubSetParameter>(record->mSetParameters,
                                              record->mSetParameters + record->mSetParameterCount);
    }
};

} // namespace

TEST_F(PlugInsManagerTest, SlotCountFollowsTheDeclaredProcessors)
{
    // No declared processor gives 3 slots, one gives 1 and two give 3. The two entries of the last
    // case name the same library, so it is entries that count, not distinct files.
    const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, size_t>> cases = {
        {{}, 3},
        {{{"./libbridgestub.so", "One"}}, 1},
        {{{"./libbridgestub.so", "One"}, {"./libbridgestub.so", "Two"}}, 3},
    };
    for (const auto& [declared, slots] : cases)
    {
        DeclareProcessors(declared);
        FakeOwner owner;
        PlugInsManager manager;
        // Slots exist only after Init. Before it, slot 0 is already out of range, which gives -1
        // and a log line instead of an access to an empty list.
        EXPECT_EQ(manager.GetSlotCount(), 0u);
        {
            LogLines log;
            EXPECT_EQ(manager.GetSlotProcessorId(0), -1);
            EXPECT_TRUE(log.Contains("invalid processor slot id"));
        }
        EXPECT_TRUE(manager.Init(&owner));
        EXPECT_EQ(manager.GetSlotCount(), slots);
    }
}

TEST_F(PlugInsManagerTest, MainProcessorStartsInSlotZeroWithEveryParameterBound)
{
    DeclareProcessors({{"./libbridgestub.so", "Stub"}});
    FakeOwner owner;
    auto specs = StubInstrument();
    SParamSpec missing{"Missing", "Missing", false, 0.5f};
    // Placed second rather than last, so the values checked for the later parameters prove that
    // binding carries on past a failure.
    specs.insert(specs.begin() + 1, missing);
    // Shares the engine name "Level" with a stub parameter but carries its own value, 0.9. The
    // flag must keep that value from being sent while the parameter is still bound.
    SParamSpec ignored{"Ignored", "Level", false, 0.9f};
    ignored.mFlags |= kParamFlagIgnoreOnLoad;
    specs.push_back(ignored);
    SParamSpec other{"Elsewhere", "Tone", false, 0.1f};
    // Belongs to processor 1, so loading processor 0 must leave its engine index at -1.
    other.mProcessorInstance = 1;
    specs.push_back(other);
    SParamSpec unnamed{"Unnamed", "", false, 0.0f};
    unnamed.mFlags = kDefaultParamFlags;
    specs.push_back(unnamed);
    owner.SetInstrument(0, specs);

    LogLines log;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&owner));
    EXPECT_FALSE(manager.LoadPlugIns()); // "Missing" fails the binding step
    EXPECT_TRUE(log.Contains("param Missing not found in the engine StubEngine. Meaning VST not recognized"));
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters FAILED"));
    // A failed binding makes LoadPlugIns return false but does not undo the load: slot 0 holds an
    // initialized handler for processor 0.
    ASSERT_NE(manager.GetSlotHandler(0), nullptr);
    EXPECT_TRUE(manager.GetSlotHandler(0)->IsInitialized());
    EXPECT_EQ(manager.GetSlotProcessorId(0), 0);

    // Every later parameter was still bound and sent, scaled; ignored and
    // foreign ones got no value; no loading bracket on slot 0.
    const auto calls = SetCalls();
    // The map keeps just the last value for an id. A wrong value sent first and then overwritten
    // would not show here, which is why ids 3 and 4 are also counted below.
    std::map<uint32_t, float> sent;
    for (const auto& call : calls)
    {
        sent[call.mId] = call.mValue;
    }
    EXPECT_FLOAT_EQ(sent.at(0), 0.25f);
    EXPECT_FLOAT_EQ(sent.at(1), 5.0f / 7.0f);
    EXPECT_FLOAT_EQ(sent.at(2), 1.0f);
    EXPECT_FLOAT_EQ(sent.at(3), 0.5f);
    EXPECT_FLOAT_EQ(sent.at(4), 0.75f); // "Level", not the ignored 0.9
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.mId == 4; }), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.mId == 3; }), 1);
    EXPECT_EQ(owner.mProxy.GetDescriptor(owner.Id(0, "Ignored")).mEngineParamIndex, 4);
    EXPECT_EQ(owner.mProxy.GetDescriptor(owner.Id(0, "Elsewhere")).mEngineParamIndex, -1);

    // A second call returns true although the first returned false: it reports that the plug-ins
    // are there and does not try the binding again.
    LogLines again;
    EXPECT_TRUE(manager.LoadPlugIns());
    EXPECT_TRUE(again.Contains("Plugins already loaded, no need to reload"));
}

// Before the host sets processing up the manager's rate is only a default:
// a slot processor made then is set up at the host's rate only; one made
// afterwards is set up at once at that rate.
TEST_F(PlugInsManagerTest, SlotProcessorsAreSetUpAtTheHostsRateOnly)
{
    DeclareProcessors({{"./libbridgestub.so", "Stub"}, {"./libbridgestub.so", "Part"}});
    FakeOwner owner;
    owner.SetInstrument(0, StubInstrument(0));
    owner.SetInstrument(1, StubInstrument(1));
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&owner));
    // Cleared after Init, so a value other than 0 after LoadPlugIns could only come from the
    // loading itself.
    StubRecord()->mSetSampleRate = 0.0f;
    ASSERT_TRUE(manager.LoadPlugIns());
    EXPECT_EQ(StubRecord()->mSetSampleRate, 0.0f);
    float rate = 48000.0f;
    ASSERT_TRUE(manager.SetUpProcessing(&rate));
    EXPECT_EQ(StubRecord()->mSetSampleRate, 48000.0f);
    // Cleared again so that the 48,000 read below must come from the new slot processor's own
    // set-up.
    StubRecord()->mSetSampleRate = 0.0f;
    ASSERT_TRUE(manager.SetSlotProcessor(1, 1, 0));
    EXPECT_EQ(StubRecord()->mSetSampleRate, 48000.0f);
}

TEST_F(PlugInsManagerTest, SecondarySlotsGetTheLoadingBracket)
{
    DeclareProcessors({{"./libbridgestub.so", "Stub"}, {"./libbridgestub.so", "Part"}});
    FakeOwner owner;
    owner.SetInstrument(0, StubInstrument(0));
    owner.SetInstrument(1, StubInstrument(1));
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&owner));
    ASSERT_TRUE(manager.LoadPlugIns());
    // Drops the calls recorded while slot 0 was loaded; the first and last entries read below then
    // belong to slot 1.
    std::memset(static_cast<void*>(StubRecord()), 0, sizeof(SStubRecord));
    LogLines log;
    ASSERT_TRUE(manager.SetSlotProcessor(1, 1, 0));
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters OK"));
    const auto calls = SetCalls();
    // The opening, at least one value and the closing. Engine parameter 5 goes to 1 before the
    // values and back to 0 after them.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().mId, 5u);
    EXPECT_EQ(calls.front().mValue, 1.0f);
    EXPECT_EQ(calls.back().mId, 5u);
    EXPECT_EQ(calls.back().mValue, 0.0f);
    EXPECT_EQ(manager.GetSlotProcessorId(1), 1);
    EXPECT_EQ(manager.GetLoadedProcessorCount(), 2);

    // Failures leave the slot and its cache as they were.
    LogLines failures;
    // Only processors 0 and 1 are declared. The id is refused before the slot is touched, so slot
    // 1 keeps its handler and processor id.
    EXPECT_FALSE(manager.SetSlotProcessor(7, 1, 0));
    EXPECT_TRUE(failures.Contains("invalid processorid 7 for mPlugInFactories"));
    EXPECT_EQ(manager.GetSlotProcessorId(1), 1);
    EXPECT_NE(manager.GetSlotHandler(1), nullptr);
    EXPECT_FALSE(manager.SetSlotProcessor(0, 3, 0));
    EXPECT_TRUE(failures.Contains("invalid processor slot id:3"));
    // Processor id -1 empties a slot. Slot 2 never held a processor, so emptying an empty slot
    // counts as success.
    EXPECT_TRUE(manager.SetSlotProcessor(-1, 2, 0));
    EXPECT_TRUE(manager.SetSlotProcessor(-1, 1, 0));
    EXPECT_EQ(manager.GetSlotHandler(1), nullptr);
    EXPECT_EQ(manager.GetSlotProcessorId(1), -1);
    Vantrel::Processor::ParameterPacket packet{};
    EXPECT_FALSE(manager.CreateParameterPacket(3, owner.mProxy.GetDescriptor(0), packet, 0.5f));
}

TEST_F(PlugInsManagerTest, NullFactoryLeavesAnEntryThatSlotsRefuse)
{
    DeclareProcessors({{"./libbridgestub.so", "Stub"}, {"./libbridgenoexport.so", "Broken"}});
    FakeOwner owner;
    owner.SetInstrument(0, StubInstrument());
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&owner));
    LogLines log;
    EXPECT_FALSE(manager.LoadPlugIns());
    EXPECT_TRUE(log.Contains("could not load the engine "));
    EXPECT_TRUE(log.Contains("processor_name.c_str() = Broken"));
    // The failed processor keeps its entry, so id 1 stays in range. The slot then refuses it for
    // its missing handler, with a different message from the one for an unknown id such as 7.
    EXPECT_EQ(manager.GetLoadedProcessorCount(), 2);
    EXPECT_FALSE(manager.SetSlotProcessor(1, 1, 0));
    EXPECT_TRUE(log.Contains("invalid handler 1 for mPlugInFactories"));
}

TEST_F(PlugInsManagerTest, LibraryPathsStayInsideTheInstalledFolders)
{
    TempFolder planted;
    std::filesystem::copy_file(StubLibraryPath(), planted.Path() + "/libplanted.so");
    TempFolder empty;
    // The resources folder is empty and the only copy of the library lies in the folder made
    // current below. "./libplanted.so" could thus be found only by a search of the working
    // directory.
    UseResourcesFolder(empty.Path());
    const char* paths[] = {"../x/libbridgestub.so", "/tmp/libbridgestub.so", "./libplanted.so",
                           "./sub/../libbridgestub.so"};
    DeclareProcessors({{paths[0], "A"}, {paths[1], "B"}, {paths[2], "C"}, {paths[3], "D"}});
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(planted.Path());
    FakeOwner owner;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&owner));
    LogLines log;
    for (uint32_t id = 0; id < 4; ++id)
    {
        // A non-fatal check, so the loop reaches its end and the process-wide working directory is
        // put back after it.
        EXPECT_FALSE(manager.LoadPlugIn(id)) << paths[id];
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(log.Contains("unable to find lib: ../x/libbridgestub.so (library paths may not climb"));
    EXPECT_TRUE(
        log.Contains("unable to find lib: /tmp/libbridgestub.so (absolute library paths are refused)"));
    // The leading "./" is gone from the reported name, unlike the first two paths, which are
    // logged as declared.
    EXPECT_TRUE(log.Contains("unable to find lib: libplanted.so"));
    // Shows that the paths are refused before a load is attempted, not after one failed.
    EXPECT_FALSE(log.Contains("Loading PlugIn "));
}

TEST(LibraryPathConfinementTest, Table)
{
    // Only a whole ".." component climbs. "..libx.so" merely begins with two dots and is an
    // ordinary name, while "a/../../libx.so" goes down one folder and up two.
    const std::pair<const char*, bool> cases[] = {
        {"./libcorvanaProcessor.so", true},
        {"lib/libx.so", true},
        {"../libx.so", false},
        {"a/../../libx.so", false},
        {"/usr/lib/libx.so", false},
        {"..", false},
        {"..libx.so", true},
    };
    for (const auto& [path, confined] : cases)
    {
        std::string reason;
        EXPECT_EQ(IsConfinedLibraryPath(path, reason), confined) << path;
    }
}

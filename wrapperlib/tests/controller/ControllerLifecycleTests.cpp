// Creation, initialisation and termination of the edit controller.
#include "ControllerHarness.h"

#include "wrapperlib/VST3/HostDetection.h"

#include "basictools/UserFolders.h"

#include <pluginterfaces/base/ustring.h>

#include <atomic>
#include <cstring>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Turns a fixed 128-character VST string into a std::string for comparison. The buffer has the
// same 128 places, so the text and its terminator fit. The const_cast is there because UString
// wraps a writable buffer, though here it is only read.
std::string Ascii(const Steinberg::Vst::String128 text)
{
    char buffer[128];
    Steinberg::UString(const_cast<Steinberg::char16*>(text), 128).toAscii(buffer, sizeof(buffer));
    return buffer;
}

using LifecycleTest = ControllerFixture;

TEST_F(LifecycleTest, InitializeExposesSlotZeroWithUnitAndProgramList)
{
    BaseController* controller = Create();
    const InstrumentParamDescProxy& proxy = controller->GetInstrumentParamDescProxy();
    // The 17 is subtracted here and added back below, so the check pins the tail of the list:
    // exactly 2080 parameters from the first helper's index onward. With a first helper at index
    // 100, declared is 83 and the expected count is 83 + 17 + 2080 = 2180.
    const uint32_t declared = proxy.GetFirstMIDICCHelperVstIndex(0) - 17;
    EXPECT_EQ(controller->getParameterCount(), static_cast<Steinberg::int32>(declared + 17 + 2080));
    EXPECT_EQ(controller->GetHostNameText(), "Test Host");

    Steinberg::Vst::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, info), Steinberg::kResultOk);
    EXPECT_FALSE(Ascii(info.title).empty());

    ASSERT_EQ(controller->getUnitCount(), 1);
    Steinberg::Vst::UnitInfo unit{};
    ASSERT_EQ(controller->getUnitInfo(0, unit), Steinberg::kResultOk);
    EXPECT_EQ(Ascii(unit.name), "Root");
    EXPECT_EQ(unit.parentUnitId, Steinberg::Vst::kNoParentUnitId);
    // Ties the root unit to the program list that the following calls read through index and id 0.
    EXPECT_EQ(unit.programListId, 0);
    ASSERT_EQ(controller->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ(controller->getProgramListInfo(0, list), Steinberg::kResultOk);
    EXPECT_EQ(Ascii(list.name), "ProgramList");
    EXPECT_EQ(list.programCount, 1);
    Steinberg::Vst::String128 program;
    // The array is uninitialised until this call fills it, so a failure must stop the test before
    // Ascii reads it.
    ASSERT_EQ(controller->getProgramName(0, 0, program), Steinberg::kResultOk);
    EXPECT_EQ(Ascii(program), "ProgramChange");

    // No editor in this build.
    EXPECT_EQ(controller->createView("editor"), nullptr);
    EXPECT_EQ(controller->openAboutBox(true), Steinberg::kResultOk);
}

TEST_F(LifecycleTest, InitializeStoresTheEmptyAssignmentRecord)
{
    BaseController* controller = Create();
    std::vector<uint8_t> bytes;
    OnMessageThread(
        [&]
        {
            uint32_t size = 0;
            const void* data = nullptr;
            controller->GetInternalValue(BaseController::kMidiAssignmentChangedParamId, size, data);
            const auto* first = static_cast<const uint8_t*>(data);
            // Copied while still on the message thread, so the assertions below do not depend on
            // how long the controller's pointer stays valid.
            bytes.assign(first, first + size);
        });
    // Guards the memcpy, which takes the first 12 of these 24 bytes. The copy into int32_t also
    // avoids reading integers through a byte pointer.
    ASSERT_EQ(bytes.size(), 24u);
    int32_t fields[3];
    std::memcpy(fields, bytes.data(), sizeof(fields));
    EXPECT_EQ(fields[0], -1);
    EXPECT_EQ(fields[1], -1);
    EXPECT_EQ(fields[2], -1);
}

// Controllers count as the library's users from initialize to terminate;
// none installs anything of the desktop before an editor is built.
TEST_F(LifecycleTest, TwoControllersShareTheGuiLibrary)
{
    BaseController* first = Create();
    BaseController* second = Create();
    EXPECT_EQ(BaseController::GetGuiUserCount(), 2u);
    EXPECT_FALSE(mLog->Contains("JUCE INITIALIZE GUI"));
    // Drops the messages of the start-up, so the shutdown texts below can only come from the two
    // terminate calls.
    mLog->Clear();
    first->terminate();
    // Two users minus the one just ended leaves 1; the shutdown itself is logged only when the
    // count reaches 0.
    EXPECT_TRUE(mLog->Contains("JUCE shutdowned asked, still 1 running."));
    second->terminate();
    EXPECT_TRUE(mLog->Contains("JUCE SHUTDOWN GUI 0 instance"));
    EXPECT_EQ(BaseController::GetGuiUserCount(), 0u);
    // A host may initialise again after terminate.
    EXPECT_EQ(Initialize(first), Steinberg::kResultOk);
}

namespace
{
// Calls of the registered library hooks, and whether each ran on the message thread.
struct SHookCalls
{
    std::atomic<int> installs{0};
    std::atomic<int> releases{0};
    // Only ever set by the hooks, never cleared by them, so a single call on the wrong thread
    // still shows at the end of the test.
    std::atomic<bool> offMessageThread{false};
};
// Global because the hooks are plain functions without arguments and have no other way to reach
// the test's counters.
SHookCalls gHookCalls;

void CountInstall()
{
    ++gHookCalls.installs;
    // Also false when no message manager exists at all, so a hook run without one is recorded as
    // off the message thread.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        gHookCalls.offMessageThread = true;
    }
}

void CountRelease()
{
    ++gHookCalls.releases;
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        gHookCalls.offMessageThread = true;
    }
}
} // namespace

// The first editor's build installs (never initialize), once per process
// whichever thread asks; the last controller to end releases.
TEST_F(LifecycleTest, RegisteredLibraryHooksRunOnceOnTheMessageThread)
{
    RegisterGuiLibraryHooks(CountInstall, CountRelease);
    // The counters outlive a test run, so a repeated run in the same process must start from zero
    // again.
    gHookCalls.installs = 0;
    gHookCalls.releases = 0;
    gHookCalls.offMessageThread = false;
    BaseController* first = Create();
    BaseController* second = Create();
    EXPECT_EQ(gHookCalls.installs, 0);
    // Called directly, not through OnMessageThread; the flag checked at the end shows that the
    // hook reaches the message thread anyway.
    first->InstallLookAndFeel();
    second->InstallLookAndFeel();
    EXPECT_EQ(gHookCalls.installs, 1);
    first->terminate();
    EXPECT_EQ(gHookCalls.releases, 0);
    second->terminate();
    EXPECT_EQ(gHookCalls.releases, 1);
    // After a release the library can be installed again, but initialise alone leaves the count at
    // 1; the next InstallLookAndFeel makes it 2.
    EXPECT_EQ(Initialize(first), Steinberg::kResultOk);
    EXPECT_EQ(gHookCalls.installs, 1);
    first->InstallLookAndFeel();
    EXPECT_EQ(gHookCalls.installs, 2);
    EXPECT_FALSE(gHookCalls.offMessageThread);
    // The first controller is running again here, so the hooks are withdrawn before it ends and
    // before other tests create controllers.
    RegisterGuiLibraryHooks(nullptr, nullptr);
}

TEST_F(LifecycleTest, MissingContentFailsInitialize)
{
    // The file exists but its root element is never closed, so initialise meets malformed XML, not
    // an absent file.
    mFolder.WriteFile("Resources/Corvana.xml", "<rootnode>");
    Steinberg::FUnknown* created = BaseController::CreateInstance(nullptr);
    // The step through IEditController matters: with several interface bases, the FUnknown pointer
    // must be cast back along the base it was made from before dynamic_cast can find the full
    // object.
    auto* controller = dynamic_cast<BaseController*>(static_cast<Steinberg::Vst::IEditController*>(created));
    ASSERT_NE(controller, nullptr);
    // This controller does not come from Create, so it is entered in the fixture's list by hand,
    // before the initialise that is expected to fail.
    mControllers.push_back(controller);
    EXPECT_EQ(Initialize(controller), Steinberg::kResultFalse);
}

TEST_F(LifecycleTest, UnwritableUserFolderIsLoggedAndInitializeGoesOn)
{
    // A regular file used as a parent directory makes creating the folder fail whatever the user's
    // permissions are. The variable must be set before Create, since the folder is needed during
    // initialise.
    const std::string file = mFolder.WriteFile("not-a-folder", "x");
    Vantrel::TestSupport::ScopedEnvVar config("XDG_CONFIG_HOME", file + "/config");
    BaseController* controller = Create();
    EXPECT_TRUE(mLog->Contains("could not create the user folder")) << mLog->All();
    EXPECT_GT(controller->getParameterCount(), 0);
}

TEST_F(LifecycleTest, PreferenceWritesAreCoalesced)
{
    const std::string from =
        "<param name=\"MIDITakeOverMode\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"";
    const size_t at = mContent.find(from);
    ASSERT_NE(at, std::string::npos);
    // Adds the attribute that makes the parameter a saved preference. The content must be edited
    // before Create, and the assertion above keeps npos from reaching replace, which would throw.
    mContent.replace(at, from.size(), from + " savedinpreffile=\"1\"");
    BaseController* controller = Create();
    int32_t id = -1;
    ASSERT_TRUE(controller->GetInternalParamId(IParametersModifier::kMIDITakeOverMode, id, 0));
    // Taken after Create, so writes made during initialise are not counted.
    const uint32_t before = controller->GetPreferencesWriteCount();
    OnMessageThread(
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                Vantrel::WrapperLib::ParamValue value;
                // Alternates 0 and 0.25, so each value differs from the one before it and none can
                // be skipped as unchanged.
                value.SetFloat(static_cast<float>(i % 2) * 0.25f);
                controller->SetParamFromX(BaseController::kOriginHost, static_cast<uint32_t>(id), value);
            }
        });
    // A hundred changes may cost at most two file writes; the rest must be merged.
    EXPECT_LE(controller->GetPreferencesWriteCount() - before, 2u);
    const uint32_t beforeTerminate = controller->GetPreferencesWriteCount();
    controller->terminate();
    // Terminate writes exactly once more, so the file read below holds the final state.
    EXPECT_EQ(controller->GetPreferencesWriteCount(), beforeTerminate + 1);
    const std::string saved = Vantrel::TestSupport::TempFolder::ReadFile(
        Vantrel::UserFolders::GetPreferencesFolder("Corvana") + "plugin.pref.xml");
    EXPECT_NE(saved.find("MIDITakeOverMode"), std::string::npos) << saved;
}

} // namespace

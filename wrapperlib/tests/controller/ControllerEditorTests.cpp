// The editor's creation through the editor seam, against a recording editor
// (no toolkit): one build for every createView, the "GUI Size" preference
// applied each time, the view callbacks and the parameter-name dump.
#include "ControllerHarness.h"
#include "RecordingEditor.h"
#include "SamplesContent.h"

#include "basictools/UserFolders.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <fstream>
#include <sstream>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Every editor made for these tests writes its calls as short strings into mRecord, and the tests
// compare those strings and their order.
class EditorTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The smallest interface file that will do. The build test looks for its name in the path
        // handed to the builder.
        mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    }
    void TearDown() override
    {
        // The controllers go first, while the creator and mRecord still exist. The creator holds
        // this fixture's pointer, so it must be unregistered before the next test.
        ControllerFixture::TearDown();
        RegisterControllerEditorCreator(nullptr);
    }
    void InstallRecordingEditor()
    {
        // All editors share the one record, so calls from a first and a second view end up in the
        // same list.
        RegisterControllerEditorCreator([this](BaseController& controller)
                                        { return std::make_unique<RecordingEditor>(controller, mRecord); });
    }
    // What happened since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        // Swapping with an empty list hands over the calls and clears the record at once, so each
        // check sees only what is new.
        calls.swap(mRecord.mCalls);
        return calls;
    }
    SRecord mRecord;
};

} // namespace

// No creator is registered here. The view is null without an error in the log, and asking for the
// about box still answers kResultOk.
TEST_F(EditorTest, WithoutTheEditorLibraryEveryViewIsNull)
{
    BaseController* controller = Create();
    EXPECT_EQ(controller->createView("editor"), nullptr);
    EXPECT_FALSE(mLog->Contains("gui not loaded"));
    EXPECT_EQ(controller->openAboutBox(false), Steinberg::kResultOk);
}

TEST_F(EditorTest, TheInterfaceIsBuiltOnceAndEveryViewAppliesTheSizePreference)
{
    InstallRecordingEditor();
    BaseController* controller = Create();
    Steinberg::IPlugView* first = controller->createView("editor");
    ASSERT_NE(first, nullptr);
    SyncMessageThread();
    // The whole list is compared, so the order counts: the build steps run up to "loaded", and
    // what follows belongs to the view. With no size chosen yet, the view is fitted and gets 100%.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"root", "builder 0", "cache off", "flags 2", "build", "cache off",
                                        "loaded", "view", "fit", "resolution 100%", "push"}));
    EXPECT_NE(mRecord.mBuiltPath.find("Corvana_gui.xml"), std::string::npos);
    // Releasing the view makes the editor forget it, and the controller must not keep a pointer to
    // it either.
    first->release();
    EXPECT_EQ(Take(), (std::vector<std::string>{"forget"}));
    EXPECT_EQ(controller->GetPlugView(), nullptr);

    // The size the user chose: applied again by the next view, no new build.
    controller->SetGuiPreference("GUI Size", 0.0f);
    // The view name is not "editor" this time, and a view is still made.
    Steinberg::IPlugView* second = controller->createView("anything");
    ASSERT_NE(second, nullptr);
    SyncMessageThread();
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "build"), 0);
    // The preference value 0.0 comes out as 75%, and a size chosen by the user rules out the
    // automatic fit.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "resolution 75%"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "fit"), calls.end());
    // With true the host only asks whether there is an about box, so nothing may open. With false
    // it is shown.
    EXPECT_EQ(controller->openAboutBox(true), Steinberg::kResultOk);
    EXPECT_TRUE(Take().empty());
    controller->openAboutBox(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"about"}));
    controller->ShowProjectMessage("Sunday set");
    EXPECT_EQ(Take(), (std::vector<std::string>{"project Sunday set"}));
    second->release();
}

// A selection while learning opens the open editor's dialog; a learnt pair
// refreshes it, a removed one does not; without an editor nothing is asked.
TEST_F(EditorTest, TheAssignDialogFollowsTheSelectionAndTheLearntPairs)
{
    InstallRecordingEditor();
    BaseController* controller = Create();
    const uint32_t tuning = IdOf("Tuning");
    const std::string id = std::to_string(tuning);
    // The third argument turns learning on. The calls up to the first Take run without a view and
    // must leave the record empty, then the same kinds of call are made with one open.
    OnMessageThread([&] { controller->SetLastSelectedParameterId(tuning, false, true, nullptr); });
    ASSERT_TRUE(controller->IsMIDILearnActive());
    OnMessageThread([&] { controller->SetLastSelectedParameterId(tuning, false, false, nullptr); });
    controller->SetMIDICCAssigned(static_cast<int32_t>(tuning), 7, 0, false);
    controller->HideMidiAssignDialog();
    EXPECT_TRUE(Take().empty());

    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    SyncMessageThread();
    // Throws away the calls made by creating the view, so the next check sees the dialog alone.
    Take();
    OnMessageThread([&] { controller->SetLastSelectedParameterId(tuning, false, false, nullptr); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"show dialog " + id}));
    controller->SetMIDICCAssigned(static_cast<int32_t>(tuning), 9, 0, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"refresh dialog " + id}));
    controller->SetMIDICCAssigned(static_cast<int32_t>(tuning), -1, -1, false);
    EXPECT_TRUE(Take().empty());
    controller->HideMidiAssignDialog();
    EXPECT_EQ(Take(), (std::vector<std::string>{"hide dialog"}));
    view->release();
}

TEST_F(EditorTest, DestroyedCallbacksWithoutAViewAreLogged)
{
    InstallRecordingEditor();
    BaseController* controller = Create();
    // With neither a view passed in nor one held, both conditions are logged.
    controller->editorDestroyed(nullptr);
    EXPECT_TRUE(mLog->Contains("inView is null"));
    EXPECT_TRUE(mLog->Contains("mPlugView already destroyed and null"));
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    // A null argument while a view is held still makes the controller drop its pointer. The test
    // keeps the reference it got from createView and has to release it itself.
    controller->editorDestroyed(nullptr);
    EXPECT_TRUE(mLog->Contains("mPlugView != null but inView == null -> we delete mPlugView anyway"));
    EXPECT_EQ(controller->GetPlugView(), nullptr);
    view->release();
}

TEST_F(EditorTest, ParameterNamesAreDumpedIntoTheLogFolder)
{
    BaseController* controller = Create();
    // A kind of 3 is turned down, while 0 writes the file.
    EXPECT_FALSE(controller->DumpParameterNames(3));
    ASSERT_TRUE(controller->DumpParameterNames(0));
    const std::string path = Vantrel::UserFolders::GetLogFolder() + "Corvana_ParamNames.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path << "\n" << mLog->All();
    std::stringstream text;
    text << file.rdbuf();
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(text.str().rfind("[VST] ", 0), 0u);
    // The line breaks on both sides make sure the name stands on a line of its own.
    EXPECT_NE(text.str().find("\n[Internal] GUI Size\n"), std::string::npos);
}

// After the build the slot's samples manager is registered with the
// missing-sample popup, which hears at once of the sample that is missing.
TEST_F(EditorTest, BuildRegistersTheSamplesManagerWithThePopup)
{
    using Vantrel::JuceVantrelLib::AudioSample;
    // Made before Create, because Construct writes mContent to the file that the controller loads.
    ScopedSamplesManager samples(mContent, mFolder);
    InstallRecordingEditor();
    BaseController* controller = Create();
    const uint32_t sample = IdOf("Sample1");
    const std::string record = AudioSample("Kit/gone.wav", 0, 0).Serialize();
    // The sample is set while no editor exists, so its absence is already known when the popup is
    // registered and must be reported then.
    OnMessageThread(
        [&]
        { controller->SetInternalValue(sample, static_cast<uint32_t>(record.size()), record.data(), 4); });
    EXPECT_TRUE(mRecord.mPopup.mReports.empty());
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    SyncMessageThread();
    const std::vector<std::string> calls = Take();
    const auto loaded = std::find(calls.begin(), calls.end(), "loaded");
    ASSERT_NE(loaded, calls.end());
    // The search starts at "loaded", so a registration made earlier than that is not found and
    // fails the test.
    EXPECT_NE(std::find(loaded, calls.end(), "popup add"), calls.end()) << "registered after the build";
    // The relative name Kit/gone.wav is reported as a full path below the user's data folder,
    // behind the parameter id.
    EXPECT_EQ(mRecord.mPopup.mReports,
              (std::vector<std::string>{std::to_string(sample) + " 6 " + mUserFolders->DataHome() +
                                        "/Vantrel/Samples/Corvana/Kit/gone.wav"}));
    view->release();
}

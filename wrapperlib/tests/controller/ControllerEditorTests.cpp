// The editor's creation through the editor seam, against a recording editor
// (no toolkit): one build for every createView, the "GUI Size" preference
// applied each time, the view callbacks and the parameter-name dump.
#include "ControllerHarness.h"
#include "SamplesContent.h"

#include "basictools/UserFolders.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <fstream>
#include <sstream>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// The missing-sample popup as the builder holds it: what the managers report.
class RecordingPopup : public Vantrel::JuceVantrelLib::ISamplesManager::IListener
{
public:
    void OnSampleChanged(uint32_t id, uint32_t code, const std::string& path) override
    {
        mReports.push_back(std::to_string(id) + " " + std::to_string(code) + " " + path);
    }
    std::vector<std::string> mReports;
};

struct SRecord
{
    std::vector<std::string> mCalls;
    std::string mBuiltPath;
    RecordingPopup mPopup;
};

class RecordingRoot : public ISlotRootView
{
public:
    explicit RecordingRoot(SRecord& record) : mRecord(record) {}
    ISlotComponent* GetRootComponent() override { return &mRoot; }
    ISlotComponent* FindChild(const std::string&) override { return nullptr; }
    ISlotComponent* FindChildOf(ISlotComponent*, const std::string&) override { return nullptr; }
    void RemoveChild(ISlotComponent*, ISlotComponent*) override {}
    void AddChild(ISlotComponent*, ISlotComponent*) override {}
    std::vector<ISlotComponent*> GetChildren(ISlotComponent*) override { return {}; }
    void ClearChildren(ISlotComponent*) override {}
    void RemoveConnectionsTo(const std::vector<const void*>&) override {}
    void EmitSlotBuildGuiFailed(int32_t) override {}
    void EmitCurrentGui(int32_t, int32_t) override {}
    void SetSlotGuiBuilt(int32_t, bool) override {}
    SSlotBounds GetBounds(ISlotComponent*) override { return {}; }
    void SetBounds(ISlotComponent*, const SSlotBounds&) override {}
    void CloseComponent(ISlotComponent*) override {}
    void RefreshRecursively(ISlotComponent*) override {}
    void RecreateRenderImage(ISlotComponent*) override {}
    ISlotComponent* CreateSlotViewComponent(const std::string&, ISlotComponent*) override { return nullptr; }
    bool IsButton(ISlotComponent*) override { return false; }
    void ColourButton(ISlotComponent*, const std::string&) override {}
    void SetImageCache(bool on) override { mRecord.mCalls.push_back(on ? "cache on" : "cache off"); }
    void ReleaseUnusedImages() override {}
    void SetAntiAliasing(bool) override {}
    void SetFrameLimiter(int32_t) override {}
    void RefreshEditorView() override {}

private:
    struct Component : ISlotComponent
    {
    } mRoot;
    SRecord& mRecord;
};

class RecordingBuilder : public ISlotUIBuilder
{
public:
    explicit RecordingBuilder(SRecord& record) : mRecord(record) {}
    void ApplySettings(const SSlotBuilderSettings& settings) override
    {
        mRecord.mCalls.push_back("flags " + std::to_string(settings.mBuildFlags));
    }
    bool BuildUI(const std::string& path, const std::string&) override
    {
        mRecord.mCalls.push_back("build");
        mRecord.mBuiltPath = path;
        return !path.empty();
    }
    ISlotComponent* GetComponent(const std::string&) override { return nullptr; }
    void SetResolution(const std::string& name) override { mRecord.mCalls.push_back("resolution " + name); }
    std::string GetCurrentResolution() override { return {}; }
    std::vector<const void*> GetBuiltObjects() override { return {}; }
    void SetRootComponent(ISlotComponent*) override {}
    void AddConstantOverrides(const std::map<std::string, double>&) override {}
    std::string GetLastBuildError() override { return {}; }
    void AddSamplesManagerToPopup(ISamplesManagerAction* manager) override
    {
        mRecord.mCalls.push_back("popup add");
        if (auto* samples = manager->AsSamplesManager())
        {
            samples->AddListener(&mRecord.mPopup);
        }
    }
    void RemoveSamplesManagerFromPopup(ISamplesManagerAction* manager) override
    {
        mRecord.mCalls.push_back("popup remove");
        if (auto* samples = manager->AsSamplesManager())
        {
            samples->RemoveListener(&mRecord.mPopup);
        }
    }

private:
    SRecord& mRecord;
};

class RecordingEditor : public IControllerEditor
{
public:
    RecordingEditor(BaseController& controller, SRecord& record) : mController(controller), mRecord(record) {}
    std::unique_ptr<ISlotRootView> CreateRootView() override
    {
        mRecord.mCalls.push_back("root");
        return std::make_unique<RecordingRoot>(mRecord);
    }
    std::unique_ptr<ISlotUIBuilder> CreateUIBuilder(uint32_t slot, const std::string&, ISlotComponent*) override
    {
        mRecord.mCalls.push_back("builder " + std::to_string(slot));
        return std::make_unique<RecordingBuilder>(mRecord);
    }
    void OnInterfaceBuilt() override {}
    Steinberg::Vst::EditorView* CreateView(bool built) override
    {
        mRecord.mCalls.push_back(built ? "view" : "view failed build");
        return new Steinberg::Vst::EditorView(&mController);
    }
    void FitResolutionToDisplay() override { mRecord.mCalls.push_back("fit"); }
    void PushRootSize() override { mRecord.mCalls.push_back("push"); }
    void AttachRebuiltInterface() override { mRecord.mCalls.push_back("attach rebuilt"); }
    void ForgetView() override { mRecord.mCalls.push_back("forget"); }
    void NotifyGuiLoaded() override { mRecord.mCalls.push_back("loaded"); }
    void OpenAboutBox() override { mRecord.mCalls.push_back("about"); }
    void ShowProjectName(const std::string& name) override { mRecord.mCalls.push_back("project " + name); }
    void ShowMidiAssignDialog(int32_t paramId, Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent*) override
    {
        mRecord.mCalls.push_back("show dialog " + std::to_string(paramId));
    }
    void HideMidiAssignDialog() override { mRecord.mCalls.push_back("hide dialog"); }
    void RefreshMidiAssignDialog(int32_t paramId) override
    {
        mRecord.mCalls.push_back("refresh dialog " + std::to_string(paramId));
    }

private:
    BaseController& mController;
    SRecord& mRecord;
};

class EditorTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        RegisterControllerEditorCreator(nullptr);
    }
    void InstallRecordingEditor()
    {
        RegisterControllerEditorCreator([this](BaseController& controller)
                                        { return std::make_unique<RecordingEditor>(controller, mRecord); });
    }
    // What happened since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(mRecord.mCalls);
        return calls;
    }
    SRecord mRecord;
};

} // namespace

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
    EXPECT_EQ(Take(), (std::vector<std::string>{"root", "builder 0", "cache off", "flags 2", "build", "cache off",
                                                "loaded", "view", "fit", "resolution 100%", "push"}));
    EXPECT_NE(mRecord.mBuiltPath.find("Corvana_gui.xml"), std::string::npos);
    first->release();
    EXPECT_EQ(Take(), (std::vector<std::string>{"forget"}));
    EXPECT_EQ(controller->GetPlugView(), nullptr);

    // The size the user chose: applied again by the next view, no new build.
    controller->SetGuiPreference("GUI Size", 0.0f);
    Steinberg::IPlugView* second = controller->createView("anything");
    ASSERT_NE(second, nullptr);
    SyncMessageThread();
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "build"), 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "resolution 75%"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "fit"), calls.end());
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
    OnMessageThread([&] { controller->SetLastSelectedParameterId(tuning, false, true, nullptr); });
    ASSERT_TRUE(controller->IsMIDILearnActive());
    OnMessageThread([&] { controller->SetLastSelectedParameterId(tuning, false, false, nullptr); });
    controller->SetMIDICCAssigned(static_cast<int32_t>(tuning), 7, 0, false);
    controller->HideMidiAssignDialog();
    EXPECT_TRUE(Take().empty());

    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    SyncMessageThread();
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
    controller->editorDestroyed(nullptr);
    EXPECT_TRUE(mLog->Contains("inView is null"));
    EXPECT_TRUE(mLog->Contains("mPlugView already destroyed and null"));
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    controller->editorDestroyed(nullptr);
    EXPECT_TRUE(mLog->Contains("mPlugView != null but inView == null -> we delete mPlugView anyway"));
    EXPECT_EQ(controller->GetPlugView(), nullptr);
    view->release();
}

TEST_F(EditorTest, ParameterNamesAreDumpedIntoTheLogFolder)
{
    BaseController* controller = Create();
    EXPECT_FALSE(controller->DumpParameterNames(3));
    ASSERT_TRUE(controller->DumpParameterNames(0));
    const std::string path = Vantrel::UserFolders::GetLogFolder() + "Corvana_ParamNames.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path << "\n" << mLog->All();
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().rfind("[VST] ", 0), 0u);
    EXPECT_NE(text.str().find("\n[Internal] GUI Size\n"), std::string::npos);
}

// After the build the slot's samples manager is registered with the
// missing-sample popup, which hears at once of the sample that is missing.
TEST_F(EditorTest, BuildRegistersTheSamplesManagerWithThePopup)
{
    using Vantrel::JuceVantrelLib::AudioSample;
    ScopedSamplesManager samples(mContent, mFolder);
    InstallRecordingEditor();
    BaseController* controller = Create();
    const uint32_t sample = IdOf("Sample1");
    const std::string record = AudioSample("Kit/gone.wav", 0, 0).Serialize();
    OnMessageThread([&] { controller->SetInternalValue(sample, static_cast<uint32_t>(record.size()), record.data(), 4); });
    EXPECT_TRUE(mRecord.mPopup.mReports.empty());
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    SyncMessageThread();
    const std::vector<std::string> calls = Take();
    const auto loaded = std::find(calls.begin(), calls.end(), "loaded");
    ASSERT_NE(loaded, calls.end());
    EXPECT_NE(std::find(loaded, calls.end(), "popup add"), calls.end()) << "registered after the build";
    EXPECT_EQ(mRecord.mPopup.mReports,
              (std::vector<std::string>{std::to_string(sample) + " 6 " + mUserFolders->DataHome() +
                                        "/Vantrel/Samples/Corvana/Kit/gone.wav"}));
    view->release();
}

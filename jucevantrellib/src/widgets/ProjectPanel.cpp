/*
 * Turns the concert commands of the GUI into signals, after reading the list's selection, the
 * current name or a picked path where a command needs one. Loading and starting anew may first
 * pass through the save question, so the rest of the switch travels as a callback; mAfterSaveAs
 * holds it while the save popup asks for a name. Load, save, new and reload share one pattern:
 * clear the last failure, emit, then read the failure back, which needs handlers that finish
 * before the emit returns. UpdateAfterChildrenLoading must run before InitAfterAllGUILoaded, and
 * both before the slots are used.
 */
#include "widgets/ProjectPanel.h"

#include "basictools/logger/CLog.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/WidgetModels/ConcertMaths.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ProjectList.h"
#include "widgets/ProjectSavePopup.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ProjectPanel* ProjectPanel::Create(const XmlNode* /*node*/, const std::string& name,
                                   IPresetManager* presetManager, SShared& /*shared*/)
{
    return new ProjectPanel(name, presetManager);
}

ProjectPanel::ProjectPanel(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), mPresetManager(presetManager), mPattern(std::string("*") + ".svconcert")
{
    // Several names are registered twice, as a signal and as a slot. The slot is the request that
    // comes in without arguments; the signal goes out once the panel knows the name or path, so
    // the signatures can differ: the slot "DeleteProject" takes nothing, the signal carries the
    // name selected in the list. "ProjectLoaded" is a signal only.
    RegisterSignal("SaveProject", e_void_void, &mSaveProject);
    RegisterSignal("SaveProjectAs", e_void_string, &mSaveProjectAs);
    RegisterSignal("DeleteProject", e_void_string, &mDeleteProject);
    RegisterSignal("LoadProject", e_void_string, &mLoadProject);
    RegisterSignal("ProjectLoaded", e_void_void, &mProjectLoaded);
    RegisterSignal("ImportProject", e_void_string, &mImportProject);
    RegisterSignal("ExportProject", e_void_string_string, &mExportProject);
    RegisterSignal("ReloadProject", e_void_void, &mReloadProject);
    RegisterSignal("NewProject", e_void_void, &mNewProject);
    // Wraps a member function into the std::function that a slot wants. The stored function keeps
    // its own copies of this and of the member pointer, so it does not depend on this local
    // helper, but it does depend on the panel being alive.
    const auto slot = [this](const char* slotName, void (ProjectPanel::*member)())
    { RegisterSlot(slotName, e_void_void, std::function<void()>([this, member] { (this->*member)(); })); };
    slot("SaveProject", &ProjectPanel::SaveProject);
    slot("SaveProjectAs", &ProjectPanel::SaveProjectAs);
    slot("DeleteProject", &ProjectPanel::DeleteProject);
    slot("LoadProject", &ProjectPanel::LoadProject);
    slot("ImportProject", &ProjectPanel::ImportProject);
    slot("ExportProject", &ProjectPanel::ExportProject);
    slot("ReloadProject", &ProjectPanel::ReloadProject);
    slot("NewProject", &ProjectPanel::NewProject);
}

ProjectPanel::~ProjectPanel()
{
    // The browser forgets the panel only if it still points here: when another panel has
    // registered itself since, that registration must stay.
    if (mBrowser != nullptr && mBrowser->GetProjectPanel() == this)
    {
        mBrowser->SetProjectPanel(nullptr);
        mBrowser->GetPlaylists().SetConcertPanel(nullptr);
    }
}

std::string ProjectPanel::GetCurrentProjectName() const
{
    return ReadCurrentProjectName(mPresetManager);
}

std::vector<std::string> ProjectPanel::Projects() const
{
    return ListProjects(mPresetManager);
}

void ProjectPanel::UpdateAfterChildrenLoading()
{
    // The label is mandatory because InitAfterAllGUILoaded writes to it without a null check.
    mCurrentText = GetChildByName("Current Project Text", true, 1);
    if (mCurrentText == nullptr)
    {
        throw std::runtime_error("Mandatory child component \"Current Project Text\" not found for component "
                                 "project-panel");
    }
}

void ProjectPanel::InitAfterAllGUILoaded(SmartComponent* root)
{
    mCurrentText->SetText(WidgetModels::CurrentConcertLabel(GetCurrentProjectName()));
    // The popups and the list may lie outside this panel, so the search starts at the root;
    // without a root only what lies under the panel can be found.
    SmartComponent* top = root != nullptr ? root : this;
    mSavePopup = dynamic_cast<ProjectSavePopup*>(top->GetChildByName("ProjectSavePopup", true, 1));
    if (mSavePopup == nullptr)
    {
        // A missing save popup is only logged: SaveProjectAs then returns early and a switch that
        // needs a name is dropped.
        CLog::GetInstance()->Log("gui", 3, "Component ProjectSavePopup not found, projects are disabled.");
    }
    mMessagePopup = dynamic_cast<MessagePopup*>(top->GetChildByName("MessagePopup", true, 1));
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
    mList = dynamic_cast<ProjectList*>(top->GetChildByName("Project List", true, 1));
    if (mList == nullptr)
    {
        throw std::runtime_error("Mandatory component Project List not found");
    }
    // The list's switches save as this page's do.
    juce::Component::SafePointer<ProjectPanel> self(this);
    // The list keeps this callback and may outlive the panel. A SafePointer turns null when its
    // component is deleted, so a late call does nothing and the switch is not run.
    mList->SetSaveBeforeSwitch(
        [self](std::function<void()> then)
        {
            if (self != nullptr)
            {
                self->SaveCurrentThen(std::move(then));
            }
        });
    // The browser and the playlists reach the concerts through this panel.
    if (mPresetManager != nullptr && mPresetManager->HasPresetBrowserController())
    {
        // The cast gives null for another kind of controller; the panel is then not registered and
        // the destructor has nothing to undo.
        mBrowser = dynamic_cast<PresetBrowserController*>(&mPresetManager->GetPresetBrowserController());
        if (mBrowser != nullptr)
        {
            mBrowser->SetProjectPanel(this);
            mBrowser->GetPlaylists().SetConcertPanel(this);
        }
    }
}

void ProjectPanel::AskToSave(std::function<void()> onNo, std::function<void()> onYes)
{
    AskToSaveConcert(*mMessagePopup, GetCurrentProjectName(), std::move(onNo), std::move(onYes));
}

// mProjectLoaded goes out only when no failure was told, so a refused load is not announced as
// done. The list is refreshed in both cases.
void ProjectPanel::Load(const std::string& name)
{
    ClearConcertFailure(mPresetManager);
    mLoadProject(name);
    mList->Refresh();
    if (!TellConcertFailure(mPresetManager, mMessagePopup, "Concert not loaded"))
    {
        mProjectLoaded();
    }
}

void ProjectPanel::SaveProject()
{
    SaveCurrent();
}

bool ProjectPanel::SaveCurrent()
{
    if (!GetCurrentProjectName().empty())
    {
        ClearConcertFailure(mPresetManager);
        mSaveProject();
        return !TellConcertFailure(mPresetManager, mMessagePopup, "Concert not saved");
    }
    CLog::GetInstance()->Log("project", 2, "Trying to save a new project. Redirecting to SaveAs.");
    SaveProjectAs();
    // Not saved yet: a switch that waits for this save must not replace the
    // live playlists while the name is still being asked for.
    return false;
}

void ProjectPanel::SaveCurrentThen(std::function<void()> then)
{
    // The name is read before saving, to tell the two meanings of false apart: for a named concert
    // it is a failed save, for an unnamed one the name is still being asked for.
    const bool named = !GetCurrentProjectName().empty();
    if (SaveCurrent())
    {
        then();
    }
    else if (!named && mSavePopup != nullptr && mSavePopup->isVisible())
    {
        // Stored only after SaveCurrent, because SaveProjectAs clears mAfterSaveAs on its way; set
        // earlier, the switch would be lost.
        mAfterSaveAs = std::move(then);
    }
}

void ProjectPanel::SaveProjectAs()
{
    // A Save As of its own carries no switch.
    mAfterSaveAs = nullptr;
    if (mSavePopup == nullptr)
    {
        return;
    }
    if (TextBox* editor = mSavePopup->GetNameEditor())
    {
        // The popup is reused, so the name typed last time is cleared before it opens.
        editor->SetText(std::string());
    }
    mSavePopup->OpenComponent({});
    mList->Refresh();
}

void ProjectPanel::SaveProjectAsName(const std::string& requested)
{
    // Takes the waiting switch out of the member first, so that it runs at most once and the
    // closing popup, which clears the member, cannot lose it. The member is nulled too, as a
    // moved-from std::function has an unspecified value. An empty name drops the switch.
    const std::function<void()> then = std::move(mAfterSaveAs);
    mAfterSaveAs = nullptr;
    if (requested.empty())
    {
        return;
    }
    // The saved name is found by comparing the lists before and after, since UniqueConcertName may
    // return another name than the one requested.
    const std::vector<std::string> before = Projects();
    ClearConcertFailure(mPresetManager);
    mSaveProjectAs(WidgetModels::UniqueConcertName(requested, before));
    const bool failed = TellConcertFailure(mPresetManager, mMessagePopup, "Concert not saved");
    const std::string added = WidgetModels::AddedConcert(before, Projects());
    if (!added.empty() && mList != nullptr)
    {
        mList->Refresh();
        mList->SelectProject(added);
    }
    // Only a concert really saved lets the switch go on.
    if (!failed && !added.empty() && then)
    {
        then();
    }
}

void ProjectPanel::DeleteProject()
{
    const std::string name = mList->GetSelectedProjectName();
    if (name.empty())
    {
        return;
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Warning");
    mMessagePopup->SetMessage(WidgetModels::DeleteConcertQuestion(name));
    mMessagePopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    // The name is captured by value: the selection may change while the question is open, and
    // Delete must still act on the concert the question named.
    mMessagePopup->SetButton(
        0, "Delete",
        [this, name]
        {
            mDeleteProject(name);
            mList->Refresh();
            return true;
        },
        true, true);
    mMessagePopup->OpenComponent({});
}

void ProjectPanel::LoadProject()
{
    const std::string name = mList->GetSelectedProjectName();
    if (name.empty())
    {
        return;
    }
    // A concert never saved is asked about beside a single saved one too.
    SwitchTo(name, mPresetManager != nullptr &&
                       WidgetModels::AsksToSaveBeforeSwitch(Projects().size(), GetCurrentProjectName()));
}

void ProjectPanel::SendLoadProject(const std::string& name)
{
    // One concert in the list gives false and loads at once, two give true and ask first. The null
    // test comes first, so without a preset manager the list is not read at all.
    SwitchTo(name, mPresetManager != nullptr && Projects().size() >= 2);
}

void ProjectPanel::SwitchTo(const std::string& name, bool asks)
{
    // The load waits for the answer: loading first would let "Yes" save the
    // newly loaded concert and lose the old one's changes.
    if (asks && mMessagePopup != nullptr)
    {
        AskToSave([this, name] { Load(name); },
                  [this, name]
                  {
                      // A concert that could not be saved stays open.
                      SaveCurrentThen([this, name] { Load(name); });
                  });
        return;
    }
    Load(name);
}

void ProjectPanel::ImportProject()
{
    const std::optional<std::string> path = IFilePicker::Get().BrowseToOpen("Import Concert", {}, mPattern);
    if (!path.has_value())
    {
        mMessagePopup->CloseComponent({});
        return;
    }
    // The pattern filters what the picker offers; this test decides on the path that came back,
    // and another extension ends the import.
    if (!WidgetModels::HasConcertExtension(*path))
    {
        return;
    }
    const std::vector<std::string> before = Projects();
    mImportProject(*path);
    // The import signal hands back no name, so the new concert is the difference between the two
    // lists. If nothing was added, the selection stays as it was.
    const std::string added = WidgetModels::AddedConcert(before, Projects());
    if (!added.empty())
    {
        mList->Refresh();
        mList->SelectProject(added);
    }
}

void ProjectPanel::ExportProject()
{
    const std::optional<std::string> path =
        IFilePicker::Get().BrowseToSave("Export Concert to", {}, mPattern, true);
    if (!path.has_value())
    {
        mMessagePopup->CloseComponent({});
        return;
    }
    const std::string name = mList->GetSelectedProjectName();
    if (!name.empty())
    {
        mExportProject(name, *path);
    }
}

void ProjectPanel::ReloadProject()
{
    // The old failure must go first, or the call below could report one left by an earlier load or
    // save.
    ClearConcertFailure(mPresetManager);
    mReloadProject();
    TellConcertFailure(mPresetManager, mMessagePopup, "Concert not loaded");
}

// The bare signal for users of IConcertPanel: unlike NewProject it asks nothing, reports no
// failure and opens no Save As.
void ProjectPanel::EmitNewProject()
{
    mNewProject();
}

void ProjectPanel::NewProject()
{
    const std::string current = GetCurrentProjectName();
    if (Projects().size() >= 2 && !current.empty())
    {
        AskToSave([this] { StartNewProject(); },
                  [this]
                  {
                      // The question is put only for a named concert, so SaveCurrent saves
                      // directly here and false means a failed save; no switch has to wait for a
                      // name.
                      if (SaveCurrent())
                      {
                          StartNewProject();
                      }
                  });
        return;
    }
    StartNewProject();
}

void ProjectPanel::StartNewProject()
{
    // A new concert that was refused keeps the current one: no name is
    // asked for.
    ClearConcertFailure(mPresetManager);
    mNewProject();
    if (!TellConcertFailure(mPresetManager, mMessagePopup, "Concert not started"))
    {
        SaveProjectAs();
    }
}

} // namespace Vantrel::JuceVantrelLib

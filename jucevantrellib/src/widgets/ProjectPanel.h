#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <functional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class MessagePopup;
class ProjectList;
class ProjectSavePopup;
class PresetBrowserController;

// The concert panel: shows the current concert's name and turns new, save,
// save as, load, delete, import, export and reload into signals for the view
// component, asking through the shared popup where work or a file would be
// lost. It writes no file itself; it keeps the concert list in step. Message
// thread only.
class ProjectPanel : public DeclarativeUI::SmartComponent, public IConcertPanel
{
public:
    static ProjectPanel* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                IPresetManager* presetManager, DeclarativeUI::SShared& shared);

    ProjectPanel(const std::string& name, IPresetManager* presetManager);
    ~ProjectPanel() override;

    std::string GetCurrentProjectName() const;
    const std::string& GetPattern() const { return mPattern; }

    // The slots.
    void SaveProject();
    void SaveProjectAs();
    void DeleteProject();
    void LoadProject();
    void ImportProject();
    void ExportProject();
    void ReloadProject();
    void NewProject();

    // IConcertPanel
    void SendLoadProject(const std::string& name) override;
    void EmitNewProject() override;
    void SaveProjectAsName(const std::string& name) override;
    // The save popup closed: a switch still waiting for its Save As is off.
    void SaveAsClosed() { mAfterSaveAs = nullptr; }

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

private:
    std::vector<std::string> Projects() const;
    // The question before the current concert is closed, then what follows.
    void AskToSave(std::function<void()> onNo, std::function<void()> onYes);
    void Load(const std::string& name);
    // Emits "NewProject" and asks for the new concert's name, unless the
    // new concert was refused (which the player is then told).
    void StartNewProject();
    // Saves a named current concert (an unnamed one goes to save as); false
    // when that save failed, the player then told why.
    bool SaveCurrent();
    // Saves the current concert, then runs then: at once after the save of
    // a named concert, after its Save As for one never saved; never after a
    // cancel or a failed save, which keep the current concert open.
    void SaveCurrentThen(std::function<void()> then);
    // Loads the named concert, asking first to save the current one.
    void SwitchTo(const std::string& name, bool asks);

    IPresetManager* mPresetManager;
    std::string mPattern;
    DeclarativeUI::SmartComponent* mCurrentText = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    ProjectSavePopup* mSavePopup = nullptr;
    ProjectList* mList = nullptr;
    PresetBrowserController* mBrowser = nullptr;
    // The switch that waits for the Save As of a concert never saved.
    std::function<void()> mAfterSaveAs;
    VoidSignal mSaveProject;
    StringSignal mSaveProjectAs;
    StringSignal mDeleteProject;
    StringSignal mLoadProject;
    VoidSignal mProjectLoaded;
    StringSignal mImportProject;
    boost::signals2::signal<void(const std::string&, const std::string&)> mExportProject;
    VoidSignal mReloadProject;
    VoidSignal mNewProject;
};

} // namespace Vantrel::JuceVantrelLib

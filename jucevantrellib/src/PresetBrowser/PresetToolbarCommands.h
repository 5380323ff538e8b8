#pragma once

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/WidgetModels/MenuTree.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class IFilePicker;
class IUrlOpener;
} // namespace DeclarativeUI

class IPresetManager;
class PresetBrowserController;
class PresetMenuModel;

// The local date and time as "20240131_14h05", for default export names.
std::string MakeDateStamp(std::time_t when = std::time(nullptr));
// The identity a save of the slot starts from; a single preset of the
// multi-instrument format saves from slot 1, so slot may change.
PresetDataId GetSlotPresetId(const PresetData& current, int32_t& slot);
// The preset a confirmed save writes: the current preset's children and
// groups, with the confirmed identity in the saved place; no parameters.
PresetData BuildPresetToSave(const PresetDataId& confirmed, const PresetData& current, int32_t slot,
                             int32_t instrument);
// Where the export and import choosers start until the user confirmed a
// choice: the user's documents folder, or the home folder without one.
std::string GetDefaultLastUsedFolder();

// The toolbar elements the commands drive.
enum class EToolbarButton
{
    kPrevious,
    kNext,
    kType,
    kSettings,
    kPresetName
};

// Where a menu opens: the view's element, opaque here (the production
// presenter knows its toolkit type), and the menu's minimum width.
struct SMenuAnchor
{
    void* mView = nullptr;
    int32_t mMinimumWidth = 0;
};

// Shows a menu built without a toolkit and waits for the choice: the chosen
// item's number, 0 when nothing was chosen. Tests script the choice.
class IMenuPresenter
{
public:
    virtual ~IMenuPresenter() = default;
    virtual int32_t Show(const WidgetModels::SMenuTree& menu, const SMenuAnchor& anchor) = 0;
};

// The toolbar's message popup as the commands use it.
class IToolbarMessagePopup
{
public:
    // Runs on the click; the popup closes afterwards when asked to.
    using Action = std::function<bool()>;
    virtual ~IToolbarMessagePopup() = default;
    virtual void Reset() = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void SetButton(std::size_t index, const std::string& text, Action onClick, bool visible,
                           bool closeOnClick) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsShowing() const = 0;
};

// One window size the editor offers.
struct SToolbarResolution
{
    std::string mName;
    std::string mText;
    int32_t mNumber = 0;
};

// What the commands need of the toolbar that owns them: its buttons, popups,
// attributes, signals, reload timer and the folder the choosers start in.
// A missing button or popup is tolerated: its calls do nothing.
class IToolbarCommandHost
{
public:
    virtual ~IToolbarCommandHost() = default;

    virtual bool HasButton(EToolbarButton button) const = 0;
    virtual void SetButtonToggle(EToolbarButton button, bool on) = 0;
    // Shows the text and repaints the button.
    virtual void SetButtonText(EToolbarButton button, const std::string& text) = 0;
    virtual SMenuAnchor GetMenuAnchor(EToolbarButton button) const = 0;

    // A description attribute of the toolbar ("extension", "enable-save",
    // "select-after-import", "inline-delete"), fallback when absent.
    virtual std::string GetAttribute(const std::string& name, const std::string& fallback) const = 0;
    // A yes/no attribute: "true", "1", "yes" or "on" (any case) is set,
    // another text is not, an absent or empty one is the fallback.
    bool GetFlag(const std::string& name, bool fallback) const;

    // The toolbar's named signals.
    virtual void EmitSignal(const std::string& name) = 0;
    virtual void EmitSignal(const std::string& name, int32_t value) = 0;

    // The previous/next reload timer; when it fires the toolbar calls
    // PresetToolbarCommands::OnReloadTimer.
    virtual void StartReloadTimer(int32_t milliseconds) = 0;
    virtual void StopReloadTimer() = 0;
    virtual bool IsReloadTimerRunning() const = 0;

    // 0 for the whole preset, N for child slot N.
    virtual uint32_t GetToolbarSlot() const = 0;

    // The save popup: prepared for the identity and slot with the toolbar as
    // its listener, then opened. False when the toolbar has none.
    virtual bool HasSavePopup() const = 0;
    virtual bool IsSavePopupShowing() const = 0;
    virtual bool OpenSavePopup(const PresetDataId& id, int32_t slot) = 0;

    // Null when the toolbar has no message popup.
    virtual IToolbarMessagePopup* GetMessagePopup() = 0;

    // The folder the file choosers start in; it lives as long as the toolbar.
    virtual std::string GetLastUsedFolder() const = 0;
    virtual void SetLastUsedFolder(const std::string& folder) = 0;

    // Settings-menu inputs.
    virtual bool IsAudioSettingsEnabled() const = 0;
    virtual std::vector<SToolbarResolution> GetResolutions() const = 0;
    virtual std::string GetCurrentResolution() const = 0;
    virtual void SetResolution(const std::string& name) = 0;
    // Set when "New Preset..." loads the init preset.
    virtual void SetNewPresetLoaded(bool loaded) = 0;

    // Expires when the host is destroyed: a menu runs a nested loop, and the
    // host (a window) may be closed before it returns.
    std::weak_ptr<void> GetAliveToken() const { return mAliveToken; }

private:
    std::shared_ptr<char> mAliveToken = std::make_shared<char>(0);
};

// The preset toolbar's commands: previous and next with the reload timer,
// the type menu, save and save as, the settings menu, export and import,
// and the result-list menu. The toolbar owns one and forwards its members
// to it. Message thread only.
class PresetToolbarCommands
{
public:
    // The period of the previous/next reload timer.
    static constexpr int32_t kReloadDelayMs = 150;

    PresetToolbarCommands(IPresetManager& manager, IToolbarCommandHost& host, IMenuPresenter& menus,
                          DeclarativeUI::IFilePicker& files, DeclarativeUI::IUrlOpener& urls);
    ~PresetToolbarCommands();
    PresetToolbarCommands(const PresetToolbarCommands&) = delete;
    PresetToolbarCommands& operator=(const PresetToolbarCommands&) = delete;

    // Steps.
    void GoToNextPreset(double value);
    void GoToPreviousPreset(double value);
    void PreviousNextReloadTimer();
    // What the toolbar's reload timer runs: stops it, then loads the pending
    // preset.
    void OnReloadTimer();
    bool LoadPendingPreset();
    const std::string& GetPendingPath() const { return mPendingPath; }
    void OpenTypeMenu();

    // Save.
    void Save(bool saveAs, int32_t slot);
    void PopupSaveOk(const PresetDataId& id);
    void PopupClosed();
    bool IsPopupShowing() const;
    int32_t GetSlotBeingSaved() const { return mSlotBeingSaved; }

    // Settings menu.
    void OpenSettingsMenu();
    std::string GetSelectedPackName();

    // Export and import.
    void onExportPreset();
    void onExportPack(const std::string& pack);
    void onExportPlaylists();
    void Import(const std::string& pattern);
    // The clock of the default export names; the system's when empty.
    void SetClockForTesting(std::function<std::time_t()> clock);

    // Result-list menu.
    void OpenResultList();
    PresetDataId GetEditedPresetId() const;

private:
    // Both the commands and their host still exist after a menu returned.
    class CAliveCheck
    {
    public:
        CAliveCheck(std::weak_ptr<void> commands, std::weak_ptr<void> host)
            : mCommands(std::move(commands)), mHost(std::move(host))
        {
        }
        bool Alive() const { return !mCommands.expired() && !mHost.expired(); }

    private:
        std::weak_ptr<void> mCommands;
        std::weak_ptr<void> mHost;
    };
    CAliveCheck TakeAliveCheck() const { return {mAlive, mHost.GetAliveToken()}; }

    // The catalogue controller, null (logged) when the manager has none.
    PresetBrowserController* Browser() const;
    IToolbarMessagePopup* Popup();
    void Step(bool forward, double value);
    // The bar's name: the loaded preset's, with its modified mark.
    void ShowLoadedName();
    // Asks before the edited preset is deleted (refused for a factory preset
    // outside sound-design mode).
    void ConfirmDeleteCurrent();
    // Export and import.
    std::string DateStamp() const;
    // The host's folder, else the default one.
    std::string LastUsedFolder() const;
    // "*." and the "extension" attribute, "*" without one.
    std::string FilePattern() const;
    // Reset, title, message, at most one button (none when button is empty)
    // and open.
    void ShowMessage(const std::string& title, const std::string& text, const std::string& button,
                     std::function<bool()> action, bool buttonShown);
    void ShowWaiting(const std::string& title, const std::string& text);
    // A failure told once with an Ok button, through the toolbar's view when
    // there is one (which waits for a confirmation to close), else here.
    void Tell(const std::string& title, const std::string& text);
    void ShowError(const std::string& text);
    void ClosePopup();
    bool CanImportSysex();
    // Imports an export bundle and selects its packs; false (reported) when
    // it could not be imported.
    bool ImportBundle(const std::string& path);

    IPresetManager& mManager;
    IToolbarCommandHost& mHost;
    IMenuPresenter& mMenus;
    DeclarativeUI::IFilePicker& mFiles;
    DeclarativeUI::IUrlOpener& mUrls;
    std::string mPendingPath;
    int32_t mSlotBeingSaved = 0;
    std::unique_ptr<PresetMenuModel> mTypeMenu;
    std::function<std::time_t()> mClock;
    std::shared_ptr<char> mAlive = std::make_shared<char>(0);
};

} // namespace Vantrel::JuceVantrelLib

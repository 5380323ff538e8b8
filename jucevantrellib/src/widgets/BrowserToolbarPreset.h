#pragma once

#include "PresetBrowser/PresetToolbarCommands.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/BankTools.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "widgets/PresetSavePopup.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class Button;
class ButtonControlled;
class MessagePopup;
class MessagePopupPresenter;
class PresetBrowserController;

// The preset bar of the instrument's window ("browser_toolbar_preset"): the
// current preset's name with "*" while it is modified, previous and next, the
// type menu and the settings menu, whose buttons are named children of the
// description. It announces every preset change through named signals,
// shows load errors and copies parts. Its commands (steps, save, menus,
// export and import) live in the PresetToolbarCommands it owns.
//
// Slot 0 is the main toolbar: it registers itself with the browser
// controller (and as the playlists' preset saver) and withdraws both when it
// goes. A toolbar of slot N >= 1 shows part N and hands loads to the main
// browser. Message thread only.
class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IPresetManager::IListener,
                             public SavePopupListener,
                             public IPresetToolbarView,
                             public IPlaylistPresetSaver,
                             public IBankToolMessages,
                             public IToolbarCommandHost,
                             private juce::Timer
{
public:
    // The predefined images of the settings menu's icons, in this order.
    enum eMenuIcon
    {
        kIconSave,
        kIconSaveAs,
        kIconExport,
        kIconImport,
        kIconProject,
        kIconNewPreset,
        kIconInfo,
        kIconZoom,
        kIconSettings,
        kIconTutorials,
        kIconHelp,
        kIconCount
    };

    // Slot 0 throws when the manager has no browser controller yet.
    BrowserToolbarPreset(const std::string& name, IPresetManager& manager, const std::string& extension,
                         uint32_t slot);
    ~BrowserToolbarPreset() override;

    // "extension" (constants resolved), "inline-delete" ("0" or "1" only),
    // "show-playlist-io", "enable-save" and "select-after-import" (default on).
    static BrowserToolbarPreset* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        IPresetManager& manager, DeclarativeUI::SShared& shared,
                                        DeclarativeUI::UIBuilder* builder);

    // Throws CException when a mandatory button or a menu icon is missing.
    void UpdateAfterChildrenLoading() override;
    // Throws std::runtime_error without the save popup or the message popup.
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    // IPresetManager::IListener
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override;
    // A part of the current preset changed.
    void OnPresetInfoChanged(const PresetDataId& id, int32_t slot, int32_t subIndex) override;

    // The browsing operations, forwarded to the commands.
    void LoadNextPreset(double value);
    void LoadPreviousPreset(double value);
    void LoadPendingSelectionNow();
    virtual void OnTypeButtonClicked();
    void OpenSettingsMenu();
    void OpenResultList();
    void Import(const std::string& wildcard);
    void onExportPreset();
    void onExportPack(const std::string& pack);
    std::string GetSelectedPackName();

    // IPlaylistPresetSaver: forwarded to the commands' save.
    void SavePreset(bool saveAs, int32_t part) override;
    // SavePopupListener
    void OnSavePopupValidated(PresetDataId& id) override;
    void OnSavePopupClosed() override;

    // The controller's answer to a load request: 0 pending, 1 not found, 2 a
    // newer version is needed.
    void OnLoadRequestResult(int32_t result);
    // IPresetToolbarView
    bool IsPopupShowing() const override;
    void ShowLoadResult(int32_t result) override { OnLoadRequestResult(result); }
    void RefreshAfterPresetLoad() override { UpdatePart2Active(); }
    // IBankToolMessages
    void ShowMessage(const std::string& title, const std::string& message) override;

    void NotifyDisplayedPreset();
    void NotifyPresetNames();
    void UpdatePart2Active();
    // "ResultListChanged": the Type button's caption.
    void UpdateTypeCaption();
    // "GetNext" / "GetPrevious" from a hardware or bound button.
    void OnNextFromSignal(double value);
    void OnPreviousFromSignal(double value);
    // "NewPresetToLoad".
    void RequestLoad(const std::string& path, int32_t slot);
    // "CopySlot": asks before the part is copied to the other part.
    void CopySlot(int32_t part);
    // The two answers; true when the copy file was removed.
    bool OnCopySlotConfirmed();
    bool OnCopySlotCancelled();
    // "SaveAs".
    void SaveAs();
    // "ConvertSingleToMultiUsingSlots".
    void ConvertSingleToMultiUsingSlots();

    // IToolbarCommandHost
    bool HasButton(EToolbarButton button) const override;
    void SetButtonToggle(EToolbarButton button, bool on) override;
    void SetButtonText(EToolbarButton button, const std::string& text) override;
    SMenuAnchor GetMenuAnchor(EToolbarButton button) const override;
    std::string GetAttribute(const std::string& name, const std::string& fallback) const override;
    void EmitSignal(const std::string& name) override;
    void EmitSignal(const std::string& name, int32_t value) override;
    void StartReloadTimer(int32_t milliseconds) override { startTimer(milliseconds); }
    void StopReloadTimer() override { stopTimer(); }
    bool IsReloadTimerRunning() const override { return isTimerRunning(); }
    uint32_t GetToolbarSlot() const override { return mSlot; }
    bool HasSavePopup() const override { return mSavePopup != nullptr; }
    bool IsSavePopupShowing() const override;
    bool OpenSavePopup(const PresetDataId& id, int32_t slot) override;
    IToolbarMessagePopup* GetMessagePopup() override;
    std::string GetLastUsedFolder() const override { return mLastFolder; }
    void SetLastUsedFolder(const std::string& folder) override { mLastFolder = folder; }
    bool IsAudioSettingsEnabled() const override { return mAudioSettingsEnabled; }
    std::vector<SToolbarResolution> GetResolutions() const override;
    std::string GetCurrentResolution() const override;
    void SetResolution(const std::string& name) override;
    void SetNewPresetLoaded(bool loaded) override { mNewPresetRequested = loaded; }

    PresetToolbarCommands& GetCommands() { return *mCommands; }
    // Test hook: sees each command the toolbar hands to its commands, with
    // its arguments ("GoToNextPreset 1.000000", "Save as 0").
    void SetForwardObserver(std::function<void(const std::string&)> observer)
    {
        mForwardObserver = std::move(observer);
    }
    Button* GetTypeButton() const { return mTypeButton; }
    Button* GetPresetButton() const { return mPresetButton; }
    Button* GetSettingsButton() const { return mSettingsButton; }
    Button* GetNextButton() const { return mNextButton; }
    Button* GetPreviousButton() const { return mPreviousButton; }
    ButtonControlled* GetShowLegacyButton() const { return mShowLegacyButton; }
    MessagePopup* GetMessagePopupComponent() const { return mMessagePopup; }
    PresetSavePopup* GetSavePopup() const { return mSavePopup; }
    const std::string& GetExtension() const { return mExtension; }
    const std::string& GetPresetWildcard() const { return mPresetWildcard; }
    bool GetEnableSave() const { return mEnableSave; }
    bool GetSelectAfterImport() const { return mSelectAfterImport; }
    bool GetInlineDelete() const { return mInlineDelete; }
    bool GetShowPlaylistIo() const { return mShowPlaylistIo; }
    int32_t GetWorkingSlot() const { return mWorkingSlot; }
    const std::string& GetCopyFilePath() const { return mCopyFilePath; }
    const std::string& GetMenuIconPath(eMenuIcon icon) const { return mIconPaths[icon]; }
    juce::Drawable* GetMenuIcon(eMenuIcon icon) const { return mIcons[icon]; }

protected:
    // What Create reads, for the toolbars built on this one: "extension",
    // the slot of the build, then the other attributes onto the toolbar.
    static std::string ReadExtension(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);
    static uint32_t SlotOf(const DeclarativeUI::SShared& shared);
    static void ApplyAttributes(BrowserToolbarPreset& toolbar, const DeclarativeUI::XmlNode* node,
                                const std::string& name, DeclarativeUI::SShared& shared,
                                DeclarativeUI::UIBuilder* builder);

private:
    class Presenters;

    void timerCallback() override;
    void Forwarded(const std::string& command);
    bool IsMainToolbar() const { return mSlot == 0; }
    // The browser controller, null when the manager has none (or not ours).
    PresetBrowserController* Controller() const;
    // The current preset, or its child of this toolbar's part.
    const PresetDataId& DisplayedIdentity() const;
    // The displayed or the notified name with the modified marker.
    void ShowPresetText(const std::string& text);
    bool IsStepBlocked(bool next) const;
    void SetHotswapSlot(int32_t slot);
    // "ResetSlot": the hot-swap slot back to 0, and part slot emptied.
    void ResetSlot(int32_t slot);
    bool IsStoreOpen() const;
    void OpenMessage(const std::string& title, const std::string& message);
    // Removes the part-copy file, and only it, from the preset root's "tmp".
    bool RemoveCopyFile();
    Button* ButtonOf(EToolbarButton button) const;
    void RegisterSignalsAndSlots();
    template <typename Sig>
    void AddSignal(const std::string& name, DeclarativeUI::FunctionType type,
                   boost::signals2::signal<Sig>& signal);

    IPresetManager& mManager;
    // The controller's window, known once the whole interface is built.
    IPresetBrowserView* mBrowserView = nullptr;
    Button* mTypeButton = nullptr;
    Button* mPresetButton = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    ButtonControlled* mShowLegacyButton = nullptr;
    bool mAudioSettingsEnabled = false;
    // Empty until a chooser answers: the commands then start in the
    // documents folder when there is one, else in the home folder (a
    // documents folder that does not exist would fail the export).
    std::string mLastFolder;
    PresetSavePopup* mSavePopup = nullptr;
    int32_t mWorkingSlot = 0;
    std::string mCopyFilePath;
    bool mEnableSave = true;
    bool mSelectAfterImport = true;
    uint32_t mSlot = 0;
    std::string mExtension;
    std::string mPresetWildcard;
    std::string mPlaylistWildcard = "*.svplaylist";
    MessagePopup* mMessagePopup = nullptr;
    std::array<std::string, kIconCount> mIconPaths;
    std::array<juce::Drawable*, kIconCount> mIcons{};
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    bool mNewPresetRequested = false;
    bool mInlineDelete = false;
    bool mShowPlaylistIo = true;
    // The controller this toolbar registered with, to withdraw from.
    PresetBrowserController* mRegisteredController = nullptr;

    VoidSignal mLoadAnyPreset;
    IntSignal mLoadPresetFromPlaylist;
    VoidSignal mLoadPreset;
    VoidSignal mLoadPresetMulti;
    VoidSignal mStartLoadingOnOtherInstrument;
    StringSignal mChangeCurrentPresetName;
    StringSignal mChangeCurrentPresetMultiName;
    StringSignal mChangeCurrentInstrumentName;
    VoidSignal mStartLoadPresetMulti;
    VoidSignal mStopLoadPresetMulti;
    VoidSignal mStartLoadPreset;
    VoidSignal mStopLoadPreset;
    boost::signals2::signal<void(const std::string&, int)> mSlotPresetNameChanged;
    boost::signals2::signal<void(const std::string&, int)> mSlotInstrumentNameChanged;
    boost::signals2::signal<void(int, int)> mSlotVariationChanged;
    boost::signals2::signal<void(const std::string&, int)> mSlotVariationNameChanged;
    IntSignal mPart2Active;
    VoidSignal mOpenAudioSettings;
    VoidSignal mOpenAbout;
    VoidSignal mImportSuccessful;
    IntSignal mSave;
    VoidSignal mSaveDone;
    IntSignal mCustomItemClicked;
    VoidSignal mCloseInstrumentView;
    VoidSignal mZoomIn;
    VoidSignal mZoomOut;
    // The signals the commands emit by name.
    std::map<std::string, VoidSignal*> mVoidSignals;
    std::map<std::string, IntSignal*> mIntSignals;

    std::function<void(const std::string&)> mForwardObserver;
    std::unique_ptr<MessagePopupPresenter> mPopupAdapter;
    std::unique_ptr<Presenters> mPresenters;
    // Last: it refers to the toolbar's host part and the presenters.
    std::unique_ptr<PresetToolbarCommands> mCommands;
};

} // namespace Vantrel::JuceVantrelLib

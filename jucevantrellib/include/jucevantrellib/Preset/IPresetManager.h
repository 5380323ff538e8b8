#pragma once

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetLoader.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "jucevantrellib/Preset/IMappingPresetSource.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
struct SPlacedSamples;

// Thrown by IPresetManager::GetPresetBrowserController without a browser;
// the interface builder puts an inert stand-in in place of such a widget.
class PresetBrowserUnavailable : public std::runtime_error
{
public:
    PresetBrowserUnavailable() : std::runtime_error("The preset Browser Controller hasn't been created yet")
    {
    }
};

// Listener of the preset manager, called on the message thread only. The
// parameter-mapping manager, the samples manager, the edit controller and the
// preset views implement it.
using IPresetManagerListener = WrapperLib::PresetManagerListener;

// Carries notifications to the message thread.
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    class Message : public juce::Message
    {
    public:
        explicit Message(int32_t kind) : mMessageKind(kind) {}
        int32_t mMessageKind;
    };

    explicit IPresetManagerMessageListener(IPresetManager* manager) : mManager(manager) {}
    void handleMessage(const juce::Message& message) override;

private:
    void Deliver(IPresetManagerListener& listener, int32_t kind);

    IPresetManager* mManager;
};

// The preset manager base: the edited preset and slot, the parameter wrapper,
// the browser controller and the preset loader; tells its listeners about
// every change on the message thread.
class IPresetManager
{
public:
    using IListener = IPresetManagerListener;
    using SPresetState = Vantrel::JuceVantrelLib::SPresetState;
    static constexpr unsigned kClassVersion = 0;

    enum eMessageKind
    {
        kInfoChanged = 0,
        kCurrentPresetChanged = 1,
        kManagerChanged = 2,
    };

    IPresetManager();
    virtual ~IPresetManager();
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // Extension points with neutral defaults.
    virtual const std::vector<PresetDataId>& GetInstrumentPresetList(int32_t instrument);
    virtual bool HasInstrumentEntry(int32_t instrument);
    virtual const std::vector<PresetDataId>& GetInstrumentEntryList(int32_t instrument);
    virtual std::string GetDefaultPresetPath(int32_t instrument);
    virtual bool IsSpecialParameter(uint32_t parameterId);
    virtual bool IsSoundDesignMode();
    // True while the editor's MIDI assignment mode is on; the base has none.
    virtual bool IsMidiAssignActive() { return false; }
    virtual void SetLiveValue(float value);
    virtual bool IsPresetLoading();
    virtual void SetPresetLoading(bool loading, int32_t slot);
    virtual void UpdateMultiParameter(int32_t slot);
    virtual void SetPresetOnSlot(const PresetData& preset, int32_t slot);
    // True once the engine can take the preset for the slot (0: the whole
    // preset, N: part N).
    virtual bool Preload(const PresetData& preset, int32_t slot);
    virtual bool Load(const PresetData& preset, int32_t slot);
    virtual bool SavePreset(const PresetData& preset, int32_t slot);
    virtual bool ConvertSingleToMulti();
    virtual bool ConvertMultiToSingle(int32_t slotToRemove);
    virtual bool UsesSecondSlotOrEffects();
    virtual void SetEditedSlot(int32_t slot);
    virtual void ConvertCurrentEditedPresetFromSingleToMulti(bool copyFirstPart);
    virtual void ConvertCurrentEditedPresetFromMultiToSingle();
    virtual bool SaveSlotToTemporaryFile(std::string& path, int32_t slot);
    virtual bool LoadPresetOnPart(const PresetDataId& id, int32_t sourcePart, int32_t destinationPart);
    virtual void ImportBankFile(const std::string& path, std::vector<PresetData>& presets);
    virtual bool CanImportBankFile(const std::string& path, std::vector<PresetData>& presets);
    virtual bool GetPreferenceInt(const std::string& name, int32_t& value);
    virtual float GetPreferenceFloat(const std::string& name, float defaultValue);
    // The edit controller's preferences; the base holds none: false, and a
    // set stores nothing and answers the value.
    virtual bool GetPreferenceValue(const std::string& name, float& value);
    virtual float SetPreferenceValue(const std::string& name, float value);
    virtual void SelectLiveEntry(bool flag, int32_t number);
    virtual bool GetControllerFlag();
    virtual std::string GetParameterDisplayName(const std::string& name);
    // The name under which presets store the parameter the user names; the
    // base knows no parameters: empty.
    virtual std::string GetParameterStoredName(const std::string& name);
    virtual void CollectFilesToExport(PresetData& preset, std::vector<FileToExport>& files);
    virtual void PrepareImportedFiles(PresetData& preset, std::vector<FileToImport>& files);
    virtual bool ExportToInAppFormat(const std::string& path, const std::vector<PresetDataId>& ids,
                                     std::vector<std::string>& files);

    // The sound store's services. A download request for a store pack into
    // the destination folder: true when a download service accepted it; the
    // base has no service and refuses.
    virtual bool RequestPackDownload(int32_t /*productId*/, const std::string& /*destination*/)
    {
        return false;
    }
    // A usage event for the plug-in's usage statistics; the base keeps none.
    virtual void SendUsageEvent(const std::string& /*name*/,
                                const std::map<std::string, std::string>& /*properties*/)
    {
    }
    // True only for the plug-in's own instrument.
    virtual bool IsOwnInstrument(int32_t instrument) const { return instrument == GetThisInstrumentId(); }

    // Listeners (not owned; each adds itself when built and removes itself
    // before it goes).
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    const std::set<IListener*>& GetListeners() const { return mListeners; }

    bool HasPresetBrowserController() const { return mPresetBrowserController != nullptr; }
    IPresetBrowserController& GetPresetBrowserController();
    IPresetBrowserController* GetSoundStoreController();
    // Built by the registered creator; null when none is registered.
    std::unique_ptr<IPresetBrowserController>
    CreatePresetBrowserController(const std::string& databasePath, const std::vector<std::string>& list,
                                  int32_t value, bool soundStore);
    void SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> controller);
    void ReleasePresetBrowserController();
    // Why no browser could be made, for the user (the creator sets it);
    // empty while none was tried or one was set.
    void SetPresetBrowserUnavailableReason(const std::string& reason) { mBrowserUnavailableReason = reason; }
    const std::string& GetPresetBrowserUnavailableReason() const { return mBrowserUnavailableReason; }

    void SetCurrentPresetId(const PresetDataId& id, int32_t instrument);
    void PostPresetMessage(int32_t kind);
    const PresetDataId& GetCurrentEditedPreset() const;
    // The instrument whose packs the pack lists show: the current preset's,
    // every instrument (45) for the multi-instrument format (1).
    int32_t GetPackListInstrumentId() const
    {
        const int32_t instrument = mPresetState.mPreset.mId.mInstrumentId;
        return instrument == 1 ? 45 : instrument;
    }
    const std::vector<PresetDataId>& GetEditedPresetChildren() const;
    void SetEditedPresetChildren(const std::vector<PresetDataId>& children);
    std::string GetModifiedMarker() const;
    void SetSlotPresetName(const std::string& name, int32_t slot);
    void SetSubPresetName(const std::string& name, int32_t slot, int32_t subIndex);
    void SetPresetModified(int32_t slot);
    void SetPresetModifiedOnSlot(uint32_t parameterId, int32_t slot, int32_t part);
    void NotifyPresetInfo(const PresetDataId& id, int32_t slot, int32_t subIndex);
    void CheckPresetParamWrapper() const;

    // Copies a part's settings of the edited preset into another part and
    // applies them, inside the slot's preset-loading state.
    virtual bool CopyPart(int32_t sourcePart, int32_t destinationPart);
    bool ResetPart(int32_t part);
    PresetData GetPresetDataForSlot(const PresetDataId& id, int32_t part);

    bool SavePresetFileAndUpdatePresetList(const PresetData& preset, int32_t slot, bool keepVersions);
    // The file the current whole preset came from: recorded by a load or a
    // save that succeeded, for the identity the current preset had then.
    // Empty when it is unknown (a new sound, another preset installed since)
    // or when the file is gone or no longer holds that preset.
    std::string GetLoadedPresetFile() const;
    // Records the file for the current preset's identity; empty forgets it.
    void SetLoadedPresetFile(const std::string& path);
    // Follows a rename of the loaded preset's file to the identity now current.
    void MoveLoadedPresetFile(const std::string& from, const std::string& to);
    // Follows a move of a folder that holds the loaded preset's file (a
    // playlist renamed): the file keeps its place inside the folder, and
    // stays the loaded preset's; the listeners are told the current preset
    // changed.
    void MoveLoadedPresetFolder(const std::string& from, const std::string& to);
    // The file a load or save recorded, whether or not it still holds the
    // preset; empty when none.
    const std::string& GetRecordedPresetFile() const { return mLoadedFile; }
    // A rename of the loaded preset's file (a playlist entry's): the current
    // preset takes the new name and stays the file's preset. False when the
    // loaded file is another one.
    bool RenameLoadedPreset(const std::string& from, const std::string& to, const std::string& name);
    // What the loaded preset's file holds now of the description that the
    // sound does not carry (star, comment, type, sound designer,
    // characteristics, tags), copied into the identity a save of that preset
    // writes, so that edits made since the load stay. Nothing changes when
    // the identity is another preset's or the file no longer holds it.
    void KeepStoredDescription(PresetDataId& id) const;
    // Why the last save refused or failed, as "file: reason" (just the
    // reason without a file); empty after a save that worked.
    const std::string& GetLastSaveFailure() const { return mLastSaveFailure; }
    // The presets the last import left out: the bundle's entries that did not
    // read, then those it could not save, one "file: reason" each.
    const std::vector<std::string>& GetLastImportFailures() const { return mLastImportFailures; }
    // The presets the last import's bundle held, imported or not.
    std::size_t GetLastImportPresetCount() const { return mLastImportPresetCount; }
    // The system's reason the last export failed; empty after one that worked.
    const std::string& GetLastExportFailure() const { return mLastExportFailure; }
    // Why the last concert save or load failed, as the player is told it;
    // empty after one that worked.
    const std::string& GetLastProjectFailure() const { return mLastProjectFailure; }
    // Before a playlist copy is saved in place or a step loads an entry:
    // the concert another instance made current since is followed (set by
    // the project manager; nothing without one), so this instance's live
    // copy is never taken for the new concert's.
    void SetConcertFollower(std::function<void()> follower) { mConcertFollower = std::move(follower); }
    void FollowConcert() const
    {
        if (mConcertFollower)
        {
            mConcertFollower();
        }
    }
    // Why the last import could not read its file; empty when it could.
    const std::string& GetLastImportError() const { return mLastImportError; }
    // The bundle's playlists the last import could not create.
    const std::vector<std::string>& GetLastPlaylistImportFailures() const
    {
        return mLastPlaylistImportFailures;
    }

    bool IsPresetInDatabase(const PresetDataId& id);
    std::string GetPresetFileName(const PresetDataId& id);
    std::string GetPresetFolderName(const PresetDataId& id);
    bool ReadPresetFromDatabasePath(const PresetDataId& id, PresetData& preset);
    bool PresetFileExists(const PresetDataId& id);
    std::string GetUniquePackName(const std::string& name);
    std::string GetUniquePresetName(const std::string& name);
    std::string GetProjectsFolder() const;
    std::string GetProjectsTempFolder() const;
    std::string GetProjectInfoFilePath() const;
    std::vector<std::string> GetProjects() const;
    bool IsProjectNameFree(const std::string& name) const;

    void SaveStateToArchive(std::ostream& stream) const;
    void LoadStateFromArchive(std::istream& stream);

    bool Export(const std::string& path, std::vector<PresetData>&& presets,
                const SPlaylists& playlists) const;
    // Stores the presets as user presets in one free pack; a preset that
    // cannot be stored is named in the import failures and, with placed
    // (one per preset), what the import wrote for it is taken back.
    void AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions,
                              const std::vector<SPlacedSamples>* placed = nullptr);
    bool Import(const std::string& path, std::vector<PresetData>& presets, SPlaylists& playlists);

    // Members read by the views, the edit controller and the wrapper.
    std::string mPresetsFolder = "./";
    std::string mLastSaveFailure;
    std::vector<std::string> mLastImportFailures;
    std::size_t mLastImportPresetCount = 0;
    mutable std::string mLastExportFailure;
    std::string mLastImportError;
    std::string mLastProjectFailure;
    std::vector<std::string> mLastPlaylistImportFailures;
    SPresetState mPresetState;
    int32_t mEditedSlot = 0;
    bool mApplyingPreset = false;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    // Written by the notifying thread, read when the message is handled; the
    // edit controller may notify from the host's thread.
    PresetDataId mNotifiedPresetId;
    int32_t mNotifiedSlot = 0;
    int32_t mNotifiedSubIndex = -1;
    mutable std::mutex mNotifiedMutex;
    std::string mResourcesFolder;
    // Set while the preset information panel applies edits to a preset: the
    // browser loads nothing from a file meanwhile.
    bool mInfoEditing = false;
    // The loader flag that the store saves with the user's preset when it
    // opens and hands back when it reloads that preset.
    bool mPresetFlagBeforeStore = false;

    PresetLoader& GetPresetLoader() { return mPresetLoader; }
    // What the preset browser loads through: the loader above.
    virtual IPresetLoader& GetBrowserPresetLoader() { return mPresetLoader; }

protected:
    void Notify(const PresetDataId& id, int32_t slot, int32_t subIndex);
    void RefreshInstrumentVersions(PresetData& preset);
    bool IsPresetHostEditingChild() const;

private:
    friend class IPresetManagerMessageListener;

    std::set<IListener*> mListeners;
    std::unique_ptr<IPresetManagerMessageListener> mMessageListener;
    std::once_flag mMessageListenerCreated;
    std::unique_ptr<IPresetBrowserController> mPresetBrowserController;
    std::string mBrowserUnavailableReason;
    PresetLoader mPresetLoader;
    // What SetLoadedPresetFile recorded; the path of the last file a save
    // wrote, read back by SavePreset.
    std::string mLoadedFile;
    PresetDataId mLoadedIdentity;
    std::string mLastSavedFile;
    std::function<void()> mConcertFollower;
};

// Folder above the plug-in's bundle (or above the folder of a plain library).
std::string GetBinaryBaseFolder();
// The same for a given binary path.
std::string GetBinaryBaseFolderOf(const std::string& binaryPath);
// The name without a "_" + number suffix.
std::string StripNumericSuffix(const std::string& name);

} // namespace Vantrel::JuceVantrelLib

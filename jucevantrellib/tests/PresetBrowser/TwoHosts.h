#pragma once

// One instance of the plug-in's catalogue and playlists on a preset root and
// the user folders the environment names: the test process and the peer it
// starts (TwoHostsPeer.cpp) each run one, as two hosts on one user's files.
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"
#include "testsupport/IdleCatalogue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace TwoHosts
{

using namespace Vantrel::JuceVantrelLib;

// What the peer changes.
enum class EChange
{
    kPresetRename,
    kPresetMove,
    kPlaylistRename,
    kEntryRename,
    kPlaylistCreate,
    kPlaylistDelete
};

inline const char* ChangeName(EChange change)
{
    switch (change)
    {
    case EChange::kPresetRename:
        return "preset_rename";
    case EChange::kPresetMove:
        return "preset_move";
    case EChange::kPlaylistRename:
        return "playlist_rename";
    case EChange::kEntryRename:
        return "entry_rename";
    case EChange::kPlaylistCreate:
        return "playlist_create";
    case EChange::kPlaylistDelete:
        return "playlist_delete";
    }
    return "";
}

inline bool ChangeOfName(const std::string& name, EChange& change)
{
    for (EChange each : {EChange::kPresetRename, EChange::kPresetMove, EChange::kPlaylistRename,
                         EChange::kEntryRename, EChange::kPlaylistCreate, EChange::kPlaylistDelete})
    {
        if (name == ChangeName(each))
        {
            change = each;
            return true;
        }
    }
    return false;
}

// The files and names every instance knows.
constexpr const char* kSet = "Set";
constexpr const char* kOld = "Old";
constexpr const char* kRenamedSet = "Encore";
constexpr const char* kFresh = "Fresh";
constexpr const char* kExtra = "Extra";
constexpr const char* kRenamedEntry = "First Entry";
constexpr const char* kRenamedPreset = "Alpha Two";
constexpr const char* kOtherPack = "Other";
constexpr const char* kComment = "Warm and close";

inline PresetDataId PresetIdOf(const std::string& name)
{
    PresetDataId id("Mine", name, "Standard", "Someone", 0);
    id.mInstrumentId = GetThisInstrumentId();
    id.mComment = kComment;
    return id;
}

inline std::string PresetPath(const std::string& root, const std::string& name,
                              const std::string& pack = "Mine")
{
    PresetDataId id = PresetIdOf(name);
    id.mPack = pack;
    return GetPresetFilePath(id, root + "/Corvana");
}

class Host
{
public:
    static constexpr int32_t kBusyMs = 120000;
    explicit Host(const std::string& root) : mRoot(root)
    {
        PlaylistController::InitPaths();
        mController = Vantrel::TestSupport::MakeIdleController(root + "/db.db3", nullptr);
        mPlaylists = &mController->GetPlaylists();
        // Each waits for the other's write lock as long as a loaded machine
        // takes to write and sync: a wait is never refused for taking long.
        mController->GetModel().GetDatabase().SetBusyTimeout(kBusyMs);
        mPlaylists->SetBusyTimeoutForTesting(kBusyMs);
        // As an instance starts: the set-aside folders settled, the concert
        // file loaded.
        mPlaylists->SettleSetAsideFolders();
        mPlaylists->LoadPlaylistFile(true);
    }
    ~Host()
    {
        mPlaylists->DetachViews();
        mController.reset();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    PresetBrowserController& Controller() { return *mController; }
    PlaylistController& Playlists() { return *mPlaylists; }
    const std::string& Root() const { return mRoot; }

    // The scan of the preset root that follows a start.
    void Scan()
    {
        mController->populateDatabase();
        mPlaylists->Refresh();
    }

    std::string KeyOf(const std::string& path)
    {
        return std::to_string(mController->GetModel().GetDatabase().executeToKey(
            SqlText("SELECT key_id FROM Preset_Id WHERE file_path = ").Text(path)));
    }

    // The change; false when it was refused or failed.
    bool Change(EChange change)
    {
        PlaylistController& playlists = *mPlaylists;
        playlists.Refresh();
        const std::string alpha = PresetPath(mRoot, "Alpha");
        switch (change)
        {
        case EChange::kPresetRename:
        {
            PresetInfoFields fields;
            fields.mPresetName = kRenamedPreset;
            return mController->updatePreset(fields, SShownPreset{KeyOf(alpha), alpha}, false).empty();
        }
        case EChange::kPresetMove:
        {
            PresetInfoFields fields;
            fields.mPackName = kOtherPack;
            fields.mPackKey = std::to_string(mController->GetOrAddPack(kOtherPack, false));
            return mController->updatePreset(fields, SShownPreset{KeyOf(alpha), alpha}, false).empty();
        }
        case EChange::kPlaylistRename:
            return playlists.RenameShownPlaylist(playlists.GetPlaylistPosition(kSet), kRenamedSet).empty();
        case EChange::kEntryRename:
            return playlists.RenamePreset(playlists.GetPlaylistPosition(kSet), 0, kRenamedEntry);
        case EChange::kPlaylistCreate:
            return CreateWithOmega(kFresh);
        case EChange::kPlaylistDelete:
        {
            PlaylistFailures failures;
            return playlists.DeleteShownPlaylist(playlists.GetPlaylistPosition(kOld), failures) &&
                   failures.empty();
        }
        }
        return false;
    }

    // A new playlist holding a copy of Omega.
    bool CreateWithOmega(const std::string& name)
    {
        PlaylistController& playlists = *mPlaylists;
        if (!playlists.CreateOrRenamePlaylist(name, playlists.GetNewPlaylistNumber(), true).empty())
        {
            return false;
        }
        const int32_t position = playlists.GetPlaylistPosition(name);
        return position >= 0 &&
               playlists.AppendPresetsToPlaylist({PresetPath(mRoot, "Omega")}, position, true).empty();
    }

private:
    std::string mRoot;
    std::unique_ptr<PresetBrowserController> mController;
    PlaylistController* mPlaylists = nullptr;
};

// One byte over a pipe; false when the other end is gone.
inline bool Send(int fd, char byte)
{
    return ::write(fd, &byte, 1) == 1;
}
inline char Receive(int fd)
{
    char byte = 0;
    return ::read(fd, &byte, 1) == 1 ? byte : '\0';
}

// The peer's messages: set up, about to change, changed, refused.
constexpr char kReady = 'r';
constexpr char kGo = 'g';
constexpr char kActing = 'a';
constexpr char kChanged = 'k';
constexpr char kRefused = 'f';

} // namespace TwoHosts

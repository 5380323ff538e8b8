// The preset toolbar's export of a preset, a bank or all playlists, and its
// import of export bundles, playlist archives and SysEx files.

#include "PresetBrowser/CatalogueChange.h"
#include "PresetBrowser/PresetToolbarCommands.h"

#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char* kUnit = "BrowserToolbarPreset";
const std::string kPlaylistPattern = "*.svplaylist";

// The location prefix of the import's error lines, which name the command.
std::string ImportWhere(int line)
{
    return std::string(kUnit) + ":" + std::to_string(line) + " [ Import ] ";
}

std::string OriginOf(const PresetDataId& id)
{
    return id.mFactory ? "Factory" : "User";
}

// "/a" and "/a/" with "b" both give "/a/b". An empty folder gives the bare name, because "/b"
// would point to the root.
std::string ChildOf(const std::string& folder, const std::string& name)
{
    if (folder.empty())
    {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A path without a folder part gives an empty string, which LastUsedFolder answers with the
// default folder.
std::string FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

// The error code overload makes a path that cannot be examined count as no folder, where the other
// one would throw.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The documents folder of the XDG user-dirs file, "$HOME/Documents" without
// one; empty without a home folder.
std::string DocumentsFolder(const std::string& home)
{
    if (home.empty())
    {
        return std::string();
    }
    // The variable counts only when it holds an absolute path; otherwise the file is looked for in
    // ".config" of the home folder.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs =
        (config != nullptr && *config == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream file(dirs);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    // A file that could not be opened fails on the first read, so the loop is skipped and the
    // default at the end applies.
    while (std::getline(file, line))
    {
        if (line.rfind(key, 0) != 0)
        {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        {
            value = value.substr(1, value.size() - 2);
        }
        // The five characters of "$HOME" are replaced by the home folder: with "/home/u", the
        // entry "$HOME/Docs" gives "/home/u/Docs".
        if (value.rfind("$HOME", 0) == 0)
        {
            value = home + value.substr(5);
        }
        // Only an absolute path is accepted. After an empty or relative one the search goes on
        // with the later lines.
        if (!value.empty() && value.front() == '/')
        {
            return value;
        }
    }
    return home + "/Documents";
}

// From the last "." of the file name to its end, in lower case; empty when
// the name has no dot and for "." and "..".
// Names what was not exported, where to, and the system's reason.
std::string ExportFailureText(const std::string& what, const std::string& target, std::string reason)
{
    // The caller may pass an empty reason or target; the message then says that the reason is not
    // known, or leaves out the " to" part.
    if (reason.empty())
    {
        reason = "the reason is not known";
    }
    return "An error occured while exporting " + what + (target.empty() ? std::string() : " to " + target) +
           ": " + reason;
}

// The dot is part of the result: "/a.b/Bank.SYX" gives ".syx", and the dot in the folder does not
// count. A name that is nothing but ".syx" also gives ".syx", where the extension of
// std::filesystem would be empty.
std::string LowerExtensionOf(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string::npos)
    {
        return std::string();
    }
    std::string extension = name.substr(dot);
    // The character goes in as unsigned because std::tolower is undefined for negative values,
    // which bytes outside ASCII can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}
} // namespace

// The documents folder is used only if it exists, since a file picker is to start there; otherwise
// the home folder, which is empty when HOME is not set.
std::string GetDefaultLastUsedFolder()
{
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable != nullptr ? homeVariable : "";
    const std::string documents = DocumentsFolder(home);
    return IsFolder(documents) ? documents : home;
}

void PresetToolbarCommands::SetClockForTesting(std::function<std::time_t()> clock)
{
    mClock = std::move(clock);
}

std::string PresetToolbarCommands::DateStamp() const
{
    // Without a clock set for testing, the system time is used.
    return MakeDateStamp(mClock ? mClock() : std::time(nullptr));
}

std::string PresetToolbarCommands::LastUsedFolder() const
{
    const std::string folder = mHost.GetLastUsedFolder();
    return folder.empty() ? GetDefaultLastUsedFolder() : folder;
}

// The extension "abc" gives "*.abc"; without one, any file is offered.
std::string PresetToolbarCommands::FilePattern() const
{
    const std::string extension = mHost.GetAttribute("extension", "");
    return extension.empty() ? "*" : "*." + extension;
}

// The base of the message methods here. Without a popup the text goes to the log so that it is not
// lost. An empty button name sets no button, and the action is then dropped unused.
void PresetToolbarCommands::ShowMessage(const std::string& title, const std::string& text,
                                        const std::string& button, std::function<bool()> action,
                                        bool buttonShown)
{
    IToolbarMessagePopup* popup = Popup();
    if (popup == nullptr)
    {
        DeclarativeUI::UILog("gui", 3, "[Toolbar] no message popup for: ", title, " / ", text);
        return;
    }
    popup->Reset();
    popup->SetTitle(title);
    popup->SetMessage(text);
    if (!button.empty())
    {
        popup->SetButton(0, button, std::move(action), buttonShown, true);
    }
    popup->Open();
}

// Prefers the toolbar's view and falls back to the popup with an "Ok" button. The manager is asked
// whether it has a browser controller before Browser() is used.
void PresetToolbarCommands::Tell(const std::string& title, const std::string& text)
{
    // The toolbar's view opens it once the popup is free (a confirmation
    // closes itself after its button ran).
    IPresetToolbarView* view = mManager.HasPresetBrowserController() && Browser() != nullptr
                                   ? Browser()->GetPresetToolbar()
                                   : nullptr;
    if (view != nullptr)
    {
        view->ShowMessage(title, text);
        return;
    }
    ShowMessage(
        title, text, "Ok", [] { return true; }, true);
}

// The button is passed as not shown, so the user cannot dismiss the message with it. Whoever calls
// this must end each path with ClosePopup or with another message, or the waiting text stays.
void PresetToolbarCommands::ShowWaiting(const std::string& title, const std::string& text)
{
    ShowMessage(
        title, text, "Please wait", [] { return true; }, false);
}

// An empty name means that no button is set on the popup at all.
void PresetToolbarCommands::ShowError(const std::string& text)
{
    ShowMessage("Error", text, std::string(), nullptr, false);
}

void PresetToolbarCommands::ClosePopup()
{
    if (IToolbarMessagePopup* popup = Popup())
    {
        popup->Close();
    }
}

// Exports the current preset to a file that the user picks. What, target and reason live outside
// the try block, so the message at the end can use whatever was known when a step failed; an empty
// target means that no file had been chosen yet.
void PresetToolbarCommands::onExportPreset()
{
    std::string what;
    std::string target;
    std::string reason;
    try
    {
        // A copy, so the picker's title, the suggested name and the exported data agree even if
        // the current preset changes while the picker is open.
        const PresetData current = mManager.mPresetState.mPreset;
        what = current.mId.mPack + "/" + current.mId.mName;
        const std::string name =
            GetInstrumentDisplayName(static_cast<uint32_t>(current.GetSingleInstrumentId())) + "_Preset_" +
            current.mId.mName + "_" + DateStamp();
        ShowWaiting("Export Preset", "Exporting , please wait . . .");
        const std::optional<std::string> chosen = mFiles.BrowseToSave(
            "Export Preset " + OriginOf(current.mId) + "/" + current.mId.mPack + "/" + current.mId.mName,
            ChildOf(LastUsedFolder(), name), FilePattern(), true);
        // Cancelling is not an error: the waiting message is closed and nothing is reported.
        if (!chosen || chosen->empty())
        {
            ClosePopup();
            return;
        }
        target = *chosen;
        // Remembered before the export runs, so the next picker starts in this folder even if the
        // export fails.
        mHost.SetLastUsedFolder(FolderOf(*chosen));
        std::vector<PresetData> list{current};
        if (mManager.Export(*chosen, std::move(list), SPlaylists()))
        {
            ClosePopup();
            return;
        }
        reason = mManager.GetLastExportFailure();
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::UILog("preset", 4, VANTREL_UI_WHERE(kUnit), error.what());
        reason = error.what();
    }
    // Reached only after a failure, either an export that returned false or an exception. This
    // message takes the place of the waiting one.
    ShowError(ExportFailureText("the preset(s) " + what, target, reason));
}

// Collects the presets of one bank and exports them as a single bundle. Presets that cannot be
// read are left out and named to the user afterwards; they do not stop the export.
void PresetToolbarCommands::onExportPack(const std::string& pack)
{
    std::string target;
    // The value for the one path that sets no other reason: the file was chosen but there is no
    // browser to list the bank.
    std::string reason = "the preset browser is not open";
    try
    {
        const PresetDataId current = mManager.mPresetState.mPreset.mId;
        const std::string name = GetInstrumentFullName(static_cast<uint32_t>(GetThisInstrumentId())) +
                                 "_Bank_" + pack + "_" + DateStamp();
        ShowWaiting("Export Bank", "Exporting, please wait . . .");
        const std::optional<std::string> chosen =
            mFiles.BrowseToSave("Export Bank " + OriginOf(current) + "/" + pack,
                                ChildOf(LastUsedFolder(), name), FilePattern(), true);
        if (!chosen || chosen->empty())
        {
            ClosePopup();
            return;
        }
        PresetBrowserController* browser = Browser();
        if (browser != nullptr)
        {
            // Outside sound-design mode only the pack's user presets go.
            const int32_t kind = mManager.IsSoundDesignMode() ? 2 : 1;
            const int32_t instrument = current.mInstrumentId == 1 ? 45 : current.mInstrumentId;
            std::vector<PresetData> list;
            std::vector<std::string> skipped;
            for (const PresetDataId& id : browser->GetPresetsOfPack(2, pack, kind, std::string(), instrument))
            {
                PresetData preset;
                if (!mManager.ReadPresetFromDatabasePath(id, preset))
                {
                    // An empty record would come back as a preset without sound.
                    DeclarativeUI::UILog(
                        "preset", 3, VANTREL_UI_WHERE(kUnit),
                        "Export Bank : skipped a preset that cannot be read : ", id.ToString());
                    skipped.push_back(id.mPack + "/" + id.mName);
                    continue;
                }
                list.push_back(std::move(preset));
            }
            // Set only after the presets have been read, so an exception during the reading gives
            // a message without a target.
            target = *chosen;
            mHost.SetLastUsedFolder(FolderOf(*chosen));
            if (mManager.Export(*chosen, std::move(list), SPlaylists()))
            {
                ClosePopup();
                // The export itself worked, so this is a notice and not an error. It comes after
                // the waiting message is closed and lists each preset left out as bank/name on a
                // line of its own.
                if (!skipped.empty())
                {
                    std::string text = "The bank " + pack + " was exported to " + target + " without " +
                                       std::to_string(skipped.size()) + " presets that could not be read:";
                    for (const std::string& name : skipped)
                    {
                        text += "\n" + name;
                    }
                    Tell("Export Bank", text);
                }
                return;
            }
            reason = mManager.GetLastExportFailure();
        }
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::UILog("preset", 4, VANTREL_UI_WHERE(kUnit), error.what());
        reason = error.what();
    }
    ShowError(ExportFailureText("the bank " + pack, target, reason));
}

void PresetToolbarCommands::onExportPlaylists()
{
    try
    {
        // The picker gets no start folder, and the last used folder is neither read nor changed
        // here, unlike in the other exports.
        const std::optional<std::string> chosen =
            mFiles.BrowseToSave("Export Playlists: ", std::string(), kPlaylistPattern, true);
        if (!chosen || chosen->empty())
        {
            ClosePopup();
            return;
        }
        // The playlists log the details; the user is told what was not written.
        PresetBrowserController* browser = Browser();
        if (browser != nullptr && !browser->GetPlaylists().ExportPlaylists(*chosen))
        {
            // The reason is looked for on the folder of the target, not on the file, which may not
            // exist after a failed export.
            ShowError("The playlists could not be exported to " + *chosen + " (" +
                      WriteReason(fs::path(*chosen).parent_path().string()) + ").");
        }
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::UILog("playlist", 4, VANTREL_UI_WHERE(kUnit), error.what());
    }
}

bool PresetToolbarCommands::CanImportSysex()
{
    // Asked without a file: whether the plug-in has a SysEx converter at all.
    std::vector<PresetData> none;
    return mManager.CanImportBankFile(std::string(), none);
}

// Lets the user pick a file and imports it by its extension: ".syx" goes to the SysEx converter,
// ".svplaylist" to the playlists, and anything else is read as an export bundle. Each branch that
// fails shows its own message and returns, so the success message is reached only when the import
// worked.
void PresetToolbarCommands::Import(const std::string& pattern)
{
    std::string path;
    try
    {
        // With the pattern "*.abc" and a SysEx converter this gives "*.abc;*.svplaylist;*.syx";
        // without a converter the last part is missing.
        const std::string patterns = pattern + ";*" + ".svplaylist" + (CanImportSysex() ? ";*.syx" : "");
        ShowWaiting("Import", "Importing, please wait . . .");
        const std::optional<std::string> chosen = mFiles.BrowseToOpen("Import", LastUsedFolder(), patterns);
        if (!chosen || chosen->empty())
        {
            ClosePopup();
            return;
        }
        path = *chosen;
        mHost.SetLastUsedFolder(FolderOf(path));
        // Lower case makes "BANK.SYX" take the same branch as "bank.syx".
        const std::string extension = LowerExtensionOf(path);
        if (extension == ".syx")
        {
            std::vector<PresetData> presets;
            std::error_code error;
            // Success is judged by whether presets were filled in. A file that does not exist is
            // not passed on, leaves the list empty and ends in the same message as a failed
            // conversion.
            if (fs::exists(path, error))
            {
                mManager.ImportBankFile(path, presets);
            }
            if (presets.empty())
            {
                ShowError("The Sysex file could not be converted.");
                return;
            }
        }
        else if (extension == ".svplaylist")
        {
            PresetBrowserController* browser = Browser();
            // The null test comes first, so the playlists are asked only when there is a browser.
            // The choice of the reason below keeps to the same order.
            if (browser == nullptr || !browser->GetPlaylists().ImportPlaylists(path))
            {
                const std::string reason = browser == nullptr
                                               ? std::string("the preset browser is not open")
                                               : browser->GetPlaylists().GetLastArchiveFailure();
                ShowError("An error occured while importing " + path + ": " + reason);
                DeclarativeUI::UILog("playlist", 4, ImportWhere(__LINE__),
                                     "An error occured while importing ", path, " : ", reason);
                return;
            }
        }
        else if (!ImportBundle(path))
        {
            return;
        }
        ShowMessage(
            "Import", "Presets imported successfully.", "Ok",
            [this]
            {
                // The signal is sent from the button, so it goes out when the user confirms and
                // not when the import ends.
                mHost.EmitSignal("ImportSuccessful");
                return true;
            },
            true);
        // Refreshes the results after a full success. ImportBundle does the same itself when only
        // a part was imported, because it then returns false and this line is not reached.
        if (PresetBrowserController* browser = Browser())
        {
            browser->filterResultList(true, true);
        }
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::UILog("preset", 4, ImportWhere(__LINE__), "An error occured while importing ", path,
                             " : ", error.what());
        // Also catches errors from the picker; the path is still empty then.
        ShowError("An error occured while importing " + path + ": " + error.what());
    }
}

// Returns true only when the bundle was read and neither a preset nor a playlist failed. On false
// the user has been told already, so the caller just stops. A bundle that was read with failures
// and one that could not be read take different ways out: a list of the failures, or one error
// with a reason.
bool PresetToolbarCommands::ImportBundle(const std::string& path)
{
    std::string reason;
    try
    {
        std::vector<PresetData> presets;
        SPlaylists playlists;
        // The manager reports a bundle it could not read as false.
        if (mManager.Import(path, presets, playlists))
        {
            PresetBrowserController* browser = Browser();
            if (!presets.empty() && mHost.GetFlag("select-after-import", true) && browser != nullptr)
            {
                // The set reduces the presets to their different banks: 40 presets from two banks
                // select two names.
                std::set<std::string> packs;
                for (const PresetData& preset : presets)
                {
                    packs.insert(preset.mId.mPack);
                }
                PacksController& filter = browser->GetPacksController();
                filter.SetSelectedItems({packs.begin(), packs.end()}, false);
                // The view is optional. When there is one, it is filled anew so that it can show
                // banks that came with this import, before the results are filtered by the new
                // selection.
                if (IFilterFamilyView* view = filter.GetComponent())
                {
                    view->FillWithNames(filter.GetNames(), false, true);
                    view->UpdateItems();
                }
                filter.Refilter();
            }
            // The manager keeps these lists from the Import call above, and here they are held by
            // reference. They are to be read before another import starts.
            const std::vector<std::string>& failures = mManager.GetLastImportFailures();
            const std::vector<std::string>& playlistFailures = mManager.GetLastPlaylistImportFailures();
            if (failures.empty() && playlistFailures.empty())
            {
                return true;
            }
            // Told instead of the success: the presets that were saved stay.
            if (browser != nullptr)
            {
                browser->filterResultList(true, true);
            }
            std::string text;
            if (!failures.empty())
            {
                // A single failure that was not undone is enough to change the wording for the
                // whole list.
                const bool undone = std::all_of(failures.begin(), failures.end(), WasUndone);
                // The larger number is used so that the text cannot claim more failures than
                // presets: 3 failures with a count of 0 read "3 of 3".
                const std::size_t held = std::max(mManager.GetLastImportPresetCount(), failures.size());
                text = std::to_string(failures.size()) + " of " + std::to_string(held) + " presets of " +
                       path +
                       (undone ? " were not imported:"
                               : " were not imported, and not everything could be put back:");
                for (const std::string& failure : failures)
                {
                    text += "\n" + failure;
                }
            }
            if (!playlistFailures.empty())
            {
                // The line break is needed only when the presets' part stands before this one.
                text += std::string(text.empty() ? "" : "\n") + "The playlists of " + path +
                        " were not imported:";
                for (const std::string& failure : playlistFailures)
                {
                    text += "\n" + failure;
                }
            }
            // With failures of both sorts the title speaks of the presets, and the text lists
            // both.
            Tell(failures.empty() ? "Playlists not imported" : "Presets not imported", text);
            return false;
        }
        std::error_code error;
        // A file that is no preset bundle gets its own plain message, so it is handled before the
        // general reasons below.
        if (mManager.GetLastImportError() == kNotAPresetBundle)
        {
            const std::string text = path + " could not be imported: " + kNotAPresetBundle;
            ShowError(text);
            DeclarativeUI::UILog("preset", 4, ImportWhere(__LINE__), text);
            return false;
        }
        reason = "the file could not be read as an export bundle";
        // A folder gives "it is not a regular file" and a missing path "no such file". The
        // manager's own error is added in brackets only for a regular file, where the contents
        // must be the cause. The error code keeps these tests from throwing.
        if (!fs::is_regular_file(path, error))
        {
            reason = fs::exists(path, error) ? "it is not a regular file" : "no such file";
        }
        else if (!mManager.GetLastImportError().empty())
        {
            reason += " (" + mManager.GetLastImportError() + ")";
        }
    }
    catch (const std::exception& error)
    {
        reason = error.what();
    }
    // Both a bundle that could not be read and an exception end here, with the reason set on the
    // way.
    ShowError("An error occured while importing " + path + ": " + reason);
    DeclarativeUI::UILog("preset", 4, ImportWhere(__LINE__), "An error occured while importing ", path, " : ",
                         reason);
    return false;
}

} // namespace Vantrel::JuceVantrelLib

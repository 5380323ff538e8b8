/*
 * Drives the preset toolbar's export and import commands end to end, against a real catalogue and
 * real bundle files in temporary folders. A test queues file paths as chooser answers, runs a
 * command, and then reads back the popup text, the last used folder, the catalogue's row counts
 * and the files on disk. The fixture owns the shared state, and the later tests mount small tmpfs
 * disks, lock the catalogue or put obstacles in the way to make one step fail. Chooser answers are
 * used up in order, and the popup keeps its last content until it is reset, so the order of steps
 * within a test matters.
 */
#include "PresetBrowser/PresetToolbarCommands.h"

#include "CatalogueTestSupport.h"
#include "ToolbarCommandFakes.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/TempFolder.h"
#include "ziptool/ZipFile.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

// 31 January 2024, 14:05 local time.
std::time_t PinnedTime()
{
    // The braces zero every field, so the seconds are 0. tm_year counts from 1900 (2024 becomes
    // 124) and tm_mon from 0 (January is 0). File names built from this time end in
    // "20240131_14h05".
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 31;
    local.tm_hour = 14;
    local.tm_min = 5;
    // A negative value leaves it to mktime to work out whether summer time applies, so 14:05 stays
    // 14:05 in whatever time zone the tests run.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// A manager whose SysEx converter the test plays: it may offer one and
// answers each conversion with the scripted presets.
class ExportManager : public IPresetManager
{
public:
    bool IsSoundDesignMode() override { return mSoundDesign; }
    bool CanImportBankFile(const std::string& path, std::vector<PresetData>&) override
    {
        mAsked.push_back(path);
        // Decides whether an import chooser also offers "*.syx"; it is off by default, as for a
        // plug-in without a converter.
        return mHasConverter;
    }
    void ImportBankFile(const std::string& path, std::vector<PresetData>& presets) override
    {
        // Recorded before answering, so a test can tell a conversion that gave no presets (one
        // entry) from a file the converter was never given (no entry).
        mConverted.push_back(path);
        presets = mConversion;
    }
    // As the plug-in places a bundle's samples: below its samples folder.
    void PrepareImportedFiles(PresetData&, std::vector<FileToImport>& files) override
    {
        for (FileToImport& file : files)
        {
            // The path in the bundle is kept below the samples folder: "User/Travel/piano.wav"
            // with the folder "/tmp/samples" becomes "/tmp/samples/User/Travel/piano.wav". Without
            // a samples folder the path is emptied rather than left relative, which would point
            // into the working directory.
            file.mPath = mSamplesFolder.empty() ? std::string() : mSamplesFolder + "/" + file.mPath;
        }
    }

    bool mSoundDesign = false;
    bool mHasConverter = false;
    std::string mSamplesFolder;
    std::vector<PresetData> mConversion;
    std::vector<std::string> mAsked;
    std::vector<std::string> mConverted;
};

// The export and import commands over a real catalogue and real bundle
// files, with a recording toolbar, scripted choosers and the clock pinned.
class ToolbarExportImport : public ::testing::Test
{
protected:
    ToolbarExportImport()
    {
        // The members, controller and commands included, are already built when this body starts.
        // The message manager is a process-wide singleton, deleted again in the destructor so that
        // one test does not hand its instance to the next.
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mOwn = GetThisInstrumentId();
        mManager.mPresetsFolder = mFolders.mRoot;
        // This is the preset the manager reports as current, and so the one onExportPreset writes.
        // It is a user preset, which is why the messages and titles name it Mine/Warm or
        // User/Mine/Warm. It is not in the catalogue until a test adds it.
        mManager.mPresetState.mPreset = MakePreset("Mine", "Warm");
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mCommands.SetClockForTesting(PinnedTime);
        // Two separate folders: "last" is where choosers are expected to start, "out" is where
        // tests put their bundles. A changed last folder can therefore be told from an untouched
        // one.
        mHost.mLastFolder = mFolders.mTemp.MakeFolder("last");
        mOut = mFolders.mTemp.MakeFolder("out");
    }
    ~ToolbarExportImport() override
    {
        // A test may have set a view that lived on its own stack and is gone by now. The pointer
        // is dropped before the controller is released, so nothing can call into the dead view
        // while it is taken down.
        mController->GetPacksController().SetComponent(nullptr);
        mManager.ReleasePresetBrowserController();
        // JUCE objects registered for deletion at shutdown may still need the message manager
        // while they are destroyed, so they go first and the manager last.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    PresetData MakePreset(const std::string& pack, const std::string& name, bool factory = false)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, "Keys", "Someone", 0);
        // The instrument id and the factory flag are set apart from the constructor's arguments.
        // The id must be the running instrument's, since the tests look for imported files below
        // that instrument's folder.
        preset.mId.mInstrumentId = mOwn;
        preset.mId.mFactory = factory;
        // A known value for comparison: the overwrite test gives its incoming preset 0.9 instead,
        // so the two can be told apart by content.
        preset.mParamValues["Volume"] = 0.25F;
        return preset;
    }
    // A catalogued preset file (none written when missing is set).
    void AddPreset(const std::string& pack, const std::string& name, bool factory, bool missing = false)
    {
        const PresetData preset = MakePreset(pack, name, factory);
        // Gives for example root/User/Mine/Warm or root/Factory/Mine/Shipped. There is no
        // instrument folder in between, unlike the place where imports are stored
        // (root/instrument/User/pack/name), so these files do not lie in the way of an imported
        // one.
        const fs::path folder = fs::path(mFolders.mRoot) / (factory ? "Factory" : "User") / pack;
        fs::create_directories(folder);
        const std::string path = (folder / name).string();
        // With missing set, the folder and the catalogue row are still made but no file is
        // written. That gives a preset the catalogue lists and an export cannot read.
        if (!missing)
        {
            EXPECT_TRUE(WritePresetFile(path, preset));
        }
        mController->addOrUpdatePreset(preset.mId, path, 10, true);
    }
    // The names of the presets a bundle holds, sorted.
    static std::set<std::string> BundleNames(const std::string& path)
    {
        std::vector<PresetData> presets;
        SPlaylists playlists;
        // Reads the bundle with the library's own importer, so the exports are checked by what can
        // be read back and not by their bytes. The callback leaves the sample list alone. Only
        // names are kept: two presets of the same name in different packs would count as one.
        EXPECT_TRUE(Vantrel::JuceVantrelLib::Import(path, presets, playlists,
                                                    [](PresetData&, std::vector<FileToImport>&) {}));
        std::set<std::string> names;
        for (const PresetData& preset : presets)
        {
            names.insert(preset.mId.mName);
        }
        return names;
    }
    std::string WriteBundle(const std::string& name, const std::vector<PresetData>& contents)
    {
        // Export gets a copy it may change, so the caller's presets stay as they were given.
        std::vector<PresetData> presets = contents;
        const std::string path = mOut + "/" + name;
        EXPECT_TRUE(Vantrel::JuceVantrelLib::Export(path, presets, SPlaylists(), nullptr));
        return path;
    }
    std::string WriteText(const std::string& name)
    {
        const std::string path = mOut + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. The same text serves under different extensions,
        // which shows that the extension picks the reader and the reader then rejects the content.
        std::ofstream(path) << "neither a bundle nor an archive";
        return path;
    }
    ToolbarFakes::FakeMessagePopup& Popup() { return mHost.mPopup; }

    // The order of these members matters, since C++ builds them from top to bottom and destroys
    // them in reverse. The controller is made from the folders and the manager, and the commands
    // take the manager, host, menus, files and opener, so each of those has to stand above its
    // user.
    CatalogueTest::Folders mFolders;
    CatalogueTest::LogSink mLog{"preset debug\nplaylist debug\ngui debug\ninternal debug\n"};
    ExportManager mManager;
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    ToolbarFakes::RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
    int32_t mOwn = 0;
    std::string mOut;
};

} // namespace

// No answer is queued, so each chooser ends without a choice. What is compared is the recorded
// request: title, start path, patterns and overwrite warning. A cancelled chooser must also leave
// the popup closed and the last folder unchanged.
TEST_F(ToolbarExportImport, CancelledChoosersShowTheDefaultNamesTitlesAndPatterns)
{
    mHost.mAttributes["extension"] = "svbundle";
    const std::string last = mHost.mLastFolder;
    const std::string display = GetInstrumentDisplayName(static_cast<uint32_t>(mOwn));
    const std::string full = GetInstrumentFullName(static_cast<uint32_t>(mOwn));
    struct SCase
    {
        const char* mLabel;
        std::function<void()> mRun;
        bool mSave;
        std::string mTitle;
        std::string mStart;
        std::string mPatterns;
        std::string mWaitingTitle;
        std::string mWaitingText;
    };
    // The start path is the last folder plus a suggested file name. A preset uses the instrument's
    // display name and the preset's name, a bank the full name and the pack's name. The playlists
    // chooser gets neither a start path nor a waiting message, and the import chooser starts at
    // the bare folder because there is no file to name.
    const std::vector<SCase> cases = {
        {"preset", [&] { mCommands.onExportPreset(); }, true, "Export Preset User/Mine/Warm",
         last + "/" + display + "_Preset_Warm_20240131_14h05", "*.svbundle", "Export Preset",
         "Exporting , please wait . . ."},
        {"bank of a factory preset",
         [&]
         {
             // The word Factory in the title comes from the current preset's flag, not from the
             // pack, as no preset of "Other" is catalogued here. The flag is put back afterwards
             // because the cases share one manager.
             mManager.mPresetState.mPreset.mId.mFactory = true;
             mCommands.onExportPack("Other");
             mManager.mPresetState.mPreset.mId.mFactory = false;
         },
         true, "Export Bank Factory/Other", last + "/" + full + "_Bank_Other_20240131_14h05", "*.svbundle",
         "Export Bank", "Exporting, please wait . . ."},
        {"playlists", [&] { mCommands.onExportPlaylists(); }, true, "Export Playlists: ", "", "*.svplaylist",
         "", ""},
        {"import", [&] { mCommands.Import("*.svbundle"); }, false, "Import", last, "*.svbundle;*.svplaylist",
         "Import", "Importing, please wait . . ."},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        // Requests and popup start afresh for each case; otherwise the count of one request and
        // the exact list of popup calls would include those of earlier cases.
        mFiles.mRequests.clear();
        Popup() = ToolbarFakes::FakeMessagePopup();
        test.mRun();
        ASSERT_EQ(mFiles.mRequests.size(), 1u);
        const auto& request = mFiles.mRequests.front();
        EXPECT_EQ(request.mSave, test.mSave);
        // Only the save choosers are expected to ask before an existing file is replaced, so the
        // warning flag equals the save flag.
        EXPECT_EQ(request.mWarnOverwrite, test.mSave);
        EXPECT_EQ(request.mTitle, test.mTitle);
        EXPECT_EQ(request.mStart, test.mStart);
        EXPECT_EQ(request.mPatterns, test.mPatterns);
        // A waiting message with no visible button stays up while the chooser is open.
        if (!test.mWaitingTitle.empty())
        {
            EXPECT_EQ(Popup().mCalls, (std::vector<std::string>{"Reset", "SetTitle", "SetMessage",
                                                                "SetButton", "Open", "Close"}));
            EXPECT_EQ(Popup().mTitle, test.mWaitingTitle);
            EXPECT_EQ(Popup().mMessage, test.mWaitingText);
            EXPECT_EQ(Popup().mButtons.at(0).mText, "Please wait");
            EXPECT_FALSE(Popup().mButtons.at(0).mVisible);
        }
        EXPECT_FALSE(Popup().mShowing);
        EXPECT_EQ(mHost.mLastFolder, last);
    }
    // Without the attribute any file goes.
    mHost.mAttributes.clear();
    mCommands.onExportPreset();
    EXPECT_EQ(mFiles.mRequests.back().mPatterns, "*");
}

// Two rules are checked: which folder a chooser starts in when none was used yet, and which
// commands change the remembered folder. HOME and XDG_CONFIG_HOME point into the temporary folder,
// so the outcome does not depend on the account that runs the tests.
TEST_F(ToolbarExportImport, LastUsedFolderFollowsConfirmedChoicesOnly)
{
    // Before any choice: the documents folder, else the home folder.
    const std::string home = mFolders.mTemp.MakeFolder("user-home");
    Vantrel::TestSupport::ScopedEnvVar homeVariable("HOME", home);
    Vantrel::TestSupport::ScopedEnvVar config("XDG_CONFIG_HOME", mFolders.mTemp.MakeFolder("user-config"));
    // With no last folder the default applies, and it moves in three steps: first the home folder,
    // then home/Documents once that exists, and finally the folder named in user-dirs.dirs, which
    // wins although Documents is still there.
    mHost.mLastFolder.clear();
    EXPECT_EQ(GetDefaultLastUsedFolder(), home);
    fs::create_directories(home + "/Documents");
    mCommands.Import("*");
    EXPECT_EQ(mFiles.mRequests.back().mStart, home + "/Documents");
    std::ofstream(mFolders.mTemp.Path() + "/user-config/user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    fs::create_directories(home + "/Papers");
    EXPECT_EQ(GetDefaultLastUsedFolder(), home + "/Papers");

    const std::string a = mFolders.mTemp.MakeFolder("a");
    const std::string b = mFolders.mTemp.MakeFolder("b");
    const std::string d = mFolders.mTemp.MakeFolder("d");
    AddPreset("Mine", "Warm", false);
    // The four answers serve the four commands below in this order. Song.txt is no bundle, so its
    // import fails, and still the folder moves to its place: the confirmed choice counts, not the
    // result.
    mFiles.mAnswers = {a + "/one", b + "/bank", WriteText("Song.txt"), d + "/Live.svplaylist"};
    mCommands.onExportPreset();
    EXPECT_EQ(mHost.mLastFolder, a);
    mCommands.onExportPack("Mine");
    EXPECT_EQ(mHost.mLastFolder, b);
    mCommands.Import("*");
    EXPECT_EQ(mHost.mLastFolder, mOut);
    mCommands.onExportPlaylists();
    EXPECT_EQ(mHost.mLastFolder, mOut) << "a playlists export leaves it";
    EXPECT_TRUE(fs::is_regular_file(d + "/Live.svplaylist"));
}

// The pack Mine mixes two readable user presets, one without its file and one factory preset, and
// Other holds a single readable one. The presets in each bundle thus show which filter was
// applied.
TEST_F(ToolbarExportImport, PresetAndBankExportsWriteReadableBundles)
{
    AddPreset("Mine", "Warm", false);
    AddPreset("Mine", "Bright", false);
    AddPreset("Mine", "Gone", false, true);
    AddPreset("Mine", "Shipped", true);
    AddPreset("Other", "Elsewhere", false);
    // One answer for each of the next three exports. The second and third export the same pack,
    // first outside and then in sound-design mode, so only the mode can account for the extra
    // preset "Shipped".
    mFiles.mAnswers = {mOut + "/preset.bundle", mOut + "/user.bundle", mOut + "/design.bundle"};
    mCommands.onExportPreset();
    EXPECT_EQ(BundleNames(mOut + "/preset.bundle"), (std::set<std::string>{"Warm"}));
    EXPECT_FALSE(Popup().mShowing);

    // Outside sound-design mode only the user presets go; one that cannot be
    // read is left out and named.
    const std::string leftOut = " without 1 presets that could not be read:\nMine/Gone";
    mCommands.onExportPack("Mine");
    EXPECT_EQ(BundleNames(mOut + "/user.bundle"), (std::set<std::string>{"Bright", "Warm"}));
    EXPECT_TRUE(mLog.Contains("Export Bank : skipped a preset that cannot be read : p : Gone"))
        << mLog.Text();
    EXPECT_TRUE(Popup().mShowing);
    EXPECT_EQ(Popup().mTitle, "Export Bank");
    EXPECT_EQ(Popup().mMessage, "The bank Mine was exported to " + mOut + "/user.bundle" + leftOut);
    // Closes the message of the last export, so the text checked after the next one must come from
    // that export.
    Popup().Reset();
    mManager.mSoundDesign = true;
    mCommands.onExportPack("Mine");
    EXPECT_EQ(BundleNames(mOut + "/design.bundle"), (std::set<std::string>{"Bright", "Shipped", "Warm"}));
    EXPECT_EQ(Popup().mMessage, "The bank Mine was exported to " + mOut + "/design.bundle" + leftOut);
    // The reset is needed for the last check of this block: a bank exported whole shows no
    // message, which could not be seen if the earlier popup were still showing.
    Popup().Reset();
    mFiles.mAnswers = {mOut + "/whole.bundle"};
    mCommands.onExportPack("Other");
    EXPECT_EQ(BundleNames(mOut + "/whole.bundle"), (std::set<std::string>{"Elsewhere"}));
    EXPECT_FALSE(Popup().mShowing);

    // A bundle that cannot be written is reported.
    const std::string nowhere = mOut + "/missing/folder/x.bundle";
    // Runs the same unwritable target through both exports, the preset first and then the bank, as
    // their messages differ only in what they say was being exported.
    for (const bool bank : {false, true})
    {
        mFiles.mAnswers = {nowhere};
        bank ? mCommands.onExportPack("Mine") : mCommands.onExportPreset();
        EXPECT_TRUE(Popup().mShowing);
        EXPECT_EQ(Popup().mTitle, "Error");
        EXPECT_TRUE(Popup().mButtons.empty());
        const std::string start = bank ? "An error occured while exporting the bank Mine to "
                                       : "An error occured while exporting the preset(s) Mine/Warm to ";
        // rfind with position 0 can match only at the very start and returns 0 or npos, so this is
        // a "starts with" check. The same form is used throughout the tests below, because the
        // system's own words follow the fixed part.
        EXPECT_EQ(Popup().mMessage.rfind(start + nowhere + ": ", 0), 0u) << Popup().mMessage;
        EXPECT_NE(Popup().mMessage.find("No such file or directory"), std::string::npos) << Popup().mMessage;
    }
}

// ".syx" goes to the converter, ".svplaylist" to the playlist import, and other extensions to the
// bundle reader, whatever the case of the letters: hence the file names Song.SYX and
// Live.SVPLAYLIST, and a bundle called Song.txt.
TEST_F(ToolbarExportImport, ImportDispatchesByExtension)
{
    // The product offers no SysEx converter, so ".syx" is not offered.
    mCommands.Import("*.x");
    EXPECT_EQ(mFiles.mRequests.back().mPatterns, "*.x;*.svplaylist");
    mManager.mHasConverter = true;
    mCommands.Import("*.x");
    EXPECT_EQ(mFiles.mRequests.back().mPatterns, "*.x;*.svplaylist;*.syx");

    const std::string sysex = WriteText("Song.SYX");
    // A bundle cut short: its reader gives up.
    const std::string text = WriteBundle("Song.txt", {MakePreset("Shared", "One")});
    // A zip keeps its directory at the end, so half a file still begins like a bundle but cannot
    // be opened. That gives "could not be read as an export bundle", a different message from the
    // one for a plain text file, "not a preset bundle".
    fs::resize_file(text, fs::file_size(text) / 2);
    const std::string badArchive = WriteText("Live.SVPLAYLIST");
    const std::string archive = mOut + "/Set.svplaylist";
    // The archive comes from the real export, so its import reads what the program itself writes.
    // The playlist "Live" is still in the catalogue at that time, so the import also meets its own
    // name.
    mController->GetPlaylists().CreateOrRenamePlaylist("Live", 0, true);
    ASSERT_TRUE(mController->GetPlaylists().ExportPlaylists(archive));
    struct SCase
    {
        const char* mLabel;
        std::string mPath;
        std::vector<PresetData> mConversion;
        std::string mTitle;
        std::string mMessage;
        std::string mLogLine;
    };
    // A conversion without presets counts as failed, even if the file exists. For the missing file
    // the converter would have a preset to give, so the error must come from the file's absence.
    const std::vector<SCase> cases = {
        {"sysex not converted", sysex, {}, "Error", "The Sysex file could not be converted.", ""},
        {"sysex converted",
         sysex,
         {MakePreset("Song_Sysex", "01 Piano")},
         "Import",
         "Presets imported successfully.",
         ""},
        {"missing sysex",
         mOut + "/none.syx",
         {MakePreset("X", "Y")},
         "Error",
         "The Sysex file could not be converted.",
         ""},
        {"playlist archive", archive, {}, "Import", "Presets imported successfully.", ""},
        {"not a playlist archive",
         badArchive,
         {},
         "Error",
         "An error occured while importing " + badArchive + ": the archive is damaged or not an archive",
         "[ Import ] An error occured while importing " + badArchive},
        {"not a bundle",
         text,
         {},
         "Error",
         "An error occured while importing " + text + ": the file could not be read as an export bundle (",
         "[ Import ] An error occured while importing " + text + " : "},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        mLog.Clear();
        mManager.mConverted.clear();
        mManager.mConversion = test.mConversion;
        mFiles.mAnswers = {test.mPath};
        mCommands.Import("*");
        EXPECT_EQ(Popup().mTitle, test.mTitle);
        // A reader's own words may follow a bundle's reason.
        EXPECT_EQ(Popup().mMessage.substr(0, test.mMessage.size()), test.mMessage);
        EXPECT_TRUE(Popup().mShowing);
        const bool sysexCase = std::string(test.mLabel).find("sysex") != std::string::npos;
        // The condition reads as (sysexCase && exists) ? 1 : 0. Song.SYX gives 1, the missing
        // none.syx gives 0, and the archive and bundle cases give 0 because they must not reach
        // the converter.
        EXPECT_EQ(mManager.mConverted.size(), sysexCase && fs::exists(test.mPath) ? 1u : 0u);
        if (!test.mLogLine.empty())
        {
            EXPECT_TRUE(mLog.Contains("BrowserToolbarPreset:")) << mLog.Text();
            EXPECT_TRUE(mLog.Contains(test.mLogLine)) << mLog.Text();
        }
    }
}

// After a successful import the imported packs become the selection of the packs list, and the
// host hears of the success only when Ok is clicked. Both presets of the first bundle share a
// pack, so it is expected in the selection once.
TEST_F(ToolbarExportImport, BundleImportSelectsItsPacksAndOkSignalsOncePerClick)
{
    ToolbarFakes::RecordingList view;
    mController->GetPacksController().SetComponent(&view);
    mFiles.mAnswers = {
        WriteBundle("first.bundle", {MakePreset("Shared", "One"), MakePreset("Shared", "Two")})};
    mCommands.Import("*");
    EXPECT_EQ(mController->GetPacksController().GetSelectedItems(), std::vector<std::string>{"Shared"});
    // The view is refilled before the family filters again.
    ASSERT_GE(view.mCalls.size(), 2u);
    EXPECT_EQ(view.mCalls[0], "fill 0 clear");
    EXPECT_EQ(view.mCalls[1], "title colour");
    EXPECT_EQ(Popup().mTitle, "Import");
    EXPECT_EQ(Popup().mMessage, "Presets imported successfully.");
    EXPECT_EQ(Popup().mButtons.at(0).mText, "Ok");
    EXPECT_TRUE(Popup().mButtons.at(0).mVisible);
    EXPECT_EQ(mHost.Count("ImportSuccessful"), 0) << "only the click emits it";
    ASSERT_TRUE(Popup().Click("Ok"));
    EXPECT_EQ(mHost.Count("ImportSuccessful"), 1);
    // A second click must signal again: the button's action is not used up by the first one.
    ASSERT_TRUE(Popup().Click("Ok"));
    EXPECT_EQ(mHost.Count("ImportSuccessful"), 2);

    // Switched off, or a bundle without presets: the selection stays.
    mController->GetPacksController().ClearSelection(false);
    mHost.mAttributes["select-after-import"] = "0";
    mFiles.mAnswers = {WriteBundle("second.bundle", {MakePreset("Again", "Three")})};
    mCommands.Import("*");
    // Removing the attribute turns selection after an import back on, as in the first import of
    // this test. The last bundle therefore leaves the selection empty because it has no presets,
    // not because of the setting.
    mHost.mAttributes.clear();
    mFiles.mAnswers = {WriteBundle("empty.bundle", {})};
    mCommands.Import("*");
    EXPECT_TRUE(mController->GetPacksController().GetSelectedItems().empty());
    EXPECT_EQ(Popup().mMessage, "Presets imported successfully.");
}

// A bundle whose presets cannot be saved (their instrument folder takes no
// writes) is told as not imported, with each file and the reason, instead
// of a success; nothing is catalogued.
TEST_F(ToolbarExportImport, ABundleThatCannotBeSavedIsToldAsNotImported)
{
    // Imported presets are stored below the instrument's own folder, so a disk mounted just there
    // makes the saving fail while the bundle itself can still be written to and read from the out
    // folder.
    const std::string folder = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn));
    Vantrel::TestSupport::ScopedTmpfs disk(folder, "1m");
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // A read-only mount refuses writes even to root, which folder permissions would not, and
    // mounting commonly needs such rights.
    ASSERT_TRUE(disk.SetReadOnly(true));
    const std::string bundle =
        WriteBundle("locked.bundle", {MakePreset("Shared", "One"), MakePreset("Shared", "Two")});
    mFiles.mAnswers = {bundle};
    mCommands.Import("*");
    EXPECT_EQ(Popup().mTitle, "Presets not imported");
    const std::string& text = Popup().mMessage;
    EXPECT_EQ(text.rfind("2 of 2 presets of " + bundle + " were not imported:", 0), 0u) << text;
    for (const char* name : {"One", "Two"})
    {
        EXPECT_NE(text.find(folder + "/User/Shared/" + name + ": "), std::string::npos) << text;
    }
    EXPECT_NE(text.find("Read-only file system"), std::string::npos) << text;
    EXPECT_TRUE(Popup().mShowing);
    // This popup has an Ok button too, but clicking it must not report a success to the host.
    ASSERT_TRUE(Popup().Click("Ok"));
    EXPECT_EQ(mHost.Count("ImportSuccessful"), 0);
    EXPECT_EQ(CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Preset_Id")), "0");
    disk.SetReadOnly(false);
}

// A bundle entry that does not read, and files that are no bundle at all,
// are told, naming what was left out and why, instead of a success.
TEST_F(ToolbarExportImport, AnImportThatIsNotWholeSaysWhatWasLeftOut)
{
    const std::string partial = mOut + "/partial.bundle";
    {
        // The inner block closes the output file at its end, so the whole archive is on disk
        // before the import opens it. The entries are named pack/name, and the message repeats
        // that name for the one left out, "Shared/Two".
        Vantrel::ZipFile zip;
        std::stringstream good;
        WritePresetArchive(good, MakePreset("Shared", "One"));
        std::stringstream bad("not an archive");
        ASSERT_TRUE(zip.AddFile("Shared/One", good));
        ASSERT_TRUE(zip.AddFile("Shared/Two", bad));
        std::ofstream file(partial, std::ios::binary);
        zip.WriteTo(file);
    }
    const std::string text = mOut + "/notes.bundle";
    std::ofstream(text) << "a note of thirty-one characters";
    ASSERT_EQ(fs::file_size(text), 31u);
    const std::string empty = mOut + "/empty.bundle";
    std::ofstream(empty).close();
    struct SCase
    {
        const char* mLabel;
        std::string mPath;
        std::string mTitle;
        std::string mStart;
        std::string mPresets; // imported, by count
    };
    // The counts are running totals, since the cases share one catalogue. The first case stores
    // "Shared/One" and leaves out "Two", which makes 1; the two files that are no bundle must add
    // nothing, so it stays 1.
    const std::vector<SCase> cases = {
        {"an entry that does not read", partial, "Presets not imported",
         "1 of 2 presets of " + partial + " were not imported:\nShared/Two: not a readable preset (", "1"},
        {"a text file", text, "Error", text + " could not be imported: not a preset bundle", "1"},
        {"an empty file", empty, "Error", empty + " could not be imported: not a preset bundle", "1"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        Popup().Reset();
        mFiles.mAnswers = {test.mPath};
        mCommands.Import("*");
        EXPECT_TRUE(Popup().mShowing);
        EXPECT_EQ(Popup().mTitle, test.mTitle);
        EXPECT_EQ(Popup().mMessage.rfind(test.mStart, 0), 0u) << Popup().mMessage;
        EXPECT_EQ(CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Preset_Id")),
                  test.mPresets);
    }
    EXPECT_EQ(mHost.Count("ImportSuccessful"), 0);
}

// A bundle preset that meets the user's own, in the catalogue or only as a
// file, goes under a free pack name whatever its factory flag; the user's
// file keeps its bytes.
TEST_F(ToolbarExportImport, AnImportNeverWritesOverTheUsersOwnPreset)
{
    const std::string folder = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn));
    struct SCase
    {
        const char* mPack;
        bool mBundleFactory;
        bool mCatalogued;
    };
    // All four combinations of the bundle's factory flag and of the user's preset being catalogued
    // or only a file. Each case has a pack of its own, so the first free name is the pack name
    // with "_1" every time.
    const std::vector<SCase> cases = {
        {"MineF", true, true},
        {"MineG", true, false},
        {"MineU", false, true},
        {"MineV", false, false},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mPack);
        const PresetData own = MakePreset(test.mPack, "Warm");
        // The path the import itself would use for this preset, so without a new pack name the
        // incoming file would land exactly on the user's.
        const std::string path = GetPresetFilePath(own.mId, folder);
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(WritePresetFile(path, own));
        if (test.mCatalogued)
        {
            // When this is skipped the catalogue knows nothing of the preset, and the clash can be
            // found only by looking at the disk.
            mController->addOrUpdatePreset(own.mId, path, 10, true);
        }
        const std::string before = Vantrel::TestSupport::TempFolder::ReadFile(path);
        PresetData incoming = MakePreset(test.mPack, "Warm", test.mBundleFactory);
        // The value differs from the user's 0.25, so an overwrite would change the bytes compared
        // below, and the copy under the new name can be recognised.
        incoming.mParamValues["Volume"] = 0.9F;
        mFiles.mAnswers = {WriteBundle(std::string(test.mPack) + ".bundle", {incoming})};
        mCommands.Import("*");
        EXPECT_EQ(Popup().mMessage, "Presets imported successfully.");
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(path), before);
        PresetDataId moved = own.mId;
        // For example "MineF" becomes "MineF_1". The preset's own name stays "Warm"; only the pack
        // changes.
        moved.mPack = std::string(test.mPack) + "_1";
        PresetData imported;
        ASSERT_TRUE(ReadPresetFile(GetPresetFilePath(moved, folder), imported, false, true));
        EXPECT_FLOAT_EQ(imported.mParamValues.at("Volume"), 0.9F);
        // Also holds for the bundles whose preset was marked as factory: what is imported is
        // stored as the user's.
        EXPECT_FALSE(imported.mId.mFactory);
    }
}

namespace
{

// Fills a small tmpfs to its last byte.
void FillDisk(const std::string& folder)
{
    // The stream turns false when the disk is full, which ends the loop. Flushing each block makes
    // the failure show at once instead of leaving data in the buffer. The limit of 4096 blocks of
    // 1 KiB stops it after 4 MiB should the folder be larger than expected; a 64k tmpfs is full
    // long before.
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    for (int i = 0; i < 4096 && filler; ++i)
    {
        filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        filler.flush();
    }
}

std::set<std::string> ListTree(const std::string& folder)
{
    // Holds the paths of files and folders alike, without the top folder itself. Errors end the
    // walk instead of throwing, so a folder that does not exist gives an empty set, and one that
    // cannot be read in full gives what was found so far.
    std::set<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        names.insert(it->path().string());
    }
    return names;
}

} // namespace

// A bundle whose sample the samples folder cannot take (full, or read-only
// before or after the pack's folder exists) is told as not imported, naming
// the sample and the reason, never as a success; nothing is catalogued and
// the folder stays as it was.
TEST_F(ToolbarExportImport, ABundleWhoseSampleCannotBeWrittenIsToldAsNotImported)
{
    // At 256 KiB the sample is four times the size of the 64k disk mounted below, so the "full"
    // case needs no filler: the disk runs out while the sample is being written.
    const std::string source = mFolders.mTemp.WriteFile("music/piano.wav", std::string(256 * 1024, 'p'));
    std::vector<PresetData> presets{MakePreset("Travel", "Name")};
    const std::string bundle = mOut + "/travel.bundle";
    ASSERT_TRUE(Vantrel::JuceVantrelLib::Export(bundle, presets, SPlaylists(),
                                                [&](PresetData&, std::vector<FileToExport>& files) {
                                                    // Pairs the file to read with its name in the
                                                    // bundle. On import the manager puts the samples
                                                    // folder in front of that name, which gives the path
                                                    // the failure message has to show.
                                                    files = {{source, "User/Travel/piano.wav"}};
                                                }));
    const std::string folder = mFolders.mTemp.MakeFolder("samples");
    mManager.mSamplesFolder = folder;
    const struct
    {
        const char* mLabel;
        bool mReadOnly;
        bool mPackFolder;
        const char* mReason;
    } cases[] = {
        {"full", false, false, "No space left on device"},
        {"read-only", true, true, "Read-only file system"},
        {"read-only, no pack folder yet", true, false, "Read-only file system"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        // Mounted anew for each case, so what one case left on the disk is not seen by the next.
        Vantrel::TestSupport::ScopedTmpfs disk(folder, "64k");
        if (!disk.mMounted)
        {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        if (test.mPackFolder)
        {
            fs::create_directories(folder + "/User/Travel");
            std::ofstream(folder + "/User/Travel/other.wav") << "the user's own";
        }
        // The pack's folder has to be made before this, as nothing can be created once the disk is
        // read-only. The condition switches only the cases that ask for it; for the others it is
        // true without touching the disk.
        ASSERT_TRUE(!test.mReadOnly || disk.SetReadOnly(true));
        const std::set<std::string> before = ListTree(folder);
        Popup().Reset();
        mFiles.mAnswers = {bundle};
        mCommands.Import("*");
        EXPECT_EQ(Popup().mTitle, "Presets not imported");
        const std::string& text = Popup().mMessage;
        EXPECT_EQ(text.rfind("1 of 1 presets of " + bundle + " were not imported:\nTravel/Name: the sample " +
                                 folder + "/User/Travel/piano.wav could not be written: ",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find(test.mReason), std::string::npos) << text;
        EXPECT_EQ(mHost.Count("ImportSuccessful"), 0);
        EXPECT_EQ(CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Preset_Id")), "0");
        // Compared with the list taken after the set-up and just before the import. A partly
        // written sample or a new, empty "User/Travel" folder would show up here.
        EXPECT_EQ(ListTree(folder), before);
        if (test.mPackFolder)
        {
            EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(folder + "/User/Travel/other.wav"),
                      "the user's own");
        }
        disk.SetReadOnly(false);
    }
}

// A failed export or import tells once, through the shared popup, what was
// not done, the file and the system's reason, and leaves nothing behind.
TEST_F(ToolbarExportImport, FailedExportsAndImportsNameTheFileAndTheReasonAndLeaveNothing)
{
    AddPreset("Mine", "Warm", false);
    const std::string disk = mFolders.mTemp.MakeFolder("disk");
    const std::string archive = mOut + "/Set.svplaylist";
    mController->GetPlaylists().CreateOrRenamePlaylist("Live", 0, true);
    ASSERT_TRUE(mController->GetPlaylists().ExportPlaylists(archive));
    const std::string damaged = WriteText("Damaged.svplaylist");
    std::string playlists = PlaylistController::GetPlaylistFolder();
    // Takes the slashes off the end, so "/x/Playlists/" becomes "/x/Playlists". The size check
    // keeps a lone "/" from becoming an empty path, which in the cases below would mean that no
    // disk is mounted.
    while (playlists.size() > 1 && playlists.back() == '/')
    {
        playlists.pop_back();
    }

    enum class Disk
    {
        Plain,
        ReadOnly,
        Full
    };
    struct SCase
    {
        const char* mLabel;
        std::function<void()> mAction;
        std::string mMountedOn; // empty: no tmpfs
        Disk mDisk;
        std::string mFile;
        std::string mStart;
        std::string mReason;
    };
    const std::string inFolder = disk + "/x.bundle";
    const std::string aFolder = mFolders.mTemp.MakeFolder("out/taken");
    // A file inside makes sure the folder is not empty, so it cannot simply be replaced by the
    // exported file.
    std::ofstream(aFolder + "/inside") << "kept";
    const auto exportPreset = [this] { mCommands.onExportPreset(); };
    const auto exportBank = [this] { mCommands.onExportPack("Mine"); };
    const auto import = [this] { mCommands.Import("*"); };
    const std::vector<SCase> cases = {
        {"preset to a read-only folder", exportPreset, disk, Disk::ReadOnly, inFolder,
         "An error occured while exporting the preset(s) Mine/Warm to " + inFolder + ": ",
         "Read-only file system"},
        {"bank to a full disk", exportBank, disk, Disk::Full, inFolder,
         "An error occured while exporting the bank Mine to " + inFolder + ": ", "No space left on device"},
        {"preset onto a folder", exportPreset, "", Disk::Plain, aFolder,
         "An error occured while exporting the preset(s) Mine/Warm to " + aFolder + ": ", "directory"},
        {"damaged playlist archive", import, "", Disk::Plain, damaged,
         "An error occured while importing " + damaged + ": ", "damaged"},
        {"archive into a read-only playlist folder", import, playlists, Disk::ReadOnly, archive,
         "An error occured while importing " + archive + ": ", "Read-only file system"},
        {"archive into a full playlist folder", import, playlists, Disk::Full, archive,
         "An error occured while importing " + archive + ": ", "No space left on device"},
    };
    // Collects the cases that could not be mounted instead of skipping at once: GTEST_SKIP leaves
    // the test, and the cases that need no disk would then not run.
    std::string skipped;
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        // Declared inside the loop, so a mounted disk is released at the end of each turn, also on
        // continue. It stays null for the cases that work on plain folders.
        std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> mount;
        if (!test.mMountedOn.empty())
        {
            mount = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(test.mMountedOn, "64k");
            if (!mount->mMounted)
            {
                skipped += std::string(skipped.empty() ? "" : ", ") + test.mLabel;
                continue;
            }
            // A new tmpfs is empty and hides what the folder held before, so this also shows that
            // the mount covers the right place.
            ASSERT_TRUE(ListTree(test.mMountedOn).empty());
            if (test.mDisk == Disk::Full)
            {
                FillDisk(test.mMountedOn);
            }
            else
            {
                ASSERT_TRUE(mount->SetReadOnly(true));
            }
        }
        // Taken after the disk was filled or made read-only, so the filler file is part of both
        // lists. Any file or folder the failed action leaves below the temporary folder makes the
        // lists differ.
        const std::set<std::string> before = ListTree(mFolders.mTemp.Path());
        // Compared with itself after the action and not with a fixed number, because "Live" is
        // already in the catalogue.
        const std::string rows =
            CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Playlists"));
        mFiles.mAnswers = {test.mFile};
        test.mAction();
        EXPECT_TRUE(Popup().mShowing);
        EXPECT_EQ(Popup().mTitle, "Error");
        EXPECT_EQ(Popup().mMessage.rfind(test.mStart, 0), 0u) << Popup().mMessage;
        EXPECT_NE(Popup().mMessage.find(test.mReason), std::string::npos) << Popup().mMessage;
        EXPECT_EQ(ListTree(mFolders.mTemp.Path()), before);
        EXPECT_EQ(CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Playlists")), rows);
        // Without this the popup of one case would still be showing in the next, and the check
        // that a failure is told would prove nothing.
        Popup().Reset();
    }
    if (!skipped.empty())
    {
        GTEST_SKIP() << "no tmpfs can be mounted here: not run: " << skipped;
    }
}

// A bundle's playlist that its folder cannot take is told, with the reason,
// instead of a success; the presets stay imported and no row or folder of
// the playlist is left.
TEST_F(ToolbarExportImport, ABundlePlaylistThatCannotBeCreatedIsTold)
{
    std::string folder = PlaylistController::GetPlaylistFolder();
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    Vantrel::TestSupport::ScopedTmpfs disk(folder, "64k");
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    ASSERT_TRUE(disk.SetReadOnly(true));
    std::vector<PresetData> presets{MakePreset("Shared", "One")};
    SPlaylists playlists;
    SPlaylistInfo gig;
    gig.mName = "Gig";
    // The playlist refers to its preset as pack/name, the same preset the bundle carries, so the
    // read-only folder is the only obstacle.
    gig.mPresets.push_back(SPresetInfo{0, "Shared/One", "One"});
    playlists.mPlaylists.push_back(gig);
    const std::string bundle = mOut + "/gig.bundle";
    ASSERT_TRUE(Vantrel::JuceVantrelLib::Export(bundle, presets, playlists, nullptr));
    mFiles.mAnswers = {bundle};
    mCommands.Import("*");
    EXPECT_EQ(Popup().mTitle, "Playlists not imported");
    const std::string& text = Popup().mMessage;
    EXPECT_EQ(text.rfind("The playlists of " + bundle + " were not imported:\nplaylist Gig:", 0), 0u) << text;
    EXPECT_NE(text.find("Read-only file system"), std::string::npos) << text;
    EXPECT_TRUE(Popup().mShowing);
    EXPECT_EQ(CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Playlists")), "0");
    // The preset is stored below the instrument's folder, which is not on the read-only disk, so
    // it goes in although its playlist does not.
    EXPECT_EQ(CatalogueTest::Query(mController->Db(), SqlText("SELECT COUNT(*) FROM Preset_Id")), "1");
    EXPECT_TRUE(ListTree(folder).empty());
    disk.SetReadOnly(false);
}

namespace
{

// Every path below the folder with the bytes of its files.
std::map<std::string, std::string> TreeWithBytes(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const std::string& path : ListTree(folder))
    {
        // Folders are marked with "/" so they take part in the comparison as well, and so an
        // expected tree can be written by hand as path and mark.
        tree[path] = fs::is_regular_file(path) ? Vantrel::TestSupport::TempFolder::ReadFile(path) : "/";
    }
    return tree;
}

std::string Repeat(const std::string& text, std::size_t times)
{
    // Repeats bytes, not characters: a four-byte character taken 64 times gives a string of 256
    // bytes.
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
    {
        repeated += text;
    }
    return repeated;
}

} // namespace

// A pack or preset name the file system cannot hold as one name is refused
// and told with the import's other failures; the import always finishes,
// also when the user's own folders are there and the pack is taken.
TEST_F(ToolbarExportImport, ANameTooLongForAFileIsRefusedAndTheImportFinishes)
{
    const std::string folder = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn));
    fs::create_directories(folder + "/User/Mine");
    const std::string key = "\xF0\x9F\x8E\xB9"; // four bytes
    // Chosen so that the pack itself still fits but its replacement does not: 254 bytes plus "_1"
    // makes 256, one over the limit of 255. Its preset is catalogued below, so an import of the
    // same pack and name must look for a free name.
    const std::string long254 = std::string(254, 'p');
    AddPreset(long254, "Name", false);
    struct SCase
    {
        const char* mLabel;
        std::string mPack;
        std::string mName;
        std::string mStoredPack; // "" when refused
        std::string mRefusal;
    };
    // The limit counts bytes and includes 255. 64 characters of four bytes make 256 and are
    // refused, while 63 of them plus "xyz" make 63 * 4 + 3 = 255 and are stored. The refusal
    // states the length found, which for the taken pack is that of the new name and not of the one
    // in the bundle.
    const std::vector<SCase> cases = {
        {"pack of 300 ASCII bytes", std::string(300, 'a'), "Name", "",
         "the pack name is longer than a file name can be (300 bytes, at most 255)"},
        {"pack of 64 four-byte characters", Repeat(key, 64), "Name", "",
         "the pack name is longer than a file name can be (256 bytes, at most 255)"},
        {"pack of 255 ASCII bytes", std::string(255, 'b'), "Name", std::string(255, 'b'), ""},
        {"pack of 255 bytes, multi-byte", Repeat(key, 63) + "xyz", "Name", Repeat(key, 63) + "xyz", ""},
        {"a taken pack whose free name is too long", long254, "Name", "",
         "the pack name is longer than a file name can be (256 bytes, at most 255)"},
        {"name of 256 ASCII bytes", "Names", std::string(256, 'n'), "",
         "the preset name is longer than a file name can be (256 bytes, at most 255)"},
        {"name of 64 four-byte characters", "Names", Repeat(key, 64), "",
         "the preset name is longer than a file name can be (256 bytes, at most 255)"},
        {"name of 255 ASCII bytes", "Names", std::string(255, 'm'), "Names", ""},
        {"name of 255 bytes, multi-byte", "Names2", Repeat(key, 63) + "xyz", "Names2", ""},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        Popup().Reset();
        const std::string bundle = WriteBundle("long.bundle", {MakePreset(test.mPack, test.mName)});
        mFiles.mAnswers = {bundle};
        mCommands.Import("*");
        // The popup was reset before the import, so one that shows now proves that the import came
        // to its end.
        ASSERT_TRUE(Popup().mShowing);
        if (test.mStoredPack.empty())
        {
            EXPECT_EQ(Popup().mTitle, "Presets not imported");
            EXPECT_EQ(Popup().mMessage.rfind("1 of 1 presets of " + bundle + " were not imported:\n", 0), 0u)
                << Popup().mMessage;
            EXPECT_NE(Popup().mMessage.find(test.mRefusal), std::string::npos) << Popup().mMessage;
        }
        else
        {
            EXPECT_EQ(Popup().mMessage, "Presets imported successfully.");
            PresetDataId id = MakePreset(test.mStoredPack, test.mName).mId;
            EXPECT_TRUE(fs::is_regular_file(GetPresetFilePath(id, folder)));
        }
        // Every case writes to the same path, so the bundle is removed to let the next one start
        // without a file there.
        fs::remove(bundle);
    }
    EXPECT_TRUE(fs::is_directory(folder + "/User/Mine"));
}

// A bundle preset left out at any step takes back the samples placed for it
// (the files written where nothing was, the folders made for them, if
// empty): the samples folder is as it was; a sample a stored preset shares
// stays.
TEST_F(ToolbarExportImport, APresetLeftOutTakesBackItsSamples)
{
    const std::string piano = mFolders.mTemp.WriteFile("music/piano.wav", std::string(4096, 'p'));
    const std::string organ = mFolders.mTemp.WriteFile("music/organ.wav", std::string(4096, 'o'));
    const std::string samples = mFolders.mTemp.MakeFolder("samples");
    mManager.mSamplesFolder = samples;
    // A sample of the user's in another pack's folder. It is in every expected tree, so taking
    // samples back must not reach beyond what the import itself placed.
    fs::create_directories(samples + "/User/Other");
    std::ofstream(samples + "/User/Other/mine.wav") << "the user's own";
    const std::string folder = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn));
    // The parentheses make a string of 256 times "n", one byte more than a file name can have;
    // braces would make a string of two characters.
    const std::string tooLong(256, 'n');
    // Each preset's samples, by name in the bundle.
    // With a playlist, each preset is one of its entries.
    const auto bundleOf =
        [&](const std::vector<std::pair<std::string, std::vector<std::string>>>& presets, bool playlist)
    {
        std::vector<PresetData> list;
        SPlaylists playlists;
        SPlaylistInfo gig;
        gig.mName = "Gig";
        for (const auto& preset : presets)
        {
            list.push_back(MakePreset("Travel", preset.first));
            gig.mPresets.push_back(SPresetInfo{0, "Travel/" + preset.first, preset.first});
        }
        if (playlist)
        {
            playlists.mPlaylists.push_back(gig);
        }
        const std::string path = mOut + "/travel.bundle";
        // The cases share one bundle path, so the file of the case before is removed first.
        fs::remove(path);
        EXPECT_TRUE(Vantrel::JuceVantrelLib::Export(
            path, list, playlists,
            [&](PresetData& preset, std::vector<FileToExport>& files)
            {
                for (const auto& wanted : presets)
                {
                    // The exporter asks for one preset at a time, and its samples are looked up by
                    // preset name, so the names within one bundle have to differ.
                    if (wanted.first == preset.mId.mName)
                    {
                        for (const std::string& sample : wanted.second)
                        {
                            files.push_back({sample == "piano.wav" ? piano : organ, "User/Travel/" + sample});
                        }
                    }
                }
            }));
        return path;
    };
    // Kept outside the cases so that the lock one of them takes lasts through the import and can
    // be released by the loop afterwards.
    std::unique_ptr<Database> holder;
    struct SCase
    {
        const char* mLabel;
        std::vector<std::pair<std::string, std::vector<std::string>>> mPresets;
        std::function<void()> mBreak;
        std::string mReason;          // empty: no preset failure is told
        std::set<std::string> mStays; // samples a stored preset keeps
        bool mPlaylist = false;
    };
    const std::vector<SCase> cases = {
        {"its file: a file stands where its pack folder would be",
         {{"Name", {"piano.wav"}}},
         [&]
         {
             // A plain file with the pack's name stops the pack's folder from being created, so
             // saving the preset fails after its sample was placed.
             fs::create_directories(folder + "/User");
             std::ofstream(folder + "/User/Travel") << "a file";
         },
         folder + "/User/Travel/Name: ",
         {}},
        {"its catalogue row: the catalogue is busy",
         {{"Name", {"piano.wav"}}},
         [&]
         {
             // A second connection takes SQLite's exclusive lock, so the import cannot write its
             // row. With a busy timeout of 0 it fails at once instead of waiting for a lock that
             // is released only after the import returns.
             holder = std::make_unique<Database>(mFolders.Catalogue(), 0);
             mController->Db().SetBusyTimeout(0);
             ASSERT_EQ(holder->execute("BEGIN EXCLUSIVE"), 0);
         },
         folder + "/User/Travel/Name: ",
         {}},
        {"a sample: its second sample cannot be written",
         {{"Name", {"piano.wav", "organ.wav"}}},
         [&] { fs::create_directories(samples + "/User/Travel/organ.wav/inside"); },
         "Travel/Name: the sample " + samples + "/User/Travel/organ.wav could not be written",
         {}},
        {"its name, beside a stored preset sharing a sample",
         {{"Kept", {"piano.wav"}}, {tooLong, {"piano.wav", "organ.wav"}}},
         [] {},
         "the preset name is longer than a file name can be",
         {samples + "/User/Travel/piano.wav"}},
        {"every one: its playlist finds no free slot",
         {{"Name", {"piano.wav"}}},
         [&]
         {
             // Takes up every playlist slot, so the bundle's "Gig" has nowhere to go. Here the
             // sample must go too, although the preset itself has no fault.
             for (std::size_t idx = 0; idx < kMaxPlaylists; ++idx)
             {
                 ASSERT_TRUE(mController->GetPlaylists()
                                 .CreateOrRenamePlaylist("Full " + std::to_string(idx),
                                                         static_cast<int32_t>(idx), false)
                                 .empty());
             }
         },
         "",
         {},
         true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        const std::string bundle = bundleOf(test.mPresets, test.mPlaylist);
        test.mBreak();
        // The order matters: the bundle is written first, then the obstacle is set up, and only
        // then is the tree recorded, so an obstacle inside the samples folder counts as having
        // been there before the import.
        std::map<std::string, std::string> expected = TreeWithBytes(samples);
        for (const std::string& stays : test.mStays)
        {
            // Adds by hand what a stored preset is entitled to keep: the pack's folder and its
            // sample, whose 4096 bytes must still be those of the source file.
            expected[samples + "/User/Travel"] = "/";
            expected[stays] = std::string(4096, 'p');
        }
        Popup().Reset();
        mFiles.mAnswers = {bundle};
        mCommands.Import("*");
        // The lock is given up before the next case, which needs the catalogue again.
        if (holder)
        {
            holder->execute("ROLLBACK");
            holder.reset();
        }
        if (!test.mReason.empty())
        {
            EXPECT_EQ(Popup().mTitle, "Presets not imported");
            EXPECT_NE(Popup().mMessage.find(test.mReason), std::string::npos) << Popup().mMessage;
        }
        EXPECT_EQ(Popup().mMessage.find("could not be undone"), std::string::npos) << Popup().mMessage;
        EXPECT_EQ(TreeWithBytes(samples), expected);
        // Clears both places for the next case, together with the obstacles: the file in place of
        // the pack's folder, and the folder in place of organ.wav.
        fs::remove_all(samples + "/User/Travel");
        fs::remove_all(folder + "/User/Travel");
    }
    EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(samples + "/User/Other/mine.wav"), "the user's own");
}

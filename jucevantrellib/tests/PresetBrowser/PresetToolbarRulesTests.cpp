// The preset toolbar's rules over a real catalogue and real files: the Type
// caption, the steps a controller or MIDI assignment holds back, and the
// removal of a part-copy file that never reaches beyond it.
#include "PresetBrowser/PresetToolbarRules.h"

#include "CatalogueTestSupport.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

// Gives each test a fresh controller over its own folders. The member initializers run before the
// constructor's body, so the folders and the controller already exist when the message manager is
// asked for and the playlist paths are set.
class ToolbarRules : public ::testing::Test
{
protected:
    ToolbarRules()
    {
        juce::MessageManager::getInstance();
        // The playlists' files go to this test's user folder, as each start's.
        PlaylistController::InitPaths();
    }
    ~ToolbarRules() override
    {
        // The controller goes while JUCE's message manager and shutdown objects still exist; left
        // to the member destructors it would outlive both.
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Declared before the controller because IdleController takes it: members are built in this
    // order and destroyed in reverse, so the folders go last.
    CatalogueTest::Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController = CatalogueTest::IdleController(mFolders);
};

// A selected playlist decides the caption before any filter counts. Without one, a single type and
// nothing else shows that type's name, no filter at all shows ALL TYPES, and the other
// combinations tried here show FILTER.
TEST_F(ToolbarRules, TypeCaption)
{
    PresetBrowserController& c = *mController;
    PlaylistController& playlists = c.GetPlaylists();
    playlists.CreateOrRenamePlaylist("Gig Set", 0, true);
    playlists.CreateOrRenamePlaylist("Rehearsal", 1, true);
    const std::vector<SPlaylistRow>& rows = playlists.GetRowModel();
    ASSERT_EQ(rows.size(), 2U);
    ASSERT_TRUE(rows[0].mIsPlaylist && rows[1].mIsPlaylist);
    struct SCase
    {
        const char* mWhat;
        std::vector<std::string> mTypes;
        std::vector<std::string> mPacks;
        std::string mSearch;
        int32_t mRow;
        std::string mCaption;
    };
    // Every row sets all four inputs, so nothing carries over from the row before. With two
    // playlists the valid rows are 0 and 1; row 2 gives an empty caption and does not fall back to
    // the selected type.
    for (const SCase& row : {SCase{"nothing", {}, {}, "", -1, "ALL TYPES"},
                             SCase{"one type", {"Processed"}, {}, "", -1, "Processed"},
                             SCase{"two types", {"Processed", "Standard"}, {}, "", -1, "FILTER"},
                             SCase{"a pack beside the type", {"Standard"}, {"Night Drive"}, "", -1, "FILTER"},
                             SCase{"a search", {}, {}, "warm", -1, "FILTER"},
                             SCase{"the first playlist over a filter", {}, {}, "warm", 0, "Gig Set"},
                             SCase{"the second playlist", {"Processed"}, {}, "", 1, "Rehearsal"},
                             SCase{"a row beyond the rows", {"Processed"}, {}, "", 2, ""}})
    {
        SCOPED_TRACE(row.mWhat);
        c.GetTypesController().SetSelectedItems(row.mTypes, false);
        c.GetPacksController().SetSelectedItems(row.mPacks, false);
        c.SetSearchText(row.mSearch);
        playlists.SetSelectedRow(row.mRow);
        EXPECT_EQ(ToolbarTypeCaption(c), row.mCaption);
    }
}

TEST_F(ToolbarRules, StepsHeldBackByTheControllerTheStoreOrAssignment)
{
    PresetBrowserController& c = *mController;
    struct SCase
    {
        const char* mWhat;
        std::function<void(bool)> mSet;
        bool mStore;
        bool mAssign;
        bool mBlocksNext;
        bool mBlocksPrevious;
    };
    // Tab indices count from 0: index 0 holds nothing back, while 1 and 2 block both directions. A
    // pressed button blocks only its own direction. The store and assignment flags are plain
    // arguments, so their setters do nothing.
    const std::vector<SCase> cases{
        {"nothing", [](bool) {}, false, false, false, false},
        {"tab 1", [&c](bool on) { c.SetControllerButtonState(0, on); }, false, false, false, false},
        {"tab 2", [&c](bool on) { c.SetControllerButtonState(1, on); }, false, false, true, true},
        {"tab 3", [&c](bool on) { c.SetControllerButtonState(2, on); }, false, false, true, true},
        {"next pressed", [&c](bool on) { c.LoadNextPreset(on, true); }, false, false, true, false},
        {"previous pressed", [&c](bool on) { c.LoadPreviousPreset(on, true); }, false, false, false, true},
        {"store open", [](bool) {}, true, false, true, true},
        {"MIDI assignment", [](bool) {}, false, true, true, true},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.mWhat);
        // The state stays on for both questions and is taken off at the end of the pass; a tab
        // left on would block the steps of the cases after it.
        row.mSet(true);
        EXPECT_EQ(IsToolbarStepBlocked(c, true, row.mStore, row.mAssign), row.mBlocksNext);
        EXPECT_EQ(IsToolbarStepBlocked(c, false, row.mStore, row.mAssign), row.mBlocksPrevious);
        row.mSet(false);
    }
}

TEST(PartCopyFile, OnlyTheCopyInsideTheTemporaryFolderGoes)
{
    Vantrel::TestSupport::TempFolder temp;
    const std::string root = temp.MakeFolder("presets");
    const fs::path tmp = fs::path(root) / "tmp";
    fs::create_directories(tmp / "inner");
    const auto write = [](const fs::path& path)
    {
        std::ofstream(path) << "preset";
        return path.string();
    };
    // Sits beside the copies and must survive their removal; it is handed to the function only
    // with the empty root.
    const std::string kept = write(tmp / "store-download.svpreset");
    const std::string outside = write(fs::path(root) / "Night Drive.svpreset");
    const std::string nested = write(tmp / "inner" / "Deep.svpreset");
    fs::create_symlink(outside, tmp / "Linked");
    struct SCase
    {
        std::string mPath;
        bool mRemoved;
    };
    // The whole list is built before the first pass, so both copies are already on disk. For
    // Dotted the comma operator first writes the file and then yields tmp/inner/../Dotted, which
    // still ends directly in tmp and may go; tmp/../Night Drive.svpreset leaves tmp and may not.
    for (const SCase& row :
         {SCase{write(tmp / "Warm Keys"), true},
          SCase{(write(tmp / "Dotted"), (tmp / "inner" / ".." / "Dotted").string()), true}, SCase{"", false},
          SCase{(tmp / "Missing").string(), false}, SCase{outside, false},
          SCase{(tmp / ".." / "Night Drive.svpreset").string(), false}, SCase{nested, false},
          SCase{(tmp / "inner").string(), false}, SCase{(tmp / "Linked").string(), false}})
    {
        SCOPED_TRACE(row.mPath);
        EXPECT_EQ(RemovePartCopyFile(row.mPath, root), row.mRemoved);
        if (row.mRemoved)
        {
            EXPECT_FALSE(fs::exists(row.mPath));
        }
    }
    for (const std::string& path : {kept, outside, nested})
    {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    // The refused link must itself remain, and its target was checked above; is_symlink looks at
    // the link without following it.
    EXPECT_TRUE(fs::is_symlink(tmp / "Linked"));
    EXPECT_FALSE(RemovePartCopyFile(kept, "")) << "without a preset root nothing goes";
}

} // namespace

#include "jucevantrellib/widgets/ResultList.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/PlaylistComponent.h"
#include "widgets/PlaylistRows.h"

#include "Dialogs/PopupFixtures.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using DeclarativeUI::SmartComponent;
using Vantrel::TestSupport::ScopedTmpfs;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

struct ResultRows : ISRows
{
    int GetRowCount() override { return mCount; }
    std::string GetCellText(int, int) override { return {}; }
    void OnRowsChanged() override {}
    int mCount = 0;
};

// What cannot be written while the user changes the playlists: nothing
// (a writable home), the preset folder with the catalogue (read-only from
// the start), the playlist folder (read-only from the start), or the whole
// home (full once the editor is open).
enum class eDisk
{
    kWritable,
    kPresetsReadOnly,
    kPlaylistsReadOnly,
    kFull
};

enum class eAction
{
    kCreate,
    kRename,
    kDelete,
    kAdd,
    kRemove,
    kMove,
    kMovePlaylist
};

// The whole of what the user keeps: the catalogue's playlists with their
// entries, and every file of the playlist folder with its size.
struct Tree
{
    std::vector<std::string> mPlaylists;
    std::map<std::string, uintmax_t> mFiles;
    bool operator==(const Tree& other) const
    {
        return mPlaylists == other.mPlaylists && mFiles == other.mFiles;
    }
};

std::ostream& operator<<(std::ostream& out, const Tree& tree)
{
    for (const std::string& playlist : tree.mPlaylists)
    {
        out << playlist << "\n";
    }
    for (const auto& [file, size] : tree.mFiles)
    {
        out << file << " " << size << "\n";
    }
    return out;
}

// One start of the editor on a home: the real browser and playlist
// controllers on the catalogue file, and the playlist list with the shared
// message popup in a window on the screen.
class Editor
{
public:
    Editor(const std::string& catalogue, Ui::FakePresetManager& presets)
        : mController(Vantrel::TestSupport::MakeIdleController(catalogue, nullptr))
    {
        mPlaylists = &mController->GetPlaylists();
        // The start the browser runs once its scan is done: a read-only
        // catalogue is never scanned; here another instance holds the scan
        // of a writable one, so its end is run as it would.
        mController->ImportLegacyPlaylistOnce();
        if (!mController->GetModel().GetDatabase().IsReadOnly())
        {
            mPlaylists->LoadPlaylistFile(true);
        }
        mRoot.setSize(800, 900);
        mPopup = AddMessagePopup(mRoot);
        AddChildAt(&mRoot,
                   new ZoomableComponent("Playlists Zoomable", "", "", false, false, false, false, false),
                   {0, 0, 400, 800});
        AddChildAt(&mRoot, new Button("Fold Playlists Filter"), {400, 0, 30, 30});
        mList =
            AddChildAt(&mRoot, new PlaylistComponent("Playlists", mController.get(), 0), {0, 0, 400, 800});
        mList->SetFont(mList->GetFont().withHeight(18.0f));
        mList->SetFontHeight(18);
        mList->SetPresetManager(&presets);
        mList->InitAfterAllGUILoaded(&mRoot);
        mList->SetPlaylistController(mPlaylists);
        mRoot.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mRoot.setVisible(true);
    }
    ~Editor()
    {
        // A clean close: the views go, the concert file is written when due.
        mPlaylists->DetachViews();
        mPlaylists->SaveToFileOnClose(false);
    }

    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < mList->GetItemCount(); ++i)
        {
            texts.push_back(mList->GetRowText(i));
        }
        return texts;
    }
    EditableButton* Row(int index) const { return dynamic_cast<EditableButton*>(mList->GetItem(index)); }
    void Click(SmartComponent* component)
    {
        mList->onSmartComponentClicked(component, Ui::MouseEventFor(*component));
        mList->timerCallback(PlaylistComponent::kClickTimer);
    }
    void ClickPopup(int button)
    {
        mPopup->onSmartComponentClicked(mPopup->GetButton(button),
                                        Ui::MouseEventFor(*mPopup->GetButton(button)));
    }
    // Types a name into a playlist row and lets its timer run.
    void TypeName(PlaylistDetailComponent& row, const std::string& name)
    {
        row.ShowEditor();
        row.GetEditor()->GetEditor().setText(name, false);
        row.textEditorReturnKeyPressed(row.GetEditor()->GetEditor());
        mList->timerCallback(PlaylistComponent::kRenameTimer);
    }
    juce::DragAndDropTarget::SourceDetails Drag(const std::string& description, juce::Component* source,
                                                int y) const
    {
        return juce::DragAndDropTarget::SourceDetails(juce::var(juce::String(description)), source, {10, y});
    }
    // The notices waiting for the popup, as the list's timer offers them.
    void OfferNotices() { mList->timerCallback(PlaylistComponent::kNoticeTimer); }

    std::unique_ptr<PresetBrowserController> mController;
    PlaylistController* mPlaylists = nullptr;
    SmartComponent mRoot{"Root"};
    MessagePopup* mPopup = nullptr;
    PlaylistComponent* mList = nullptr;
};

class RefusedPlaylistChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        mPresets.mPreferences["Pref_WarnAboutPresetDuplication"] = 0.0f;
    }

    // A home of its own: the preset folder and the user folders below it.
    struct Home
    {
        Vantrel::TestSupport::TempFolder mTemp;
        std::string mPath = mTemp.MakeFolder("home");
        std::unique_ptr<ScopedTmpfs> mDisk;
        std::unique_ptr<Vantrel::TestSupport::ScopedUserFolders> mUser;
        std::string mRoot;
        std::string Catalogue() const { return mRoot + "/db.db3"; }
    };

    // Mounts what the case needs, before anything is written; false when
    // this machine cannot mount one.
    static bool Prepare(Home& home, eDisk disk)
    {
        if (disk == eDisk::kFull)
        {
            home.mDisk = std::make_unique<ScopedTmpfs>(home.mPath, "8m");
            if (!home.mDisk->mMounted)
            {
                return false;
            }
        }
        home.mUser = std::make_unique<Vantrel::TestSupport::ScopedUserFolders>(home.mPath);
        home.mRoot = home.mPath + "/presets";
        PlaylistController::InitPaths();
        if (disk == eDisk::kPresetsReadOnly || disk == eDisk::kPlaylistsReadOnly)
        {
            home.mDisk = std::make_unique<ScopedTmpfs>(
                disk == eDisk::kPresetsReadOnly ? home.mRoot : PlaylistController::GetPlaylistFolder(), "8m");
            if (!home.mDisk->mMounted)
            {
                return false;
            }
        }
        fs::create_directories(home.mRoot);
        return true;
    }

    std::string AddPreset(PresetBrowserController& controller, const Home& home, const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, home.mRoot + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        controller.addOrUpdatePreset(preset.mId, path, 100, true);
        mIds.push_back(preset.mId);
        return path;
    }

    // "Set A" (Alpha, Beta), "Set B" (Gamma), and Delta catalogued only.
    void Arrange(Home& home)
    {
        Editor editor(home.Catalogue(), mPresets);
        mPaths.clear();
        mIds.clear();
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        {
            mPaths.push_back(AddPreset(*editor.mController, home, name));
        }
        PlaylistController& playlists = *editor.mPlaylists;
        playlists.CreateOrRenamePlaylist("Set A", 0, true);
        playlists.CreateOrRenamePlaylist("Set B", 1, true);
        playlists.AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
        playlists.AppendPresetsToPlaylist({mPaths[2]}, 1, true);
    }

    // withBackup false leaves out the copy of the concert file that every
    // start able to write makes of it.
    static Tree TreeOf(PlaylistController& playlists, bool withBackup = true)
    {
        Tree tree;
        for (const PlaylistSummary& summary : playlists.ListPlaylists())
        {
            std::string text = std::to_string(summary.mIndex) + ":" + summary.mName;
            for (const PlaylistEntry& entry : playlists.GetPlaylistEntries(summary.mIndex))
            {
                text += " " + entry.mName;
            }
            tree.mPlaylists.push_back(text);
        }
        const std::string folder = PlaylistController::GetPlaylistFolder();
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(folder, error);
             it != fs::recursive_directory_iterator(); it.increment(error))
        {
            const std::string relative = fs::relative(it->path(), folder).string();
            if (!withBackup && relative == "plugin.concert.xml.bck")
            {
                continue;
            }
            tree.mFiles[relative] = it->is_regular_file() ? it->file_size() : 0;
        }
        return tree;
    }

    // Fills the disk up to its last byte.
    static std::string Fill(const Home& home)
    {
        const std::string filler = home.mPath + "/filler";
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush())
        {
        }
        return filler;
    }

    // Runs the action as the user does; the playlist and preset its message
    // must name.
    std::pair<std::string, std::string> Act(Editor& editor, eAction action)
    {
        switch (action)
        {
        case eAction::kCreate:
        {
            auto* trailing = dynamic_cast<PlaylistDetailComponent*>(
                editor.mList->GetItem(editor.mList->GetItemCount() - 1));
            editor.TypeName(*trailing, "Encore");
            return {"Encore", ""};
        }
        case eAction::kRename:
        {
            editor.Click(editor.Row(0)->GetEditButton());
            editor.TypeName(*dynamic_cast<PlaylistDetailComponent*>(editor.mList->GetItem(0)), "Set Z");
            return {"Set A", ""};
        }
        case eAction::kDelete:
        {
            editor.Click(editor.Row(0)->GetDeleteButton());
            EXPECT_TRUE(editor.mPopup->isVisible());
            EXPECT_EQ(editor.mPopup->GetTitle()->GetText(), "Delete Playlist");
            editor.ClickPopup(0);
            // The confirmation closes first; a message follows it.
            EXPECT_FALSE(editor.mPopup->isVisible());
            editor.OfferNotices();
            return {"Set A", ""};
        }
        case eAction::kAdd:
        {
            std::vector<SPresetResultRow> rows;
            rows.push_back({mIds[3], 0, mPaths[3], false});
            editor.mController->GetModel().mResultRows = rows;
            mRows.mCount = 1;
            ResultList results("Results", SResultListInfos{}, mRows);
            results.SetSelectedRows({0}, false);
            editor.mList->itemDropped(
                editor.Drag("ROW_PRESET_DRAG", &results, editor.mList->GetRowTop(0) + 10));
            return {"Set A", mPaths[3]};
        }
        case eAction::kRemove:
        {
            editor.Click(editor.Row(1)->GetDeleteButton());
            editor.mList->timerCallback(PlaylistComponent::kRemoveEntryTimer);
            return {"Set A", "Alpha"};
        }
        case eAction::kMove:
        {
            // Alpha onto Gamma, into Set B.
            SmartComponent* alpha = editor.mList->GetItem(1);
            const int y = editor.mList->GetRowTop(4) + 60;
            editor.mList->itemDragMove(editor.Drag("DRAG_PRESETS", alpha, y));
            editor.mList->itemDropped(editor.Drag("DRAG_PRESETS", alpha, y));
            return {"", "Alpha"};
        }
        case eAction::kMovePlaylist:
        {
            // Set B above Set A.
            SmartComponent* setB = editor.mList->GetItem(3);
            const int y = editor.mList->GetRowTop(0) + 5;
            editor.mList->itemDragMove(editor.Drag("DRAG_PLAYLIST", setB, y));
            editor.mList->itemDropped(editor.Drag("DRAG_PLAYLIST", setB, y));
            return {"Set B", ""};
        }
        }
        return {};
    }

    Ui::FakePresetManager mPresets;
    std::vector<std::string> mPaths;
    std::vector<PresetDataId> mIds;
    ResultRows mRows;
};

const std::vector<std::string> kArrangedRows = {"Set A", "1 - Alpha", "2 - Beta",
                                                "Set B", "1 - Gamma", "New playlist"};

// Every change of the playlists that the disk refuses tells the user once,
// after any confirmation, naming the playlist, the file and the reason;
// the list, the catalogue and the folders stay as they were, and so does
// what the next start finds. On a writable home each change is made.
TEST_F(RefusedPlaylistChanges, ARefusedChangeSaysSoOnceAndLeavesEverythingAsItWas)
{
    const struct
    {
        eDisk mDisk;
        const char* mName;
        // The system's reason, from the disk or from the catalogue.
        std::vector<std::string> mReasons;
    } disks[] = {{eDisk::kWritable, "writable", {}},
                 {eDisk::kPresetsReadOnly, "read-only presets", {"read-only"}},
                 {eDisk::kPlaylistsReadOnly, "read-only playlists", {"Read-only file system"}},
                 {eDisk::kFull, "full disk", {"No space left on device", "the disk is full"}}};
    const struct
    {
        eAction mAction;
        const char* mName;
        const char* mTitle;
        std::vector<std::string> mRowsAfter; // on a writable home
    } actions[] = {
        {eAction::kCreate,
         "create",
         "Playlist not created",
         {"Set A", "1 - Alpha", "2 - Beta", "Set B", "1 - Gamma", "Encore", "New playlist"}},
        {eAction::kRename,
         "rename",
         "Playlist not renamed",
         {"Set Z", "1 - Alpha", "2 - Beta", "Set B", "1 - Gamma", "New playlist"}},
        {eAction::kDelete, "delete", "Playlist not deleted", {"Set B", "1 - Gamma", "New playlist"}},
        {eAction::kAdd,
         "add",
         "Presets not added",
         {"Set A", "1 - Alpha", "2 - Beta", "3 - Delta", "Set B", "1 - Gamma", "New playlist"}},
        {eAction::kRemove,
         "remove",
         "Preset not removed",
         {"Set A", "1 - Beta", "Set B", "1 - Gamma", "New playlist"}},
        {eAction::kMove,
         "move",
         "Preset not moved",
         {"Set A", "1 - Beta", "Set B", "1 - Alpha", "2 - Gamma", "New playlist"}},
        {eAction::kMovePlaylist,
         "move playlist",
         "Playlist not moved",
         {"Set B", "1 - Gamma", "Set A", "1 - Alpha", "2 - Beta", "New playlist"}},
    };
    for (const auto& disk : disks)
    {
        for (const auto& action : actions)
        {
            SCOPED_TRACE(std::string(disk.mName) + " / " + action.mName);
            Home home;
            if (!Prepare(home, disk.mDisk))
            {
                GTEST_SKIP() << "no tmpfs can be mounted here (needs root): the read-only and full disks are "
                                "not tried";
            }
            Arrange(home);
            if (disk.mDisk == eDisk::kPresetsReadOnly || disk.mDisk == eDisk::kPlaylistsReadOnly)
            {
                ASSERT_TRUE(home.mDisk->SetReadOnly(true));
            }
            Tree before;
            std::string filler;
            {
                Editor editor(home.Catalogue(), mPresets);
                // Every start lists the playlists, a read-only one too.
                ASSERT_EQ(editor.RowTexts(), kArrangedRows);
                before = TreeOf(*editor.mPlaylists);
                if (disk.mDisk == eDisk::kFull)
                {
                    filler = Fill(home);
                }
                const auto [playlist, preset] = Act(editor, action.mAction);
                if (disk.mDisk == eDisk::kWritable)
                {
                    EXPECT_FALSE(editor.mPopup->isVisible()) << editor.mPopup->GetMessage()->GetText();
                    EXPECT_EQ(editor.RowTexts(), action.mRowsAfter);
                    continue;
                }
                ASSERT_TRUE(editor.mPopup->isVisible());
                EXPECT_EQ(editor.mPopup->GetTitle()->GetText(), action.mTitle);
                const std::string message = editor.mPopup->GetMessage()->GetText();
                EXPECT_NE(message.find(playlist), std::string::npos) << message;
                EXPECT_NE(message.find(preset), std::string::npos) << message;
                EXPECT_TRUE(std::any_of(disk.mReasons.begin(), disk.mReasons.end(),
                                        [&](const std::string& reason)
                                        { return message.find(reason) != std::string::npos; }))
                    << message;
                if (action.mAction == eAction::kDelete)
                {
                    Ui::SavePng(Ui::Render(*editor.mPopup),
                                std::string(CORVANA_UI_OUTPUT) + "/playlist_delete_refused_" +
                                    std::to_string(static_cast<int>(disk.mDisk)) + ".png");
                }
                // Once: closed, it does not come back.
                editor.ClickPopup(0);
                editor.OfferNotices();
                EXPECT_FALSE(editor.mPopup->isVisible()) << editor.mPopup->GetMessage()->GetText();
                EXPECT_EQ(editor.RowTexts(), kArrangedRows);
                EXPECT_EQ(TreeOf(*editor.mPlaylists), before);
            }
            // Mended and started again: the same tree.
            if (disk.mDisk == eDisk::kFull)
            {
                fs::remove(filler);
            }
            else
            {
                ASSERT_TRUE(home.mDisk->SetReadOnly(false));
            }
            Editor again(home.Catalogue(), mPresets);
            EXPECT_EQ(again.RowTexts(), kArrangedRows);
            Tree expected = before;
            expected.mFiles.erase("plugin.concert.xml.bck");
            EXPECT_EQ(TreeOf(*again.mPlaylists, false), expected);
        }
    }
}

// A start on a read-only catalogue lists its playlists as they are: no
// backup of the concert file is made, and an entry loads.
TEST_F(RefusedPlaylistChanges, AReadOnlyStartListsThePlaylistsAndPlaysAnEntry)
{
    Home home;
    if (!Prepare(home, eDisk::kPresetsReadOnly))
    {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): a read-only catalogue cannot be made";
    }
    Arrange(home);
    ASSERT_TRUE(home.mDisk->SetReadOnly(true));
    const std::string backup = PlaylistController::GetPlaylistConfFile() + ".bck";
    std::error_code error;
    fs::remove(backup, error);
    CatalogueTest::LogSink log;
    Editor editor(home.Catalogue(), mPresets);
    editor.mController->ImportLegacyPlaylistOnce();
    EXPECT_EQ(editor.RowTexts(), kArrangedRows);
    EXPECT_TRUE(editor.mPlaylists->SelectPreset(4));
    EXPECT_EQ(editor.mPlaylists->GetCurrentEntry(), 4);
    EXPECT_EQ(editor.mPlaylists->GetEntry(1, 0).mName, "Gamma");
    EXPECT_FALSE(fs::exists(backup));
    // Said once, however often the start runs.
    const std::string text = log.Text();
    const std::string notice = "its playlists are listed as they are";
    ASSERT_NE(text.find(notice), std::string::npos) << text;
    EXPECT_EQ(text.find(notice), text.rfind(notice)) << text;
}

} // namespace

// A favourite switched for catalogued presets whose files cannot take it (a
// full disk, a folder that cannot be made, a catalogue that refuses the
// row), on a real catalogue on a disk of its own: the preset's
// file, its row and its star keep one state, and one message names each file
// that failed and why.
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/QuietBrowserViews.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// The browser window's result list as far as its stars go: its rows are
// built from the controller's rows, as the window builds them.
class StarList : public Vantrel::TestSupport::QuietBrowserView
{
public:
    void RefreshResultList(bool) override
    {
        BuildBrowserRows(mController->GetModel().GetRowsReadSoFar(), 0, mRows);
    }
    bool HasResultList() const override { return true; }
    std::vector<int32_t> GetSelectedRows() const override { return mSelected; }
    void SetFavoriteOnSelectedRows(bool favorite) override
    {
        for (int32_t row : mSelected)
        {
            mRows.at(static_cast<std::size_t>(row)).mFavorite = favorite;
        }
    }

    PresetBrowserController* mController = nullptr;
    std::vector<SBrowserRow> mRows;
    std::vector<int32_t> mSelected;
};

// How the preset's file is kept from being written.
enum class EBreak
{
    kFullDisk,
    // The side file's folder cannot be made: a regular file stands in the
    // way (factory presets only).
    kBlockedFolder,
    // The catalogue refuses to change the row.
    kRefusedRow,
};

// The presets of one case on a small disk of their own holding the preset
// root and its catalogue; the list shows them, the toolbar and the view are
// the controller's.
class Favourites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mDisk.mMounted)
        {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        mController = CatalogueTest::IdleController(mFolders);
        mOwn = GetThisInstrumentId();
        // The result list joins the instrument's variations.
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mController->RegisterInstrumentVariations();
        mList.mController = mController.get();
        mController->SetBrowserView(&mList);
        mController->SetPresetToolbar(&mToolbar);
    }
    void TearDown() override { mController.reset(); }

    std::string AddPreset(const std::string& name, bool factory)
    {
        PresetData preset;
        // A pack each: a case's blocked folder is its own.
        preset.mId = PresetDataId(factory ? "Stock " + name : "Mine", name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mId.mFactory = factory;
        preset.mParamValues["Volume"] = 0.5f;
        const std::string path = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn)) +
                                 (factory ? "/Factory/" : "/User/") + preset.mId.mPack + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        const std::string key = std::to_string(mController->addOrUpdatePreset(preset.mId, path, 100, true));
        mPaths[key] = path;
        return key;
    }
    // The file that holds the favourite: the side file of a factory preset,
    // the preset's own file else.
    std::string FavouriteFile(const std::string& key) const
    {
        PresetData preset;
        ReadPresetFile(mPaths.at(key), preset, false, false);
        return preset.mId.mFactory ? GetPresetFactoryModifiedFilePath(mPaths.at(key)) : mPaths.at(key);
    }
    bool FileSays(const std::string& key) const
    {
        PresetData preset;
        EXPECT_TRUE(ReadPresetFile(mPaths.at(key), preset, false, false));
        return preset.mId.mFavorite;
    }
    bool RowSays(const std::string& key)
    {
        return CatalogueTest::Query(
                   mController->GetModel().GetDatabase(),
                   SqlText("SELECT favorite FROM Preset_Id WHERE key_id = ").Int(std::stoll(key))) == "1";
    }
    // The row the list shows the preset in.
    int32_t ListRow(const std::string& key) const
    {
        const auto& rows = mController->GetModel().mResultRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].mKey == std::stoll(key))
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    bool StarSays(const std::string& key) const
    {
        const int32_t row = ListRow(key);
        EXPECT_GE(row, 0);
        return row >= 0 && mList.mRows.at(static_cast<std::size_t>(row)).mFavorite;
    }
    // A click on the preset's star: the list flips its star and tells the
    // controller, as the result list does.
    void ClickStar(const std::string& key)
    {
        const int32_t row = ListRow(key);
        ASSERT_GE(row, 0);
        SBrowserRow& shown = mList.mRows.at(static_cast<std::size_t>(row));
        shown.mFavorite = !shown.mFavorite;
        const SBrowserRow copy = shown;
        mController->OnResultFavoriteToggled(row, copy);
    }
    void Break(EBreak how, const std::string& key)
    {
        switch (how)
        {
        case EBreak::kFullDisk:
        {
            std::ofstream filler(mFolders.mRoot + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
            {
            }
            break;
        }
        case EBreak::kBlockedFolder:
        {
            const fs::path pack = fs::path(FavouriteFile(key)).parent_path();
            fs::remove_all(pack);
            fs::create_directories(pack.parent_path());
            std::ofstream(pack) << "in the way";
            break;
        }
        case EBreak::kRefusedRow:
            mController->GetModel().GetDatabase().execute(
                SqlText("CREATE TRIGGER refuse_favourite BEFORE UPDATE OF favorite ON Preset_Id "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            break;
        }
    }

    Folders mFolders;
    Vantrel::TestSupport::ScopedTmpfs mDisk{mFolders.mRoot, "8m"};
    std::unique_ptr<PresetBrowserController> mController;
    StarList mList;
    Vantrel::TestSupport::RecordingToolbar mToolbar;
    int32_t mOwn = 0;
    std::map<std::string, std::string> mPaths;
};
} // namespace

// One preset's star clicked in the list after its favourite was switched on:
// whatever keeps the file or the row from changing, the file, the row and
// the star keep saying "on", the file keeps its bytes, and the toolbar's one
// message names the file and the reason. With room again the click takes.
TEST_F(Favourites, AStarThatCannotBeSavedIsSetBackWithTheReason)
{
    struct SCase
    {
        const char* mLabel;
        bool mFactory;
        EBreak mBreak;
        const char* mReason;
    };
    const SCase cases[] = {
        {"factory preset, full disk", true, EBreak::kFullDisk, "No space left on device"},
        {"user preset, full disk", false, EBreak::kFullDisk, "No space left on device"},
        {"factory preset, row refused", true, EBreak::kRefusedRow, "the catalogue could not be updated"},
        {"user preset, row refused", false, EBreak::kRefusedRow, "the catalogue could not be updated"},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        const std::string key = AddPreset("Loved " + std::to_string(n++), c.mFactory);
        ASSERT_TRUE(mController->SetFavorites({key}, true));
        mController->Refilter();
        ASSERT_TRUE(FileSays(key));
        ASSERT_TRUE(RowSays(key));
        ASSERT_TRUE(StarSays(key));
        mToolbar.mMessages.clear();
        const std::string file = FavouriteFile(key);
        const std::string bytes = TempFolder::ReadFile(file);

        LogSink log;
        Break(c.mBreak, key);
        ClickStar(key);

        EXPECT_TRUE(FileSays(key));
        EXPECT_TRUE(RowSays(key));
        EXPECT_TRUE(StarSays(key));
        EXPECT_EQ(TempFolder::ReadFile(file), bytes);
        EXPECT_EQ(mToolbar.mMessages.size(), 1u) << log.Text();
        const std::string message = mToolbar.mMessages.empty() ? std::string() : mToolbar.mMessages[0];
        EXPECT_NE(message.find(file + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.mReason), std::string::npos) << message;
        // No temporary file is left beside it.
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        {
            EXPECT_FALSE(IsTemporaryPresetFileName(entry.path().filename().string())) << entry.path();
        }

        fs::remove(mFolders.mRoot + "/filler");
        mController->GetModel().GetDatabase().execute(SqlText("DROP TRIGGER IF EXISTS refuse_favourite"));
        mToolbar.mMessages.clear();
        ClickStar(key);
        EXPECT_FALSE(FileSays(key));
        EXPECT_FALSE(RowSays(key));
        EXPECT_FALSE(StarSays(key));
        EXPECT_TRUE(mToolbar.mMessages.empty());
    }
}

// The information panel's switch for a selection of two: the preset whose
// side file cannot be written keeps its state everywhere, the other takes
// the new one, and the one message names only the file that failed.
TEST_F(Favourites, ASelectionSavesWhatItCanAndNamesWhatItCannot)
{
    const std::string fine = AddPreset("Fine", true);
    const std::string stuck = AddPreset("Stuck", true);
    mController->Refilter();
    mList.mSelected = {ListRow(fine), ListRow(stuck)};
    Break(EBreak::kBlockedFolder, stuck);

    EXPECT_FALSE(mController->SetFavorites({fine, stuck}, true));

    EXPECT_TRUE(FileSays(fine));
    EXPECT_TRUE(RowSays(fine));
    EXPECT_TRUE(StarSays(fine));
    EXPECT_FALSE(FileSays(stuck));
    EXPECT_FALSE(RowSays(stuck));
    EXPECT_FALSE(StarSays(stuck));
    EXPECT_EQ(mToolbar.mMessages.size(), 1u);
    const std::string message = mToolbar.mMessages.empty() ? std::string() : mToolbar.mMessages[0];
    EXPECT_NE(message.find(FavouriteFile(stuck) + ": "), std::string::npos) << message;
    EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
    EXPECT_EQ(message.find(FavouriteFile(fine)), std::string::npos) << message;
}

// The demo store mirror as the store reads it: the generated catalogue
// through the local catalogue source into a real db.db3, and every pack's
// archive through the local download service (copy, size and SHA-256
// check, extraction under the store's archive rules).
#include "DemoPacks.h"
#include "StoreTestSupport.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/SoundStore/Local/LocalCatalogueSource.h"
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"
#include "testsupport/PostQueue.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace StoreTest;
using Vantrel::StoreMirror::DemoPacks;
using Vantrel::StoreMirror::SDemoPack;
using Vantrel::TestSupport::PostQueue;
namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& path)
{
    return Vantrel::TestSupport::TempFolder::ReadFile(path.string());
}

// Collects the callbacks in order; keeping every finish, not just a flag, lets the test notice a
// second one.
struct Recorder : IPackDownloadListener
{
    std::vector<float> mProgress;
    std::vector<bool> mFinished;
    void OnDownloadProgress(int32_t, float fraction) override { mProgress.push_back(fraction); }
    void OnDownloadFinished(int32_t, bool success) override { mFinished.push_back(success); }
};

// A copy of the built mirror named by store.json (relative to the user's
// configuration folder, as a user would write it), and a store over it.
class StoreMirror : public ::testing::Test
{
protected:
    // The configuration file and the copied mirror are in place before the store is made, and the
    // source is set before OnControllerInitialized().
    void SetUp() override
    {
        const std::string config = mFixture.mFolders.mUser.ConfigHome() + "/Vantrel/Corvana";
        fs::create_directories(config);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything reads it.
        std::ofstream(config + "/store.json") << R"({"mirror":"demo-mirror"})";
        mMirror = config + "/demo-mirror";
        fs::copy(STORE_MIRROR_DIR, mMirror, fs::copy_options::recursive);
        mStore = mFixture.MakeStore();
        auto source = std::make_unique<LocalCatalogueSource>();
        // Ownership moves to the store below; this plain pointer is kept to query the source and
        // is valid only while the source lives.
        mSource = source.get();
        mStore->SetCatalogueSource(std::move(source));
        mStore->OnControllerInitialized();
    }

    // Declared before mStore, so that it is destroyed after the store made from it.
    StoreFixture mFixture;
    std::unique_ptr<SoundStoreController> mStore;
    LocalCatalogueSource* mSource = nullptr;
    std::string mMirror;
};

TEST_F(StoreMirror, CatalogueHoldsEveryPackWithItsArchiveAndIcons)
{
    // Each row becomes one string, 301:Amber Tines:3 for the first pack, so a single comparison
    // covers ids, names, preset counts and the number of packs.
    SqlText query("SELECT product_id || ':' || name || ':' || preset_count FROM Purchasable_Packs WHERE "
                  "instrument_id=");
    query.Int(GetThisInstrumentId());
    query << " AND product_id <> 100000 ORDER BY product_id";
    std::vector<std::string> expected;
    for (const SDemoPack& pack : DemoPacks())
    {
        expected.push_back(std::to_string(pack.mProductId) + ":" + pack.mName + ":" +
                           std::to_string(pack.mPresets.size()));
    }
    EXPECT_EQ(Column(mStore->Db(), query), expected);

    for (const SDemoPack& pack : DemoPacks())
    {
        const SLocalCataloguePack* found = mSource->FindPack(pack.mProductId);
        ASSERT_NE(found, nullptr) << pack.mName;
        EXPECT_EQ(found->mArchive, mMirror + "/packs/" + std::to_string(pack.mProductId) + ".zip");
        EXPECT_EQ(found->mSize, fs::file_size(found->mArchive));
        // The 32 bytes of a SHA-256 digest, written as two hexadecimal digits each.
        EXPECT_EQ(found->mSha256.size(), 64u);
        const SoundStorePackInfo info = mStore->GetPackInfo(pack.mName);
        const std::string icons = mMirror + "/icons/" + std::to_string(pack.mProductId);
        if (!STORE_MIRROR_ICONS)
        {
            // Rendered in the GUI tree only: the folder stands as the catalogue names it.
            EXPECT_EQ(info.iconsFolder, fs::path(icons).lexically_normal().string());
        }
        else
        {
            // canonical() resolves links and throws if the folder is missing, so it suits only
            // this branch; the other one compares normalised text without touching the disk.
            EXPECT_EQ(info.iconsFolder, fs::canonical(icons).string());
            // The tile, its fallback and one icon per parent instrument.
            std::set<std::string> files{std::to_string(pack.mProductId) + ".png", "default.png"};
            // Pack 301 with parents 17 and 1 needs 301.png, default.png, 17.png and 1.png.
            for (const auto& parent : pack.mParents)
            {
                files.insert(std::to_string(parent.mId) + ".png");
            }
            for (const std::string& icon : files)
            {
                const fs::path path = fs::path(info.iconsFolder) / icon;
                ASSERT_TRUE(fs::is_regular_file(path)) << path;
                // A PNG file begins with the byte 0x89, and the three letters follow it.
                EXPECT_EQ(ReadAll(path).substr(1, 3), "PNG") << path;
            }
        }
    }
}

// Sends each pack through the download service and compares the extracted folder with the table,
// from the file names down to the parameter values.
TEST_F(StoreMirror, EveryArchiveDownloadsVerifiedAndHoldsThePacksPresets)
{
    PostQueue queue;
    LocalPackService service(
        mStore->GetTemporaryFolder(),
        [this](int32_t id, SPackArchive& archive)
        {
            // Links the service to the catalogue: turns a product id into the archive's path, size
            // and digest, or refuses an id that has no archive.
            const SLocalCataloguePack* pack = mSource->FindPack(id);
            if (pack == nullptr || pack->mArchive.empty())
            {
                return false;
            }
            archive = {pack->mArchive, pack->mSize, pack->mSha256};
            return true;
        },
        queue.Poster());
    for (const SDemoPack& pack : DemoPacks())
    {
        Recorder recorder;
        const std::string destination = mStore->GetTemporaryFolder() + "/" + pack.mName;
        ASSERT_TRUE(service.Request(pack.mProductId, destination, recorder)) << pack.mName;
        // Waits up to 60 seconds for the finish callback, which comes through the queue.
        ASSERT_TRUE(queue.DrainUntil([&] { return !recorder.mFinished.empty(); }, std::chrono::seconds(60)));
        // The service is idle and the queue emptied before recorder goes out of scope, so no
        // callback is left to reach it, and a second finish would show in the next check.
        service.WaitIdle();
        queue.Drain();
        ASSERT_EQ(recorder.mFinished, std::vector<bool>{true}) << pack.mName;
        ASSERT_FALSE(recorder.mProgress.empty());
        EXPECT_EQ(recorder.mProgress.front(), 0.0f);
        EXPECT_EQ(recorder.mProgress.back(), 1.0f);

        EXPECT_TRUE(fs::is_regular_file(destination + "/Presets/" + pack.mName + ".json"));
        std::set<std::string> files;
        for (const auto& entry :
             fs::directory_iterator(destination + "/Presets/Corvana/Factory/" + pack.mName))
        {
            files.insert(entry.path().filename().string());
        }
        std::set<std::string> names;
        for (const auto& preset : pack.mPresets)
        {
            names.insert(preset.mName);
            PresetData read;
            const std::string path =
                destination + "/Presets/Corvana/Factory/" + pack.mName + "/" + preset.mName;
            ASSERT_TRUE(ReadPresetFile(path, read, false, false)) << path;
            // Without its product id the store's result list never shows it.
            EXPECT_EQ(read.mId.mProductIds, std::vector<int32_t>{pack.mProductId});
            EXPECT_EQ(read.mId.mPack, pack.mName);
            EXPECT_EQ(read.mId.mInstrumentId, static_cast<int32_t>(GetThisInstrumentId()));
            EXPECT_TRUE(read.mId.mFactory);
            for (const auto& [parameter, value] : preset.mValues)
            {
                // at() throws if the preset lacks the parameter, so a name in the table that the
                // preset does not know fails the test instead of going unnoticed.
                EXPECT_FLOAT_EQ(read.mParamValues.at(parameter), value) << preset.mName << " " << parameter;
            }
        }
        // Sets make the directory's unspecified order irrelevant; equality also fails on a file
        // the table does not list.
        EXPECT_EQ(files, names);
        for (const auto& [name, content] : pack.mSharedFiles)
        {
            EXPECT_EQ(ReadAll(destination + "/Shared/" + pack.mName + "/" + name), content);
        }
        // Packs 301 and 302 list no shared files and must have no such folder; 303 must have it.
        EXPECT_EQ(fs::exists(destination + "/Shared"), !pack.mSharedFiles.empty());
    }
}

// The generator's output depends only on its inputs: two runs write the
// same bytes as the build did.
TEST(StoreMirrorGenerator, WritesTheSameBytesEveryTime)
{
    Vantrel::TestSupport::TempFolder folder;
    for (const char* name : {"a", "b"})
    {
        // The quotes keep a path with spaces in one argument.
        const std::string command = std::string("\"") + STORE_MIRROR_PROGRAM + "\" \"" +
                                    STORE_MIRROR_INIT_PRESET + "\" \"" + (folder / name) + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<std::string> files{"catalogue.json"};
    for (const SDemoPack& pack : DemoPacks())
    {
        files.push_back("packs/" + std::to_string(pack.mProductId) + ".zip");
    }
    for (const std::string& file : files)
    {
        const std::string built = ReadAll(fs::path(STORE_MIRROR_DIR) / file);
        // Two empty strings would compare equal below, so an empty built file has to fail first.
        ASSERT_FALSE(built.empty()) << file;
        EXPECT_EQ(ReadAll(fs::path(folder / "a") / file), built) << file;
        EXPECT_EQ(ReadAll(fs::path(folder / "b") / file), built) << file;
    }
    // A successful run removes its staging folder before it writes the catalogue.
    EXPECT_FALSE(fs::exists(fs::path(folder / "a") / ".staging"));
}

} // namespace

/*
 * Checks how single presets are saved, read, scanned and seeded from the shipped resources into
 * the user's presets folder. The fixture points the user folders at a temporary folder, so the
 * real functions run on real files below Root(). Saving is tested for leaving either the old or
 * the new preset whole, reading for judging a file before opening it, and seeding for telling
 * removed, edited and broken files apart. Some reads also change the disk: a checked read rewrites
 * a preset whose stored name differs from its path, so the order of reads in a test matters.
 */
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include "TestLog.h"

#include "basictools/Resources.h"
#include "testsupport/BytesRead.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

using namespace Vantrel::JuceVantrelLib;
using ::testing::HasSubstr;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// Gives each test its own user folders. mTemp must be declared before mUser: members are built in
// declaration order and mUser takes its path, and on the way out the user folders are reset before
// the temporary folder goes away.
class PresetFiles : public ::testing::Test
{
protected:
    TempFolder mTemp;
    Vantrel::TestSupport::ScopedUserFolders mUser{mTemp.Path()};

    // The path GetPresetsRootFolder is expected to answer. It is only put together as text, so
    // tests that seed directly create the folder first.
    std::string Root() { return mTemp.Path() + "/data/Vantrel/Presets"; }
};

// Holds a numeric and a text parameter, the latter with a space in it, so a saved file covers both
// kinds. The variation is left unset, which the variation test relies on.
PresetData MakePreset(const std::string& pack, const std::string& name)
{
    PresetData preset;
    preset.mId = PresetDataId(pack, name, "Keys", "Me", 0);
    preset.mId.mInstrumentId = 17;
    preset.mParamValues = {{"Volume", 0.25f}, {"Keyboard Model", 0.75f}};
    preset.mStringParams = {{"Text", "a b"}};
    return preset;
}

std::string Archive(const PresetData& preset)
{
    std::ostringstream out;
    WritePresetArchive(out, preset);
    return out.str();
}
} // namespace

TEST_F(PresetFiles, RootIsCreatedUnderTheDataFolderAndSeededOnce)
{
    const std::string resources = mTemp.MakeFolder("res");
    mTemp.WriteFile("res/presets/Corvana/presets.featured.xml", "shipped");
    mTemp.WriteFile("res/presets/Corvana/Factory/Factory/Init", "init");
    auto* finder = Vantrel::Resources::GetInstance();
    // The finder is a single shared object, so its folder is remembered here and put back at the
    // end, or later tests in the same process would look for resources in a deleted folder.
    const std::string previous = finder->GetResourcesFolder();
    finder->SetResourcesFolder(resources);

    LogCapture log;
    EXPECT_EQ(GetPresetsRootFolder(), Root());
    EXPECT_EQ(TempFolder::ReadFile(Root() + "/Corvana/Factory/Factory/Init"), "init");
    // Seeding happens when the root is created, and copies only absent files.
    mTemp.WriteFile("data/Vantrel/Presets/Corvana/presets.featured.xml", "user copy");
    // With the root already there, the second call must neither bring this file back nor overwrite
    // the changed featured list.
    fs::remove(Root() + "/Corvana/Factory/Factory/Init");
    EXPECT_EQ(GetPresetsRootFolder(), Root());
    EXPECT_FALSE(fs::exists(Root() + "/Corvana/Factory/Factory/Init"));
    EXPECT_EQ(TempFolder::ReadFile(Root() + "/Corvana/presets.featured.xml"), "user copy");
    // The checks above are EXPECTs, which do not leave the test, so this runs even when one of
    // them fails.
    finder->SetResourcesFolder(previous);
}

// A first start on a full disk writes no broken factory file, and the next
// start with space seeds every one; afterwards a file the user removed stays
// removed and an emptied or broken one is seeded again.
TEST_F(PresetFiles, FirstRunOnAFullDiskIsSeededOnceThereIsSpace)
{
    // Twelve files in all: the featured list, "Init" and ten presets. Keyed by path relative to
    // the root, so the same map serves to write the source, compare the copies and count the
    // manifest.
    std::map<std::string, std::string> shipped;
    shipped["Corvana/presets.featured.xml"] =
        "<featured version=\"3\"><item path=\"Corvana/Factory/Factory/Init\"/></featured>";
    shipped["Corvana/Factory/Factory/Init"] = Archive(MakePreset("Factory", "Init"));
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "Preset " + std::to_string(i);
        shipped["Corvana/Factory/Pack/" + name] = Archive(MakePreset("Pack", name));
    }
    for (const auto& [relative, bytes] : shipped)
    {
        mTemp.WriteFile("res/presets/" + relative, bytes);
    }
    const std::string source = mTemp.Path() + "/res/presets";
    // Mounts a small file system over the data folder, while the source stays outside it. The root
    // is created after mounting, because a mount hides whatever was in the folder before.
    Vantrel::TestSupport::ScopedTmpfs disk(mTemp.Path() + "/data");
    if (!disk.mMounted)
    {
        // Mounting can be refused by the system the test runs on; that is no failure of seeding.
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    fs::create_directories(Root());
    LogCapture log;
    // The result is above zero as long as something could not be seeded, and 0 once everything is
    // in place.
    EXPECT_GT(SeedFactoryFiles(source, Root()), 0) << "the disk was expected to fill";
    EXPECT_THAT(log.Text(), HasSubstr("Could not copy "));
    // On the full disk a file may be absent or complete, but not partial. Which ones fit is left
    // open, so just those that exist are compared.
    for (const auto& [relative, bytes] : shipped)
    {
        std::error_code error;
        if (fs::exists(Root() + "/" + relative, error))
        {
            EXPECT_EQ(TempFolder::ReadFile(Root() + "/" + relative), bytes) << relative;
        }
    }
    // A copy that failed must also clean up its temporary file, which would otherwise go on taking
    // up the scarce space.
    for (const auto& entry : fs::recursive_directory_iterator(Root()))
    {
        EXPECT_FALSE(IsTemporaryPresetFileName(entry.path().filename().string())) << entry.path();
    }

    ASSERT_TRUE(disk.Grow());
    EXPECT_EQ(SeedFactoryFiles(source, Root()), 0);
    for (const auto& [relative, bytes] : shipped)
    {
        EXPECT_EQ(TempFolder::ReadFile(Root() + "/" + relative), bytes) << relative;
        PresetDataId id;
        // The featured list is no preset and its path has no "/Factory/" part, so it is skipped
        // here.
        if (relative.find("/Factory/") != std::string::npos)
        {
            EXPECT_TRUE(ReadPresetIdFromFile(Root() + "/" + relative, id)) << relative;
            EXPECT_FALSE(id.mName.empty()) << relative;
        }
    }
    const std::set<std::string> manifest =
        ParseSeedManifest(TempFolder::ReadFile(Root() + "/" + kSeedManifestName));
    // Each of the twelve files is recorded, the ones from the failed run and the ones from the
    // second run alike.
    EXPECT_EQ(manifest.size(), shipped.size());

    // Three kinds of change after a complete run: removed, emptied, and replaced with text that is
    // no preset. The unnamed streams are closed at the end of their statements, so the content is
    // on disk before seeding runs again.
    fs::remove(Root() + "/Corvana/Factory/Pack/Preset 1");
    std::ofstream(Root() + "/Corvana/Factory/Pack/Preset 2", std::ios::trunc);
    std::ofstream(Root() + "/Corvana/Factory/Pack/Preset 3", std::ios::trunc) << "not a preset";
    EXPECT_EQ(SeedFactoryFiles(source, Root()), 0);
    // An absent file was copied after the failed run, but is not copied after a complete one.
    EXPECT_FALSE(fs::exists(Root() + "/Corvana/Factory/Pack/Preset 1")) << "the user removed it";
    for (const char* name : {"Preset 2", "Preset 3"})
    {
        const std::string relative = std::string("Corvana/Factory/Pack/") + name;
        EXPECT_EQ(TempFolder::ReadFile(Root() + "/" + relative), shipped[relative]) << relative;
    }
}

// Each start checks every seeded file: one still as shipped and one the user
// saved over with another preset stay as they are; a broken one is seeded
// again.
TEST_F(PresetFiles, SeedingKeepsShippedAndUserEditedFiles)
{
    const std::string shippedInit = Archive(MakePreset("Factory", "Init"));
    const std::string shippedWarm = Archive(MakePreset("Factory", "Warm"));
    const std::string shippedDark = Archive(MakePreset("Factory", "Dark"));
    mTemp.WriteFile("res/presets/Corvana/Factory/Factory/Init", shippedInit);
    mTemp.WriteFile("res/presets/Corvana/Factory/Factory/Warm", shippedWarm);
    mTemp.WriteFile("res/presets/Corvana/Factory/Factory/Dark", shippedDark);
    const std::string source = mTemp.Path() + "/res/presets";
    fs::create_directories(Root());
    ASSERT_EQ(SeedFactoryFiles(source, Root()), 0);
    const std::string folder = Root() + "/Corvana/Factory/Factory/";
    // A whole preset whose stored name differs from its file name. Being readable is enough for it
    // to be kept; it need not match the shipped bytes.
    const std::string edited = Archive(MakePreset("Factory", "Warm brighter"));
    std::ofstream(folder + "Warm", std::ios::binary | std::ios::trunc) << edited;
    // Only the first 7 bytes remain, too few for a readable preset. They are compared again below
    // to show that the damaged content itself is preserved.
    std::ofstream(folder + "Dark", std::ios::binary | std::ios::trunc) << shippedDark.substr(0, 7);
    EXPECT_EQ(SeedFactoryFiles(source, Root()), 0);
    EXPECT_EQ(TempFolder::ReadFile(folder + "Init"), shippedInit);
    EXPECT_EQ(TempFolder::ReadFile(folder + "Warm"), edited) << "the user's own version stays";
    EXPECT_EQ(TempFolder::ReadFile(folder + "Dark"), shippedDark) << "a broken file is seeded again";
    std::vector<std::string> asides;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        // The part after the prefix is not fixed, so the file is found by how its name begins;
        // rfind with position 0 tests just that.
        if (entry.path().filename().string().rfind("Dark.damaged-", 0) == 0)
        {
            asides.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(asides.size(), 1u) << "the broken file is kept aside";
    EXPECT_EQ(TempFolder::ReadFile(asides[0]), shippedDark.substr(0, 7));
}

namespace
{
// 2 shifted by 30 is 2147483648, one more than a 32-bit signed int can hold, hence the cast before
// the shift.
constexpr off_t kHuge = off_t(2) << 30;

// Creates an empty file and then stretches it. No data is written, so on a file system with sparse
// files it takes almost no space, and reading it would give zeros. The stream is closed before the
// resize.
void MakeSparse(const std::string& path, off_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    fs::resize_file(path, static_cast<uintmax_t>(size));
}
} // namespace

// A factory preset replaced by a sparse 2 GiB file: seeding tells it from
// the shipped one by its size, keeps it aside unread and writes the shipped
// file again.
TEST_F(PresetFiles, SeedingKeepsAHugeFileAsideWithoutReadingIt)
{
    const std::string shipped = Archive(MakePreset("Factory", "Init"));
    mTemp.WriteFile("res/presets/Corvana/Factory/Factory/Init", shipped);
    const std::string source = mTemp.Path() + "/res/presets";
    fs::create_directories(Root());
    ASSERT_EQ(SeedFactoryFiles(source, Root()), 0);
    const std::string folder = Root() + "/Corvana/Factory/Factory/";
    MakeSparse(folder + "Init", kHuge);
    // Counts the bytes read around the one call. The bound of 1 MiB leaves room for the small
    // shipped file and the manifest, yet is far below the 2 GiB a full read would add.
    const long before = Vantrel::TestSupport::BytesReadSoFar();
    EXPECT_EQ(SeedFactoryFiles(source, Root()), 0);
    EXPECT_LT(Vantrel::TestSupport::BytesReadSoFar() - before, 1L << 20) << "the huge file is not read";
    EXPECT_EQ(TempFolder::ReadFile(folder + "Init"), shipped);
    std::vector<std::string> asides;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().filename().string().rfind("Init.damaged-", 0) == 0)
        {
            asides.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(asides.size(), 1u);
    // The full size shows that the file was moved aside as it was, not cut or copied in part.
    EXPECT_EQ(fs::file_size(asides[0]), uintmax_t(kHuge));
}

// Every preset read goes through one reader that knows the file's kind and
// size before it opens it: a FIFO or a folder is never opened, a file above
// the limit never read.
TEST_F(PresetFiles, ThePresetReaderJudgesKindAndSizeBeforeItOpens)
{
    const std::string folder = mTemp.MakeFolder("pack");
    // Pack and name match the folder "pack" and the file "Good", so the checked read further down
    // has nothing to rewrite.
    const std::string preset = Archive(MakePreset("pack", "Good"));
    // Each row makes one kind of file and lists two answers: what the byte reader reports, and how
    // the check judges it. They differ on purpose: a junk file is read without trouble but is
    // damaged, and a file past the limit counts as damaged without being read. The pipe would
    // block a reader that opened it, as it has no writer. The loop is a link to itself, so it
    // cannot be resolved and is unreadable, not missing.
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        EPresetFileRead read;
        EPresetFileCheck check;
    } cases[] = {
        {"Good", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << preset; },
         EPresetFileRead::kRead, EPresetFileCheck::kWhole},
        {"Junk", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "not a preset"; },
         EPresetFileRead::kRead, EPresetFileCheck::kDamaged},
        {"Empty", [](const std::string& p) { std::ofstream(p, std::ios::binary).close(); },
         EPresetFileRead::kRead, EPresetFileCheck::kDamaged},
        {"At the limit", [](const std::string& p) { MakeSparse(p, off_t(kMaxPresetFileBytes)); },
         EPresetFileRead::kRead, EPresetFileCheck::kDamaged},
        {"Past the limit", [](const std::string& p) { MakeSparse(p, off_t(kMaxPresetFileBytes) + 1); },
         EPresetFileRead::kTooLarge, EPresetFileCheck::kDamaged},
        {"Huge", [](const std::string& p) { MakeSparse(p, kHuge); }, EPresetFileRead::kTooLarge,
         EPresetFileCheck::kDamaged},
        {"Pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         EPresetFileRead::kNotAFile, EPresetFileCheck::kAbsent},
        {"Folder", [](const std::string& p) { fs::create_directory(p); }, EPresetFileRead::kNotAFile,
         EPresetFileCheck::kAbsent},
        {"Missing", [](const std::string&) {}, EPresetFileRead::kMissing, EPresetFileCheck::kAbsent},
        {"Loop", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); },
         EPresetFileRead::kUnreadable, EPresetFileCheck::kUnreadable},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder + "/" + c.name;
        c.make(path);
        const long before = Vantrel::TestSupport::BytesReadSoFar();
        // Filled beforehand to show that a refused read clears the caller's buffer and leaves
        // nothing stale in it.
        std::string bytes = "left over";
        std::string reason;
        EXPECT_EQ(ReadPresetFileBytes(path, bytes, &reason), c.read) << c.name;
        EXPECT_EQ(CheckPresetFile(path), c.check) << c.name;
        // The two calls may each read the file once, so a file at the limit costs about twice the
        // limit. Three times leaves some slack, while one read of the huge file would go far past
        // it.
        EXPECT_LT(Vantrel::TestSupport::BytesReadSoFar() - before, long(3 * kMaxPresetFileBytes)) << c.name;
        if (c.read == EPresetFileRead::kRead)
        {
            // The size is asked for only on rows that were read; for the missing file and the loop
            // this call would throw.
            EXPECT_EQ(bytes.size(), fs::file_size(path)) << c.name;
        }
        else
        {
            EXPECT_EQ(bytes, "") << c.name;
            EXPECT_FALSE(reason.empty()) << c.name;
        }
        PresetData read;
        // Just a whole preset is read successfully, so a damaged file fails here even though its
        // bytes could be fetched.
        EXPECT_EQ(ReadPresetFile(path, read, false, false), c.check == EPresetFileCheck::kWhole) << c.name;
        PresetDataId id;
        // Starts as kRead so that the rows with another outcome prove that the function sets it,
        // also when it answers false.
        EPresetFileRead idRead = EPresetFileRead::kRead;
        EXPECT_EQ(ReadPresetIdFromFile(path, id, nullptr, &idRead), c.check == EPresetFileCheck::kWhole)
            << c.name;
        EXPECT_EQ(idRead, c.read) << c.name;
    }
}

// The manifest's reader keeps only plain paths below the root.
TEST(SeedManifest, ReaderKeepsPlainPathsOnly)
{
    // An empty set gives the bare header. The cases below put their own lines behind it, since
    // text without the header yields no paths at all, however plain they are.
    const std::string header = FormatSeedManifest({});
    struct SCase
    {
        const char* label;
        std::string text;
        std::set<std::string> paths;
    };
    // A bad line costs only itself: of the five climbing and absolute lines "ok/file" survives,
    // and after the line with the NUL "h" is still read. The NUL case needs its length of 6, as a
    // plain literal would stop after "f". The 5 MiB text is refused as a whole.
    const SCase cases[] = {
        {"round trip", FormatSeedManifest({"a/b", "c"}), {"a/b", "c"}},
        {"no header", "a/b\nc\n", {}},
        {"climbing and absolute", header + "../x\n/etc/passwd\na/./b\na//b\nok/file\n", {"ok/file"}},
        {"carriage returns and comments", header + "# note\r\nd/e\r\n\n", {"d/e"}},
        {"a NUL", header + std::string("f\0g\nh\n", 6), {"h"}},
        {"too large", header + std::string(5u << 20, 'x'), {}},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ParseSeedManifest(c.text), c.paths) << c.label;
    }
}

TEST_F(PresetFiles, WithoutAUserFolderThereIsNoRoot)
{
    // Overrides the fixture's folders until the end of the test. With no root the answer is an
    // empty string, and a save given that empty root must fail.
    Vantrel::TestSupport::ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(GetPresetsRootFolder(), "");
    EXPECT_FALSE(SaveToFile(MakePreset("P", "N"), ""));
}

TEST_F(PresetFiles, SaveVerifiesAndReplaces)
{
    LogCapture log;
    const PresetData preset = MakePreset("Pack", "Name");
    ASSERT_TRUE(SaveToFile(preset, Root()));
    const std::string path = Root() + "/User/Pack/Name";
    // Compares bytes, not values, so the saved file has to be the plain archive with nothing
    // added.
    EXPECT_EQ(TempFolder::ReadFile(path), Archive(preset));
    EXPECT_THAT(log.Text(), HasSubstr("save preset to file : " + path));

    // The same pack and name give the same path, so this save replaces the first file. Reading 0.5
    // back instead of 0.25 shows that the new content took its place.
    PresetData changed = preset;
    changed.mParamValues["Volume"] = 0.5f;
    ASSERT_TRUE(SaveToFile(changed, Root()));
    EXPECT_THAT(log.Text(), HasSubstr("Writing preset to a file that already exists." + path));
    PresetData read;
    ASSERT_TRUE(ReadPresetFile(path, read, true, false));
    EXPECT_FLOAT_EQ(read.mParamValues.at("Volume"), 0.5f);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() + "/User/Pack"), fs::directory_iterator()), 1);

    // Builds paths without touching the disk. The factory flag picks "Factory" or "User", an empty
    // pack leaves out its folder, and a trailing slash on the root is not doubled.
    PresetDataId factory = preset.mId;
    factory.mFactory = true;
    EXPECT_EQ(GetPresetFilePath(factory, "/r"), "/r/Factory/Pack/Name");
    factory.mPack.clear();
    factory.mFactory = false;
    EXPECT_EQ(GetPresetFilePath(factory, "/r/"), "/r/User/Name");
}

TEST_F(PresetFiles, FailedWriteOrCheckKeepsTheOldPreset)
{
    LogCapture log;
    const std::string path = Root() + "/User/Pack/Name";
    ASSERT_TRUE(SaveToFile(MakePreset("Pack", "Name"), Root()));
    const std::string before = TempFolder::ReadFile(path);

    // A value that never reads back equal fails the check.
    PresetData bad = MakePreset("Pack", "Name");
    // NaN is not equal even to itself, so comparing the saved preset with the one read back fails
    // although the write went through. The old file must then still be in place.
    bad.mParamValues["Volume"] = std::nanf("");
    EXPECT_FALSE(SaveToFile(bad, Root()));
    EXPECT_THAT(log.Text(), HasSubstr("error while writing preset "));
    EXPECT_EQ(TempFolder::ReadFile(path), before);

    // A parent that is a regular file.
    mTemp.WriteFile("blocker", "x");
    EXPECT_FALSE(WritePresetFile(mTemp / "blocker/inner/Name", MakePreset("Pack", "Name")));
    EXPECT_FALSE(SaveToFile(MakePreset("Pack", "Name"), mTemp / "blocker"));
    EXPECT_EQ(TempFolder::ReadFile(mTemp / "blocker"), "x");
    // One file in the folder means that the failed save also left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() + "/User/Pack"), fs::directory_iterator()), 1);
}

TEST_F(PresetFiles, UnsafeNamesAreRefused)
{
    LogCapture log;
    struct Case
    {
        std::string pack, name;
        const char* message;
    };
    // The first two rows are refused for an empty part, the other seven for a part that is not a
    // plain file name. The rules hold for pack and name alike. The NUL row needs an explicit
    // length to get past the NUL, and the last row is one character over the longest accepted
    // name.
    const Case cases[] = {
        {"", "Name", "can not save a preset that has no pack nor preset name : "},
        {"Pack", "", "can not save a preset that has no pack nor preset name : "},
        {"..", "Name", "not a plain file name"},
        {"Pack", "../../x", "not a plain file name"},
        {"a/b", "Name", "not a plain file name"},
        {"Pack", ".", "not a plain file name"},
        {"Pack", "a\\b", "not a plain file name"},
        {"Pack", std::string("a\0b", 3), "not a plain file name"},
        {"Pack", std::string(256, 'n'), "not a plain file name"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(SaveToFile(MakePreset(c.pack, c.name), Root())) << c.pack << "/" << c.name;
        EXPECT_THAT(log.Text(), HasSubstr(c.message));
    }
    // The full path variant takes its file name from the path, so that part is checked too, even
    // though the preset's own name is fine.
    EXPECT_FALSE(SaveToFileFromFullPath(MakePreset("P", "N"), Root() + "/User/P/.."));
    // The other side of the limit: 255 characters are accepted where 256 were refused.
    EXPECT_TRUE(SaveToFile(MakePreset("Pack", std::string(255, 'n')), Root()));
    EXPECT_FALSE(fs::exists(mTemp.Path() + "/data/Vantrel/x"));
}

TEST_F(PresetFiles, MovedFileTakesItsNameWhenCheckedAndIsRewritten)
{
    LogCapture log;
    ASSERT_TRUE(SaveToFile(MakePreset("Pack", "Name"), Root()));
    // A rename does not create the target's folder, so it has to exist first.
    fs::create_directories(Root() + "/User/Other");
    const std::string moved = Root() + "/User/Other/Renamed";
    fs::rename(Root() + "/User/Pack/Name", moved);

    // This read has to come first. With the check off it shows the name stored in the file, before
    // the next call changes it.
    PresetData unchecked;
    ASSERT_TRUE(ReadPresetFile(moved, unchecked, false, false));
    EXPECT_EQ(unchecked.mId.mName, "Name");
    PresetDataId id;
    // Reading the id checks it against the path by default: folder and file name win over the
    // stored "Pack" and "Name", and the file is rewritten to match.
    ASSERT_TRUE(ReadPresetIdFromFile(moved, id));
    EXPECT_EQ(id.mName, "Renamed");
    EXPECT_EQ(id.mPack, "Other");
    // Again without the check, so "Renamed" can only come from the file itself. The volume shows
    // that the rewrite kept the parameters and not just the id.
    PresetData stored;
    ASSERT_TRUE(ReadPresetFile(moved, stored, false, false));
    EXPECT_EQ(stored.mId.mName, "Renamed");
    EXPECT_EQ(stored.mId.mPack, "Other");
    EXPECT_FLOAT_EQ(stored.mParamValues.at("Volume"), 0.25f);
}

TEST_F(PresetFiles, ScanNeverRenamesAWriteInProgress)
{
    const PresetData preset = MakePreset("Pack", "Name");
    // What a save keeps beside its destination until the rename.
    const std::string temporary =
        mTemp.WriteFile("data/Vantrel/Presets/User/Pack/.Name.tmp-Ab12Cd", Archive(preset));
    EXPECT_TRUE(IsTemporaryPresetFileName(".Name.tmp-Ab12Cd"));
    // A leading dot alone does not mark a temporary file.
    EXPECT_FALSE(IsTemporaryPresetFileName(".Name"));
    PresetDataId id;
    EXPECT_FALSE(ReadPresetIdFromFile(temporary, id));
    EXPECT_EQ(TempFolder::ReadFile(temporary), Archive(preset));
}

TEST_F(PresetFiles, RewriteThatCannotBeWrittenFailsTheCheckedRead)
{
    LogCapture log;
    ASSERT_TRUE(SaveToFile(MakePreset("Pack", "Name"), Root()));
    const std::string path = Root() + "/User/Pack/Name";
    const std::string content = TempFolder::ReadFile(path);
    // The rewrite's temporary file cannot be made where the folder is missing:
    // a preset read through a path whose folder was removed under it.
    PresetDataId id;
    // Differs from the "Name" in the path, which is what makes the check try a rewrite. When that
    // throws, the caller's id must stay unchanged.
    id.mName = "Other";
    EXPECT_THROW(CheckPresetDataAgainstFileSystem(mTemp / "gone/Pack/Name", id), std::exception);
    EXPECT_EQ(id.mName, "Other");
    PresetData preset;
    // Through the reader the same situation is an ordinary false with a log line, not an
    // exception.
    EXPECT_FALSE(ReadPresetFile(mTemp / "gone/Pack/Name", preset, true, false));
    EXPECT_THAT(log.Text(), HasSubstr("Could not read preset. File not found: "));
    EXPECT_EQ(TempFolder::ReadFile(path), content);
}

TEST_F(PresetFiles, SideFilesOverrideTheFavouriteOfFactoryPresets)
{
    PresetData preset = MakePreset("Pack", "Name");
    preset.mId.mFactory = true;
    preset.mId.mFavorite = true;
    // The preset is saved one level below the root, so the side file's path can show that this
    // level is kept: it repeats the path relative to the root under "FactoryEdit" and adds
    // ".info".
    const std::string folder = Root() + "/Corvana";
    ASSERT_TRUE(SaveToFile(preset, folder));
    const std::string path = folder + "/Factory/Pack/Name";
    PresetData read;
    ASSERT_TRUE(ReadPresetFile(path, read, true, false));
    EXPECT_TRUE(read.mId.mFavorite);

    PresetDataId id = read.mId;
    // The preset file says favourite and the side file says not. Both the full read and the id
    // scan must return the side file's answer.
    id.mFavorite = false;
    ASSERT_TRUE(WritePresetFactoryModifiedFile(path, id));
    const std::string side = Root() + "/FactoryEdit/Corvana/Factory/Pack/Name.info";
    EXPECT_EQ(GetPresetFactoryModifiedFilePath(path), side);
    // Fixes the side file's exact text, so a change in its format shows up here.
    EXPECT_EQ(TempFolder::ReadFile(side), "22 serialization::archive 10 0 7 0\n");
    ASSERT_TRUE(ReadPresetFile(path, read, true, false));
    EXPECT_FALSE(read.mId.mFavorite);
    PresetDataId scanned;
    ASSERT_TRUE(ReadPresetIdFromFile(path, scanned));
    EXPECT_FALSE(scanned.mFavorite);
    // With no side file the answer is false, which tells "nothing to override" from an override.
    EXPECT_FALSE(ReadPresetFactoryModifiedFile(Root() + "/Corvana/Factory/Pack/Missing", scanned));
}

TEST_F(PresetFiles, VariationIsFilledInWhenUnset)
{
    // storedMode is what gets saved; variation and mode are what must come back.
    struct Case
    {
        int32_t instrument;
        std::map<std::string, float> values;
        int32_t storedMode;
        int32_t variation;
        int32_t mode;
    };
    // For instrument 6 the variation follows "Synth Mode": 0.5 gives 1, 1.0 gives 2, and -0.3
    // gives 0 and not a negative number. Without that parameter it stays 0. Instrument 17 uses
    // "Keyboard Model" in the same way. Instrument 7 gets no variation from its parameter, and its
    // stored mode of 1 comes back as 0.
    const Case cases[] = {
        {6, {{"Synth Mode", 0.5f}}, 0, 1, 0},  {6, {{"Synth Mode", 1.0f}}, 0, 2, 0},
        {6, {{"Synth Mode", -0.3f}}, 1, 0, 1}, {6, {}, 1, 0, 1},
        {7, {{"Anything", 1.0f}}, 1, 0, 0},    {17, {{"Keyboard Model", 0.5f}}, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        PresetData preset = MakePreset("Pack", "Name");
        preset.mId.mInstrumentId = c.instrument;
        preset.mId.mMode = c.storedMode;
        preset.mParamValues = c.values;
        ASSERT_TRUE(SaveToFile(preset, Root()));
        PresetData read;
        // The name check is off, so filling in the variation does not depend on it.
        ASSERT_TRUE(ReadPresetFile(Root() + "/User/Pack/Name", read, false, false));
        EXPECT_EQ(read.mId.mVariation, c.variation) << c.instrument;
        EXPECT_EQ(read.mId.mMode, c.mode) << c.instrument;
    }
    // The counterpart to the row for instrument 7: with a variation of 1 already stored, the mode
    // of 1 is kept and not reset to 0.
    PresetData kept = MakePreset("Pack", "Name");
    kept.mId.mInstrumentId = 7;
    kept.mId.mMode = 1;
    kept.mId.mVariation = 1;
    ASSERT_TRUE(SaveToFile(kept, Root()));
    PresetData read;
    ASSERT_TRUE(ReadPresetFile(Root() + "/User/Pack/Name", read, false, false));
    EXPECT_EQ(read.mId.mMode, 1);
}

TEST_F(PresetFiles, BrokenFilesReadAsFalse)
{
    LogCapture log;
    PresetData preset = MakePreset("Pack", "Name");
    // Saved as "Guitar" but read back as "Keys", so the id read does not simply pass on the stored
    // type.
    preset.mId.mType = "Guitar";
    ASSERT_TRUE(SaveToFile(preset, Root()));
    const std::string path = Root() + "/User/Pack/Name";
    PresetDataId id;
    ASSERT_TRUE(ReadPresetIdFromFile(path, id));
    EXPECT_EQ(id.mType, "Keys");

    const std::string text = TempFolder::ReadFile(path);
    // Cuts a valid file in half, so it begins correctly and ends too early. The log message names
    // "Pack Cut", taken from the path, while the text was saved under "Name".
    mTemp.WriteFile("data/Vantrel/Presets/User/Pack/Cut", text.substr(0, text.size() / 2));
    PresetData read;
    EXPECT_FALSE(ReadPresetFile(Root() + "/User/Pack/Cut", read, false, true));
    EXPECT_THAT(log.Text(), HasSubstr("Invalid preset : could not read data Pack Cut"));
    // Reading only the id is no more lenient: the cut file fails here as well, and so does a
    // missing one.
    EXPECT_FALSE(ReadPresetIdFromFile(Root() + "/User/Pack/Cut", id));
    EXPECT_FALSE(ReadPresetIdFromFile(Root() + "/User/Pack/Missing", id));
}

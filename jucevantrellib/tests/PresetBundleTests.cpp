/*
 * Checks how presets, the sample files they use and playlists travel through a zip bundle. Export
 * turns a list of presets into one entry each and asks a gatherer callback which files to pack;
 * Import reads the entries back and asks a handler callback where each packed file should go. The
 * helpers at the top build the expected bytes, or build bundles without going through Export, so
 * each direction can be tested on its own. Failures are observed in three places: the return
 * value, the SImportReport and the captured log text. Each test works in its own temporary folder.
 */
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include "TestLog.h"

#include "testsupport/TempFolder.h"
#include "ziptool/ZipFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Vantrel::JuceVantrelLib;
using ::testing::HasSubstr;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// The pack and name together become the entry name in a bundle, so tests vary just these two. The
// remaining fields are fixed, which makes two presets with the same pack and name identical until
// a test changes one.
PresetData MakePreset(const std::string& pack, const std::string& name)
{
    PresetData preset;
    preset.mId = PresetDataId(pack, name, "Keys", "Me", 0);
    preset.mId.mInstrumentId = 17;
    preset.mParamValues = {{"Volume", 0.25f}};
    return preset;
}

// Gives the exact bytes WritePresetArchive produces, used both as the expected content of an
// exported entry and as raw material for bundles built by WriteZip.
std::string Archive(const PresetData& preset)
{
    std::ostringstream out;
    WritePresetArchive(out, preset);
    return out.str();
}

Vantrel::ZipFile ReadZip(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Vantrel::ZipFile zip;
    zip.ReadFrom(file);
    return zip;
}

// Stores the entries under exactly the names and bytes given, without Export in between. That lets
// a test use entry names unrelated to the preset inside, such as "3", or content that is no
// archive at all.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    Vantrel::ZipFile zip;
    for (const auto& entry : entries)
    {
        std::stringstream stream(entry.second);
        zip.AddFile(entry.first, stream);
    }
    std::ofstream file(path, std::ios::binary);
    zip.WriteTo(file);
}

// Produces the second archive of an entry, the list of packed files. Tests append it directly to
// the preset's own archive, so an entry with files is two archives back to back. The archive is
// closed before the text is taken, so that anything written on closing is included.
std::string FilesArchive(const std::vector<FileToImport>& files)
{
    std::ostringstream out;
    TextOArchive archive(out);
    Save(archive, files);
    archive.Close();
    return out.str();
}
} // namespace

TEST(PresetBundle, ExportImportRoundTripWithASampleFile)
{
    TempFolder temp;
    LogCapture log;
    // The length is given because the text holds a NUL after "RIFF", where a plain C string would
    // end. 14 counts the 13 written characters and the literal's own closing NUL, so the round
    // trip also covers binary content with NULs in the middle and at the end.
    const std::string sample = temp.WriteFile("samples/kick.wav", std::string("RIFF\0\1\2 data\n", 14));
    std::vector<PresetData> presets = {MakePreset("Pack", "Zed"), MakePreset("Pack", "Alpha")};
    presets[0].mStringParams["Sample"] = sample;
    SPlaylists playlists;
    playlists.mPlaylists.push_back(
        SPlaylistInfo{1, "Live", {SPresetInfo{0, "Corvana/User/Pack/Zed", "Zed"}}});

    // The gatherer has two duties: name the file on disk together with its name in the bundle, and
    // rewrite the preset's parameter to that bundle name. The path is pushed before it is
    // overwritten, since both steps use the same string.
    const ExportGatherer gatherer = [](PresetData& preset, std::vector<FileToExport>& files)
    {
        auto found = preset.mStringParams.find("Sample");
        if (found != preset.mStringParams.end())
        {
            files.push_back(FileToExport{found->second, "User/kick.wav"});
            found->second = "User/kick.wav";
        }
    };
    const std::string bundle = temp / "out/bundle.zip";
    // The target's folder is made first; the test relies on no folder creation by Export.
    fs::create_directories(temp / "out");
    ASSERT_TRUE(Export(bundle, presets, playlists, gatherer));

    const Vantrel::ZipFile zip = ReadZip(bundle);
    // Two presets and one playlist entry. The directory keeps export order, so "Pack/Zed" comes
    // before "Pack/Alpha" and the playlists come last.
    ASSERT_EQ(zip.GetDirectory().size(), 3u);
    EXPECT_EQ(zip.GetDirectory()[0].mFileName, "Pack/Zed");
    EXPECT_EQ(zip.GetDirectory()[2].mFileName, "PLAYLIST");
    // An entry without files is byte-identical to its preset file.
    EXPECT_EQ(zip.GetData().at("Pack/Alpha"), Archive(presets[1]));

    const std::string destination = temp / "imported";
    // The handler mirrors the gatherer: it turns the bundle name into an absolute destination and
    // points the preset's parameter at it. Nothing here creates the destination folder, so Import
    // has to do that when it writes the file.
    const ImportHandler handler = [&](PresetData& preset, std::vector<FileToImport>& files)
    {
        for (FileToImport& file : files)
        {
            file.mPath = destination + "/" + fs::path(file.mPath).filename().string();
            preset.mStringParams["Sample"] = file.mPath;
        }
    };
    // Starts with one preset to show that Import appends to the list and leaves what is already
    // there: one kept plus two imported makes three.
    std::vector<PresetData> imported = {MakePreset("Kept", "First")};
    SPlaylists read;
    ASSERT_TRUE(Import(bundle, imported, read, handler));
    ASSERT_EQ(imported.size(), 3u);
    EXPECT_EQ(imported[0].mId.mName, "First");
    // Entries come back in name order, not in export order.
    EXPECT_EQ(imported[1].mId.mName, "Alpha");
    EXPECT_EQ(imported[2].mId.mName, "Zed");
    EXPECT_EQ(imported[2].mStringParams.at("Sample"), destination + "/kick.wav");
    EXPECT_EQ(TempFolder::ReadFile(destination + "/kick.wav"), TempFolder::ReadFile(sample));
    ASSERT_EQ(read.mPlaylists.size(), 1u);
    EXPECT_EQ(read.mPlaylists[0].mName, "Live");
}

TEST(PresetBundle, ExportEdgeCases)
{
    TempFolder temp;
    LogCapture log;
    // Both presets map to the entry "P/Same". The differing Volume tells which one was written:
    // the bundle holds a single entry, equal to the first preset.
    std::vector<PresetData> presets = {MakePreset("P", "Same"), MakePreset("P", "Same")};
    presets[1].mParamValues["Volume"] = 0.9f;
    // Names a file that does not exist. The export still succeeds, the loss is logged, and the
    // entry carries no file list, which is why it equals the bare preset archive below.
    const ExportGatherer missing = [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back(FileToExport{temp / "gone.wav", "User/gone.wav"});
    };
    const std::string bundle = temp / "b.zip";
    ASSERT_TRUE(Export(bundle, presets, SPlaylists(), missing));
    const Vantrel::ZipFile zip = ReadZip(bundle);
    ASSERT_EQ(zip.GetData().size(), 1u);
    EXPECT_EQ(zip.GetData().at("P/Same"), Archive(presets[0]));
    EXPECT_THAT(log.Text(), HasSubstr("Couldn't find file to export: " + temp / "gone.wav"));

    // An existing target is replaced once the new bundle is complete.
    std::vector<PresetData> other = {MakePreset("P", "Other")};
    ASSERT_TRUE(Export(bundle, other, SPlaylists(), nullptr));
    EXPECT_THAT(log.Text(),
                HasSubstr("This file is already existing, delete it before exporting: " + bundle));
    EXPECT_EQ(ReadZip(bundle).GetData().count("P/Other"), 1u);

    // A target that cannot be written answers false; an existing target that
    // cannot be replaced survives.
    temp.WriteFile("file", "x");
    // "file" is a regular file, so no path below it can be created.
    EXPECT_FALSE(Export(temp / "file/b.zip", other, SPlaylists(), nullptr));
    temp.WriteFile("folder/keep", "k");
    // Here the target is a folder with something in it, which a bundle file cannot take the place
    // of.
    EXPECT_FALSE(Export(temp / "folder", other, SPlaylists(), nullptr));
    EXPECT_EQ(TempFolder::ReadFile(temp / "folder/keep"), "k");
}

TEST(PresetBundle, ImportEdgeCases)
{
    TempFolder temp;
    LogCapture log;
    // One entry per kind of name: blank after trimming, trailing spaces that are trimmed away, a
    // parent folder reference, and a slash inside a name. The last one is valid and carries the
    // file list.
    PresetData spaces = MakePreset("   ", "  ");
    PresetData trailing = MakePreset("Pack ", "Name  ");
    PresetData up = MakePreset("..", "Name");
    PresetData slash = MakePreset("Pack", "a/b");
    PresetData lone = MakePreset("Pack", "Lone");
    // The first three paths are absolute or climb out with "..", even when the climb is hidden
    // behind "User/". They must be dropped before the handler sees them; the last two are plain
    // relative paths and reach it.
    const std::vector<FileToImport> hostile = {{"/abs/file.wav", "a"},
                                               {"../x.wav", "b"},
                                               {"User/../../y.wav", "c"},
                                               {"User/ok.wav", "d"},
                                               {"relative.wav", "e"}};
    WriteZip(temp / "in.zip", {{"1", Archive(spaces)},
                               {"2", Archive(trailing)},
                               {"3", Archive(up)},
                               {"4", Archive(slash)},
                               {"5", Archive(lone) + FilesArchive(hostile)},
                               {"6", "not an archive"}});
    std::vector<std::string> handed;
    const std::string destination = temp / "dest";
    const ImportHandler handler = [&](PresetData&, std::vector<FileToImport>& files)
    {
        for (FileToImport& file : files)
        {
            handed.push_back(file.mPath);
            // Only "User/ok.wav" gets an absolute destination; the other keeps
            // its bundle name, which must not be written relative to the cwd.
            if (file.mPath == "User/ok.wav")
            {
                file.mPath = destination + "/ok.wav";
            }
        }
    };
    std::vector<PresetData> presets;
    SPlaylists playlists;
    // The bundle has no playlist entry. Two placeholders show that Import then leaves the caller's
    // playlists as they were.
    playlists.mPlaylists.resize(2);
    SImportReport report;
    ASSERT_TRUE(Import(temp / "in.zip", presets, playlists, handler, &report));
    EXPECT_EQ(playlists.mPlaylists.size(), 2u);
    // Every entry left out is named with its reason; the nameless one is no preset.
    EXPECT_EQ(report.mPresetEntries, 5u);
    // Six entries minus the blank one gives five presets, and minus the three failures gives the
    // two that arrive. The blank entry is neither counted nor reported.
    ASSERT_EQ(report.mFailures.size(), 3u);
    EXPECT_EQ(report.mFailures[0], "3: its name is not a file name");
    EXPECT_EQ(report.mFailures[1], "4: its name is not a file name");
    EXPECT_EQ(report.mFailures[2].rfind("6: not a readable preset (", 0), 0u) << report.mFailures[2];
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].mId.mPack, "Pack");
    EXPECT_EQ(presets[0].mId.mName, "Name");
    EXPECT_EQ(presets[1].mId.mName, "Lone");
    // "relative.wav" is handed over but not written, as it never gets an absolute path. That skips
    // just the file: the preset "Lone" is still imported and is not listed as a failure.
    EXPECT_EQ(handed, (std::vector<std::string>{"User/ok.wav", "relative.wav"}));
    EXPECT_EQ(TempFolder::ReadFile(destination + "/ok.wav"), "d");
    EXPECT_FALSE(fs::exists("relative.wav"));
    for (const char* name : {"/abs/file.wav", "../x.wav", "User/../../y.wav", "relative.wav"})
    {
        EXPECT_THAT(log.Text(), HasSubstr(std::string("Couldn't import additional file: ") + name));
    }
    EXPECT_THAT(log.Text(), HasSubstr("Couldn't import file: 3"));
    EXPECT_THAT(log.Text(), HasSubstr("Couldn't import file: 4"));
    EXPECT_THAT(log.Text(), HasSubstr("Couldn't import file: 6"));

    // The first archive's line feed alone does not start a file list.
    WriteZip(temp / "plain.zip", {{"P/N", Archive(MakePreset("P", "N"))}});
    std::vector<PresetData> plain;
    // Becomes true only if the handler runs and receives an empty list, so this covers both that
    // it is called for a preset without files and that no file is made up.
    bool called = false;
    ASSERT_TRUE(Import(temp / "plain.zip", plain, playlists,
                       [&](PresetData&, std::vector<FileToImport>& files) { called = files.empty(); }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(Import(temp.Path(), plain, playlists, nullptr));
    EXPECT_THAT(log.Text(), HasSubstr("can only import regular files : "));

    // A file that does not even start as a bundle is refused as such; an
    // empty bundle is one.
    std::vector<PresetData> none;
    // An export of no presets gives a valid bundle without entries. Its bytes are read into the
    // table below before the loop writes the same file name again.
    const std::string empty = temp / "empty.zip";
    ASSERT_TRUE(Export(empty, none, SPlaylists(), nullptr));
    struct SCase
    {
        std::string mName, mContent;
        bool mRead;
        std::string mError;
    };
    const std::vector<SCase> cases = {
        {"text.zip", "this is a note and not a bundle", false, kNotAPresetBundle},
        {"zero.zip", "", false, kNotAPresetBundle},
        {"PK.zip", "PK", false, kNotAPresetBundle},
        {"empty.zip", TempFolder::ReadFile(empty), true, ""},
    };
    // A refused file and an empty bundle both add no presets, so the return value and mError are
    // what separate them.
    for (const SCase& c : cases)
    {
        temp.WriteFile(c.mName, c.mContent);
        SImportReport refused;
        EXPECT_EQ(Import(temp / c.mName, none, playlists, nullptr, &refused), c.mRead) << c.mName;
        EXPECT_EQ(refused.mError, c.mError) << c.mName;
        EXPECT_TRUE(none.empty());
    }
}

// A preset whose files cannot all be written is left out, named with the
// file and the reason, and takes back the files and folders it placed.
TEST(PresetBundle, APresetWhoseFilesCannotBeWrittenIsLeftOutWhole)
{
    TempFolder temp;
    LogCapture log;
    // A regular file placed where the handler will ask for a folder, which makes one write fail
    // without relying on permissions.
    const std::string blocked = temp.WriteFile("dest/blocked", "a file where a folder is wanted");
    const std::vector<FileToImport> files = {{"User/first.wav", "1"}, {"User/second.wav", "2"}};
    WriteZip(temp / "in.zip", {{"Pack/Fine", Archive(MakePreset("Pack", "Fine")) + FilesArchive(files)},
                               {"Pack/Half", Archive(MakePreset("Pack", "Half")) + FilesArchive(files)}});
    const std::string destination = temp / "dest";
    const ImportHandler handler = [&](PresetData& preset, std::vector<FileToImport>& list)
    {
        for (FileToImport& file : list)
        {
            // Just the second file of "Half" is sent below the blocked path. Its first file goes
            // to "dest/Half", so there is already something on disk to take back when the second
            // one fails. "Fine" has the same two files and shows that its neighbour's failure does
            // not affect it.
            const bool second = file.mPath == "User/second.wav";
            file.mPath =
                (preset.mId.mName == "Half" && second ? blocked : destination + "/" + preset.mId.mName) +
                "/" + fs::path(file.mPath).filename().string();
        }
    };
    std::vector<PresetData> presets;
    SPlaylists playlists;
    SImportReport report;
    ASSERT_TRUE(Import(temp / "in.zip", presets, playlists, handler, &report));
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].mId.mName, "Fine");
    EXPECT_EQ(TempFolder::ReadFile(destination + "/Fine/second.wav"), "2");
    EXPECT_EQ(report.mPresetEntries, 2u);
    ASSERT_EQ(report.mFailures.size(), 1u);
    const std::string& failure = report.mFailures[0];
    EXPECT_EQ(failure, "Pack/Half: the sample " + blocked + "/second.wav could not be written: not a folder");
    EXPECT_TRUE(WasUndone(failure)) << failure;
    EXPECT_FALSE(fs::exists(destination + "/Half")) << "the file it placed is taken back, and its folder";
    // Undoing must not touch the file that stood in the way.
    EXPECT_EQ(TempFolder::ReadFile(blocked), "a file where a folder is wanted");
}

TEST(PresetBundle, ReadStreamContent)
{
    std::istringstream empty("");
    EXPECT_EQ(ReadStreamContent(empty), "");
    // Long enough that a reader with a small fixed buffer would need several rounds.
    const std::string big(20000, 'z');
    std::istringstream stream(big);
    // Moves the read position forward first; the full 20000 characters are expected, so the
    // function has to go back to the start by itself.
    stream.seekg(100);
    EXPECT_EQ(ReadStreamContent(stream), big);
}

// The sample side of preset bundles: records rewritten and files listed on
// export, files placed, reused or renamed on import, always inside the
// samples folder, and a bundle carried from one machine to another through
// the real bundle writer and reader.
#include "SamplesFixture.h"

#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"

#include "basictools/xml_tools/CException.h"
#include "testsupport/ScopedTmpfs.h"

#include <filesystem>
#include <sstream>

using namespace SamplesTest;
namespace fs = std::filesystem;
using Vantrel::JuceVantrelLib::FileToExport;
using Vantrel::JuceVantrelLib::FileToImport;
using Vantrel::JuceVantrelLib::PresetData;
using Vantrel::JuceVantrelLib::SPlaylists;
using Vantrel::TestSupport::TempFolder;

namespace
{

// Sets up one temporary machine per test. The order of the fields matters: mFolders takes its path
// from mTemp, and mDescription is computed last because its samples folder comes from the user
// folders that mFolders has put in place.
class SamplesBundleTest : public ::testing::Test
{
protected:
    TempFolder mTemp;
    LogCapture mLog;
    Vantrel::TestSupport::ScopedUserFolders mFolders{mTemp.Path() + "/A"};
    SSamplesDescription mDescription = MakeDescription();

    static SSamplesDescription MakeDescription()
    {
        // The XML parser works in place and needs a writable buffer, so the literal is copied
        // first. The copy has to live until the description is read, as the nodes point into it.
        std::string text = kElement;
        XmlDocument document;
        document.parse<0>(&text[0]);
        return SamplesManager::GetAllParametersAndExtensions(document.first_node(), kInstrument);
    }

    // Builds a preset whose parameters are named as in kElement: samples[0] goes to Sample1,
    // samples[1] to Sample2, and further entries are dropped. An empty list gives a preset without
    // sample parameters, for tests that fill them in themselves or hand over the files directly.
    static PresetData Preset(const std::string& pack, const std::vector<std::string>& samples,
                             bool factory = false)
    {
        PresetData preset;
        preset.mId.mPack = pack;
        preset.mId.mName = "Name";
        preset.mId.mFactory = factory;
        const char* names[] = {"Sample1", "Sample2"};
        for (size_t k = 0; k < samples.size() && k < 2; ++k)
        {
            // Indexer 0 and node 0 are used for absolute paths too, where the samples manager
            // itself stores node -1. The export thus gets absolute paths that their node does not
            // mark as such.
            preset.mStringParams[names[k]] = AudioSample(samples[k].c_str(), 0, 0).Serialize();
        }
        return preset;
    }
    static AudioSample Record(const PresetData& preset, const std::string& name = "Sample1")
    {
        return AudioSample::Deserialize(preset.mStringParams.at(name));
    }
    std::string Folder() const { return mDescription.mSamplesFolder; }
};

} // namespace

TEST_F(SamplesBundleTest, DescriptionOfAnElementAndOfAManager)
{
    EXPECT_EQ(mDescription.mIndexerParamNames, (std::vector<std::string>{"SampleIndexer"}));
    EXPECT_EQ(mDescription.mSampleParamNames, (std::vector<std::string>{"Sample1", "Sample2"}));
    EXPECT_EQ(mDescription.mProcessorParamNames, (std::vector<std::string>{"Sample1Path", "Sample2Path"}));
    // The element gives no extension attribute, so this is the default.
    EXPECT_EQ(mDescription.mExtensions, (std::vector<std::string>{".wav"}));
    EXPECT_EQ(Folder(), mFolders.DataHome() + "/Vantrel/Samples/Corvana");

    Machine machine(mTemp.Path() + "/A");
    // The ignore attribute occurs twice and the first holds a list: values are split at the
    // semicolons and joined in document order, giving .ogg, .flac and .mp3. The indexer's
    // extension attribute is split the same way.
    const SSamplesDescription live =
        machine
            .Make("<samplesmanager ignore-export-ext=\".ogg;.flac\" ignore-export-ext=\".mp3\">"
                  "<indexer param=\"SampleIndexer\" extension=\".wav;.aif\"/>"
                  "<sample param=\"Sample2\" processor_param=\"Sample2Path\"/></samplesmanager>")
            .GetDescription();
    EXPECT_EQ(live.mSampleParamNames, (std::vector<std::string>{"Sample2"}));
    EXPECT_EQ(live.mProcessorParamNames, (std::vector<std::string>{"Sample2Path"}));
    EXPECT_EQ(live.mIgnoredExportExtensions, (std::vector<std::string>{".ogg", ".flac", ".mp3"}));
    EXPECT_EQ(live.mExtensions, (std::vector<std::string>{".wav", ".aif"}));
    EXPECT_EQ(live.mSamplesFolder, Folder());
    EXPECT_THROW(SamplesManager::GetAllParametersAndExtensions(nullptr, kInstrument), Vantrel::CException);
}

TEST_F(SamplesBundleTest, ExportRewritesRecordsAndListsFiles)
{
    const std::string absolute = mTemp.WriteFile("abs/Kit/a.wav", "RIFFa");
    mTemp.WriteFile("A/data/Vantrel/Samples/Corvana/Kit/b.wav", "RIFFb");

    PresetData user = Preset("P", {absolute, "Kit/b.wav"});
    std::vector<FileToExport> files;
    SamplesManager::ExportPresetSamples(user, files, mDescription, "");
    // A file from elsewhere loses its folders and goes below User, so abs/Kit/a.wav becomes
    // User/a.wav. One in the samples folder keeps its relative name. The record and the mPath in
    // the list must agree, since import finds a record's file by that name.
    EXPECT_EQ(Record(user), AudioSample("User/a.wav", 0, 0));
    EXPECT_EQ(Record(user, "Sample2"), AudioSample("Kit/b.wav", 0, 0));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].mSourcePath, absolute);
    EXPECT_EQ(files[0].mPath, "User/a.wav");
    EXPECT_EQ(files[1].mSourcePath, Folder() + "/Kit/b.wav");
    EXPECT_EQ(files[1].mPath, "Kit/b.wav");

    PresetData factory = Preset("P", {absolute}, true);
    files.clear();
    SamplesManager::ExportPresetSamples(factory, files, mDescription, "");
    EXPECT_EQ(Record(factory), AudioSample("Factory/a.wav", 0, 0));
    ASSERT_EQ(files.size(), 1u);

    // An ignored extension: the record is rewritten, nothing is packed. A
    // prefix names the part's parameters.
    SSamplesDescription ignoring = mDescription;
    ignoring.mIgnoredExportExtensions = {".wav"};
    PresetData part;
    // The prefix is put straight before the parameter's name, so its trailing space is part of it:
    // "Part1 " and "Sample1" give "Part1 Sample1". The record has node -1 here, the form the
    // manager stores for an absolute path, and comes out with node 0 like the others.
    part.mStringParams["Part1 Sample1"] = AudioSample(absolute.c_str(), 0, -1).Serialize();
    files.clear();
    SamplesManager::ExportPresetSamples(part, files, ignoring, "Part1 ");
    EXPECT_EQ(Record(part, "Part1 Sample1"), AudioSample("User/a.wav", 0, 0));
    EXPECT_TRUE(files.empty());
}

// A record names what the sender's machine holds: only a regular sample
// file is packed, never a key, a link to a text or a missing file.
TEST_F(SamplesBundleTest, ExportPacksOnlySampleFiles)
{
    const std::string key = mTemp.WriteFile("home/.ssh/id_rsa", "secret");
    const std::string text = mTemp.WriteFile("home/notes.txt", "notes");
    // The link's own name ends in .wav, but its target is a text file: the type is judged by what
    // the link leads to.
    fs::create_symlink(text, mTemp / "home/x.wav");
    const std::string sample = mTemp.WriteFile("home/ok.wav", "RIFF");
    const struct
    {
        std::string path;
        bool packed;
        const char* reason;
    } cases[] = {
        {key, false, "not an accepted sample type"},
        {mTemp / "home/x.wav", false, "not an accepted sample type"},
        {mTemp / "home/missing.wav", false, "missing"},
        {mTemp / "home", false, "not a regular file"},
        {sample, true, ""},
    };
    for (const auto& entry : cases)
    {
        PresetData preset = Preset("P", {entry.path});
        std::vector<FileToExport> files;
        mLog.Clear();
        SamplesManager::ExportPresetSamples(preset, files, mDescription, "");
        EXPECT_EQ(files.size(), entry.packed ? 1u : 0u) << entry.path;
        EXPECT_EQ(Record(preset).GetIndexId(), 0) << "the record is rewritten in any case";
        if (!entry.packed)
        {
            EXPECT_TRUE(mLog.Contains(std::string("Sample file not exported: ") + entry.path + " (" +
                                      entry.reason + ")"))
                << mLog.All();
        }
    }
}

TEST_F(SamplesBundleTest, ImportPlacesReusesAndRenames)
{
    // In order, each on the folder the ones before left (their files written).
    const struct
    {
        std::string name;
        std::string content;
        std::string written; // below the samples folder; empty: the file on disk is used
        std::string record;
    } cases[] = {
        // Into an empty folder: below the pack's name.
        {"User/a.wav", "one", "User/P/a.wav", "User/P/a.wav"},
        // The same bytes: the file on disk is used.
        {"User/a.wav", "one", "", "User/P/a.wav"},
        // Other bytes: the next free name.
        {"User/a.wav", "two", "User/P/a_1.wav", "User/P/a_1.wav"},
        {"User/a.wav", "two", "", "User/P/a_1.wav"},
        // Deeper names are placed as they are.
        {"Kit/Drums/c.wav", "see", "Kit/Drums/c.wav", "Kit/Drums/c.wav"},
    };
    // ImportPresetSamples only decides: it rewrites the record and sets the destination in the
    // list, and the caller writes the file. The loop plays the caller, so each case finds the
    // earlier results on disk. For "two" the second time, a.wav holds "one" and is passed over,
    // then a_1.wav matches and is used.
    for (const auto& entry : cases)
    {
        PresetData preset = Preset("P", {entry.name});
        std::vector<FileToImport> files{{entry.name, entry.content}};
        SamplesManager::ImportPresetSamples(preset, files, mDescription, "");
        EXPECT_EQ(Record(preset), AudioSample(entry.record.c_str(), 0, 0))
            << entry.name << " " << entry.content;
        if (entry.written.empty())
        {
            // A file already on disk is taken off the list, so nothing is written for it.
            EXPECT_TRUE(files.empty()) << entry.name << " " << entry.content;
            continue;
        }
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].mPath, Folder() + "/" + entry.written);
        mTemp.WriteFile("A/data/Vantrel/Samples/Corvana/" + entry.written, entry.content);
    }

    // Already where the bundle names it, with the same bytes.
    mTemp.WriteFile("A/data/Vantrel/Samples/Corvana/User/b.wav", "bee");
    // User/P/b.wav doesn't exist, yet no pack folder is inserted: the name as the bundle gives it
    // is tried as well, and a match there is used.
    PresetData direct = Preset("P", {"User/b.wav"});
    std::vector<FileToImport> files{{"User/b.wav", "bee"}};
    SamplesManager::ImportPresetSamples(direct, files, mDescription, "");
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(Record(direct), AudioSample("User/b.wav", 0, 0));

    // Two entries for one name with different bytes never share a file.
    PresetData twice = Preset("Q", {"User/d.wav", "User/d.wav"});
    // Neither file is on disk when the second entry is placed, so a look at the folder alone would
    // give both the name d.wav. Destinations already given out in the same call have to count as
    // taken.
    files = {{"User/d.wav", "first"}, {"User/d.wav", "second"}};
    SamplesManager::ImportPresetSamples(twice, files, mDescription, "");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].mPath, Folder() + "/User/Q/d.wav");
    EXPECT_EQ(files[1].mPath, Folder() + "/User/Q/d_1.wav");

    // Not in the bundle: logged, the record stays.
    PresetData missing = Preset("P", {"User/e.wav"});
    files = {{"User/other.wav", "x"}};
    SamplesManager::ImportPresetSamples(missing, files, mDescription, "");
    EXPECT_EQ(Record(missing), AudioSample("User/e.wav", 0, 0));
    // The entry that no record names stays in the list.
    EXPECT_EQ(files.size(), 1u);
    EXPECT_TRUE(mLog.Contains("Couldn't find sample file User/e.wav in imported archive.")) << mLog.All();
    EXPECT_EQ(SamplesManager::AppendIndexToFileName("a.wav", 2), "a_2.wav");
    // The index goes before the last dot only, and dots earlier in the name stay.
    EXPECT_EQ(SamplesManager::AppendIndexToFileName("/x/y/a.b.wav", 12), "/x/y/a.b_12.wav");
}

// Hostile bundles through the real bundle writer and reader: whatever their
// names, nothing is written outside the samples folder.
TEST_F(SamplesBundleTest, HostileBundlesWriteNothingOutside)
{
    const std::string outside = mTemp.MakeFolder("outside");
    mTemp.WriteFile("outside/keep.wav", "keep");
    const std::string source = mTemp.WriteFile("src/sample.wav", "hostile");
    const std::string folder = Folder();
    fs::create_directories(folder + "/User");
    fs::create_symlink(outside, folder + "/User/L");
    fs::create_directories(folder + "/Kit/Deep");
    fs::create_symlink(outside + "/keep.wav", folder + "/Kit/Deep/k.wav");
    // The target doesn't exist. Opening this link for writing would create outside/dangling.wav,
    // although a check with fs::exists reports the link as absent.
    fs::create_symlink(outside + "/dangling.wav", folder + "/Kit/Deep/d.wav");

    const struct
    {
        // The pack's name becomes a folder below User, so it can lead out as well as the file's
        // name: "../p" climbs, and "L" with User/x.wav gives User/L/x.wav, which passes through
        // the link.
        std::string pack;
        // Besides climbing, absolute and linked names, the list has names around the length limit.
        // With .wav, 300 characters exceed the usual 255 bytes for one name; 250 make 254, which
        // fits, but an added _1 makes 256.
        std::string name;
    } cases[] = {
        {"P", "../../x.wav"},
        {"P", outside + "/x.wav"},
        {"P", "User/../../x.wav"},
        {"P", "A/B/../../../x.wav"},
        {"../p", "User/x.wav"},
        {"L", "User/x.wav"},
        {"P", "User/L/x.wav"},
        {"P", "Kit/Deep/k.wav"},
        {"P", "Kit/Deep/d.wav"},
        {"P", "Kit\\..\\..\\x.wav"},
        {"P", "User//x.wav"},
        {"P", "User/" + std::string(300, 'n') + ".wav"},
        {"P", "Kit/Deep/" + std::string(250, 'n') + ".wav"},
    };
    for (const auto& entry : cases)
    {
        const std::map<std::string, std::string> before = ScanTree(mTemp.Path());
        PresetData preset = Preset(entry.pack, {entry.name, entry.name});
        const std::string bundle = mTemp / "bundle.zip";
        fs::remove(bundle);
        std::vector<PresetData> presets{preset};
        // The callback puts the names into the list itself, without ExportPresetSamples, so they
        // reach the bundle writer unaltered.
        ASSERT_TRUE(Vantrel::JuceVantrelLib::Export(bundle, presets, SPlaylists(),
                                                    [&](PresetData&, std::vector<FileToExport>& files) {
                                                        files = {{source, entry.name}, {source, entry.name}};
                                                    }))
            << entry.name;
        std::vector<PresetData> imported;
        SPlaylists playlists;
        // The result is not checked: a bundle may be refused or accepted, and only the files on
        // disk decide.
        Vantrel::JuceVantrelLib::Import(bundle, imported, playlists,
                                        [this](PresetData& p, std::vector<FileToImport>& files)
                                        { SamplesManager::ImportPresetSamples(p, files, mDescription, ""); });
        // Also straight through the import step, without the reader's own checks.
        std::vector<FileToImport> direct{{entry.name, "hostile"}};
        PresetData copy = preset;
        SamplesManager::ImportPresetSamples(copy, direct, mDescription, "");
        // An entry left relative matched no sample: the writer skips it.
        for (const FileToImport& file : direct)
        {
            // A leading slash marks a destination that was set. An entry whose own name is
            // absolute gets in here too, so it fails the check if it is left as it came.
            if (!file.mPath.empty() && file.mPath.front() == '/')
            {
                // rfind with position 0 tests for a prefix. The slash at its end keeps out a
                // neighbour whose name merely begins like the samples folder's.
                EXPECT_EQ(file.mPath.rfind(folder + "/", 0), 0u) << entry.name << " -> " << file.mPath;
            }
        }
        // The bundle itself lies outside the samples folder and is newer than the first scan, so
        // it has to go before the second.
        fs::remove(bundle);
        for (const auto& [path, content] : ScanTree(mTemp.Path()))
        {
            const auto old = before.find(path);
            // New and changed entries count. ScanTree gives a link as its target's path, so a link
            // replaced by a file shows up too.
            if (old == before.end() || old->second != content)
            {
                EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << entry.name << " wrote " << path;
                // The path as text may lie inside while a link on the way leads out, so both sides
                // are compared with links resolved. The folder is resolved as well because the
                // temporary folder may itself be reached through a link.
                EXPECT_EQ(fs::canonical(path).string().rfind(fs::canonical(folder).string() + "/", 0), 0u)
                    << entry.name << " wrote through a link: " << path;
            }
        }
    }
    EXPECT_EQ(TempFolder::ReadFile(outside + "/keep.wav"), "keep");
    EXPECT_FALSE(fs::exists(outside + "/x.wav"));
    EXPECT_FALSE(fs::exists(outside + "/dangling.wav"));
    EXPECT_TRUE(mLog.Contains("(outside the samples folder)")) << mLog.All();
}

// The bundle reader writes through a temporary file and never through a link.
TEST_F(SamplesBundleTest, BundleWriterRefusesLinks)
{
    const std::string outside = mTemp.WriteFile("outside/target.wav", "keep");
    const std::string link = mTemp / "dest/link.wav";
    fs::create_directories(mTemp / "dest");
    fs::create_symlink(outside, link);
    const std::string source = mTemp.WriteFile("src/sample.wav", "new");
    std::vector<PresetData> presets{Preset("P", {})};
    const std::string bundle = mTemp / "bundle.zip";
    ASSERT_TRUE(Vantrel::JuceVantrelLib::Export(bundle, presets, SPlaylists(),
                                                [&](PresetData&, std::vector<FileToExport>& files) {
                                                    files = {{source, "User/a.wav"}, {source, "User/b.wav"}};
                                                }));
    std::vector<PresetData> imported;
    SPlaylists playlists;
    // Import still returns true and the second file is written: a link at one destination doesn't
    // stop the others.
    ASSERT_TRUE(Vantrel::JuceVantrelLib::Import(bundle, imported, playlists,
                                                [&](PresetData&, std::vector<FileToImport>& files)
                                                {
                                                    files[0].mPath = link;
                                                    files[1].mPath = mTemp / "dest/plain.wav";
                                                }));
    EXPECT_EQ(TempFolder::ReadFile(outside), "keep");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempFolder::ReadFile(mTemp / "dest/plain.wav"), "new");
    // Looks for temporary files that the reader did not rename or remove.
    for (const auto& item : fs::directory_iterator(mTemp / "dest"))
    {
        EXPECT_TRUE(item.path().filename() == "link.wav" || item.path().filename() == "plain.wav")
            << "left over: " << item.path();
    }
}

TEST_F(SamplesBundleTest, ContentDigests)
{
    std::istringstream abc("abc");
    // The digest of "abc" from the MD5 standard's own test suite, in lower-case hex.
    EXPECT_EQ(SamplesManager::ComputeMD5(abc), "900150983cd24fb0d6963f7d28e17f72");
    // 24593 bytes, which leaves 17 after the last full 64-byte MD5 block, so the digest has to
    // handle a partial block at the end of a long input.
    std::string large(3 * 8192 + 17, '\0');
    for (size_t k = 0; k < large.size(); ++k)
    {
        large[k] = static_cast<char>(k * 31);
    }
    const std::string first = mTemp.WriteFile("one.bin", large);
    const std::string second = mTemp.WriteFile("two.bin", large);
    std::string changed = large;
    changed[9000] ^= 1;
    const std::string third = mTemp.WriteFile("three.bin", changed);
    std::istringstream stream(large);
    EXPECT_EQ(SamplesManager::ComputeMD5(first), SamplesManager::ComputeMD5(stream));
    EXPECT_TRUE(SamplesManager::AreSameFiles(first, second));
    EXPECT_FALSE(SamplesManager::AreSameFiles(first, third));
    // The stream lacks the first byte and the size passed in matches the stream, not the file:
    // 24592 against 24593.
    std::istringstream shorter(large.substr(1));
    EXPECT_FALSE(SamplesManager::IsSameContent(first, shorter, large.size() - 1));
}

// Machine A exports a preset with a user sample; machine B imports the
// bundle: the sample lands in B's samples folder and the preset resolves it.
TEST_F(SamplesBundleTest, BundleRoundTripBetweenMachines)
{
    const std::string bundle = mTemp / "travel.zip";
    std::string absolute;
    {
        Machine a(mTemp.Path() + "/A");
        SamplesManager& manager = a.Make();
        absolute = mTemp.WriteFile("A/home/Music/piano.wav", "RIFF piano bytes");
        ASSERT_EQ(manager.SetSampleFromFile(absolute, kSample1, true), 0u);
        PresetData preset = Preset("Travel", {});
        preset.mStringParams["Sample1"] = a.mParams.Text(kSample1);
        preset.mStringParams["SampleIndexer"] = a.mParams.Text(kIndexer);
        std::vector<PresetData> presets{preset};
        const SSamplesDescription description = manager.GetDescription();
        ASSERT_TRUE(Vantrel::JuceVantrelLib::Export(bundle, presets, SPlaylists(),
                                                    [&](PresetData& p, std::vector<FileToExport>& files) {
                                                        SamplesManager::ExportPresetSamples(p, files,
                                                                                            description, "");
                                                    }));
    }
    // From here on nothing of A can be read, so what B finds must come from the bundle.
    fs::remove_all(mTemp / "A");

    Machine b(mTemp.Path() + "/B");
    SamplesManager& manager = b.Make();
    // B's own description is needed: the fixture's mDescription still names the samples folder
    // below A.
    const SSamplesDescription description = manager.GetDescription();
    std::vector<PresetData> imported;
    SPlaylists playlists;
    ASSERT_TRUE(
        Vantrel::JuceVantrelLib::Import(bundle, imported, playlists,
                                        [&](PresetData& p, std::vector<FileToImport>& files)
                                        { SamplesManager::ImportPresetSamples(p, files, description, ""); }));
    ASSERT_EQ(imported.size(), 1u);
    const std::string landed = b.SamplesFolder() + "/User/Travel/piano.wav";
    EXPECT_EQ(TempFolder::ReadFile(landed), "RIFF piano bytes");
    EXPECT_EQ(Record(imported[0]), AudioSample("User/Travel/piano.wav", 0, 0));

    b.mParams.SetBytes(kSample1, imported[0].mStringParams.at("Sample1"));
    b.mParams.SetBytes(kIndexer, imported[0].mStringParams.at("SampleIndexer"));
    // Setting the values above already makes the manager report them; the list is cleared so that
    // mReports[0] comes from the preset change.
    b.mListener.mReports.clear();
    manager.OnCurrentPresetChanged();
    ASSERT_FALSE(b.mListener.mReports.empty());
    EXPECT_EQ(b.mListener.mReports[0], (SReport{kSample1, 0, landed}));
    EXPECT_EQ(b.ProcessorPath(kPath1), landed);
}

namespace
{

// Every file (with its bytes) and folder below root.
std::map<std::string, std::string> ListWithFolders(const std::string& root)
{
    // ScanTree leaves folders out, but an import that is taken back must also remove the folders
    // it made, such as User/Travel. Listing them makes an empty one left behind visible.
    std::map<std::string, std::string> entries = ScanTree(root);
    for (const auto& item : fs::recursive_directory_iterator(root))
    {
        // is_directory follows links, so without the second test a link to a folder would
        // overwrite the "-> target" entry ScanTree made for it.
        if (item.is_directory() && !item.is_symlink())
        {
            entries[item.path().string()] = "<folder>";
        }
    }
    return entries;
}

} // namespace

// A bundle whose samples this machine's samples folder cannot take: the
// preset is left out with each sample that could not be written and the
// reason, the samples it did place are taken back, and the user's own files
// stay as they were.
TEST_F(SamplesBundleTest, SamplesThatCannotBeWrittenLeaveThePresetOutAndSaySo)
{
    const std::string bundle = mTemp / "travel.zip";
    // The sizes go with the 64k disk below: small.wav has 16388 bytes and fits, piano.wav has
    // 262148 and can't. In the "full" case one sample can thus be placed while the other fails,
    // which gives the import something to take back.
    const std::string small = mTemp.WriteFile("A/home/Music/small.wav", "RIFF" + std::string(16 * 1024, 's'));
    const std::string piano =
        mTemp.WriteFile("A/home/Music/piano.wav", "RIFF" + std::string(256 * 1024, 'p'));
    {
        Machine a(mTemp.Path() + "/A");
        SamplesManager& manager = a.Make();
        ASSERT_EQ(manager.SetSampleFromFile(small, kSample1, true), 0u);
        ASSERT_EQ(manager.SetSampleFromFile(piano, kSample2, true), 0u);
        PresetData preset = Preset("Travel", {});
        preset.mStringParams["Sample1"] = a.mParams.Text(kSample1);
        preset.mStringParams["Sample2"] = a.mParams.Text(kSample2);
        std::vector<PresetData> presets{preset};
        const SSamplesDescription description = manager.GetDescription();
        ASSERT_TRUE(Vantrel::JuceVantrelLib::Export(bundle, presets, SPlaylists(),
                                                    [&](PresetData& p, std::vector<FileToExport>& files) {
                                                        SamplesManager::ExportPresetSamples(p, files,
                                                                                            description, "");
                                                    }));
    }

    enum class EDisk
    {
        kFull,
        kReadOnly
    };
    const struct
    {
        const char* mLabel;
        EDisk mDisk;
        bool mUsersOwn; // the user's own User/Travel/piano.wav, other bytes
        // Names below the samples folder that the failure text must give. With the user's own
        // piano.wav in place the bundle's bytes differ, so the name tried is piano_1.wav.
        std::vector<std::string> mNotWritten;
        const char* mReason;
    } cases[] = {
        {"full", EDisk::kFull, false, {"User/Travel/piano.wav"}, "No space left on device"},
        {"read-only, the user's own sample there",
         EDisk::kReadOnly,
         true,
         {"User/Travel/small.wav", "User/Travel/piano_1.wav"},
         "Read-only file system"},
        {"read-only, no pack folder yet",
         EDisk::kReadOnly,
         false,
         {"User/Travel/small.wav", "User/Travel/piano.wav"},
         "Read-only file system"},
    };
    std::string skipped;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mLabel);
        Machine b(mTemp.Path() + "/B");
        SamplesManager& manager = b.Make();
        const std::string folder = b.SamplesFolder();
        // Mounted over the samples folder that Make has created, and declared after b so that it
        // goes away before b does.
        Vantrel::TestSupport::ScopedTmpfs disk(folder, "64k");
        if (!disk.mMounted)
        {
            skipped += std::string(skipped.empty() ? "" : ", ") + entry.mLabel;
            continue;
        }
        if (entry.mUsersOwn)
        {
            // Has to be written after the mount, which would hide it, and before the disk turns
            // read-only. The substr cuts the temporary folder's path and its slash, as WriteFile
            // wants a relative path.
            mTemp.WriteFile(folder.substr(mTemp.Path().size() + 1) + "/User/Travel/piano.wav", "mine");
        }
        if (entry.mDisk == EDisk::kReadOnly)
        {
            ASSERT_TRUE(disk.SetReadOnly(true));
        }
        const std::map<std::string, std::string> before = ListWithFolders(folder);

        const SSamplesDescription description = manager.GetDescription();
        std::vector<PresetData> imported;
        SPlaylists playlists;
        Vantrel::JuceVantrelLib::SImportReport report;
        // Import returns true although the one preset is left out; the report tells of the loss.
        ASSERT_TRUE(Vantrel::JuceVantrelLib::Import(
            bundle, imported, playlists,
            [&](PresetData& p, std::vector<FileToImport>& files)
            { SamplesManager::ImportPresetSamples(p, files, description, ""); },
            &report));
        EXPECT_TRUE(imported.empty());
        EXPECT_EQ(report.mPresetEntries, 1u);
        ASSERT_EQ(report.mFailures.size(), 1u);
        const std::string& failure = report.mFailures[0];
        EXPECT_EQ(failure.rfind("Travel/Name: the sample ", 0), 0u) << failure;
        for (const std::string& name : entry.mNotWritten)
        {
            EXPECT_NE(failure.find("the sample " + folder + "/" + name + " could not be written: "),
                      std::string::npos)
                << failure;
        }
        EXPECT_NE(failure.find(entry.mReason), std::string::npos) << failure;
        EXPECT_TRUE(Vantrel::JuceVantrelLib::WasUndone(failure)) << failure;
        EXPECT_EQ(ListWithFolders(folder), before);
        disk.SetReadOnly(false);
    }
    if (!skipped.empty())
    {
        GTEST_SKIP() << "no tmpfs can be mounted here: not run: " << skipped;
    }
}

// The samples manager over real temporary folders: storing and resolving
// samples, the processor path, the tables' rebuild on a preset, and a preset
// that moves to another machine.
#include "SamplesFixture.h"

#include "basictools/UserFolders.h"
#include "basictools/xml_tools/CException.h"

#include <filesystem>

#include <sys/stat.h>

using namespace SamplesTest;
namespace fs = std::filesystem;
using Vantrel::TestSupport::TempFolder;

namespace
{

class SamplesManagerTest : public ::testing::Test
{
protected:
    TempFolder mTemp;
    LogCapture mLog;
    Machine mA{mTemp.Path() + "/A"};

    std::string Sample(const std::string& relative, const std::string& content = "RIFF")
    {
        return mTemp.WriteFile(relative, content);
    }
};

} // namespace

TEST_F(SamplesManagerTest, FolderIsBelowTheProgramDataFolder)
{
    SamplesManager& manager = mA.Make();
    EXPECT_EQ(manager.GetSamplesRootFolder(), mA.mFolders.DataHome() + "/Vantrel/Samples/Corvana");
    EXPECT_TRUE(fs::is_directory(manager.GetSamplesRootFolder()));
    // Node 0 of indexer 0 names it and reaches the indexer parameter on the first store.
    ASSERT_NE(manager.FindIndexer(0), nullptr);
    EXPECT_EQ(std::string(manager.FindIndexer(0)->GetNode(0)->mPath), manager.GetSamplesRootFolder());
    EXPECT_FALSE(manager.SetIndexerParent(0, 1)) << "no indexer 1";
    EXPECT_TRUE(manager.SetIndexerParent(0, 0));
    EXPECT_EQ(manager.FindIndexer(0)->GetParentId(), 0);
    // A node that is its own parent (tables come from presets) ends the walk.
    int32_t node = -1;
    ASSERT_TRUE(manager.AddPath(0, "loop", node, 1));
    ASSERT_EQ(node, 1);
    std::string path;
    EXPECT_EQ(manager.ResolveSample(AudioSample("a.wav", 0, 1), path), 8u);
    EXPECT_FALSE(manager.AddPath(3, "x", node, -1));
    EXPECT_TRUE(mLog.Contains("Unable to find indexer with id 3")) << mLog.All();
    // Nothing chosen yet.
    manager.OnPresetChanged();
    EXPECT_EQ(mA.mListener.mReports, (std::vector<SReport>{{kSample1, 9, ""}, {kSample2, 9, ""}}));
}

// Bad elements and controllers: no manager, the texts the description's
// reader logs.
TEST_F(SamplesManagerTest, CreationErrors)
{
    const struct
    {
        const char* element;
        const char* text;
    } cases[] = {
        {"<samplesmanager/>", "[SAMPLE MGR] Indexer count insufficient"},
        {"<samplesmanager><indexer/></samplesmanager>",
         "[SAMPLES MANAGER] missing param id for indexer indexer"},
        {"<samplesmanager><indexer param=\"SampleIndexer\"/><sample param=\"Sample1\"/></samplesmanager>",
         "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"},
        {"<samplesmanager><folder/></samplesmanager>", "[SAMPLES MANAGER] unknown tag name folder"},
        {"<samplesmanager><indexer param=\"Nope\"/></samplesmanager>",
         "[SAMPLES MANAGER] unknown parameter Nope"},
    };
    for (const auto& entry : cases)
    {
        try
        {
            mA.Make(entry.element);
            ADD_FAILURE() << entry.element;
        }
        catch (const Vantrel::CException& error)
        {
            EXPECT_NE(std::string(error.what()).find(entry.text), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(mA.mParams.mPresetListeners.empty());
    // No failed manager is left among the parameters' listeners.
    for (uint32_t id : {kIndexer, kSample1, kPath1, kSample2, kPath2})
    {
        mA.mParams.SetBytes(id, "x");
    }

    mA.mParams.mHasPresetManager = false;
    EXPECT_THROW(mA.Make(), Vantrel::CException);
    EXPECT_THROW(SamplesManager::Create(nullptr, "", {}, nullptr, kInstrument, true), Vantrel::CException);

    // No absolute home: no folder for the samples.
    Vantrel::TestSupport::ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    mA.mParams.mHasPresetManager = true;
    EXPECT_THROW(mA.Make(), std::runtime_error);
}

// What a chosen file becomes and how records resolve.
TEST_F(SamplesManagerTest, StoresAndResolvesSamples)
{
    SamplesManager& manager = mA.Make();
    const std::string folder = manager.GetSamplesRootFolder();
    fs::create_directories(folder + "/Kit/Folder.wav");
    Sample("A/data/Vantrel/Samples/Corvana/Kit/a.WAV");
    Sample("A/data/Vantrel/Samples/Corvana/Kit/b.aif");
    const std::string outside = Sample("elsewhere/c.wav");

    // A file inside the samples folder is stored relative to node 0.
    EXPECT_EQ(manager.SetSampleFromFile(folder + "/Kit/a.WAV", kSample1, true), 0u);
    EXPECT_EQ(manager.GetSample(kSample1), AudioSample("Kit/a.WAV", 0, 0));
    EXPECT_EQ(mA.ProcessorPath(kPath1), folder + "/Kit/a.WAV");
    // Any other file as an absolute path.
    EXPECT_EQ(manager.SetSampleFromFile(outside, kSample2, true), 0u);
    EXPECT_EQ(manager.GetSample(kSample2), AudioSample(outside.c_str(), 0, -1));
    // The indexer went to its parameter.
    EXPECT_EQ(FilePathIndexer::Deserialize(mA.mParams.Text(kIndexer).data(), mA.mParams.Text(kIndexer).size())
                  .GetNode(0)
                  ->mPath,
              folder);

    const struct
    {
        AudioSample record;
        uint32_t code;
        std::string path;
    } cases[] = {
        {AudioSample("Kit/a.WAV", 0, 0), 0, folder + "/Kit/a.WAV"},
        {AudioSample("/abs/missing.wav", 0, -1), 3, "/abs/missing.wav"},
        {AudioSample(), 9, ""},
        {AudioSample("Kit/Folder.wav", 0, 0), 7, folder + "/Kit/Folder.wav"},
        {AudioSample((folder + "/Kit").c_str(), 0, -1), 7, folder + "/Kit"},
        {AudioSample("Kit/b.aif", 0, 0), 7, folder + "/Kit/b.aif"},
        {AudioSample("Kit/none.wav", 0, 0), 6, folder + "/Kit/none.wav"},
        {AudioSample("a.wav", 4, 0), 2, "a.wav"},
        {AudioSample("a.wav", 0, 3), 3, "a.wav"},
    };
    for (const auto& entry : cases)
    {
        std::string path;
        EXPECT_EQ(manager.ResolveSample(entry.record, path), entry.code) << entry.record.GetPath();
        EXPECT_EQ(path, entry.path);
    }
    // Storing tells no listener.
    EXPECT_TRUE(mA.mListener.mReports.empty());
}

// An absolute record, stored by the sample loader or "Locate", names a
// sample only when it is one: a regular file (links followed) of an accepted
// type, as a file inside the samples folder must be.
TEST_F(SamplesManagerTest, AbsoluteRecordsResolveOnlyToSamples)
{
    SamplesManager& manager = mA.Make();
    const std::string wav = Sample("home/ok.WAV");
    const std::string text = Sample("home/notes.txt", "notes");
    const std::string folder = mTemp.MakeFolder("home/x.wav");
    const std::string fifo = mTemp / "home/pipe.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string toFolder = mTemp / "home/folder-link.wav";
    fs::create_directory_symlink(folder, toFolder);
    const std::string toWav = mTemp / "home/wav-link.wav";
    fs::create_symlink(wav, toWav);
    const struct
    {
        std::string mPath;
        uint32_t mCode;
    } cases[] = {
        {wav, 0}, {toWav, 0}, {text, 7}, {folder, 7}, {fifo, 7}, {toFolder, 7},
    };
    for (const auto& entry : cases)
    {
        std::string path;
        EXPECT_EQ(manager.ResolveSample(AudioSample(entry.mPath.c_str(), 0, -1), path), entry.mCode)
            << entry.mPath;
        EXPECT_EQ(path, entry.mPath);
        EXPECT_EQ(manager.SetSampleFromFile(entry.mPath, kSample1, true), entry.mCode) << entry.mPath;
        EXPECT_EQ(manager.GetSample(kSample1), AudioSample(entry.mPath.c_str(), 0, -1));
        // A preset's record is reported to the listeners and played only when it resolves.
        mA.mListener.mReports.clear();
        mA.mParams.SetBytes(kSample2, AudioSample(entry.mPath.c_str(), 0, -1).Serialize());
        EXPECT_EQ(mA.mListener.mReports, (std::vector<SReport>{{kSample2, entry.mCode, entry.mPath}}));
        EXPECT_EQ(mA.ProcessorPath(kPath2), entry.mCode == 0 ? entry.mPath : "") << entry.mPath;
    }
}

// A sample missing from the samples folders is looked for in the "Samples"
// folder of the store pack that is downloaded but not installed yet, at its
// place below the shared samples folder; the pack's folder is asked at each
// look-up, and an installed copy comes first.
TEST_F(SamplesManagerTest, MissingSamplesAreLookedForInThePacksFolder)
{
    SamplesManager& manager = mA.Make();
    const std::string folder = manager.GetSamplesRootFolder();
    const std::string pack = mTemp.Path() + "/pack";
    const std::string packed = pack + "/Samples/Corvana/Kit/p.wav";
    Sample("pack/Samples/Corvana/Kit/p.wav");
    Sample("pack/Samples/Corvana/Kit/p.aif");
    fs::create_directories(pack + "/Samples/Corvana/Kit/dir.wav");
    std::string current;
    manager.SetPackSamplesFolder([&current] { return current; });

    const struct
    {
        std::string mPack;
        const char* mRecord;
        uint32_t mCode;
        std::string mPath;
    } cases[] = {
        {"", "Kit/p.wav", 6, folder + "/Kit/p.wav"},
        {pack, "Kit/p.wav", 0, packed},
        {pack, "Kit/p.aif", 7, pack + "/Samples/Corvana/Kit/p.aif"},
        {pack, "Kit/dir.wav", 6, folder + "/Kit/dir.wav"},
        {pack, "Kit/none.wav", 6, folder + "/Kit/none.wav"},
        {mTemp.Path() + "/other", "Kit/p.wav", 6, folder + "/Kit/p.wav"},
    };
    for (const auto& entry : cases)
    {
        current = entry.mPack;
        std::string path;
        EXPECT_EQ(manager.ResolveSample(AudioSample(entry.mRecord, 0, 0), path), entry.mCode)
            << entry.mPack << " " << entry.mRecord;
        EXPECT_EQ(path, entry.mPath) << entry.mPack << " " << entry.mRecord;
    }

    current = pack;
    Sample("A/data/Vantrel/Samples/Corvana/Kit/p.wav");
    std::string path;
    EXPECT_EQ(manager.ResolveSample(AudioSample("Kit/p.wav", 0, 0), path), 0u);
    EXPECT_EQ(path, folder + "/Kit/p.wav");
}

// A missing file is stored but not reported as a success; paths too long for
// the processor path are refused there.
TEST_F(SamplesManagerTest, StoringReportsWhatTheRecordResolvesTo)
{
    SamplesManager& manager = mA.Make();
    const std::string folder = manager.GetSamplesRootFolder();
    EXPECT_EQ(manager.SetSampleFromFile(folder + "/Kit/gone.wav", kSample1, true), 6u);
    EXPECT_EQ(manager.GetSample(kSample1), AudioSample("Kit/gone.wav", 0, 0));
    EXPECT_EQ(mA.ProcessorPath(kPath1), folder + "/Kit/gone.wav");
    EXPECT_EQ(manager.SetSampleFromFile("", kSample1, true), 9u);
    EXPECT_EQ(mA.ProcessorPath(kPath1), "");
    EXPECT_EQ(manager.SetSampleFromFile("/x.wav", 0x1234u, true), 1u);

    // 259 characters in all (inside the samples folder) still fit; 260 do not.
    const size_t room = 259 - (folder.size() + 1) - 4;
    const std::string longName = std::string(room, 'n') + ".wav";
    Sample("A/data/Vantrel/Samples/Corvana/" + longName);
    EXPECT_EQ(manager.SetSampleFromFile(folder + "/" + longName, kSample1, true), 0u);
    EXPECT_EQ(mA.ProcessorPath(kPath1), folder + "/" + longName);
    const std::string tooLong = folder + "/n" + longName;
    EXPECT_EQ(manager.SetSampleFromFile(tooLong, kSample1, true), 10u);
    EXPECT_EQ(mA.ProcessorPath(kPath1), "");
    EXPECT_EQ(manager.GetSample(kSample1), AudioSample(("n" + longName).c_str(), 0, 0));
    EXPECT_EQ(manager.SetProcessorPath(std::string(260, 'p'), kPath2), 10u);
    EXPECT_EQ(mA.ProcessorPath(kPath2), "");
}

// Every way the manager writes a processor path gives one encoding: the
// characters and one zero byte.
TEST_F(SamplesManagerTest, ProcessorPathHasOneEncoding)
{
    SamplesManager& manager = mA.Make();
    const std::string file = Sample("A/data/Vantrel/Samples/Corvana/Kit/a.wav");
    std::vector<std::string> written;
    manager.SetSampleFromFile(file, kSample1, true);
    written.push_back(mA.mParams.Text(kPath1));
    mA.mParams.SetBytes(kPath1, "", 2);
    manager.OnPresetChanged();
    written.push_back(mA.mParams.Text(kPath1));
    std::string path;
    manager.ApplySample(manager.GetSample(kSample1), kSample1, true, path);
    written.push_back(mA.mParams.Text(kPath1));
    manager.SetProcessorPath(file, kPath1);
    written.push_back(mA.mParams.Text(kPath1));
    for (const std::string& bytes : written)
    {
        EXPECT_EQ(bytes, file + std::string(1, '\0'));
    }
    // Every write carried the manager's own origin.
    ASSERT_FALSE(mA.mParams.Writes().empty());
    for (const auto& write : mA.mParams.Writes())
    {
        EXPECT_EQ(write.mOrigin, static_cast<int32_t>(manager.GetOriginId())) << std::hex << write.mId;
    }
    EXPECT_GE(manager.GetOriginId(), 10u);
}

// Changes from outside: a processor path names a file to store, a sample
// value is resolved and reported; origin 2 and the manager's own writes are
// not handled.
TEST_F(SamplesManagerTest, ReactsToParameterChanges)
{
    SamplesManager& manager = mA.Make();
    const std::string folder = manager.GetSamplesRootFolder();
    Sample("A/data/Vantrel/Samples/Corvana/Kit/a.wav");
    mA.mListener.mReports.clear();

    mA.mParams.SetBytes(kPath1, std::string("Kit/a.wav") + '\0' + "junk");
    EXPECT_EQ(manager.GetSample(kSample1), AudioSample("Kit/a.wav", 0, 0));
    EXPECT_EQ(mA.ProcessorPath(kPath1), folder + "/Kit/a.wav");
    const size_t writes = mA.mParams.Writes().size();
    mA.mParams.SetBytes(kPath1, folder + "/Kit/a.wav" + '\0');
    EXPECT_EQ(mA.mParams.Writes().size(), writes) << "the sample already resolves there";

    // A relative text that leaves the samples folder is ignored.
    mA.mParams.SetBytes(kPath2, std::string("../../x.wav") + '\0');
    EXPECT_EQ(manager.GetSample(kSample2), AudioSample());
    EXPECT_TRUE(mLog.Contains("Processor path ignored (outside the samples folder): ../../x.wav"))
        << mLog.All();

    mA.mParams.SetBytes(kSample2, AudioSample("Kit/a.wav", 0, 0).Serialize(), 2);
    EXPECT_TRUE(mA.mListener.mReports.empty());
    EXPECT_EQ(mA.ProcessorPath(kPath2), "../../x.wav");
    mA.mParams.SetBytes(kSample2, AudioSample("Kit/a.wav", 0, 0).Serialize());
    EXPECT_EQ(mA.mListener.mReports, (std::vector<SReport>{{kSample2, 0, folder + "/Kit/a.wav"}}));
    EXPECT_EQ(mA.ProcessorPath(kPath2), folder + "/Kit/a.wav");
}

// A folder whose name begins like the samples folder's is not inside it.
TEST_F(SamplesManagerTest, FolderPrefixIsNotContainment)
{
    SamplesManager& manager = mA.Make();
    const std::string sibling = Sample("A/data/Vantrel/Samples/Corvana2/a.wav");
    std::string folder;
    std::string relative;
    int32_t node = 0;
    EXPECT_FALSE(manager.FindPath(sibling, folder, relative, node));
    EXPECT_EQ(node, -1);
    manager.SetSampleFromFile(sibling, kSample1, true);
    EXPECT_EQ(manager.GetSample(kSample1), AudioSample(sibling.c_str(), 0, -1));
}

// A preset's sample values go from machine A to machine B: the relative
// sample follows the samples folder, the absolute one stays where it was.
TEST_F(SamplesManagerTest, PresetMovesToAnotherMachine)
{
    std::map<uint32_t, std::string> preset;
    std::string absolute;
    std::string folderA;
    {
        Machine& a = mA;
        SamplesManager& manager = a.Make();
        folderA = manager.GetSamplesRootFolder();
        Sample("A/data/Vantrel/Samples/Corvana/Kit/a.wav");
        absolute = Sample("A/home/Music/b.wav");
        ASSERT_EQ(manager.SetSampleFromFile(folderA + "/Kit/a.wav", kSample1, true), 0u);
        ASSERT_EQ(manager.GetSample(kSample1), AudioSample("Kit/a.wav", 0, 0));
        ASSERT_EQ(manager.SetSampleFromFile(absolute, kSample2, true), 0u);
        for (uint32_t id : {kIndexer, kSample1, kPath1, kSample2, kPath2})
        {
            preset[id] = a.mParams.Text(id);
        }
        a.mManager.reset();
    }
    // As the preset manager loads it: every value, then the preset's change.
    const auto apply = [&preset](Machine& machine)
    {
        machine.mParams.mPresetLoading = true;
        for (const auto& [id, bytes] : preset)
        {
            machine.mParams.SetBytes(id, bytes);
        }
        machine.mParams.mPresetLoading = false;
        machine.mListener.mReports.clear();
        machine.mManager->OnCurrentPresetChanged();
    };

    fs::remove_all(mTemp.Path() + "/A");
    Machine b(mTemp.Path() + "/B");
    b.Make();
    const std::string folderB = b.SamplesFolder();
    ASSERT_NE(folderA, folderB);
    apply(b);
    EXPECT_EQ(b.mListener.mReports,
              (std::vector<SReport>{{kSample1, 6, folderB + "/Kit/a.wav"}, {kSample2, 3, absolute}}));
    EXPECT_EQ(b.ProcessorPath(kPath1), "");
    EXPECT_EQ(b.ProcessorPath(kPath2), "");

    Sample("B/data/Vantrel/Samples/Corvana/Kit/a.wav");
    apply(b);
    EXPECT_EQ(b.mListener.mReports,
              (std::vector<SReport>{{kSample1, 0, folderB + "/Kit/a.wav"}, {kSample2, 3, absolute}}));
    EXPECT_EQ(b.ProcessorPath(kPath1), folderB + "/Kit/a.wav");
    EXPECT_EQ(std::string(b.mManager->FindIndexer(0)->GetNode(0)->mPath), folderB);

    // RefreshAllSamples reports the same and writes nothing.
    const size_t writes = b.mParams.Writes().size();
    b.mListener.mReports.clear();
    b.mManager->RefreshAllSamples();
    EXPECT_EQ(b.mListener.mReports,
              (std::vector<SReport>{{kSample1, 0, folderB + "/Kit/a.wav"}, {kSample2, 3, absolute}}));
    EXPECT_EQ(b.mParams.Writes().size(), writes);
}

// The manager leaves the preset manager's and the parameters' listener lists
// when it goes.
TEST_F(SamplesManagerTest, UnregistersWhenDestroyed)
{
    mA.Make();
    EXPECT_EQ(mA.mParams.mPresetListeners.size(), 1u);
    mA.mManager.reset();
    EXPECT_TRUE(mA.mParams.mPresetListeners.empty());
    mA.mParams.SetBytes(kPath1, std::string("Kit/a.wav") + '\0');
    EXPECT_EQ(mA.mParams.Text(kSample1), "");
}

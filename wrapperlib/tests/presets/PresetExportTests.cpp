/*
 * Exports preset packs to disk and checks the folder, bundle and zip that result, as well as the
 * error lines returned for bad input. The fixture redirects the user folders to a temporary home,
 * so the desktop that receives the export lies inside the test folder. Tests write preset files,
 * enter their paths in a table the browser answers from, and tell the recording host which samples
 * a preset uses; the manager then works from both. The last test calls the header reader directly
 * on small hand-written files.
 */
#include "ContentFixture.h"
#include "FakeParameters.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VST3/PresetManager.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <Poco/Zip/ZipArchive.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::PresetData;
using Vantrel::JuceVantrelLib::PresetDataId;

namespace fs = std::filesystem;

namespace
{

// Answers stored paths from a table.
class TableBrowser : public Vantrel::JuceVantrelLib::IPresetBrowserController
{
public:
    // The lookup goes by name alone, so two presets of one name would share a path. A name without
    // an entry answers an empty string, which is how a test presents a preset that has no stored
    // file.
    std::string GetStoredPresetFilePath(const PresetDataId& id) override
    {
        const auto found = mPaths.find(id.mName);
        return found != mPaths.end() ? found->second : std::string();
    }
    bool PackNameExists(const std::string&) override { return false; }
    bool PresetNameExists(const std::string&) override { return false; }
    void UpdatePresetEntry(const PresetDataId&, const std::string&, bool, bool) override {}
    void UpdateSmartFilledControllers(bool) override {}
    Vantrel::JuceVantrelLib::IPlaylistController* GetPlaylistController() override { return nullptr; }
    bool SelectPartFromHardware(int32_t, int32_t, std::string&) override { return false; }
    int32_t GetSelectedPart() const override { return 0; }

    std::map<std::string, std::string> mPaths;
};

// Reads in binary so that archives compare byte for byte. A file that cannot be opened gives an
// empty string, so a missing file shows up as a failed comparison and not as an exception.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ExportTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        juce::MessageManager::getInstance();
        ASSERT_EQ(Load(Doc("<param name=\"Drive\"/>")), 0) << mLog.All();
        mParameters.InitAllSlots();
        // The home is redirected before the manager is built and before the export path is
        // composed from it.
        mUser = std::make_unique<Vantrel::TestSupport::ScopedUserFolders>(mFolder.Path() + "/user");
        mManager = std::make_unique<PresetManager>(mParameters, &mHost);
        auto browser = std::make_unique<TableBrowser>();
        // The manager owns the browser after the move below, so the plain pointer is taken first.
        // It stays usable until TearDown destroys the manager.
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        mRoot = Vantrel::JuceVantrelLib::GetPresetsRootFolder();
        mExport = mUser->Home() + "/Desktop/ExportInApp_Pack";
    }
    void TearDown() override
    {
        // The manager goes first, while the redirected folders and the message manager it was
        // built under still exist.
        mManager.reset();
        mUser.reset();
        juce::MessageManager::deleteInstance();
        ContentTest::TearDown();
    }

    // Writes a real preset file and registers its path in the browser table, so SetUp must have
    // run. A headerDigit other than '7' is patched into the written file to imitate one of another
    // class version; the returned id is what the export takes.
    PresetDataId AddPreset(const std::string& name, char headerDigit = '7')
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mPack = "Pack";
        preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
        preset.mParamValues["Drive"] = 0.5f;
        const std::string path = mRoot + "/stored/" + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(path, preset));
        if (headerDigit != '7')
        {
            std::string bytes = ReadAll(path);
            // The prefix has 3 + 22 + 6 = 31 characters, so index 31 is the version digit. The
            // check guards the patch below: with another header layout it would overwrite an
            // unrelated byte.
            EXPECT_EQ(bytes.compare(0, 31, "22 serialization::archive 10 0 "), 0) << bytes.substr(0, 40);
            bytes[31] = headerDigit;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        mBrowser->mPaths[name] = path;
        return preset.mId;
    }

    // Puts the file in a subfolder of the presets root, so two samples can share a file name, as
    // in a/Tine.wav and b/Tine.wav. The absolute path returned is what the recording host hands
    // out.
    std::string Sample(const std::string& relative, const std::string& content)
    {
        const std::string path = mRoot + "/samples/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string Identifier() const
    {
        return Vantrel::JuceVantrelLib::GetInstrumentIdentifier(GetThisInstrumentId());
    }

    FakeParameters mParameters;
    // Initialised from mParameters, so it has to be declared after it.
    RecordingHost mHost{mParameters};
    std::unique_ptr<Vantrel::TestSupport::ScopedUserFolders> mUser;
    std::unique_ptr<PresetManager> mManager;
    TableBrowser* mBrowser = nullptr;
    std::string mRoot;
    std::string mExport;
};

} // namespace

TEST_F(ExportTest, CopiesPresetsAndSamplesOnceAndWritesBundleAndArchive)
{
    const PresetDataId first = AddPreset("First");
    // The stored file gets a 9 where the writer put a 7, so the export has to rewrite it before
    // copying.
    const PresetDataId second = AddPreset("Second", '9');
    // Two samples collide on the name Tine.wav, and the export folder has room for one. Sine.wav
    // is offered too but must stay out of the export.
    mHost.mSamples["First"] = {Sample("a/Tine.wav", "one"), Sample("b/Tine.wav", "two"),
                               Sample("c/Sine.wav", "s")};
    std::vector<std::string> errors;
    // The first preset is listed twice on purpose: three ids go in and two bundle entries are
    // expected below.
    EXPECT_TRUE(mManager->ExportToInAppFormat("Pack", {first, second, first}, errors)) << errors.front();
    EXPECT_TRUE(errors.empty());

    const std::string presets = mExport + "/presets/" + Identifier();
    EXPECT_TRUE(fs::exists(presets + "/First"));
    EXPECT_TRUE(fs::exists(presets + "/Second"));
    EXPECT_EQ(ReadAll(mExport + "/samples/" + Identifier() + "/Tine.wav"), "one") << "the first of two names";
    EXPECT_FALSE(fs::exists(mExport + "/samples/" + Identifier() + "/Sine.wav"));
    // Reads 32 characters, the 31 of the prefix and the digit. Both the stored file and its
    // exported copy must end in 7, so the rewrite happens at the source too.
    EXPECT_EQ(ReadAll(mBrowser->mPaths["Second"]).substr(0, 32), "22 serialization::archive 10 0 7")
        << "a newer class version is rewritten in place";
    EXPECT_EQ(ReadAll(presets + "/Second").substr(0, 32), "22 serialization::archive 10 0 7");

    std::vector<PresetData> bundled;
    Vantrel::JuceVantrelLib::SPlaylists playlists;
    // Importing the bundle proves that it can be read back, not just that it exists. The callback
    // leaves the presets and their file lists untouched.
    ASSERT_TRUE(Vantrel::JuceVantrelLib::Import(
        mExport + ".sonvx", bundled, playlists,
        [](PresetData&, std::vector<Vantrel::JuceVantrelLib::FileToImport>&) {}));
    EXPECT_EQ(bundled.size(), 2u) << "the bundle keeps one entry per preset, however often it is listed";

    std::ifstream zip(mExport + ".zip", std::ios::binary);
    const Poco::Zip::ZipArchive archive(zip);
    std::vector<std::string> names;
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
    {
        names.push_back(it->first);
        // Entry names must be relative to the export folder, so that unpacking yields presets and
        // samples without the ExportInApp_Pack level.
        EXPECT_TRUE(it->first.rfind("presets", 0) == 0 || it->first.rfind("samples", 0) == 0) << it->first;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "presets/" + Identifier() + "/First"), names.end());

    // Again: the bundle exists, so it is refused; the archive is rebuilt.
    fs::remove(mExport + ".zip");
    errors.clear();
    // The refusal shows in the return value alone, since no error line is added. The zip was
    // removed just before, so finding it again proves that it was rebuilt.
    EXPECT_FALSE(mManager->ExportToInAppFormat("Pack", {first}, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fs::exists(mExport + ".zip"));
}

TEST_F(ExportTest, ProblemsBecomeErrorLines)
{
    const PresetDataId good = AddPreset("Good");
    // This id is never entered in the browser table, so its path comes back empty.
    PresetDataId missing;
    missing.mName = "Missing";
    missing.mPack = "Pack";
    const Vantrel::TestSupport::TempFolder elsewhere;
    const std::string outside = elsewhere.WriteFile("Private.wav", "secret");
    const std::string link = mRoot + "/samples/Link.wav";
    fs::create_directories(fs::path(link).parent_path());
    // The link lies below the samples folder while its target does not. Both the plain outside
    // path and the link must be refused, so a check of the path text alone would not be enough.
    fs::create_symlink(outside, link);
    mHost.mSamples["Good"] = {outside, link};
    // A stored file whose identity names a path outside the export folder.
    PresetDataId hostile;
    hostile.mName = "../../escaped";
    hostile.mPack = "Pack";
    {
        PresetData preset;
        preset.mId = hostile;
        preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
        const std::string path = mRoot + "/stored/hostile";
        EXPECT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(path, preset));
        // The table key is the unsafe name itself, because the browser looks up by the id's name,
        // while the file sits under a harmless one. The export therefore finds the file and has to
        // refuse the name.
        mBrowser->mPaths[hostile.mName] = path;
    }

    struct SCase
    {
        std::string mName;
        std::vector<PresetDataId> mPresets;
        // Lines already in the list before the call. Case C exports no presets and still answers
        // false, with the earlier line kept as it was.
        std::vector<std::string> mBefore;
        std::vector<std::string> mExpected;
    };
    const std::vector<SCase> cases = {
        {"A", {missing}, {}, {"Invalid Preset Data for file User/Pack/Missing"}},
        {"B", {good}, {}, {"Sample not allowed: " + outside, "Sample not allowed: " + link}},
        {"../up", {good}, {}, {"Invalid Preset Data for file ../up - unsafe name"}},
        {"D", {hostile}, {}, {"Invalid Preset Data for file User/Pack/../../escaped - unsafe name"}},
        {"C", {}, {"earlier"}, {"earlier"}},
    };
    for (const SCase& test : cases)
    {
        std::vector<std::string> errors = test.mBefore;
        EXPECT_FALSE(mManager->ExportToInAppFormat(test.mName, test.mPresets, errors)) << test.mName;
        EXPECT_EQ(errors, test.mExpected) << test.mName;
    }
    EXPECT_FALSE(fs::exists(mUser->Home() + "/up")) << "nothing outside the desktop";
    // Joined to ExportInApp_D/presets/<identifier>, the two steps up in ../../escaped would end at
    // ExportInApp_D/escaped, which is the path looked for here.
    EXPECT_FALSE(fs::exists(mUser->Home() + "/Desktop/ExportInApp_D/escaped"));
    EXPECT_FALSE(fs::exists(mUser->Home() + "/Desktop/escaped"));
    EXPECT_FALSE(
        fs::exists(mUser->Home() + "/Desktop/ExportInApp_B/samples/" + Identifier() + "/Private.wav"));
    EXPECT_TRUE(fs::exists(mUser->Home() + "/Desktop/ExportInApp_B/presets/" + Identifier() + "/Good"))
        << "the desktop folder is made with its parents";

    // Without an absolute home nothing is made below the working folder.
    const Vantrel::TestSupport::ScopedEnvVar noHome("HOME", std::nullopt);
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is moved into the temporary home for
    // this one call and put back before the checks. A relative export path would then leave its
    // traces where the last check looks.
    fs::current_path(mUser->Home());
    std::vector<std::string> errors;
    EXPECT_FALSE(mManager->ExportToInAppFormat("E", {good}, errors));
    fs::current_path(before);
    EXPECT_EQ(errors, std::vector<std::string>{"Invalid file ExportInApp_E - no home folder"});
    EXPECT_FALSE(fs::exists(mUser->Home() + "/~"));
}

// The reader takes the digit at index 31 and checks the text around it separately. A file of 10
// characters or an x at that place gives -1, while a wrong start with a 6 in place still gives 6
// along with one error line.
TEST_F(ExportTest, HeaderVersionNeedsItsDigit)
{
    struct SCase
    {
        std::string mContent;
        int32_t mExpected;
        std::size_t mErrors;
    };
    const std::vector<SCase> cases = {
        {"22 serialization::archive 10 0 8 rest\n", 8, 0},
        {"0123456789", -1, 1},
        {"22 serialization::archive 10 0 x\n", -1, 1},
        {"99 serialization::archive 10 0 6\n", 6, 1},
    };
    for (const SCase& test : cases)
    {
        std::vector<std::string> errors;
        const std::string path = mFolder.WriteFile("header", test.mContent);
        EXPECT_EQ(ReadPresetFileHeaderVersion(errors, path), test.mExpected) << test.mContent;
        // Fatal, because front() below needs at least one line when the case expects an error.
        ASSERT_EQ(errors.size(), test.mErrors) << test.mContent;
        if (test.mErrors != 0)
        {
            EXPECT_EQ(errors.front().rfind("Invalid Header Boost for file " + path + " : ", 0), 0u);
        }
    }
    std::vector<std::string> errors;
    EXPECT_EQ(ReadPresetFileHeaderVersion(errors, mFolder.Path() + "/none"), -1);
    EXPECT_EQ(errors.front(), "Invalid file " + mFolder.Path() + "/none");
}

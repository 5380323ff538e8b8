/*
 * Exercises IPresetManager with fakes for its collaborators: a parameter wrapper that keeps plain
 * value maps, a browser backed by maps and sets, and listeners that count. Loading pushes values
 * from a preset through the wrapper into processor slots, saving reads them back and writes a
 * file, and both leave the current preset in mPresetState, which most tests inspect. The fixture
 * redirects the user folders into a temporary directory before it builds the manager.
 * Notifications sent from another thread arrive only while JUCE's message loop runs, so such tests
 * must pump it.
 */
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "TestLog.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

using namespace Vantrel::JuceVantrelLib;
using ::testing::HasSubstr;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// Tests run JUCE's message loop on the test thread.
class MessageThreadEnvironment : public ::testing::Environment
{
public:
    // JUCE treats the thread that creates the message manager as the message thread, so this has
    // to happen on the thread that runs the tests.
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};
// Registered during static initialisation, before the tests start. gtest takes ownership of the
// environment, so the pointer must not be deleted.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MessageThreadEnvironment);

// Dispatches queued messages and timer callbacks for the given time. Without it nothing posted to
// the message thread is delivered.
void RunMessageLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Processor slots with plain value maps; part p of slot 0 is processor slot p.
class FakeWrapper : public IPresetParamWrapper
{
public:
    FakeWrapper(IPresetManager* manager, uint32_t slots) : IPresetParamWrapper(manager), mValues(slots) {}

    void PrepareLoad() override { ++mPrepareLoads; }
    void PrepareSave() override { ++mPrepareSaves; }
    void ApplyPresetToSlot(const PresetData& preset, uint32_t slot) override
    {
        // Replaces the slot's whole map, so values missing from the preset disappear from the
        // slot. A slot out of range throws through at().
        mValues.at(slot) = preset.mParamValues;
        mApplied.push_back(slot);
    }
    void ReadSlotIntoPreset(PresetData& preset, uint32_t slot) override
    {
        // Merges into the preset: keys the slot also has are overwritten, and others stay as they
        // were.
        for (const auto& entry : mValues.at(slot))
        {
            preset.mParamValues[entry.first] = entry.second;
        }
    }
    std::string GetSlotName(uint32_t slot) override { return "slot" + std::to_string(slot); }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    // Ignores the argument and names every slot, so a full load applies to slots 0, 1 and 2 in the
    // fixture.
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override
    {
        std::vector<uint32_t> slots;
        for (uint32_t i = 0; i < mValues.size(); ++i)
        {
            slots.push_back(i);
        }
        return slots;
    }

    std::vector<std::map<std::string, float>> mValues;
    std::vector<uint32_t> mApplied;
    int mPrepareLoads = 0;
    int mPrepareSaves = 0;
};

class FakePlaylists : public IPlaylistController
{
public:
    SPlaylistEntry GetEditedPlaylistEntry() const override { return mEntry; }
    void ImportPlaylists(std::vector<PresetData>&, const SPlaylists& playlists) override
    {
        mImported = playlists;
    }
    SPlaylistEntry mEntry;
    SPlaylists mImported;
};

class FakeBrowser : public IPresetBrowserController
{
public:
    // Looks up by pack and name only. An empty string stands for a preset the browser doesn't
    // know.
    std::string GetStoredPresetFilePath(const PresetDataId& id) override
    {
        auto found = mStored.find(id.mPack + "/" + id.mName);
        return found == mStored.end() ? std::string() : found->second;
    }
    bool PackNameExists(const std::string& name) override { return mPacks.count(name) != 0; }
    bool PresetNameExists(const std::string& name) override { return mPresets.count(name) != 0; }
    void UpdatePresetEntry(const PresetDataId& id, const std::string& path, bool, bool) override
    {
        mUpdated.push_back(path);
        // Also stores the path, so a preset that was just saved can be found by later lookups.
        mStored[id.mPack + "/" + id.mName] = path;
    }
    // Counts only the calls that ask for a new filtering.
    void UpdateSmartFilledControllers(bool refilter) override { mRefilters += refilter ? 1 : 0; }
    IPlaylistController* GetPlaylistController() override { return &mPlaylists; }
    bool SelectPartFromHardware(int32_t, int32_t, std::string&) override { return false; }
    int32_t GetSelectedPart() const override { return 0; }

    std::map<std::string, std::string> mStored;
    std::set<std::string> mPacks, mPresets;
    std::vector<std::string> mUpdated;
    int mRefilters = 0;
    FakePlaylists mPlaylists;
};

class CountingListener : public IPresetManager::IListener
{
public:
    // Registered for the whole life of the object, so the manager must outlive it. In the tests
    // the listener is a local and the manager belongs to the fixture.
    explicit CountingListener(IPresetManager& manager) : mManager(manager) { mManager.AddListener(this); }
    ~CountingListener() override { mManager.RemoveListener(this); }
    void OnPresetManagerChanged() override { ++mManagerChanged; }
    void OnCurrentPresetChanged() override { ++mCurrentChanged; }
    void OnPresetInfoChanged(const PresetDataId& id, int32_t slot, int32_t subIndex) override
    {
        ++mInfoChanged;
        mLastName = id.mName;
        mLastSlot = slot;
        mLastSubIndex = subIndex;
        // Remembers the calling thread, so a test can check where the notice was delivered.
        mThread = std::this_thread::get_id();
    }

    IPresetManager& mManager;
    int mManagerChanged = 0, mCurrentChanged = 0, mInfoChanged = 0;
    std::string mLastName;
    int32_t mLastSlot = 0, mLastSubIndex = 0;
    std::thread::id mThread;
};

class PresetManager : public ::testing::Test
{
protected:
    PresetManager()
    {
        // Runs after all members are built, so the root folder is already the redirected one.
        mManager.mPresetsFolder = GetPresetsRootFolder();
        mManager.mPresetParamWrapper = std::make_unique<FakeWrapper>(&mManager, 3);
    }
    // The cast is unchecked, so mPresetParamWrapper must hold a FakeWrapper or a class derived
    // from it.
    FakeWrapper& Wrapper() { return static_cast<FakeWrapper&>(*mManager.mPresetParamWrapper); }

    TempFolder mTemp;
    // Member order matters here: the temporary folder must exist before the user folders point
    // into it, and both must be in place before the manager is built. Destruction runs the other
    // way, so the manager goes first.
    Vantrel::TestSupport::ScopedUserFolders mUser{mTemp.Path()};
    LogCapture mLog;
    IPresetManager mManager;
};

// Builds a single-mode preset with one parameter. The instrument version is left unset, so a
// version seen later was filled in by the manager.
PresetData MakePreset(const std::string& pack, const std::string& name, int32_t instrument = 17)
{
    PresetData preset;
    preset.mId = PresetDataId(pack, name, "Keys", "Me", 0);
    preset.mId.mInstrumentId = instrument;
    preset.mParamValues = {{"Volume", 0.25f}};
    return preset;
}
} // namespace

TEST_F(PresetManager, LoadAndModifiedMarker)
{
    CountingListener listener(mManager);
    ASSERT_TRUE(mManager.Load(MakePreset("Pack", "Name"), 0));
    EXPECT_EQ(mManager.GetModifiedMarker(), "");
    // One load reaches each slot once, in ascending order.
    EXPECT_EQ(Wrapper().mApplied, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(listener.mCurrentChanged, 1);
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mInstrumentVersion, "1.2.0.1500");
    mManager.SetPresetModified(0);
    EXPECT_EQ(mManager.GetModifiedMarker(), "*");
    EXPECT_EQ(listener.mInfoChanged, 1);
    EXPECT_EQ(listener.mLastName, "Name");

    Wrapper().mApplied.clear();
    // A copy, not a reference, because it has to keep the old state for the comparison after the
    // refused load.
    const PresetData before = mManager.mPresetState.mPreset;
    // An empty pack is enough for a refusal, even though the name is set. It happens before any
    // slot is touched or any listener is told.
    EXPECT_FALSE(mManager.Load(MakePreset("", "Other"), 0));
    EXPECT_THAT(mLog.Text(), HasSubstr("can not load a preset that has no bank nor preset name : "));
    EXPECT_TRUE(Wrapper().mApplied.empty());
    EXPECT_TRUE(mManager.mPresetState.mPreset == before);
    EXPECT_EQ(listener.mCurrentChanged, 1);
}

TEST_F(PresetManager, SetPresetOnSlotFollowsThePresetsMode)
{
    mManager.Load(MakePreset("Pack", "Host", 1), 0);
    mManager.SetPresetModified(0);
    PresetData single = MakePreset("Pack", "Single");
    // A plain single preset replaces the whole current preset and clears the modified flag, even
    // though slot 2 is given.
    mManager.SetPresetOnSlot(single, 2);
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Single");
    EXPECT_FALSE(mManager.mPresetState.mModified);

    mManager.SetPresetModified(0);
    PresetData forSlot = MakePreset("Pack", "ForSlot");
    // Turns the preset into one meant for a single part. Its parameter names get the slot prefix,
    // so Volume becomes _Slot2_Volume, and setting it merges into the current host preset instead
    // of replacing it.
    ASSERT_TRUE(forSlot.ConvertPresetToSonvistaSlot(2, 2));
    mManager.SetPresetOnSlot(forSlot, 2);
    const PresetData& current = mManager.mPresetState.mPreset;
    // Changing one part of the host counts as an edit, unlike the full replacement above.
    EXPECT_TRUE(mManager.mPresetState.mModified);
    EXPECT_EQ(current.mId.mLoadedSlot, 2);
    EXPECT_EQ(current.mId.mInstrumentId, 1);
    ASSERT_EQ(current.mChildren.size(), 2u);
    EXPECT_EQ(current.mChildren[1].mName, "ForSlot");
    EXPECT_FLOAT_EQ(current.mParamValues.at("_Slot2_Volume"), 0.25f);
}

TEST_F(PresetManager, MultiAndSingleConversionsAndNames)
{
    CountingListener listener(mManager);
    PresetData multi = MakePreset("Pack", "Multi", 1);
    multi.mChildren = {PresetDataId("P", "A", "", "", 0), PresetDataId("P", "B", "", "", 0)};
    struct Case
    {
        int32_t slot;
        const char* name;
    };
    // The resulting name comes from the child that is not at the given slot. Slot 2 gives the
    // first child, A, and slot 1 gives the second, B.
    for (const Case& c : {Case{2, "A"}, Case{1, "B"}})
    {
        // Set afresh on each pass, because the conversion changes the current preset to a single.
        mManager.SetPresetOnSlot(multi, 0);
        ASSERT_TRUE(mManager.ConvertMultiToSingle(c.slot));
        EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, c.name);
        EXPECT_EQ(mManager.mPresetState.mPreset.mId.mMode, 0);
    }
    PresetData one = multi;
    // With only one child there is no pair to choose from, and the preset keeps its own name.
    one.mChildren.resize(1);
    mManager.SetPresetOnSlot(one, 0);
    mManager.ConvertMultiToSingle(2);
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Multi");

    ASSERT_TRUE(mManager.ConvertSingleToMulti());
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mMode, 1);
    EXPECT_TRUE(mManager.mPresetState.mPreset.mId.mConvertedToMulti);
    EXPECT_TRUE(mManager.mPresetState.mModified);

    mManager.SetPresetOnSlot(multi, 0);
    const int before = listener.mInfoChanged;
    // Setting the name the child already has is a no-op: no notice and no modified flag.
    mManager.SetSlotPresetName("A", 1);
    EXPECT_EQ(listener.mInfoChanged, before);
    EXPECT_FALSE(mManager.mPresetState.mModified);
    // An empty name sends a notice but does not mark the preset as modified.
    mManager.SetSlotPresetName("", 1);
    EXPECT_EQ(listener.mInfoChanged, before + 1);
    EXPECT_FALSE(mManager.mPresetState.mModified);
    // Slots count from 1 here while children count from 0, so slot 2 renames mChildren[1].
    mManager.SetSlotPresetName("Renamed", 2);
    EXPECT_EQ(mManager.mPresetState.mPreset.mChildren[1].mName, "Renamed");
    EXPECT_TRUE(mManager.mPresetState.mModified);
    EXPECT_EQ(listener.mLastSlot, 2);
    // With slot 0 the sub index picks a child of the preset itself. With a higher slot it picks
    // from that part's group, as the host test further down shows.
    mManager.SetSubPresetName("Sub", 0, 0);
    EXPECT_EQ(mManager.mPresetState.mPreset.mChildren[0].mName, "Sub");
    EXPECT_EQ(listener.mLastSubIndex, 0);
}

TEST_F(PresetManager, SetCurrentPresetIdAndVersions)
{
    PresetDataId id("Pack", "Name", "Keys", "", 0);
    id.mInstrumentId = 17;
    // The id's instrument matches the one asked for, so the id becomes the current one unchanged
    // and without children.
    mManager.SetCurrentPresetId(id, 17);
    EXPECT_TRUE(mManager.mPresetState.mPreset.mId == id);
    EXPECT_TRUE(mManager.mPresetState.mPreset.mChildren.empty());
    // For instrument 1 the id is wrapped instead: the current preset becomes a host with two
    // children, the id in the first and a default id in the second.
    mManager.SetCurrentPresetId(id, 1);
    const PresetData& current = mManager.mPresetState.mPreset;
    EXPECT_EQ(current.mId.mInstrumentId, 1);
    EXPECT_EQ(current.mId.mMode, 0);
    ASSERT_EQ(current.mChildren.size(), 2u);
    EXPECT_TRUE(current.mChildren[0] == id);
    EXPECT_TRUE(current.mChildren[1] == PresetDataId());

    EXPECT_EQ(Wrapper().GetInstrumentVersion(17), "1.2.0.1500");
    EXPECT_EQ(Wrapper().GetInstrumentVersion(45), "0");
    EXPECT_EQ(Wrapper().GetInstrumentVersion(1), "4");
}

TEST_F(PresetManager, NotificationFromAnotherThreadArrivesOnTheMessageThread)
{
    CountingListener listener(mManager);
    // The listener must not run on the host thread. After the join the count is still 0, because
    // the message loop has not run yet.
    std::thread host([&] { mManager.NotifyPresetInfo(PresetDataId("P", "FromHost", "", "", 0), 1, -1); });
    host.join();
    EXPECT_EQ(listener.mInfoChanged, 0);
    // Pumps in steps of 10 ms and stops at the first notice, so it gives up after about 500 ms
    // instead of hanging.
    for (int i = 0; i < 50 && listener.mInfoChanged == 0; ++i)
    {
        RunMessageLoop(10);
    }
    EXPECT_EQ(listener.mInfoChanged, 1);
    EXPECT_EQ(listener.mLastName, "FromHost");
    EXPECT_EQ(listener.mThread, std::this_thread::get_id());
}

TEST_F(PresetManager, SaveWritesTheFileAndUpdatesTheBrowser)
{
    auto browser = std::make_unique<FakeBrowser>();
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference stays valid while the manager keeps the browser.
    FakeBrowser& fake = *browser;
    mManager.SetPresetBrowserController(std::move(browser));
    // The saved values come from the slot, not from the preset passed in: MakePreset sets Volume
    // to 0.25, yet the file must hold 0.75.
    Wrapper().mValues[0] = {{"Volume", 0.75f}, {"Keyboard Model", 0.6f}};
    ASSERT_TRUE(mManager.SavePreset(MakePreset("Pack", "Saved"), 0));
    const std::string path = mManager.mPresetsFolder + "/Corvana/User/Pack/Saved";
    ASSERT_EQ(fake.mUpdated, std::vector<std::string>{path});
    PresetData read;
    ASSERT_TRUE(ReadPresetFile(path, read, true, false));
    EXPECT_FLOAT_EQ(read.mParamValues.at("Volume"), 0.75f);
    EXPECT_EQ(read.mId.mVariation, 1);
    EXPECT_EQ(read.mId.mInstrumentVersion, "1.2.0.1500");
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Saved");
    EXPECT_TRUE(mManager.PresetFileExists(read.mId));
    EXPECT_TRUE(mManager.IsPresetInDatabase(read.mId));
    EXPECT_EQ(mManager.GetPresetFolderName(read.mId), "Pack");

    // A failed save leaves the current preset as it was.
    EXPECT_FALSE(mManager.SavePreset(MakePreset("..", "Bad"), 0));
    EXPECT_THAT(mLog.Text(), HasSubstr("could not save to file "));
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Saved");

    // A playlist preset goes to the copy it was loaded from, not to the
    // entry the playlist last had selected.
    const std::string copyPath = mTemp / "playlist/Entry";
    const std::string otherPath = mTemp / "playlist/Other";
    fake.mPlaylists.mEntry.mPath = otherPath;
    PresetData playlist = MakePreset("Pack", "Entry");
    playlist.mId.mPlaylistPreset = 2;
    fs::create_directories(mTemp / "playlist");
    ASSERT_TRUE(WritePresetFile(copyPath, playlist));
    // Kept and put back at the end of the playlist part, because the temporary file below takes
    // its name from the current preset.
    const PresetDataId saved = mManager.mPresetState.mPreset.mId;
    mManager.mPresetState.mPreset.mId = playlist.mId;
    // This path, and not the playlist's edited entry, decides where a playlist preset is written.
    mManager.SetLoadedPresetFile(copyPath);
    ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(playlist, 0, false));
    PresetDataId entry;
    ASSERT_TRUE(ReadPresetIdFromFile(copyPath, entry));
    EXPECT_TRUE(entry.mPlaylistPresetMappingInitialized);
    // The selected entry's path was never created, which shows that the save did not follow it.
    EXPECT_FALSE(fs::exists(otherPath));
    // Without a loaded copy there is nowhere to save it.
    mManager.SetLoadedPresetFile("");
    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(playlist, 0, false));
    EXPECT_EQ(mManager.GetLastSaveFailure(), "the playlist entry is gone");
    EXPECT_FALSE(fs::exists(otherPath));
    mManager.mPresetState.mPreset.mId = saved;

    std::string temporary;
    Wrapper().mValues[0] = {{"Volume", 0.1f}};
    ASSERT_TRUE(mManager.SaveSlotToTemporaryFile(temporary, 0));
    EXPECT_EQ(temporary, GetPresetsRootFolder() + "/tmp/Saved");
}

TEST_F(PresetManager, MissingWrapperOrBrowser)
{
    // Has neither a wrapper nor a browser controller, so each call shows how the manager behaves
    // when one of them is absent.
    IPresetManager bare;
    // The default folder "./" is never written.
    EXPECT_EQ(bare.mPresetsFolder, "./");
    EXPECT_FALSE(bare.SavePresetFileAndUpdatePresetList(MakePreset("P", "N"), 0, false));
    // A relative path, so this looks in the working directory, where a save into "./" would have
    // ended up.
    EXPECT_FALSE(fs::exists("Corvana"));
    EXPECT_THROW(bare.Load(MakePreset("P", "N"), 0), Vantrel::CException);
    EXPECT_THROW(bare.CopyPart(0, 1), Vantrel::CException);
    // Written out as try and catch because the message is checked too, and EXPECT_THROW looks only
    // at the type.
    try
    {
        bare.GetPresetBrowserController();
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_FALSE(bare.HasPresetBrowserController());
    EXPECT_EQ(bare.CreatePresetBrowserController("db", {}, 0, false), nullptr);
    // The numeric suffix is removed even without a browser, and with no list of names to compare
    // against the bare name is returned.
    EXPECT_EQ(bare.GetUniquePresetName("Bass_2"), "Bass");
    EXPECT_FALSE(bare.IsPresetInDatabase(PresetDataId()));
}

TEST_F(PresetManager, PartOperationsOnAMultiPartInstrument)
{
    mManager.Load(MakePreset("Pack", "Voices", 13), 0);
    // The part number is in the parameter name and counts from 1, so slot 0 holds Voice1_ and slot
    // 2 holds Voice3_.
    Wrapper().mValues = {{{"Voice1_Level", 0.1f}}, {{"Voice2_Level", 0.2f}}, {{"Voice3_Level", 0.3f}}};
    Wrapper().mApplied.clear();
    // Copying renames the prefix for the target part: Voice1_Level at 0.1 arrives as Voice3_Level
    // at 0.1, replacing 0.3. Only slot 2 is applied, so part 1 keeps its 0.2.
    ASSERT_TRUE(mManager.CopyPart(0, 2));
    EXPECT_EQ(Wrapper().mApplied, std::vector<uint32_t>{2});
    EXPECT_EQ(Wrapper().mValues[2], (std::map<std::string, float>{{"Voice3_Level", 0.1f}}));
    EXPECT_EQ(Wrapper().mValues[1], (std::map<std::string, float>{{"Voice2_Level", 0.2f}}));

    ASSERT_TRUE(mManager.ResetPart(1));
    // The reset applies a preset without values for this part, and the fake then keeps an empty
    // map.
    EXPECT_TRUE(Wrapper().mValues[1].empty());
    EXPECT_FALSE(Wrapper().mValues[0].empty());

    Wrapper().mValues[2] = {{"Voice3_Level", 0.7f}};
    PresetDataId id("P", "Part", "", "", 0);
    id.mInstrumentId = 13;
    // A part taken out alone becomes a single preset, so its names go back to the first part's
    // prefix: Voice3_Level at 0.7 is returned as Voice1_Level.
    const PresetData part = mManager.GetPresetDataForSlot(id, 2);
    EXPECT_EQ(part.mId.mMode, 0);
    EXPECT_TRUE(part.mChildren.empty());
    EXPECT_EQ(part.mParamValues, (std::map<std::string, float>{{"Voice1_Level", 0.7f}}));

    // False leaves out copying the first part's values to the others, so only the preset's
    // structure changes.
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    // A reference into the manager, so the checks below also see the later conversion and load
    // without fetching it again.
    const PresetData& current = mManager.mPresetState.mPreset;
    EXPECT_EQ(current.mId.mMode, 1);
    // Instrument 13 gets twelve children, and the last one carries the name of the single preset
    // it came from.
    ASSERT_EQ(current.mChildren.size(), 12u);
    EXPECT_EQ(current.mChildren[11].mName, "Voices");
    mManager.ConvertCurrentEditedPresetFromMultiToSingle();
    EXPECT_EQ(current.mId.mMode, 0);

    // A stored preset's part 0 (source -1) goes into part 1.
    auto browser = std::make_unique<FakeBrowser>();
    PresetData stored = MakePreset("P", "Stored", 13);
    stored.mParamValues = {{"Voice1_Level", 0.9f}};
    ASSERT_TRUE(WritePresetFile(mTemp / "db/P/Stored", stored));
    browser->mStored["P/Stored"] = mTemp / "db/P/Stored";
    mManager.SetPresetBrowserController(std::move(browser));
    // The stored name is rewritten for the target part, so Voice1_Level at 0.9 lands in slot 1 as
    // Voice2_Level.
    ASSERT_TRUE(mManager.LoadPresetOnPart(stored.mId, -1, 1));
    EXPECT_EQ(Wrapper().mValues[1], (std::map<std::string, float>{{"Voice2_Level", 0.9f}}));
    EXPECT_EQ(current.mChildren[1].mName, "Stored");
}

TEST_F(PresetManager, NamesProjectsAndState)
{
    struct Case
    {
        const char *name, *stripped;
    };
    // Only the piece after the last underscore counts, and it is cut when it begins with a number.
    // "2x" is cut, "x2" is kept, and "-3" is cut with its sign, which leaves A_B.
    for (const Case& c : {Case{"Bass_2", "Bass"}, Case{"Bass_x2", "Bass_x2"}, Case{"Bass", "Bass"},
                          Case{"Bass_2x", "Bass"}, Case{"A_B_-3", "A_B"}})
    {
        EXPECT_EQ(StripNumericSuffix(c.name), c.stripped);
    }
    auto browser = std::make_unique<FakeBrowser>();
    browser->mPresets = {"Bass"};
    mManager.SetPresetBrowserController(std::move(browser));
    // Bass is taken, so the counter is added to the full requested name and gives Bass_2_1. Keys
    // is free and comes back unchanged.
    EXPECT_EQ(mManager.GetUniquePresetName("Bass_2"), "Bass_2_1");
    EXPECT_EQ(mManager.GetUniquePresetName("Keys"), "Keys");

    const std::string projects = mManager.GetProjectsFolder();
    EXPECT_EQ(projects, mUser.DataHome() + "/Vantrel/Corvana/projects");
    EXPECT_TRUE(mManager.GetProjects().empty());
    // The test never creates the folder itself, so asking for the projects must have made it.
    EXPECT_TRUE(fs::is_directory(projects));
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the folder is listed.
    std::ofstream(projects + "/Live.svconcert") << "x";
    std::ofstream(projects + "/notes.txt") << "x";
    // Only files with the project extension are listed, and without that extension.
    EXPECT_EQ(mManager.GetProjects(), std::vector<std::string>{"Live"});
    EXPECT_FALSE(mManager.IsProjectNameFree("Live"));
    EXPECT_TRUE(mManager.IsProjectNameFree("Live2"));
    EXPECT_EQ(mManager.GetProjectInfoFilePath(), projects + "/project_info.xml");

    mManager.Load(MakePreset("Pack", "State"), 0);
    mManager.SetPresetModified(0);
    std::stringstream stream;
    mManager.SaveStateToArchive(stream);
    // Compares the start of the archive as text, so a change in the leading fields or their order
    // fails here even if the new form reads back correctly.
    EXPECT_THAT(stream.str(), ::testing::StartsWith("22 serialization::archive 10 0 0 0 0 0 7 0 7 5 State"));
    // Has no wrapper, so reading the state back must work on the preset data alone, without
    // applying anything to slots.
    IPresetManager other;
    other.LoadStateFromArchive(stream);
    EXPECT_TRUE(other.mPresetState.mPreset == mManager.mPresetState.mPreset);
    EXPECT_TRUE(other.mPresetState.mModified);
}

TEST_F(PresetManager, EditedSlotOfAPresetHostMulti)
{
    CountingListener listener(mManager);
    PresetData host = MakePreset("Pack", "Host", 1);
    host.mId.mMode = 1;
    PresetDataId first("P", "First", "", "", 1);
    first.mInstrumentId = 13;
    host.mChildren = {first, PresetDataId("P", "Second", "", "", 0)};
    // Groups run parallel to the children: the first child owns G0 and G1, and the second has an
    // empty group.
    host.mGroups = {{PresetDataId("P", "G0", "", "", 0), PresetDataId("P", "G1", "", "", 0)}, {}};
    mManager.SetPresetOnSlot(host, 0);

    // Edited slots count from 1, so slot 1 is the child First and its children are mGroups[0].
    mManager.SetEditedSlot(1);
    EXPECT_EQ(mManager.GetCurrentEditedPreset().mName, "First");
    ASSERT_EQ(mManager.GetEditedPresetChildren().size(), 2u);
    EXPECT_EQ(mManager.GetEditedPresetChildren()[1].mName, "G1");
    mManager.SetEditedPresetChildren({PresetDataId("P", "Only", "", "", 0)});
    EXPECT_EQ(mManager.mPresetState.mPreset.mGroups[0].size(), 1u);
    EXPECT_TRUE(mManager.mPresetState.mModified);
    EXPECT_EQ(listener.mLastSlot, 1);

    // A parameter change in a Multi child reports the part's identity.
    mManager.mPresetState.mPreset.mGroups[0] = {PresetDataId("P", "G0", "", "", 0),
                                                PresetDataId("P", "G1", "", "", 0)};
    // Slot 1 has a group, so sub index 1 resolves to G1.
    mManager.SetPresetModifiedOnSlot(5, 1, 1);
    EXPECT_EQ(listener.mLastName, "G1");
    EXPECT_EQ(listener.mLastSubIndex, 1);
    // The second child's group is empty, so the notice names the child itself and passes -1 for no
    // sub part.
    mManager.SetPresetModifiedOnSlot(5, 2, 0);
    EXPECT_EQ(listener.mLastName, "Second");
    EXPECT_EQ(listener.mLastSubIndex, -1);
    // Slot 0 is the host itself, so sub index 1 picks its second child, and the slot and index are
    // reported as given.
    mManager.SetPresetModifiedOnSlot(5, 0, 1);
    EXPECT_EQ(listener.mLastName, "Second");
    EXPECT_EQ(listener.mLastSlot, 0);
    EXPECT_EQ(listener.mLastSubIndex, 1);

    mManager.SetSubPresetName("Renamed", 1, 0);
    EXPECT_EQ(mManager.mPresetState.mPreset.mGroups[0][0].mName, "Renamed");
    // Although the group entry was renamed, the notice carries the identity of the child that owns
    // it.
    EXPECT_EQ(listener.mLastName, "First");

    // The host has two parts, so slot 3 matches none and the host itself is the edited preset.
    mManager.SetEditedSlot(3);
    EXPECT_EQ(mManager.GetCurrentEditedPreset().mName, "Host");
}

TEST_F(PresetManager, SingleToMultiCopiesTheFirstPart)
{
    // Records the overridable notices a conversion sends, which shows their order.
    class LoadingManager : public IPresetManager
    {
    public:
        void SetPresetLoading(bool loading, int32_t slot) override { mCalls.emplace_back(loading, slot); }
        void UpdateMultiParameter(int32_t slot) override { mUpdated.push_back(slot); }
        std::vector<std::pair<bool, int32_t>> mCalls;
        std::vector<int32_t> mUpdated;
    };
    LoadingManager manager;
    manager.mPresetParamWrapper = std::make_unique<FakeWrapper>(&manager, 3);
    auto& wrapper = static_cast<FakeWrapper&>(*manager.mPresetParamWrapper);
    manager.SetPresetOnSlot(MakePreset("Pack", "Organ", 7), 0);
    // Set directly in the wrapper, so the conversion has to read the live slot: the preset itself
    // holds only Volume.
    wrapper.mValues[0] = {{"PROG1_Drawbar", 0.8f}};
    manager.ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_EQ(manager.mPresetState.mPreset.mChildren.size(), 2u);
    // The second part receives the same value under its own prefix, PROG1_ becoming PROG2_.
    EXPECT_EQ(wrapper.mValues[1], (std::map<std::string, float>{{"PROG2_Drawbar", 0.8f}}));
    // The loading state is raised once and lowered once, both for slot 0, around the copy.
    EXPECT_EQ(manager.mCalls, (std::vector<std::pair<bool, int32_t>>{{true, 0}, {false, 0}}));
    EXPECT_EQ(manager.mUpdated, std::vector<int32_t>{0});
    // A Multi is not converted again.
    manager.ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_EQ(manager.mCalls.size(), 2u);
}

TEST_F(PresetManager, AThrowingListenerStopsNoOtherAndNothingEscapes)
{
    class Throwing : public IPresetManager::IListener
    {
    public:
        void OnPresetManagerChanged() override {}
        void OnCurrentPresetChanged() override { throw std::runtime_error("listener failed"); }
    } throwing;
    CountingListener counting(mManager);
    mManager.AddListener(&throwing);
    // Posted from the message thread, so the listeners are called at once and the count can be
    // checked without running the loop.
    EXPECT_NO_THROW(mManager.PostPresetMessage(IPresetManager::kCurrentPresetChanged));
    EXPECT_EQ(counting.mCurrentChanged, 1);
    EXPECT_THAT(mLog.Text(), HasSubstr("exception in notify : listener failed"));
    // The listener is a local and is destroyed before the fixture's manager, so it must be taken
    // out by hand or the manager would keep a dangling pointer.
    mManager.RemoveListener(&throwing);

    // A failed load leaves the applying flag down.
    class ThrowingWrapper : public FakeWrapper
    {
    public:
        using FakeWrapper::FakeWrapper;
        void ApplyPresetToSlot(const PresetData&, uint32_t) override { throw std::runtime_error("apply"); }
    };
    mManager.mPresetParamWrapper = std::make_unique<ThrowingWrapper>(&mManager, 1);
    // Load passes the wrapper's exception on to its caller, so the flag has to be lowered while
    // the exception unwinds. Left up, it would report a load still in progress.
    EXPECT_THROW(mManager.Load(MakePreset("P", "N"), 0), std::runtime_error);
    EXPECT_FALSE(mManager.mApplyingPreset);
}

TEST(PresetManagerFolders, BinaryBaseFolderLeavesTheBundle)
{
    // Inside a bundle the climb starts at X.vst3, not at the library within it. Three parents up
    // from there pass VST3 and P and reach /L/A. A plain library climbs the same three steps,
    // through C and B.
    EXPECT_EQ(GetBinaryBaseFolderOf("/L/A/P/VST3/X.vst3/Contents/x86_64-linux/X.so"), "/L/A");
    EXPECT_EQ(GetBinaryBaseFolderOf("/L/A/B/C/lib.so"), "/L/A");
    EXPECT_EQ(GetBinaryBaseFolder(), GetBinaryBaseFolderOf(GetCurrentBinaryPath()));
}

TEST_F(PresetManager, ImportStoresPresetsInOneUniqueUserPack)
{
    auto browser = std::make_unique<FakeBrowser>();
    FakeBrowser& fake = *browser;
    mManager.SetPresetBrowserController(std::move(browser));
    std::vector<PresetData> presets = {MakePreset("Pack", "One"), MakePreset("Pack", "Two")};
    // Marks one preset as factory content, so the check below can show that importing turns it
    // into a user preset.
    presets[0].mId.mFactory = true;
    SPlaylists playlists;
    playlists.mPlaylists.push_back(SPlaylistInfo{0, "Live", {}});
    const std::string bundle = mTemp / "bundle.zip";
    ASSERT_TRUE(mManager.Export(bundle, std::move(presets), playlists));

    // Makes the import collide: the browser already knows Pack/Two, and the pack name Pack is
    // taken.
    fake.mStored["Pack/Two"] = "/somewhere";
    fake.mPacks = {"Pack"};
    std::vector<PresetData> imported;
    SPlaylists read;
    ASSERT_TRUE(mManager.Import(bundle, imported, read));
    EXPECT_EQ(fake.mPlaylists.mImported.mPlaylists.size(), 1u);
    ASSERT_EQ(imported.size(), 2u);
    for (const PresetData& preset : imported)
    {
        // Both presets move to the new pack, although only Two collided, so an imported pack stays
        // together.
        EXPECT_EQ(preset.mId.mPack, "Pack_1");
        EXPECT_FALSE(preset.mId.mFactory);
        EXPECT_TRUE(fs::exists(mManager.mPresetsFolder + "/Corvana/User/Pack_1/" + preset.mId.mName));
    }
    // The browser is refiltered once for the whole import and not once for each preset.
    EXPECT_EQ(fake.mRefilters, 1);
}

TEST_F(PresetManager, LoaderPollsPreloadBeforeLoading)
{
    class SlowManager : public IPresetManager
    {
    public:
        // Refuses the first two polls and agrees from the third on.
        bool Preload(const PresetData&, int32_t) override { return ++mPolls >= 3; }
        int mPolls = 0;
    };
    SlowManager manager;
    manager.mPresetParamWrapper = std::make_unique<FakeWrapper>(&manager, 1);
    TempFolder temp;
    const std::string path = temp / "Pending";
    ASSERT_TRUE(WritePresetFile(path, MakePreset("Pack", "Pending")));
    ASSERT_EQ(manager.GetPresetLoader().InitPresetToLoad(0, path, 0, 17, false, false), 0);
    EXPECT_EQ(manager.GetPresetLoader().GetPendingPreset().mId.mName, "Pending");
    // Makes the first poll directly. The refusal must leave the timer running, because the other
    // two polls come from it inside the message loop.
    manager.GetPresetLoader().timerCallback();
    // Waits at most about one second and stops as soon as the preset has become the current one.
    for (int i = 0; i < 100 && manager.mPresetState.mPreset.mId.mName != "Pending"; ++i)
    {
        RunMessageLoop(10);
    }
    // Exactly three polls, so the loader stopped asking once Preload had agreed.
    EXPECT_EQ(manager.mPolls, 3);
    EXPECT_EQ(manager.mPresetState.mPreset.mId.mName, "Pending");
    EXPECT_TRUE(manager.GetPresetLoader().GetPendingPreset().mId.mName.empty());
}

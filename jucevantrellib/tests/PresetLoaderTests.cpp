/*
 * Drives a PresetLoader against a recording manager, so the tests see which preset and slot would
 * be loaded without applying anything. InitPresetToLoad reads a file or an empty path into a
 * pending preset and answers with a result code. The tests then call timerCallback by hand or
 * LoadPendingPresetNow, which ask the manager to Preload and then Load. The fixture owns both the
 * manager, whose GetPresetLoader supplies the loader, and the temporary folder holding the preset
 * files, and InitPresetToLoad has to succeed before a callback has anything to do.
 */
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "TestLog.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;

namespace
{
// Records the loader's calls instead of applying presets.
class RecordingManager : public IPresetManager
{
public:
    // Answers with mPreloadAnswer, so a test can keep refusing and hold the loader in its waiting
    // state.
    bool Preload(const PresetData& preset, int32_t slot) override
    {
        ++mPreloads;
        mPreloadSlot = slot;
        mPreloadedName = preset.mId.mName;
        return mPreloadAnswer;
    }
    bool Load(const PresetData& preset, int32_t slot) override
    {
        // Recorded before the possible throw, so a load that fails still counts as attempted.
        mLoads.emplace_back(preset, slot);
        if (mThrowOnLoad)
        {
            throw std::runtime_error("engine gone");
        }
        return true;
    }
    bool mPreloadAnswer = true;
    bool mThrowOnLoad = false;
    int mPreloads = 0;
    int32_t mPreloadSlot = -1;
    std::string mPreloadedName;
    std::vector<std::pair<PresetData, int32_t>> mLoads;
};

class Listener : public IPresetManager::IListener
{
public:
    explicit Listener(RecordingManager& manager) : mManager(manager) { manager.AddListener(this); }
    ~Listener() override { mManager.RemoveListener(this); }
    void OnPresetManagerChanged() override {}
    // Stores how many loads had been recorded when the notice came. A value of 1 proves that the
    // first load ran before the listener was told; 0 would mean the notice came too early.
    void OnCurrentPresetChanged() override { mLoadsSeen.push_back(mManager.mLoads.size()); }
    void OnPresetInfoChanged(const PresetDataId&, int32_t, int32_t) override {}
    RecordingManager& mManager;
    std::vector<std::size_t> mLoadsSeen;
};

class PresetLoaderTest : public ::testing::Test
{
protected:
    // The executable's environment runs JUCE's message manager on the test
    // thread.
    std::string Write(const std::string& name, const std::string& version, int32_t instrument)
    {
        // The instrument id and version are set after construction because the loader's
        // compatibility check depends on them. The write is checked with EXPECT_TRUE, since
        // gtest's ASSERT macros can't be used in a function that returns a value.
        PresetData preset;
        preset.mId = PresetDataId("Pack", name, "Keys", "Me", 0);
        preset.mId.mInstrumentId = instrument;
        preset.mId.mInstrumentVersion = version;
        const std::string path = mTemp / name;
        EXPECT_TRUE(WritePresetFile(path, preset));
        return path;
    }
    TempFolder mTemp;
    RecordingManager mManager;
};
} // namespace

TEST_F(PresetLoaderTest, ResultsAsATable)
{
    const int32_t own = GetThisInstrumentId();
    const int32_t major = GetInstrumentVersion(static_cast<uint32_t>(own));
    const std::string whole = TempFolder::ReadFile(Write("Whole", "1.0.0", own));
    // The same preset with its identity's record version past the readable one.
    std::string newerRecord = whole;
    const std::string record = " " + std::to_string(PresetDataId::kClassVersion) + " ";
    // The spaces on both sides make the search match a whole number in the text archive and not
    // digits inside a longer one. The first match is the one replaced.
    const std::size_t at = newerRecord.find(record);
    ASSERT_NE(at, std::string::npos) << whole;
    newerRecord.replace(at, record.size(),
                        " " + std::to_string(PresetDataId::kHighestReadableVersion + 1) + " ");
    struct Case
    {
        int32_t mSlot;
        std::string mPath;
        // In the table 0 means accepted, 1 that there is no file to read, 2 that the version is
        // too new or can't be checked, and 3 that the content is damaged.
        int mResult;
        bool mPending;
        const char* mLogged;
    };
    const std::vector<Case> cases = {
        {0, Write("Newer", std::to_string(major + 1) + ".0.0", own), 2, false, nullptr},
        {0, Write("Older", std::to_string(major) + ".9.9", own), 0, true, nullptr},
        {0, Write("NotANumber", "x.1", own), 2, false,
         "Error while checking if the current plugin's version is compatible with the preset's version"},
        {0, Write("NoDot", "123", own), 0, true, nullptr},
        {0, mTemp / "missing", 1, false, nullptr},
        {0, "", 1, false, nullptr},
        // Damaged, not newer: a result of its own, so the message names the cause.
        {0, mTemp.WriteFile("Garbage", "22 serialization::archive 10 0 7 nonsense"), 3, false, nullptr},
        {0, mTemp.WriteFile("Truncated", whole.substr(0, whole.size() / 2)), 3, false, nullptr},
        {0, mTemp.WriteFile("Empty", ""), 3, false, nullptr},
        {0, mTemp.WriteFile("NewerArchive", "22 serialization::archive 99 0 7"), 2, false, nullptr},
        {0, mTemp.WriteFile("NewerRecord", newerRecord), 2, false, nullptr},
    };
    PresetLoader& loader = mManager.GetPresetLoader();
    // All cases share one loader and run in order. "Older" leaves a preset pending and
    // "NotANumber" after it expects none, so a refused call must also drop what an earlier call
    // left behind.
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(loader.InitPresetToLoad(c.mSlot, c.mPath, 0, own, false, false), c.mResult) << c.mPath;
        EXPECT_EQ(loader.HasPendingPreset(), c.mPending) << c.mPath;
        if (c.mLogged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.mLogged)) << log.Text();
            // The prefix is compared literally, position included, so a log statement that reports
            // another position fails here.
            EXPECT_TRUE(log.Contains("PresetLoader.cpp:88 [ InitPresetToLoad ] "));
        }
    }
    // Nothing pending: the callback returns before any preload.
    loader.InitPresetToLoad(0, "", 0, own, false, false);
    loader.timerCallback();
    EXPECT_EQ(mManager.mPreloads, 0);
    EXPECT_TRUE(mManager.mLoads.empty());
}

TEST_F(PresetLoaderTest, EmptyPartAndHotSwapSlot)
{
    PresetLoader& loader = mManager.GetPresetLoader();
    PresetData current;
    current.mId = PresetDataId("Pack", "Host", "Keys", "Me", 1);
    current.mId.mInstrumentId = 1;
    current.mChildren = {PresetDataId("Pack", "One", "Keys", "Me", 0),
                         PresetDataId("Pack", "Two", "Keys", "Me", 0)};
    // Gives part 2 an instrument of its own, which the hot swap further down relies on.
    current.mChildren[1].mInstrumentId = 5;
    mManager.mPresetState.mPreset = current;
    // An empty path is an error for slot 0, as the table above shows, but for a part it means
    // clearing that part. The pending preset is then the current one with the part's child
    // blanked.
    ASSERT_EQ(loader.InitPresetToLoad(2, "", 0, GetThisInstrumentId(), false, false), 0);
    EXPECT_EQ(loader.GetPendingSlot(), 2);
    ASSERT_EQ(loader.GetPendingPreset().mChildren.size(), 2u);
    EXPECT_EQ(loader.GetPendingPreset().mChildren[0].mName, "One");
    EXPECT_TRUE(loader.GetPendingPreset().mChildren[1].mName.empty()) << "part 2 is emptied";
    loader.LoadPendingPresetNow();
    ASSERT_EQ(mManager.mLoads.size(), 1u);
    EXPECT_EQ(mManager.mLoads[0].second, 2);
    EXPECT_EQ(mManager.mPreloadSlot, 2);

    const std::string other = Write("Other", "1.0", 5);
    // The requested slot is 0 and the hot-swap slot is 2. A preset for instrument 5, the one in
    // part 2, is sent to slot 2, whereas the host preset for instrument 1 below stays on slot 0.
    ASSERT_EQ(loader.InitPresetToLoad(0, other, 2, GetThisInstrumentId(), false, false), 0);
    EXPECT_EQ(loader.GetPendingSlot(), 2);
    const std::string host = Write("HostPreset", "1.0", 1);
    ASSERT_EQ(loader.InitPresetToLoad(0, host, 2, GetThisInstrumentId(), false, false), 0);
    EXPECT_EQ(loader.GetPendingSlot(), 0);
    EXPECT_FALSE(loader.HasSlotLayoutChanged());
}

TEST_F(PresetLoaderTest, RefusedPreloadsLoadAtTheSixHundredthCallback)
{
    LogCapture log;
    PresetLoader& loader = mManager.GetPresetLoader();
    mManager.mPreloadAnswer = false;
    ASSERT_EQ(loader.InitPresetToLoad(0, Write("Slow", "1.0", GetThisInstrumentId()), 0, 17, false, false),
              0);
    // Each of the first 599 callbacks asks Preload once, is refused, and must leave the timer
    // running with nothing loaded.
    for (int i = 0; i < 599; ++i)
    {
        loader.timerCallback();
        ASSERT_TRUE(mManager.mLoads.empty());
        ASSERT_TRUE(loader.isTimerRunning());
    }
    EXPECT_EQ(mManager.mPreloads, 599);
    EXPECT_FALSE(log.Contains("Preload takes too much time to succeed"));
    loader.timerCallback();
    EXPECT_EQ(mManager.mPreloads, 599) << "the 600th callback does not ask again";
    ASSERT_EQ(mManager.mLoads.size(), 1u);
    EXPECT_EQ(mManager.mLoads[0].first.mId.mName, "Slow");
    EXPECT_TRUE(
        log.Contains("PresetLoader.cpp:199 [ timerCallback ] Preload takes too much time to succeed"));
    // After giving up on the preload the loader is back in its idle state, with the try counter at
    // zero for the next preset.
    EXPECT_FALSE(loader.HasPendingPreset());
    EXPECT_FALSE(loader.isTimerRunning());
    EXPECT_EQ(loader.GetPreloadTries(), 0u);
}

TEST_F(PresetLoaderTest, ListenersSeeTheLoadAndNothingEscapes)
{
    LogCapture log;
    PresetLoader& loader = mManager.GetPresetLoader();
    Listener first(mManager);
    Listener second(mManager);
    // The last argument asks for the listeners to be told once the load is done.
    ASSERT_EQ(loader.InitPresetToLoad(0, Write("Told", "1.0", GetThisInstrumentId()), 0, 17, false, true), 0);
    loader.timerCallback();
    EXPECT_EQ(first.mLoadsSeen, std::vector<std::size_t>{1});
    EXPECT_EQ(second.mLoadsSeen, std::vector<std::size_t>{1});

    // Without the flag nobody is told; without a browser controller the
    // post-load step is skipped; an engine error is logged, not thrown.
    ASSERT_FALSE(mManager.HasPresetBrowserController());
    mManager.mThrowOnLoad = true;
    ASSERT_EQ(loader.InitPresetToLoad(0, Write("Quiet", "1.0", GetThisInstrumentId()), 0, 17, false, false),
              0);
    EXPECT_NO_THROW(loader.timerCallback());
    // Still the single entry from the first load, so the quiet load sent no notice.
    EXPECT_EQ(first.mLoadsSeen.size(), 1u);
    EXPECT_TRUE(log.Contains("Preset load failed : engine gone"));
    EXPECT_FALSE(loader.HasPendingPreset());
}

/*
 * Tests MappingPresetSource, which answers questions about the current preset from an
 * IPresetManager. The first test changes the manager's record directly and compares what the
 * source returns, then adds a stub browser controller to see calls forwarded to it. The second
 * registers a counting listener through the source and has the manager send its messages.
 */
#include "jucevantrellib/Preset/MappingPresetSource.h"

#include "TestLog.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// Counts the two notifications separately, so a message delivered to the wrong method shows.
class MappingListener : public Vantrel::WrapperLib::PresetManagerListener
{
public:
    void OnPresetManagerChanged() override { ++mManagerChanged; }
    void OnCurrentPresetChanged() override { ++mCurrentChanged; }
    int mManagerChanged = 0;
    int mCurrentChanged = 0;
};

// Only the two part methods give telling answers; the others return empty, false or null to
// satisfy the interface.
class Browser : public IPresetBrowserController
{
public:
    std::string GetStoredPresetFilePath(const PresetDataId&) override { return {}; }
    bool PackNameExists(const std::string&) override { return false; }
    bool PresetNameExists(const std::string&) override { return false; }
    void UpdatePresetEntry(const PresetDataId&, const std::string&, bool, bool) override {}
    void UpdateSmartFilledControllers(bool) override {}
    IPlaylistController* GetPlaylistController() override { return nullptr; }
    bool SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text) override
    {
        // Puts both arguments into the text, so swapped ones would show: slot 1 and part 2 give
        // "Part 2 of 1".
        text = "Part " + std::to_string(part) + " of " + std::to_string(controllerSlot);
        return true;
    }
    int32_t GetSelectedPart() const override { return 2; }
};
} // namespace

TEST(MappingPresetSource, ReadsTheCurrentRecordWithTheDecidedFields)
{
    LogCapture log;
    juce::MessageManager::getInstance();
    IPresetManager manager;
    MappingPresetSource source(manager);
    // A reference into the manager's live record: changes made through it must reach the source
    // without a notification.
    PresetDataId& id = manager.mPresetState.mPreset.mId;
    id.mInstrumentId = 17;

    struct Case
    {
        int32_t mode;
        bool converted, fromHost, playlistMapped;
        int32_t loadedSlot;
    };
    for (const Case& c :
         {Case{0, false, false, false, 0}, Case{1, true, true, true, 2}, Case{2, false, true, false, 1}})
    {
        id.mMode = c.mode;
        id.mConvertedToMulti = c.converted;
        id.mFromHostState = c.fromHost;
        id.mPlaylistPresetMappingInitialized = c.playlistMapped;
        id.mLoadedSlot = c.loadedSlot;
        // Mode 0 stays 0, and both 1 and 2 are reported as 1.
        EXPECT_EQ(source.GetPresetMode(), c.mode == 0 ? 0 : 1);
        EXPECT_EQ(source.AreMacrosLinked(), c.converted);
        EXPECT_EQ(source.GetLastPartSlot(), c.loadedSlot);
        const auto state = source.GetReloadState();
        EXPECT_EQ(state.mR1, c.fromHost);
        EXPECT_EQ(state.mR2Slot, c.loadedSlot);
        EXPECT_EQ(state.mR2Flag, c.converted);
        // The one inverted field: it is set while the playlist mapping has not been initialised.
        EXPECT_EQ(state.mR3, !c.playlistMapped);
    }
    EXPECT_EQ(source.GetSlot0InstrumentIndex(), 17);
    EXPECT_FALSE(source.IsPresetLoading());

    std::string text;
    // Without a browser controller the selection fails and the selected part falls back to 0.
    EXPECT_FALSE(source.SelectPartFromHardware(1, 2, text));
    EXPECT_EQ(source.GetSelectedPart(), 0);
    // The manager takes ownership of the controller, and the existing source must pick it up.
    manager.SetPresetBrowserController(std::make_unique<Browser>());
    EXPECT_TRUE(source.SelectPartFromHardware(1, 2, text));
    EXPECT_EQ(text, "Part 2 of 1");
    EXPECT_EQ(source.GetSelectedPart(), 2);
}

TEST(MappingPresetSource, MappingListenersAreTheManagersListeners)
{
    juce::MessageManager::getInstance();
    IPresetManager manager;
    MappingListener listener;
    MappingPresetSource source(manager);
    source.AddListener(&listener);
    // Adding the same listener twice keeps one entry; otherwise each message would be counted
    // twice.
    source.AddListener(&listener);
    EXPECT_EQ(manager.GetListeners().size(), 1u);
    manager.PostPresetMessage(IPresetManager::kCurrentPresetChanged);
    manager.PostPresetMessage(IPresetManager::kManagerChanged);
    // Preset info must reach neither counter.
    manager.NotifyPresetInfo(PresetDataId(), 0, -1);
    // Checked without running a message loop, so the messages are delivered before
    // PostPresetMessage returns.
    EXPECT_EQ(listener.mCurrentChanged, 1);
    EXPECT_EQ(listener.mManagerChanged, 1);
    source.RemoveListener(&listener);
    manager.PostPresetMessage(IPresetManager::kCurrentPresetChanged);
    // Still 1 after another message: one removal is enough although the listener was added twice.
    EXPECT_EQ(listener.mCurrentChanged, 1);
    EXPECT_TRUE(manager.GetListeners().empty());
}

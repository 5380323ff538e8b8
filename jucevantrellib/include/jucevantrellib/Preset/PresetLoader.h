#pragma once

#include "jucevantrellib/Preset/IPresetLoader.h"
#include "jucevantrellib/Preset/PresetData.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class IPresetBrowserController;
class IPresetManager;

// Carries one pending preset load from the chosen file to the engine: reads
// and checks the file, then polls the manager's preload every 20 ms (at most
// 599 refusals) before handing the preset to its load. The manager owns it.
// Runs on the message thread.
class PresetLoader : public IPresetLoader, public juce::Timer
{
public:
    static constexpr int kPollIntervalMs = 20;
    static constexpr uint64_t kMaxPreloadTries = 599;

    // Results of InitPresetToLoad.
    static constexpr int kPending = 0;
    static constexpr int kFileMissing = 1;
    static constexpr int kFileRefused = 2;
    static constexpr int kFileDamaged = 3;

    explicit PresetLoader(IPresetManager& manager);
    ~PresetLoader() override;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // 0: pending (for a part with a missing file: the part is to be
    // emptied); 1: the file does not exist; 2: it cannot be read as a preset
    // or comes from a newer major version.
    int InitPresetToLoad(int32_t slot, const std::string& path, int32_t hotswapSlot, int32_t hostInstrument,
                         bool checkAgainstFileSystem, bool notifyListeners) override;
    void ResetPresetToLoad();
    // A load is pending while the pending identity has a name and a pack.
    bool HasPendingPreset() const;
    PresetData& GetPendingPreset() { return mPresetToLoad; }
    const PresetData& GetPendingPreset() const override { return mPresetToLoad; }
    int32_t GetPendingSlot() const { return mSlotToLoad; }
    std::string GetPendingPath() const { return mPathToLoad; }
    bool HasSlotLayoutChanged() const { return mSlotLayoutChanged; }
    uint64_t GetPreloadTries() const { return mPreloadTries; }
    // The first attempt at once, when a load is pending.
    void LoadPendingPresetNow();
    void LoadPendingNow() override { LoadPendingPresetNow(); }

    // One preload attempt, and the load once it succeeds.
    void timerCallback() override;

    // The Single/Multi reconciliation after a load; only the preset host
    // (own instrument 1) has one.
    static void UpdateToSingleOrMultiMode(IPresetBrowserController& controller, bool afterSlotLoad);

private:
    IPresetManager& mPresetManager;
    PresetData mPresetToLoad;
    int32_t mSlotToLoad = 0;
    std::string mPathToLoad;
    bool mSlotLayoutChanged = false;
    bool mNotifyListeners = false;
    bool mLoadStarted = false;
    uint64_t mPreloadTries = 0;
};

} // namespace Vantrel::JuceVantrelLib

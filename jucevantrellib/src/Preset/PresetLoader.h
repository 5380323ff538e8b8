#pragma once

#include "Preset/PresetData.h"

#include <juce_events/juce_events.h>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// Interim loader until the preset browser views provide theirs: keeps the
// pending preset and polls the manager's Preload every 20 ms, at most 599
// times, before calling Load. Runs on the message thread.
class PresetLoader : private juce::Timer
{
public:
    static constexpr int kPollIntervalMs = 20;
    static constexpr int kMaxPolls = 599;

    explicit PresetLoader(IPresetManager& manager);
    ~PresetLoader() override;

    void SetPresetToLoad(const PresetData& preset, int32_t slot);
    const PresetData& GetPendingPreset() const { return mPending; }
    bool HasPendingPreset() const { return mHasPending; }
    void ResetPresetToLoad();

private:
    void timerCallback() override;

    IPresetManager& mManager;
    PresetData mPending;
    int32_t mSlot = 0;
    bool mHasPending = false;
    int mPolls = 0;
};

} // namespace Vantrel::JuceVantrelLib

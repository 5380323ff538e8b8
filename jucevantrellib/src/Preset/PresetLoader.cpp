#include "Preset/PresetLoader.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetLog.h"

namespace Vantrel::JuceVantrelLib
{

PresetLoader::PresetLoader(IPresetManager& manager) : mManager(manager) {}

PresetLoader::~PresetLoader()
{
    stopTimer();
}

void PresetLoader::SetPresetToLoad(const PresetData& preset, int32_t slot)
{
    mPending = preset;
    mSlot = slot;
    mHasPending = true;
    mPolls = 0;
    startTimer(kPollIntervalMs);
}

void PresetLoader::ResetPresetToLoad()
{
    stopTimer();
    mPending = PresetData();
    mHasPending = false;
    mPolls = 0;
}

void PresetLoader::timerCallback()
{
    if (!mHasPending)
    {
        stopTimer();
        return;
    }
    if (mManager.Preload(mPending))
    {
        stopTimer();
        const PresetData preset = mPending;
        const int32_t slot = mSlot;
        mHasPending = false;
        try
        {
            mManager.Load(preset, slot);
        }
        catch (const std::exception& error)
        {
            // Nothing may escape into the framework's message loop.
            LogPreset(4, "Preset load failed : ", error.what());
        }
        return;
    }
    if (++mPolls >= kMaxPolls)
    {
        LogPreset(4, "Preload takes too much time to succeed");
        ResetPresetToLoad();
    }
}

} // namespace Vantrel::JuceVantrelLib

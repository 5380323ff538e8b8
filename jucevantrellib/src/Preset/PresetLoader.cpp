/*
 * Turns a chosen preset file into the pending preset, then hands that to the preset manager.
 * InitPresetToLoad comes first: it reads the file, refuses a preset newer than its instrument and
 * wraps the data for the target part. LoadPendingPresetNow then enters timerCallback, which
 * repeats Preload by timer, calls Load, notifies listeners if asked and clears the pending state.
 * Preset, path, slot and flags describe one request together, so they are reset together. Once a
 * load attempt ends, UpdateToSingleOrMultiMode matches the host's single or multi mode to the
 * parts in use.
 */
#include "jucevantrellib/Preset/PresetLoader.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <fstream>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// The instruments of the two parts differ between the current preset and
// the one to load (for the part that is loaded, or both for a whole preset).
bool PartInstrumentsChange(const PresetData& current, const PresetData& next, int32_t slot)
{
    const std::size_t parts = static_cast<std::size_t>(GetInstrumentChildSlotCount(kPresetHostInstrumentId));
    // A preset without the full set of parts cannot be compared part by part, so it counts as a
    // change. The test on parts also keeps the indexes 0 and 1 below within range.
    if (current.mChildren.size() != parts || next.mChildren.size() != parts || parts < 2)
    {
        return true;
    }
    const bool first = current.mChildren[0].mInstrumentId != next.mChildren[0].mInstrumentId;
    const bool second = current.mChildren[1].mInstrumentId != next.mChildren[1].mInstrumentId;
    return slot == 1 ? first : (slot == 2 ? second : (first || second));
}
} // namespace

PresetLoader::PresetLoader(IPresetManager& manager) : mPresetManager(manager) {}

PresetLoader::~PresetLoader()
{
    // A tick uses the members, so the timer has to stop before they are destroyed.
    stopTimer();
}

bool PresetLoader::HasPendingPreset() const
{
    // A preset with an empty name or an empty pack does not count as pending, and
    // LoadPendingPresetNow then does nothing.
    return !mPresetToLoad.mId.mName.empty() && !mPresetToLoad.mId.mPack.empty();
}

void PresetLoader::ResetPresetToLoad()
{
    mPresetToLoad = PresetData();
    mPathToLoad.clear();
    mSlotToLoad = 0;
    mLoadStarted = false;
    mSlotLayoutChanged = false;
    mNotifyListeners = false;
}

int PresetLoader::InitPresetToLoad(int32_t slot, const std::string& path, int32_t hotswapSlot,
                                   int32_t hostInstrument, bool checkAgainstFileSystem, bool notifyListeners)
{
    ResetPresetToLoad();
    mSlotToLoad = slot;
    mPathToLoad = path;
    mNotifyListeners = notifyListeners;

    // Through the preset reader: a FIFO or a folder is never opened, and a
    // file too large to be a preset is there (and damaged).
    std::string bytes;
    const EPresetFileRead found = ReadPresetFileBytes(path, bytes);
    const bool exists = found == EPresetFileRead::kRead || found == EPresetFileRead::kTooLarge;
    if (slot != 0 && !exists)
    {
        // An empty part: the current preset without it.
        mPresetToLoad = mPresetManager.mPresetState.mPreset;
        // Works on the copy just made: for slot 2 it blanks the second child and erases the names
        // that start with _Slot2_.
        mPresetToLoad.RemoveSlot(static_cast<uint32_t>(slot));
        mPresetManager.SetPresetModified(slot);
        return kPending;
    }
    if (!exists)
    {
        return kFileMissing;
    }
    if (!ReadPresetFile(path, mPresetToLoad, checkAgainstFileSystem, false))
    {
        mPresetToLoad = PresetData();
        return IsPresetFileTooNew(path) ? kFileRefused : kFileDamaged;
    }

    const std::string& version = mPresetToLoad.mId.mInstrumentVersion;
    const std::size_t dot = version.find('.');
    if (dot != std::string::npos)
    {
        try
        {
            const int major = std::stoi(version.substr(0, dot));
            // Only the number before the first dot counts. Instrument 1 has version 4 in the
            // table, so "4.9" passes and "5.0" is refused; a version text without a dot is not
            // checked at all.
            if (major > GetInstrumentVersion(static_cast<uint32_t>(mPresetToLoad.mId.mInstrumentId)))
            {
                mPresetToLoad = PresetData();
                return kFileRefused;
            }
        }
        catch (const std::logic_error& error)
        {
            // std::stoi throws invalid_argument for text such as "x.1" and out_of_range for a
            // number too big for int. Both derive from logic_error, so an unreadable major number
            // refuses the preset.
            mPresetToLoad = PresetData();
            LogPreset(4, "PresetLoader.cpp:88 [ InitPresetToLoad ] ",
                      "Error while checking if the current plugin's version is compatible with the preset's "
                      "version",
                      error.what());
            return kFileRefused;
        }
    }

    mPresetToLoad.ApplyCompatibilityFixes();
    const int32_t instrument = mPresetToLoad.mId.mInstrumentId;
    // A whole-preset request made during a hotswap goes to the hotswapped part, unless the file
    // holds a host preset, which fills both parts itself. With slot 0, hotswapSlot 2 and
    // instrument 17, the target becomes slot 2.
    if (slot == 0 && hotswapSlot != 0 && instrument != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        mSlotToLoad = hotswapSlot;
    }
    if (mSlotToLoad != 0)
    {
        mPresetToLoad.ConvertPresetToSonvistaSlot(static_cast<uint32_t>(mSlotToLoad), 1);
        mPresetManager.SetPresetModified(slot);
    }
    else if (hostInstrument == static_cast<int32_t>(kPresetHostInstrumentId) &&
             instrument != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        // The host can hold another instrument's preset only as a part, so a whole load puts it on
        // slot 1 and marks the result as a single (mode 0).
        mPresetToLoad.ConvertPresetToSonvistaSlot(1, 0);
    }
    if (hostInstrument != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        return kPending;
    }
    // Compared after the conversion, because only then do both presets list their instruments as
    // children of the host.
    if (PartInstrumentsChange(mPresetManager.mPresetState.mPreset, mPresetToLoad, mSlotToLoad))
    {
        mPresetManager.SetEditedSlot(0);
        mSlotLayoutChanged = true;
    }
    return kPending;
}

void PresetLoader::LoadPendingPresetNow()
{
    if (HasPendingPreset())
    {
        timerCallback();
    }
}

void PresetLoader::timerCallback()
{
    // A JUCE timer repeats until stopped; stopping it here makes each tick a single shot that is
    // started again only while Preload still fails.
    stopTimer();
    if (mSlotToLoad == 0 && mPathToLoad.empty())
    {
        return;
    }
    if (!mLoadStarted)
    {
        ++mPreloadTries;
        // The count is tested first, so once the limit is passed Preload is no longer called and
        // the load goes ahead without it.
        if (mPreloadTries <= kMaxPreloadTries && !mPresetManager.Preload(mPresetToLoad, mSlotToLoad))
        {
            startTimer(kPollIntervalMs);
            LogPreset(1, "Waiting for preload to succeed");
            return;
        }
    }
    if (mPreloadTries > kMaxPreloadTries)
    {
        LogPreset(4, "PresetLoader.cpp:199 [ timerCallback ] ", "Preload takes too much time to succeed");
    }
    mPreloadTries = 0;
    mLoadStarted = true;
    try
    {
        // Only a whole preset that took is the one Save writes back.
        if (mPresetManager.Load(mPresetToLoad, mSlotToLoad) && mSlotToLoad == 0)
        {
            mPresetManager.SetLoadedPresetFile(mPathToLoad);
        }
        if (mNotifyListeners)
        {
            mPresetManager.SetPresetModified(mSlotToLoad);
            // A copy: a listener may add or remove listeners.
            const std::set<IPresetManager::IListener*> listeners = mPresetManager.GetListeners();
            for (IPresetManager::IListener* listener : listeners)
            {
                listener->OnCurrentPresetChanged();
            }
        }
    }
    catch (const std::exception& error)
    {
        // Nothing may escape into the framework's message loop.
        LogPreset(4, "Preset load failed : ", error.what());
    }
    // Read before the reset, which sets mSlotToLoad back to 0.
    const bool afterSlotLoad = mSlotToLoad != 0;
    ResetPresetToLoad();
    if (mPresetManager.HasPresetBrowserController())
    {
        UpdateToSingleOrMultiMode(mPresetManager.GetPresetBrowserController(), afterSlotLoad);
    }
}

void PresetLoader::UpdateToSingleOrMultiMode(IPresetBrowserController& controller, bool afterSlotLoad)
{
    // Only the preset host reconciles its parts; every other instrument keeps
    // the mode of the preset it loaded.
    IPresetManager* manager = controller.GetPresetManager();
    if (manager == nullptr || GetThisInstrumentId() != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        return;
    }
    const PresetData& current = manager->mPresetState.mPreset;
    const bool isMulti = current.mId.mMode == 1;
    const bool needsMulti = manager->UsesSecondSlotOrEffects();
    if (afterSlotLoad || current.mId.mConvertedToMulti)
    {
        bool converted = false;
        // A multi whose second slot and effects are unused falls back to a single, but not during
        // a hotswap.
        if (isMulti && !needsMulti && controller.GetHotswapSlot() == 0)
        {
            converted = manager->ConvertMultiToSingle(2);
        }
        else if (!isMulti && needsMulti)
        {
            converted = manager->ConvertSingleToMulti();
        }
        if (converted)
        {
            controller.RefreshBrowserCurrentPreset();
        }
    }
    controller.UpdateToolbarPart2Active();
}

} // namespace Vantrel::JuceVantrelLib

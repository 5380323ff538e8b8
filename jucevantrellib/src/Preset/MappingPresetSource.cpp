/*
 * Answers the mapping code's questions about the loaded preset by asking the preset manager anew
 * on each call. Most answers come from fields of the current preset's ID, and part selection goes
 * through the manager's browser controller when there is one.
 */
#include "jucevantrellib/Preset/MappingPresetSource.h"

namespace Vantrel::JuceVantrelLib
{

MappingPresetSource::MappingPresetSource(IPresetManager& manager) : mManager(manager) {}

void MappingPresetSource::AddListener(WrapperLib::PresetManagerListener* listener)
{
    // A null listener is ignored and does not reach the manager.
    if (listener != nullptr)
    {
        mManager.AddListener(listener);
    }
}

void MappingPresetSource::RemoveListener(WrapperLib::PresetManagerListener* listener)
{
    mManager.RemoveListener(listener);
}

bool MappingPresetSource::IsPresetLoading() const
{
    return mManager.IsPresetLoading();
}

int32_t MappingPresetSource::GetPresetMode() const
{
    // Folds the mode into two values: 0 stays 0, and any other mode, such as 2, becomes 1.
    return Current().mMode == 0 ? 0 : 1;
}

bool MappingPresetSource::AreMacrosLinked() const
{
    return Current().mConvertedToMulti;
}

int32_t MappingPresetSource::GetLastPartSlot() const
{
    return Current().mLoadedSlot;
}

WrapperLib::IMappingPresetSource::SReloadState MappingPresetSource::GetReloadState() const
{
    const PresetDataId& id = Current();
    SReloadState state;
    state.mR1 = id.mFromHostState;
    state.mR2Slot = id.mLoadedSlot;
    state.mR2Flag = id.mConvertedToMulti;
    // Inverted: true while the mapping is not yet initialized.
    state.mR3 = !id.mPlaylistPresetMappingInitialized;
    return state;
}

int32_t MappingPresetSource::GetSlot0InstrumentIndex() const
{
    return mManager.mPresetState.mPreset.GetInstrumentOnSlot(0);
}

bool MappingPresetSource::SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text)
{
    // Without a controller this returns false and leaves text as the caller passed it.
    return mManager.HasPresetBrowserController() &&
           mManager.GetPresetBrowserController().SelectPartFromHardware(controllerSlot, part, text);
}

int32_t MappingPresetSource::GetSelectedPart() const
{
    // The cast gives this const method non-const access to the controller. With no controller the
    // answer is 0.
    auto& manager = const_cast<IPresetManager&>(mManager);
    return manager.HasPresetBrowserController() ? manager.GetPresetBrowserController().GetSelectedPart() : 0;
}

} // namespace Vantrel::JuceVantrelLib

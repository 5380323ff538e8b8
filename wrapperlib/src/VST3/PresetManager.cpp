/*
 * Puts the plug-in's preset operations on top of the base preset manager and turns them into
 * parameter messages and host calls. Load runs the base load between LoadPresetOnEngine(true) and
 * LoadPresetOnEngine(false), so the engine hears of the load before the values change and again
 * afterwards. Preload is polled: it starts loading instruments through the host and answers false
 * until the EngineLoading parameter reads back as zero. mLoadInProgress and mPreloadInProgress
 * carry that state between calls. With a null host, the engine-facing operations do nothing or
 * fall back to the base class.
 */
#include "wrapperlib/VST3/PresetManager.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "wrapperlib/Params/IParametersModifier.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::PresetData;
using JuceVantrelLib::PresetDataId;

namespace
{

CLog& Log()
{
    return *CLog::GetInstance();
}

const char* OneOrZero(bool start)
{
    return start ? "1" : "0";
}

// Built once, on the first call, then shared. An index that is absent has no default preset, and
// GetDefaultPresetPath then returns an empty path.
const std::map<int32_t, std::string>& DefaultPresetNames()
{
    static const std::map<int32_t, std::string> names = []
    {
        std::map<int32_t, std::string> table{{1, "New Preset"}, {22, ""}};
        for (int32_t index :
             {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 17, 23, 25, 26, 27, 28, 35, 36, 37, 38})
        {
            table[index] = "Default";
        }
        return table;
    }();
    return names;
}

bool IsPresetHostSingle(const PresetData& preset)
{
    return preset.mId.mInstrumentId == static_cast<int32_t>(JuceVantrelLib::kPresetHostInstrumentId) &&
           preset.mId.mMode == 0;
}

// SavePreset runs this on its copy's own id and on each child id, so the base save receives
// neither the product ids nor the product info.
void ClearProductNumbers(PresetDataId& id)
{
    id.mProductIds.clear();
    id.mProductInfo.clear();
}

// Tests by opening for reading, so a file that exists but cannot be read counts as absent. The
// stream closes itself on return.
bool FileOpens(const std::string& path)
{
    std::ifstream file(path);
    return file.is_open();
}

} // namespace

PresetManager::PresetManager(IParametersModifier& parameters, IPresetManagerHost* host)
    : mParameters(parameters), mHost(host)
{
    auto wrapper = std::make_unique<PresetParamWrapper>(this, parameters);
    // The concrete pointer must be taken before the move below, which leaves the local unique_ptr
    // null. It owns nothing.
    mWrapper = wrapper.get();
    mPresetParamWrapper = std::move(wrapper);
    mMappingSource = std::make_unique<JuceVantrelLib::MappingPresetSource>(*this);
    const std::string data = UserFolders::GetProgramDataFolder();
    // The presence of the marker file is what counts; its contents are not read. The resource
    // lookup runs only when the program data folder is unknown or holds no readable marker.
    if (!data.empty() && FileOpens(data + UserFolders::kMakerFolder + "/sounddesignmode.txt"))
    {
        mSoundDesignMode = true;
    }
    else
    {
        std::string folder;
        mSoundDesignMode = Resources::GetInstance()->FindFile("sounddesignmode.txt", folder, false);
    }
    // Tags the current preset with this instrument before any load, so code that reads the id
    // early does not find an unset one.
    mPresetState.mPreset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
}

PresetManager::~PresetManager()
{
    // The wrapper was handed a pointer to this manager, so it goes first, while the manager is
    // still whole. The raw alias is cleared with it because it would dangle.
    mPresetParamWrapper.reset();
    mWrapper = nullptr;
}

std::unique_ptr<PresetManager> PresetManager::Create(IParametersModifier& parameters)
{
    return std::make_unique<PresetManager>(parameters);
}

// The slot test comes first so that the name lookup never runs on a slot without an instrument.
// The id is meaningful only when the result is true.
bool PresetManager::FindParam(uint32_t slot, const std::string& name, uint32_t& id) const
{
    return mParameters.GetInstrumentParamDescProxy().HasInstrumentForSlot(slot) &&
           mParameters.GetInstrumentParamDescProxy().FindParamIdByName(slot, name, id);
}

// Sends the value to the host as a message instead of setting it on mParameters. It uses mHost
// unchecked, so a caller must have ruled out null first.
void PresetManager::WriteParam(uint32_t id, float value, int32_t origin)
{
    ParamValue posted;
    posted.SetFloat(value);
    mHost->PostParamMessage(ParamMessageKind::kSetFromX, origin, id, posted);
}

// Opens the loading bracket when start is true and closes it when false. Both calls must be given
// the same slot, or the per-slot parameters raised at the start are not the ones lowered at the
// end.
void PresetManager::LoadPresetOnEngine(bool start, int32_t slot)
{
    // Set ahead of the null-host exit, so the flag follows the bracket on an instance without a
    // host too.
    mLoadInProgress = start;
    if (mHost == nullptr)
    {
        return;
    }
    // A negative slot becomes kSlotCount, which fails the range test below: slot -1 skips the
    // silencing but still writes the loading parameters.
    const uint32_t s = slot < 0 ? IParametersModifier::kSlotCount : static_cast<uint32_t>(slot);
    if (start && s < IParametersModifier::kSlotCount)
    {
        // Silence first: all sounds off, or all notes off when the first is
        // not declared; never both.
        uint32_t id = 0;
        if (FindParam(s, "VST3_CtrlAllSoundsOff", id))
        {
            Log().Log("audio_engine", 2, "[Controller] set param kVST3_CtrlAllSoundsOff to 1");
            WriteParam(id, 1.0f, kOriginController);
        }
        else if (FindParam(s, "VST3_CtrlAllNotesOff", id))
        {
            Log().Log("audio_engine", 2, "[Controller] set param VST3_CtrlAllNotesOff to 1");
            WriteParam(id, 1.0f, kOriginController);
        }
    }
    const float value = start ? 1.0f : 0.0f;
    int32_t id = -1;
    // The helper and the internal parameter are looked up on slot 0 whichever slot is loading.
    // Each is optional and is skipped when the lookup fails.
    if (mParameters.GetHelperParamId(IParametersModifier::kVST_PresetLoading, id, 0))
    {
        Log().Log("audio_engine", 2, "[Controller] set param VST_PresetLoading to ", OneOrZero(start));
        WriteParam(static_cast<uint32_t>(id), value, kOriginController);
    }
    if (mParameters.GetInternalParamId(IParametersModifier::kPresetLoading, id, 0))
    {
        Log().Log("audio_engine", 2, "[Controller] set param internal PresetLoading to ", OneOrZero(start));
        WriteParam(static_cast<uint32_t>(id), value, kOriginController);
    }
    std::vector<uint32_t> slots;
    if (slot == 0)
    {
        // A load on slot 0 covers both instrument slots, so it also raises or lowers the parameter
        // on 1 and 2. Slot 2 touches just its own, and a negative slot leaves the list empty.
        slots = {1, 2};
    }
    else if (slot == 1 || slot == 2)
    {
        slots = {static_cast<uint32_t>(slot)};
    }
    for (uint32_t loaded : slots)
    {
        if (mParameters.GetInternalParamId(IParametersModifier::kPresetLoading, id, loaded))
        {
            Log().Log("audio_engine", 2, "[Controller] set param internal PresetLoading to ",
                      OneOrZero(start), " on slot ", loaded);
            WriteParam(static_cast<uint32_t>(id), value, kOriginController);
        }
    }
}

// Drops the preload flag even when there is no host or no such parameter; mLoadInProgress keeps
// its value. The zero is set directly, as the four bytes of a float, under an origin of its own.
void PresetManager::ResetEngineLoading()
{
    mPreloadInProgress = false;
    int32_t id = -1;
    if (mHost == nullptr || !mParameters.GetInternalParamId(IParametersModifier::kEngineLoading, id, 0))
    {
        return;
    }
    Log().Log("audio_engine", 2, "[Controller] reset param EngineLoading to 0");
    const float zero = 0.0f;
    mHost->SetInternalValue(static_cast<uint32_t>(id), sizeof(zero), &zero, kOriginEngineLoadingReset);
}

// Compares instruments, not preset names, so two presets built on the same instruments can share
// one preload. For slot 0 the child lists must agree in length and order: children 3 and 5 do not
// match 5 and 3.
bool PresetManager::PreloadBelongsTo(const PresetData& preset, int32_t slot) const
{
    const std::shared_ptr<const PresetData> preloaded = GetPreloadedPreset();
    if (slot != 0)
    {
        const auto s = static_cast<uint32_t>(slot);
        return preloaded->GetInstrumentOnSlot(s) == preset.GetInstrumentOnSlot(s);
    }
    if (preloaded->mChildren.size() != preset.mChildren.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < preset.mChildren.size(); ++i)
    {
        if (preloaded->mChildren[i].mInstrumentId != preset.mChildren[i].mInstrumentId)
        {
            return false;
        }
    }
    return true;
}

// The record is stored before anything is requested, because a later Preload call compares its own
// preset with it. Preload has already checked the host and the EngineLoading lookup, which is why
// neither is tested again here.
void PresetManager::StartPreload(const PresetData& preset, int32_t slot)
{
    Log().Log("audio_engine", 2, "[Controller] Preload on preset ", preset.mId.ToString());
    StorePreloadedPreset(preset);
    mLoadInProgress = true;
    mPreloadInProgress = true;
    int32_t engineLoading = -1;
    mParameters.GetInternalParamId(IParametersModifier::kEngineLoading, engineLoading, 0);
    const auto id = static_cast<uint32_t>(engineLoading);
    if (slot != 0)
    {
        Log().Log("audio_engine", 2, "[Controller] set param EngineLoading to ", 1, " on slot ", slot);
        // Raised before the instrument is requested. Written afterwards, it could overwrite the
        // reset of a load that had already finished. A single slot writes 1, a slot 0 preload
        // writes 2.
        WriteParam(id, 1.0f, kOriginController);
        mHost->LoadInstrumentInSlot(static_cast<uint32_t>(slot),
                                    preset.GetInstrumentOnSlot(static_cast<uint32_t>(slot)));
        return;
    }
    Log().Log("audio_engine", 2, "[Controller] set param EngineLoading to ", 2);
    WriteParam(id, 2.0f, kOriginController);
    if (!preset.mChildren.empty())
    {
        // Children count from 0 and processor slots from 1, so child 0 goes to slot 1 and child 1
        // to slot 2.
        mHost->LoadInstrumentInSlot(1, preset.mChildren[0].mInstrumentId);
    }
    if (preset.mChildren.size() >= 2)
    {
        mHost->LoadInstrumentInSlot(2, preset.mChildren[1].mInstrumentId);
    }
}

// True means the preset can be loaded now; false means ask again later. Without a host, without an
// EngineLoading parameter, or for a preset of another instrument there is nothing to preload, so
// the answer is true at once.
bool PresetManager::Preload(const PresetData& preset, int32_t slot)
{
    int32_t engineLoading = -1;
    if (mHost == nullptr ||
        !mParameters.GetInternalParamId(IParametersModifier::kEngineLoading, engineLoading, 0) ||
        preset.mId.mInstrumentId != static_cast<int32_t>(JuceVantrelLib::kPresetHostInstrumentId))
    {
        return true;
    }
    if (mPreloadInProgress)
    {
        uint32_t size = 0;
        const void* data = nullptr;
        mParameters.GetInternalValue(static_cast<uint32_t>(engineLoading), size, data);
        float value = 1.0f;
        // Missing data or a size other than four bytes counts as still loading, so the caller
        // keeps polling.
        if (data == nullptr || size != 4)
        {
            return false;
        }
        std::memcpy(&value, data, 4);
        if (value != 0.0f)
        {
            return false;
        }
        // Just the preload flag is cleared. mLoadInProgress stays raised until the bracket of the
        // load that follows lowers it.
        mPreloadInProgress = false;
        Log().Log("audio_engine", 2, "[Controller] Preload done.");
        // The request may have changed during the wait. If children 3 and 5 were preloaded and 3
        // and 7 are now wanted, the second pair differs and a new preload starts below.
        if (PreloadBelongsTo(preset, slot))
        {
            return true;
        }
        Log().Log("audio_engine", 2, "[Controller] Another preload has been asked.");
    }
    else if (mLoadInProgress)
    {
        Log().Log("audio_engine", 2, "[Controller] Preset loading in progress, waiting...");
        return false;
    }
    StartPreload(preset, slot);
    return false;
}

// Wraps the base load in the engine bracket. The follow-up notifications run before the bracket
// closes, so whoever reacts to them still sees a load in progress.
bool PresetManager::Load(const PresetData& preset, int32_t slot)
{
    if (mHost == nullptr)
    {
        return IPresetManager::Load(preset, slot);
    }
    LoadPresetOnEngine(true, slot);
    if (slot == 0)
    {
        mHost->ClearMappingBaseValues(0);
    }
    bool result = false;
    try
    {
        result = IPresetManager::Load(preset, slot);
    }
    catch (...)
    {
        // A failed load still ends its bracket: the engine must not stay muted.
        LoadPresetOnEngine(false, slot);
        throw;
    }
    // This VST3 flag tells the host to query the MIDI controller assignments again. It is sent
    // whether or not the base load succeeded.
    if (GetThisInstrumentId() == JuceVantrelLib::kPresetHostInstrumentId)
    {
        mHost->RestartComponent(kRestartMidiCCAssignmentChanged);
    }
    if (slot == 0)
    {
        mHost->ResetSplitAssignState();
        // MIDI learning is ended only by a successful load; after a failed one it goes on.
        if (result)
        {
            mHost->EndLearningOnLoad();
        }
    }
    if (HasPresetBrowserController())
    {
        GetPresetBrowserController().OnPresetLoaded(slot);
    }
    LoadPresetOnEngine(false, slot);
    return result;
}

bool PresetManager::SavePreset(const PresetData& preset, int32_t slot)
{
    // The product numbers are cleared on a copy, so the caller's preset keeps them.
    PresetData copy = preset;
    uint32_t id = 0;
    // The sign is tested before the cast, since a negative slot would turn into a huge unsigned
    // one.
    if (mHost != nullptr && slot >= 0 && FindParam(static_cast<uint32_t>(slot), "BuildNumber", id))
    {
        WriteParam(id, kBuildNumber, kOriginController);
    }
    ClearProductNumbers(copy.mId);
    for (PresetDataId& child : copy.mChildren)
    {
        ClearProductNumbers(child);
    }
    return IPresetManager::SavePreset(copy, slot);
}

void PresetManager::SetPresetOnSlot(const PresetData& preset, int32_t slot)
{
    // The base call comes first because UpdateMultiParameter reads the current preset, not the
    // argument.
    IPresetManager::SetPresetOnSlot(preset, slot);
    // A preset-host preset in mode 0 has its mode published on slot 1 instead of slot 0.
    if (slot == 0 && IsPresetHostSingle(mPresetState.mPreset))
    {
        UpdateMultiParameter(1);
    }
    else
    {
        UpdateMultiParameter(slot);
    }
}

// Publishes 1.0 for mode 1 and 0.0 for any other mode. Slot 2 takes the mode of mChildren[1]; if
// the preset has a single child, it falls back to the mode of the preset itself.
void PresetManager::UpdateMultiParameter(int32_t slot)
{
    int32_t id = -1;
    if (mHost == nullptr || slot < 0 ||
        !mParameters.GetInternalParamId(IParametersModifier::kPresetMode, id, static_cast<uint32_t>(slot)))
    {
        return;
    }
    const PresetData& current = mPresetState.mPreset;
    int32_t mode = current.mId.mMode;
    if (slot != 0 && current.mChildren.size() >= static_cast<std::size_t>(slot))
    {
        mode = current.mChildren[static_cast<std::size_t>(slot - 1)].mMode;
    }
    WriteParam(static_cast<uint32_t>(id), mode == 1 ? 1.0f : 0.0f, kOriginPresetLoad);
}

// Refused while the loader still holds a pending preset; false means that nothing was changed.
// After the conversion the loader's preset to load is reset, so that it does not outlive the old
// layout.
bool PresetManager::ConvertSingleToMulti()
{
    if (GetPresetLoader().HasPendingPreset())
    {
        Log().Log("preset", 3, "Cannot convert to multi during a preset load");
        return false;
    }
    IPresetManager::ConvertSingleToMulti();
    GetPresetLoader().ResetPresetToLoad();
    if (mHost != nullptr && GetThisInstrumentId() == JuceVantrelLib::kPresetHostInstrumentId)
    {
        mHost->RestartComponent(kRestartMidiCCAssignmentChanged);
    }
    return true;
}

// Follows the same rules as ConvertSingleToMulti: a pending preset blocks it, and the loader is
// reset once the base has converted.
bool PresetManager::ConvertMultiToSingle(int32_t slotToRemove)
{
    if (GetPresetLoader().HasPendingPreset())
    {
        Log().Log("preset", 3, "Cannot come back to single during a preset load");
        return false;
    }
    IPresetManager::ConvertMultiToSingle(slotToRemove);
    GetPresetLoader().ResetPresetToLoad();
    if (mHost != nullptr && GetThisInstrumentId() == JuceVantrelLib::kPresetHostInstrumentId)
    {
        mHost->RestartComponent(kRestartMidiCCAssignmentChanged);
    }
    return true;
}

// The second child is checked first and needs no host. After that, six selectors are read, from
// FXBus1_FX1_SELECTOR to FXBus3_FX2_SELECTOR, and one non-zero value is enough.
bool PresetManager::UsesSecondSlotOrEffects()
{
    const PresetData& current = mPresetState.mPreset;
    if (current.mChildren.size() == 2 && current.mChildren[1].mInstrumentId != 0)
    {
        return true;
    }
    if (mHost == nullptr)
    {
        return false;
    }
    for (int bus = 1; bus <= 3; ++bus)
    {
        for (int effect = 1; effect <= 2; ++effect)
        {
            const std::string name =
                "FXBus" + std::to_string(bus) + "_FX" + std::to_string(effect) + "_SELECTOR";
            uint32_t id = 0;
            if (!FindParam(0, name, id))
            {
                Log().Log("parameters", 4, "Unknown parameter ", name);
                // An undeclared selector counts as unused, so the search goes on with the next
                // one.
                continue;
            }
            if (mParameters.GetParamValue(id) != 0.0f)
            {
                return true;
            }
        }
    }
    return false;
}

void PresetManager::SetEditedSlot(int32_t slot)
{
    mEditedSlot = slot;
    // Slot 0 is remembered but does not change the slot view being shown.
    if (slot != 0 && mHost != nullptr)
    {
        mHost->ShowSlotGUI(slot);
    }
}

bool PresetManager::RequestPackDownload(int32_t productId, const std::string& destination)
{
    // The cast gives null both when there is no controller and when it is of another type, so one
    // test covers both.
    auto* store = dynamic_cast<JuceVantrelLib::SoundStoreController*>(GetSoundStoreController());
    return store != nullptr && store->RequestFromInstalledService(productId, destination);
}

// Builds the path without checking that the file exists. Index 1 gives "<root>/<instrument>/New
// Preset/New Preset", and index 2 gives "<root>/<instrument>/Factory/Factory/Default".
std::string PresetManager::GetDefaultPresetPath(int32_t instrument)
{
    const auto found = DefaultPresetNames().find(instrument);
    if (found == DefaultPresetNames().end())
    {
        return std::string();
    }
    const std::string base = JuceVantrelLib::GetPresetsRootFolder() + "/" +
                             JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrument));
    if (found->second == "New Preset")
    {
        return base + "/New Preset/" + found->second;
    }
    return base + "/Factory/Factory/" + found->second;
}

void PresetManager::SetLiveValue(float value)
{
    int32_t id = -1;
    if (mHost == nullptr || !mParameters.GetInternalParamId(IParametersModifier::kMapFilterMode, id, 0))
    {
        return;
    }
    mHost->SetInternalValue(static_cast<uint32_t>(id), sizeof(value), &value, kOriginController);
}

// Appends one preset per patch to the caller's list, then hands the whole list to the database,
// including entries that were in it before the call.
void PresetManager::ImportBankFile(const std::string& path, std::vector<PresetData>& presets)
{
    if (mHost == nullptr)
    {
        return;
    }
    std::unique_ptr<ISysExBankParser> parser = mHost->GetSysExBankParser(path);
    if (parser == nullptr)
    {
        return;
    }
    if (!parser->Open(path))
    {
        Log().Log("preset", 4, "Cannot open SysEx bank ", path);
        return;
    }
    const std::string stem = std::filesystem::path(path).stem().string();
    const int32_t count = parser->GetPatchCount();
    for (int32_t patch = 0; patch < count; ++patch)
    {
        std::string number;
        if (count != 1)
        {
            // Numbers start at 1 and are padded to two digits: patch 8 gives "09 " and patch 9
            // gives "10 ". They keep patches with equal names apart; a bank of one patch needs
            // none.
            number = (patch < 9 ? "0" : "") + std::to_string(patch + 1) + " ";
        }
        std::string name;
        for (char c : parser->GetPatchName(patch))
        {
            // Drops characters that file names cannot hold, so "A/B*" becomes "AB". A null
            // character goes too, because strchr also finds the terminator.
            if (std::strchr("\\/:*?\"<>|", c) == nullptr)
            {
                name += c;
            }
        }
        // A name with nothing left after the filter takes the bank's file name, and the number
        // still tells such patches apart.
        if (name.empty())
        {
            name = stem;
        }
        PresetData preset;
        preset.mId.mName = number + name;
        preset.mId.mPack = stem + "_Sysex";
        preset.mId.mType = "Keys";
        preset.mId.mSoundDesigner = "SysEx";
        preset.mId.mMode = 0;
        preset.mId.mVariation = -1;
        preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
        for (const auto& [key, value] : parser->GetFloatValues(patch))
        {
            preset.mParamValues[key] = value;
        }
        for (const auto& [key, bytes] : parser->GetDataValues(patch))
        {
            preset.mStringParams[key] = bytes;
        }
        presets.push_back(std::move(preset));
    }
    AddPresetsToDataBase(presets, false);
}

// Asks just whether the host has a parser for this path. The file is not opened through it, so
// ImportBankFile can still fail at Open.
bool PresetManager::CanImportBankFile(const std::string& path, std::vector<PresetData>&)
{
    return mHost != nullptr && mHost->GetSysExBankParser(path) != nullptr;
}

bool PresetManager::GetPreferenceValue(const std::string& name, float& value)
{
    return mHost != nullptr && mHost->GetGuiPreference(name, value);
}

// Returns the value it was given, even when there is no host to store it.
float PresetManager::SetPreferenceValue(const std::string& name, float value)
{
    if (mHost != nullptr)
    {
        mHost->SetGuiPreference(name, value);
    }
    return value;
}

void PresetManager::SelectLiveEntry(bool flag, int32_t number)
{
    if (mHost != nullptr)
    {
        mHost->SetHardwareFilterDisplay(flag ? 1 : 0, static_cast<float>(number));
    }
}

bool PresetManager::GetControllerFlag()
{
    return mHost != nullptr && mHost->IsMIDILearnActive();
}

// Maps a display name to the parameter's mName. It searches the VST descriptors of slot 0 in
// order, so the first of two equal display names wins and internal parameters are not found. No
// match gives an empty string.
std::string PresetManager::GetParameterDisplayName(const std::string& displayName)
{
    if (mHost == nullptr)
    {
        return std::string();
    }
    const InstrumentParamDesc& instrument = mParameters.GetInstrumentParamDesc(0);
    for (uint32_t local = 0; local < instrument.GetNbVstDescriptors(); ++local)
    {
        const SParamDescriptor& descriptor = instrument.GetDescriptor(local);
        if (descriptor.mDisplayName == displayName)
        {
            return descriptor.mName;
        }
    }
    return std::string();
}

void PresetManager::CollectFilesToExport(PresetData& preset, std::vector<JuceVantrelLib::FileToExport>& files)
{
    if (mHost != nullptr)
    {
        mHost->GetPresetFilesToExport(preset, files);
    }
}

void PresetManager::PrepareImportedFiles(PresetData& preset, std::vector<JuceVantrelLib::FileToImport>& files)
{
    if (mHost != nullptr)
    {
        mHost->ResolvePresetFilesToImport(preset, files);
    }
}

bool PresetManager::RemoveSlotFromCurrentPreset(int32_t slot)
{
    PresetData& current = mPresetState.mPreset;
    // A current preset without a name or a pack is left alone, and a negative slot is stopped
    // before the unsigned cast.
    if (current.mId.mName.empty() || current.mId.mPack.empty() || slot < 0)
    {
        return false;
    }
    return current.RemoveSlot(static_cast<uint32_t>(slot));
}

void PresetManager::ShowHardwareDisplayText(const std::string& text)
{
    if (mHost != nullptr)
    {
        mHost->ShowHardwareDisplayText(text);
    }
}

} // namespace Vantrel::WrapperLib

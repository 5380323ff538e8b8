// The instruments of slots 1 and 2 (the parts of a multi preset): their
// content, parameters and actions, their interfaces built into the main one
// with the toolbar parts moved between the two, and the mono mode.
#include "wrapperlib/VST3/BaseController.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{

CLog& Log()
{
    return *CLog::GetInstance();
}

// The suffix brings its own leading space: slot 2 with " View" gives "Slot 2 View". The result is
// used as a component name for lookups in the main interface and in the slot's own builder, so any
// change of spelling here must be matched by those names.
std::string SlotName(uint32_t slot, const char* suffix)
{
    return "Slot " + std::to_string(slot) + suffix;
}

ParamValue FloatValue(float value)
{
    ParamValue result;
    result.SetFloat(value);
    return result;
}

// Keyed by the full instrument name, the same name BuildSlotGUI passes when it asks for the
// constants. The mutex guards the map, so take the lock before touching mByInstrument.
struct SOverrides
{
    std::mutex mMutex;
    std::map<std::string, std::map<std::string, double>> mByInstrument;
};

// The function-local static is built on the first call, and C++ makes that construction
// thread-safe, so a registration made during static initialisation of another module also finds a
// live map.
SOverrides& Overrides()
{
    static SOverrides overrides;
    return overrides;
}

} // namespace

// Replaces the whole set for the instrument and never merges it with the previous one. An empty
// map removes the entry. The constants are read when a slot interface is built, so one already on
// screen keeps its old values until it is rebuilt.
void RegisterInstrumentConstantOverrides(const std::string& instrument,
                                         std::map<std::string, double> constants)
{
    SOverrides& overrides = Overrides();
    std::lock_guard<std::mutex> lock(overrides.mMutex);
    if (constants.empty())
    {
        overrides.mByInstrument.erase(instrument);
    }
    else
    {
        overrides.mByInstrument[instrument] = std::move(constants);
    }
}

// Returns a copy made while the lock is still held, so the caller can walk it without the mutex.
// An instrument that was never registered gives an empty map, which BuildSlotGUI takes as nothing
// to override.
std::map<std::string, double> GetInstrumentConstantOverrides(const std::string& instrument)
{
    SOverrides& overrides = Overrides();
    std::lock_guard<std::mutex> lock(overrides.mMutex);
    const auto found = overrides.mByInstrument.find(instrument);
    return found != overrides.mByInstrument.end() ? found->second : std::map<std::string, double>();
}

// A negative instrument empties the slot: the name becomes empty, no content file is searched and
// the parameters are created for index -1. When the slot already holds an instrument of that name,
// the teardown and reload are skipped and only the choice is posted again.
void BaseController::LoadInstrumentInSlot(uint32_t slot, int32_t instrument)
{
    if (slot != 1 && slot != 2)
    {
        return;
    }
    SSlot& record = mSlots[slot];
    const std::string name = instrument < 0
                                 ? std::string()
                                 : JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrument));
    if (record.mInstrumentName != name)
    {
        // The old interface goes first, because its builder was handed a raw pointer to the slot's
        // samples manager in BuildSlotGUI. Releasing the manager before the interface would leave
        // that pointer dangling.
        UnloadSlotGUI(slot);
        record.mInstrumentName = name;
        DeleteSlotActions(slot);
        ReleaseSlotSamplesManager(slot);

        std::string folder;
        const std::string contentName = name + ".xml";
        // The name is tested before the search, so an emptied slot never looks for a file called
        // just ".xml". FindFile fills the folder that the path below is joined from.
        const bool found = !name.empty() && Resources::GetInstance()->FindFile(contentName, folder, false);
        if (found)
        {
            const std::string path = folder + contentName;
            ContentLoader loader(static_cast<uint32_t>(instrument), {});
            if (loader.Init(path, mHostName) == 3)
            {
                Log().Log("param", 4, "The parameter file '", path, "' has not been parsed correctly");
                return;
            }
        }
        record.mInstrumentIndex = instrument;
        // A content file that is not found is no error here: the slot gets the parameters of index
        // -1, while the name and index recorded above still tell which instrument was asked for.
        CreateAndAddAllParameters(slot, found ? instrument : -1);
        try
        {
            CreateAndAddAllParamActions(slot, name);
        }
        catch (const std::exception&)
        {
            // Reported by the walk; the slot keeps the actions made before.
        }
        LoadMidiControllerPrefs(slot, name);
    }
    PostSlotChoice(slot, instrument, name);
}

// Turns the instrument into the normalised value of the slot's choice parameter and posts it as a
// message. The position in the descriptor's list of discrete values decides the result, not the
// instrument number itself.
void BaseController::PostSlotChoice(uint32_t slot, int32_t instrument, const std::string& name)
{
    int32_t first = -1;
    if (!GetInternalParamId(kSlotChoice1, first, 0))
    {
        return;
    }
    Log().Log("audio_engine", 2, "[Controller] set param SlotChoice to ", name, " on slot ", slot);
    // The choice parameters of the slots have consecutive ids: slot 1 uses the first one and slot
    // 2 the one after it.
    const uint32_t id = static_cast<uint32_t>(first) + slot - 1;
    const SParamDescriptor& descriptor = GetDescriptor(id);
    const std::vector<uint32_t>& values = descriptor.mDiscreteProcessorValues;
    const auto found = std::find(values.begin(), values.end(), static_cast<uint32_t>(instrument));
    float value =
        descriptor.mData.GetType() == Processor::ParamInfo::kType_Float ? descriptor.mData.GetFloat() : 0.0f;
    // With the values {3, 7, 9}, instrument 7 is at position 1 and gives 1 / 2 = 0.5. A list of
    // one entry gives 0, which avoids dividing by zero. A negative or unlisted instrument keeps
    // the descriptor's float value, or 0 if it has none; the sign test matters because -1 was cast
    // to 4294967295 for the search.
    if (instrument >= 0 && found != values.end())
    {
        const auto position = static_cast<float>(found - values.begin());
        value = values.size() == 1 ? 0.0f : position / static_cast<float>(values.size() - 1);
    }
    PostParamMessage(ParamMessageKind::kSetFromX, kOriginPreset, id, FloatValue(value));
}

// The popup belongs to the main interface's builder in slot 0, which is given the raw pointer to
// forget before the slot lets go of its manager. Swapping the two steps would pass a null pointer
// to the popup.
void BaseController::ReleaseSlotSamplesManager(uint32_t slot)
{
    SSlot& record = mSlots[slot];
    if (record.mSamplesManager && mRootView && mSlots[0].mUIBuilder)
    {
        mSlots[0].mUIBuilder->RemoveSamplesManagerFromPopup(record.mSamplesManager.get());
    }
    record.mSamplesManager.reset();
}

// Undoes BuildSlotGUI and MoveSlotToolbars. The interface name is cleared even without a root
// view, so the next ShowSlotGUI for a named instrument sees a difference and builds again.
void BaseController::UnloadSlotGUI(uint32_t slot)
{
    SSlot& record = mSlots[slot];
    record.mGuiName.clear();
    if (!mRootView)
    {
        return;
    }
    if (ISlotUIBuilder* builder = record.mUIBuilder.get())
    {
        // Each entry pairs the builder's own toolbar component with the holder in the main
        // interface and the name of the part lying in it. The loop hands the parts back to the
        // component they were built under, so that they do not stay behind in the main toolbar.
        const std::pair<const char*, std::pair<std::string, const char*>> parts[] = {
            {"toolbarfile", {SlotName(slot, " Toolbar_Specific"), "Toolbar_Specific"}},
            {"bottomtoolbarfile", {SlotName(slot, " Toolbar_bottom_Specific"), "Toolbar_bottom_Specific"}},
        };
        for (const auto& [owner, place] : parts)
        {
            ISlotComponent* target = builder->GetComponent(owner);
            ISlotComponent* holder = mRootView->FindChild(place.first);
            if (target == nullptr || holder == nullptr)
            {
                continue;
            }
            if (ISlotComponent* part = mRootView->FindChildOf(holder, place.second))
            {
                mRootView->RemoveChild(holder, part);
                mRootView->AddChild(target, part);
            }
        }
        // The connections are cut while the builder still exists, since it supplies the list of
        // built objects. Once it is reset below, that list can no longer be asked for.
        mRootView->RemoveConnectionsTo(builder->GetBuiltObjects());
    }
    if (ISlotComponent* slotView = mRootView->FindChild(SlotName(slot, " View")))
    {
        record.mUIBuilder.reset();
        mRootView->ClearChildren(slotView);
    }
    mRootView->ReleaseUnusedImages();
    PostGuiVisible(slot, 0.0f);
}

// Posts nothing when the slot has no such parameter, or when the id is known but the parameter
// object has not been created.
void BaseController::PostGuiVisible(uint32_t slot, float value)
{
    int32_t id = -1;
    if (GetHardwareParamId(kGUIVisible, id, slot) && GetParameter(static_cast<uint32_t>(id)) != nullptr)
    {
        PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, static_cast<uint32_t>(id),
                         FloatValue(value));
    }
}

// Expects the slot to have been unloaded first. A false return can leave a builder and a half-made
// component behind, so ShowSlotGUI calls UnloadSlotGUI again after a failure.
bool BaseController::BuildSlotGUI(uint32_t slot, const std::string& name, bool imageCache)
{
    std::string folder;
    const std::string fileName = name + "_gui.xml";
    const bool found = Resources::GetInstance()->FindFile(fileName, folder, false);
    ISlotComponent* slotView = mRootView ? mRootView->FindChild(SlotName(slot, " View")) : nullptr;
    if (!found || !mRootView || slotView == nullptr)
    {
        if (found && mRootView)
        {
            Log().Log("gui", 4, "The GUI file does not contain any instrument View");
        }
        return false;
    }
    const std::string path = folder + fileName;
    mRootView->ClearChildren(slotView);
    ISlotComponent* component = mRootView->CreateSlotViewComponent(SlotName(slot, " View Comp"), slotView);
    // The main interface's current resolution is read here and applied after the build, so that
    // the part matches the scale around it. An empty string leaves the builder's own resolution in
    // place.
    const std::string resolution = mSlots[0].mUIBuilder ? mSlots[0].mUIBuilder->GetCurrentResolution() : "";

    SSlot& record = mSlots[slot];
    record.mUIBuilder.reset();
    if (mSlotUIBuilderFactory)
    {
        record.mUIBuilder = mSlotUIBuilderFactory(slot, name, component);
    }
    ISlotUIBuilder* builder = record.mUIBuilder.get();
    if (builder == nullptr)
    {
        return false;
    }
    builder->SetRootComponent(mRootView->GetRootComponent());
    const std::map<std::string, double> overrides = GetInstrumentConstantOverrides(name);
    // The overrides must reach the builder before BuildUI, which reads the description they are
    // meant to alter.
    if (!overrides.empty())
    {
        builder->AddConstantOverrides(overrides);
    }
    SSlotBuilderSettings settings;
    settings.mHosted = true;
    settings.mStandalone = IsStandaloneHostName();
    settings.mDescriptionFolder = GetParentFolder(path);
    settings.mSamplesManager = record.mSamplesManager.get();
    settings.mBuildFlags = 2;
    settings.mSeparate = true;
    settings.mRecordUsage = false;
    builder->ApplySettings(settings);
    // The cache setting is switched off again before the result is tested, so a failed build
    // cannot leave it on for other interfaces.
    mRootView->SetImageCache(imageCache);
    const bool built = builder->BuildUI(path, name);
    mRootView->SetImageCache(false);
    if (!built)
    {
        return false;
    }
    if (!resolution.empty())
    {
        builder->SetResolution(resolution);
    }
    const SSlotBounds viewBounds = mRootView->GetBounds(slotView);
    // The component fills the slot view from its top left corner; the position is 0, 0 because
    // bounds are relative to the parent, and only the size is taken from the view.
    mRootView->SetBounds(component, {0, 0, viewBounds.mWidth, viewBounds.mHeight});
    MoveSlotToolbars(slot, *builder);
    mRootView->AddChild(slotView, component);
    // The new widgets start without the values the parameters already hold. Notifying every
    // parameter of the slot brings them up to date before the view is redrawn.
    NotifySlotParameters(slot, kOriginController);
    mRootView->RecreateRenderImage(slotView);
    mRootView->RefreshRecursively(slotView);
    int32_t macro = -1;
    if (GetInternalParamId(kMacroAssignIndex, macro, 0))
    {
        BaseParameter* parameter = GetParameter(static_cast<uint32_t>(macro));
        // A macro assignment already under way is announced again, so that the widgets just built
        // take part in it. At 0 nothing is sent.
        if (parameter != nullptr && GetParamValue(static_cast<uint32_t>(macro)) > 0.0f)
        {
            parameter->NotifyListeners(kOriginController);
        }
    }
    PostGuiVisible(slot, 1.0f);
    return true;
}

// Lifts the toolbar parts and the message component out of the slot's interface into holders of
// the main one. Without a main builder every holder is null and nothing moves; each of the three
// blocks also checks its own components, so an instrument may lack any of them.
void BaseController::MoveSlotToolbars(uint32_t slot, ISlotUIBuilder& builder)
{
    ISlotUIBuilder* main = mSlots[0].mUIBuilder.get();
    const auto holderOf = [main, slot](const char* suffix)
    { return main != nullptr ? main->GetComponent(SlotName(slot, suffix)) : nullptr; };

    ISlotComponent* toolbar = builder.GetComponent("toolbarfile");
    ISlotComponent* background = builder.GetComponent("Toolbar_BG");
    ISlotComponent* holder = holderOf(" Toolbar_Specific");
    if (toolbar != nullptr && background != nullptr && holder != nullptr)
    {
        if (ISlotComponent* part = mRootView->FindChildOf(background, "Toolbar_Specific"))
        {
            mRootView->RemoveChild(background, part);
            SSlotBounds bounds = mRootView->GetBounds(part);
            // The old x offset was relative to the background the part came from; in the new
            // holder the part starts at the left edge.
            bounds.mX = 0;
            mRootView->SetBounds(part, bounds);
            mRootView->AddChild(holder, part);
            const int32_t height = mRootView->GetBounds(holder).mHeight;
            for (ISlotComponent* child : mRootView->GetChildren(part))
            {
                if (!mRootView->IsButton(child))
                {
                    continue;
                }
                const SSlotBounds button = mRootView->GetBounds(child);
                // Makes each button a square of six eighths of the holder's height, with one
                // eighth above it. A height of 40 gives y = 5 and a side of 30; a height of 30
                // gives 3 and 22, because the division drops the remainder.
                mRootView->SetBounds(child, {button.mX, height / 8, 6 * height / 8, 6 * height / 8});
                // The colour lookup can throw. Catching it per button lets the remaining buttons
                // still be placed and coloured.
                try
                {
                    mRootView->ColourButton(child, "BROWSER_RL_BG_COLOR");
                }
                catch (const CException& error)
                {
                    Log().Log("gui", 4, "Error when loading slot ui ", error.what());
                }
            }
        }
        mRootView->CloseComponent(toolbar);
    }

    ISlotComponent* bottom = builder.GetComponent("bottomtoolbarfile");
    ISlotComponent* bottomBackground = builder.GetComponent("Toolbar_bottom_BG");
    ISlotComponent* bottomHolder = holderOf(" Toolbar_bottom_Specific");
    if (bottom != nullptr && bottomBackground != nullptr && bottomHolder != nullptr)
    {
        if (ISlotComponent* part = mRootView->FindChildOf(bottomBackground, "Toolbar_bottom_Specific"))
        {
            mRootView->RemoveChild(bottomBackground, part);
            SSlotBounds holderBounds = mRootView->GetBounds(bottomHolder);
            SSlotBounds bounds = mRootView->GetBounds(part);
            // Unlike the upper bar, the bottom holder is fitted to the part: a part 300 wide makes
            // a holder of 299.
            holderBounds.mWidth = bounds.mWidth - 1;
            mRootView->SetBounds(bottomHolder, holderBounds);
            bounds.mX = 0;
            mRootView->SetBounds(part, bounds);
            mRootView->AddChild(bottomHolder, part);
        }
        mRootView->CloseComponent(bottom);
    }
    ISlotComponent* messages = builder.GetComponent("Message Manager");
    ISlotComponent* messageHolder =
        main != nullptr ? main->GetComponent("Toolbar_bottom_Instruments_" + std::to_string(slot)) : nullptr;
    if (messages != nullptr && messageHolder != nullptr)
    {
        mRootView->AddChild(messageHolder, messages);
    }
}

// Brings the interface of a slot in line with the preset and then announces its variation. It
// rebuilds only when the instrument name differs from the one on display, so a change of variation
// alone is cheap.
void BaseController::ShowSlotGUI(int32_t slot)
{
    if ((slot != 1 && slot != 2) || !mPresetManager)
    {
        return;
    }
    JuceVantrelLib::PresetData preset = mPresetManager->mPresetState.mPreset;
    // During a load the preset being loaded is used in place of the current one, so the interface
    // follows the incoming instrument.
    if (mPresetManager->IsLoadingPreset())
    {
        if (const std::shared_ptr<const JuceVantrelLib::PresetData> loading =
                mPresetManager->GetPreloadedPreset())
        {
            preset = *loading;
        }
    }
    // The children are counted from 0 and the slots from 1: slot 2 needs at least two children and
    // reads index 1.
    if (preset.mChildren.size() < static_cast<size_t>(slot))
    {
        return;
    }
    const JuceVantrelLib::PresetDataId& part = preset.mChildren[static_cast<size_t>(slot) - 1];
    const std::string name =
        part.mInstrumentId < 0
            ? std::string()
            : JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(part.mInstrumentId));
    if (!mRootView)
    {
        return;
    }
    const auto index = static_cast<uint32_t>(slot);
    if (mSlots[index].mGuiName != name)
    {
        UnloadSlotGUI(index);
        bool built = false;
        if (mParamDescProxy.GetInstrumentIndexForSlot(index) != -1)
        {
            if (BuildSlotGUI(index, name, false))
            {
                // The name is recorded only after a successful build, so a failed one is tried
                // again on the next call. The signals to the root view use slot - 1, because they
                // count from 0.
                mSlots[index].mGuiName = name;
            }
            else
            {
                Log().Log("gui", 4, "Building gui failed for ", name);
                UnloadSlotGUI(index);
                if (mRootView)
                {
                    Log().Log("gui", 4, "Building gui failed : send signal");
                    mRootView->EmitSlotBuildGuiFailed(slot - 1);
                }
            }
            built = true;
        }
        mRootView->SetSlotGuiBuilt(slot - 1, built);
    }
    mRootView->EmitCurrentGui(slot - 1, part.mVariation);
}

// Locks the parameters flagged to be hidden in mono and puts the slot on its mono variation.
// Nothing here undoes it.
void BaseController::ApplyMonoMode(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    const uint32_t vstCount = mParamDescProxy.GetNbVstParams(slot);
    for (uint32_t index = 0; index < vstCount; ++index)
    {
        uint32_t id = 0;
        // The id must be encoded before its descriptor is read; the order of the two tests ensures
        // that.
        if (!mParamDescProxy.EncodeParamId(slot, index, true, id) ||
            (GetDescriptor(id).mFlags & kParamFlagHideOnMono) == 0)
        {
            continue;
        }
        if (auto* parameter = dynamic_cast<Steinberg::Vst::Parameter*>(GetParameter(id)))
        {
            // getInfo returns a reference, so the flags change inside the parameter itself. Other
            // flags are kept.
            Steinberg::Vst::ParameterInfo& info = parameter->getInfo();
            info.flags = (info.flags & ~Steinberg::Vst::ParameterInfo::kCanAutomate) |
                         Steinberg::Vst::ParameterInfo::kIsReadOnly;
        }
    }
    const uint32_t internalCount = mParamDescProxy.GetNbInternalParams(slot);
    for (uint32_t index = 0; index < internalCount; ++index)
    {
        uint32_t id = 0;
        if (!mParamDescProxy.EncodeParamId(slot, index, false, id) || GetDescriptor(id).mName != "Variations")
        {
            continue;
        }
        // The parameter's value and the preset id's variation are set together, so that the two
        // agree on the variation.
        SetParamFromX(kOriginController, id, FloatValue(1.0f));
        if (mPresetManager)
        {
            JuceVantrelLib::PresetDataId current = mPresetManager->mPresetState.mPreset.mId;
            current.mVariation = 1;
            mPresetManager->SetCurrentPresetId(current, static_cast<int32_t>(GetThisInstrumentId()));
        }
    }
    // The host is told once, after all flags have changed, and not before initialisation or while
    // it has given no handler.
    if (componentHandler != nullptr && mInitialized)
    {
        RestartComponent(Steinberg::Vst::kParamTitlesChanged);
    }
}

// Starts at 1 because slot 0 is the main interface, which is not handled here. Changing the
// resolution can alter the component's size, so it is fitted to its slot view again.
void BaseController::ApplyResolutionToSlotGUIs(const std::string& resolution)
{
    for (uint32_t slot = 1; slot < kSlotCount; ++slot)
    {
        SSlot& record = mSlots[slot];
        if (!record.mUIBuilder || record.mGuiName.empty())
        {
            continue;
        }
        record.mUIBuilder->SetResolution(resolution);
        ISlotComponent* slotView = mRootView ? mRootView->FindChild(SlotName(slot, " View")) : nullptr;
        ISlotComponent* component = record.mUIBuilder->GetComponent(SlotName(slot, " View Comp"));
        if (slotView != nullptr && component != nullptr)
        {
            const SSlotBounds bounds = mRootView->GetBounds(slotView);
            mRootView->SetBounds(component, {0, 0, bounds.mWidth, bounds.mHeight});
        }
    }
}

// Throws for a slot out of range as well as for one without a builder, so callers must check or
// catch.
std::string BaseController::GetSlotUIBuilderContext(uint32_t slot)
{
    if (slot >= kSlotCount || !mSlots[slot].mUIBuilder)
    {
        throw std::runtime_error("No UI builder available for this slot idx: " + std::to_string(slot));
    }
    return mSlots[slot].mUIBuilder->GetLastBuildError();
}

void BaseController::NotifySlotParameters(uint32_t slot, int32_t origin)
{
    // Restores the flag to its earlier value, not simply to false, so nested calls keep it set
    // until the outermost one ends. Being a destructor, it also runs when a listener throws.
    struct RefreshGuard
    {
        bool& mFlag;
        const bool mWas;
        ~RefreshGuard() { mFlag = mWas; }
    } guard{mRefreshingDisplays, mRefreshingDisplays};
    mRefreshingDisplays = true;
    // Host parameters and internal ones are numbered separately, each from 0, hence one pass for
    // each kind.
    for (const bool host : {true, false})
    {
        const uint32_t count =
            host ? mParamDescProxy.GetNbVstParams(slot) : mParamDescProxy.GetNbInternalParams(slot);
        for (uint32_t index = 0; index < count; ++index)
        {
            uint32_t id = 0;
            if (mParamDescProxy.EncodeParamId(slot, index, host, id))
            {
                if (BaseParameter* parameter = GetParameter(id))
                {
                    parameter->NotifyListeners(origin);
                }
            }
        }
    }
}

} // namespace Vantrel::WrapperLib

// The parameter actions file of a slot: the element walk, included files, the
// slot's samples manager and the description of an instrument's manager.
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "wrapperlib/VST3/BaseController.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VST3/ActionsFileWalker.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>

namespace Vantrel::WrapperLib
{

namespace UI = JuceVantrelLib::DeclarativeUI;

namespace
{

constexpr const char* kLocation = "BaseControllerActions.cpp";

CLog& Log()
{
    return *CLog::GetInstance();
}

} // namespace

// Slot 0 takes the actions file already known to the controller, while other slots look for one
// named after their instrument. A missing file is normal and leaves the slot without actions; a
// file that fails to parse is logged and the exception goes on to the caller.
void BaseController::CreateAndAddAllParamActions(uint32_t slot, const std::string& instrumentName)
{
    if (slot >= kSlotCount)
    {
        Log().Log("internal", 4, kLocation, " [ ", "CreateAndAddAllParamActions", " ] ", "Bad slot id ",
                  slot);
        return;
    }
    std::string path;
    if (slot == 0)
    {
        path = mActionsXML;
    }
    else
    {
        std::string folder;
        const std::string name = instrumentName + "_actions.xml";
        if (Resources::GetInstance()->FindFile(name, folder, false))
        {
            // The two parts are joined without a separator, so the folder that FindFile fills in
            // has to end with one.
            path = folder + name;
        }
    }
    if (path.empty())
    {
        return;
    }
    try
    {
        // The walker's callback captures this object by reference. Both are local to the try
        // block, so the walk must finish here and the callback must not be kept.
        UI::SShared shared(static_cast<int32_t>(slot));
        shared.mResourcesFolder = Resources::GetInstance()->GetResourcesFolder();
        if (shared.mResourcesFolder.empty())
        {
            Log().Log("description", 4, "Resources Folder not yet defined");
        }
        ActionsFileWalker walker([this, slot, &shared](const XmlNode& element, const std::string& name)
                                 { HandleActionElement(slot, element, name, shared); });
        walker.WalkFile(path, shared);
    }
    catch (const std::exception& error)
    {
        if (error.what()[0] != '\0')
        {
            Log().Log("description", 4, "[XML] Error on parse file ", path, " : ", error.what());
        }
        else
        {
            Log().Log("description", 4, "[XML] Error on parse file ", path);
        }
        // Passed on after logging, because the slot may hold only the actions created before the
        // error and the caller has to know.
        throw;
    }
    catch (...)
    {
        Log().Log("description", 4, "[XML] Error on parse file ", path);
        throw;
    }
}

// Walks a node that is already parsed, with the caller's shared state. There is no try block here,
// so an exception reaches the caller without a log entry.
void BaseController::BuildActionsNode(uint32_t slot, const XmlNode* node, UI::SShared& shared)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    ActionsFileWalker walker([this, slot, &shared](const XmlNode& element, const std::string& name)
                             { HandleActionElement(slot, element, name, shared); });
    walker.WalkNode(node, shared);
}

// Called by the walker for each element it reports. A samples manager element replaces the slot's
// single manager, other known names append an action, and unknown names are ignored.
void BaseController::HandleActionElement(uint32_t slot, const XmlNode& element, const std::string& name,
                                         UI::SShared& shared)
{
    if (name == kSamplesManagerElement)
    {
        // The new manager is built before the old one is released, so if its creation throws, the
        // slot keeps the manager it had.
        const SSamplesManagerFunctions functions = GetSamplesManagerFunctions();
        std::unique_ptr<ISamplesManagerAction> manager = functions.mCreate(
            element, "SamplesManager", GetFunParamNameToId(slot), *this, mSlots[slot].mInstrumentIndex, 1);
        // The popup forgets the manager it held before that one is deleted.
        ReleaseSlotSamplesManager(slot);
        // A null result is stored as well and leaves the slot without a manager, which is why the
        // steps below test for it.
        mSlots[slot].mSamplesManager = std::move(manager);
        // With a store, a downloaded pack plays with its own samples before
        // it is installed; the manager asks for the current pack's folder at
        // each look-up. This product's browser has no store.
        if (mSlots[slot].mSamplesManager && mPresetManager &&
            dynamic_cast<JuceVantrelLib::SoundStoreController*>(mPresetManager->GetSoundStoreController()) !=
                nullptr)
        {
            // The callback looks the store up afresh and gives an empty string when there is none.
            // It captures a plain pointer, so the preset manager has to outlive any look-up made
            // by this samples manager.
            mSlots[slot].mSamplesManager->SetPackSamplesFolder(
                [presets = mPresetManager.get()]
                {
                    auto* store = dynamic_cast<JuceVantrelLib::SoundStoreController*>(
                        presets->GetSoundStoreController());
                    return store != nullptr ? store->GetCurrentPackTemporaryFolder() : std::string();
                });
        }
        // The popup belongs to slot 0's builder, whichever slot the manager is in. Without an open
        // root view there is nothing to add to.
        if (mRootView && mSlots[0].mUIBuilder && mSlots[slot].mSamplesManager)
        {
            mSlots[0].mUIBuilder->AddSamplesManagerToPopup(mSlots[slot].mSamplesManager.get());
        }
        return;
    }
    const ParamActionCreator creator = FindParamActionCreator(name);
    if (!creator)
    {
        return;
    }
    const SParamActionArgs args{element, name, GetFunParamNameToId(slot), *this, shared};
    // A creator may decline by returning null, and then nothing is added.
    if (std::unique_ptr<IParamAction> action = creator(args))
    {
        mSlots[slot].mParamActions.push_back(std::move(action));
    }
}

bool BaseController::IsPresetLoading()
{
    return mPresetManager && (mPresetManager->IsLoadingPreset() || mPresetManager->IsPreloading());
}

// Without a preset manager the call does nothing and the listener is not remembered, so it has to
// be added again once a manager exists.
void BaseController::AddPresetListener(PresetManagerListener* listener)
{
    if (mPresetManager)
    {
        mPresetManager->AddListener(listener);
    }
}

void BaseController::RemovePresetListener(PresetManagerListener* listener)
{
    if (mPresetManager)
    {
        mPresetManager->RemoveListener(listener);
    }
}

// Destroys the actions from the newest to the oldest, an order that clear() does not promise. The
// slot number is not checked here, so the caller must pass one below kSlotCount.
void BaseController::DeleteSlotActions(uint32_t slot)
{
    std::vector<std::unique_ptr<IParamAction>>& actions = mSlots[slot].mParamActions;
    while (!actions.empty())
    {
        actions.pop_back();
    }
}

// Looks for a description in three places: slot 0 for the plug-in's own instrument, then a slot
// that has the instrument loaded, then the instrument's actions file on disk. The out parameter is
// written only when the result is true.
bool BaseController::GetSamplesManagerDescription(int32_t instrument, SSamplesDescription& out)
{
    const auto fromSlot = [&out](const SSlot& slot)
    {
        if (!slot.mSamplesManager)
        {
            return false;
        }
        out = slot.mSamplesManager->GetDescription();
        return true;
    };
    if (instrument == static_cast<int32_t>(GetThisInstrumentId()))
    {
        return fromSlot(mSlots[0]);
    }
    // The first slot with this instrument decides. If it has no samples manager the answer is
    // false, and the file is not tried.
    for (const SSlot& slot : mSlots)
    {
        if (slot.mInstrumentIndex == instrument)
        {
            return fromSlot(slot);
        }
    }
    // Tested before the cast below, which would turn -1 into 4294967295.
    if (instrument < 0)
    {
        return false;
    }
    const std::string name =
        JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrument)) + "_actions.xml";
    std::string folder;
    if (!Resources::GetInstance()->FindFile(name, folder, false))
    {
        return false;
    }
    const std::string path = folder + name;
    try
    {
        XmlDocument document;
        std::string buffer;
        if (!ReadXMLFile(path, document, buffer, false))
        {
            return false;
        }
        // Only a samples manager element directly under the root node is found here; nothing
        // deeper is searched.
        const XmlNode* root = document.first_node("rootnode");
        const XmlNode* element = root != nullptr ? root->first_node(kSamplesManagerElement) : nullptr;
        if (element == nullptr)
        {
            return false;
        }
        out = GetSamplesManagerFunctions().mReadDescription(*element, instrument);
        return true;
    }
    catch (const std::exception& error)
    {
        // Unlike the loading of a slot, a parse error ends here: it is logged and the caller
        // simply gets false.
        Log().Log("description", 4, "[XML] Error on parse file ", path, " : ", error.what());
    }
    catch (...)
    {
        Log().Log("description", 4, "[XML] Error on parse file ", path);
    }
    return false;
}

// Shared by export and import, which differ only in the list type and the function applied. The
// function runs once for each samples description that concerns the preset, with the prefix of the
// parameters it covers.
template <typename Files, typename Function>
void BaseController::WalkPresetSampleFiles(JuceVantrelLib::PresetData& preset, Files& files,
                                           const Function& function)
{
    const int32_t own = static_cast<int32_t>(GetThisInstrumentId());
    const int32_t instrument = preset.mId.mInstrumentId;
    SSamplesDescription description;
    // A preset of another instrument is handled through that instrument's description, with an
    // empty prefix since its parameters are not nested.
    if (instrument != own)
    {
        if (GetSamplesManagerDescription(instrument, description))
        {
            function(preset, files, description, std::string());
        }
        return;
    }
    if (own == 1)
    {
        for (size_t part = 0; part < preset.mChildren.size(); ++part)
        {
            if (GetSamplesManagerDescription(preset.mChildren[part].mInstrumentId, description))
            {
                // Children count from 0 but parameter affixes from 1, so the child at index 0
                // takes the prefix of slot 1. A child without a description is passed over and the
                // rest still run.
                function(preset, files, description,
                         JuceVantrelLib::GetSlotParameterAffixes(static_cast<int32_t>(part + 1), 1).first);
            }
        }
        return;
    }
    if (mSlots[0].mSamplesManager)
    {
        function(preset, files, mSlots[0].mSamplesManager->GetDescription(), std::string());
    }
}

void BaseController::GetPresetFilesToExport(JuceVantrelLib::PresetData& preset,
                                            std::vector<JuceVantrelLib::FileToExport>& files)
{
    WalkPresetSampleFiles(preset, files, GetSamplesManagerFunctions().mFilesToExport);
}

void BaseController::ResolvePresetFilesToImport(JuceVantrelLib::PresetData& preset,
                                                std::vector<JuceVantrelLib::FileToImport>& files)
{
    WalkPresetSampleFiles(preset, files, GetSamplesManagerFunctions().mFilesToImport);
}

} // namespace Vantrel::WrapperLib

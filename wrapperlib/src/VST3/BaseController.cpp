#include "wrapperlib/VST3/BaseController.h"
#include "VST3/PluginFiles.h"

#include "wrapperlib/VST3/HostDetection.h"

#include "Params/ControllerProcessorMessages.h"
#include "Params/WrapperHelpers.h"
#include "wrapperlib/Params/VstParam.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <pluginterfaces/base/ustring.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Vantrel::WrapperLib
{

namespace
{

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

constexpr const char* kLocation = "BaseController.cpp";
constexpr int32_t kTypeFloat = Processor::ParamInfo::kType_Float;

std::mutex& OverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& ProductNameOverride()
{
    static std::string name;
    return name;
}

std::shared_ptr<IMidiOutDevices>& MidiOutDevicesOverride()
{
    static std::shared_ptr<IMidiOutDevices> devices;
    return devices;
}

std::shared_ptr<IMidiOutDevices> TakeMidiOutDevicesOverride()
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    return MidiOutDevicesOverride();
}

// Controllers that passed initialize; changed only by initialize and terminate.
std::vector<BaseController*>& GuiUsers()
{
    static std::vector<BaseController*> users;
    return users;
}

// Edits with the preset-loading origin since the last pause.
std::atomic<uint32_t> gPresetEditCount{0};

CLog& Log()
{
    return *CLog::GetInstance();
}

bool IsMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

// Runs the function on the message thread and waits for it (the host's
// thread while an editor's run loop drives JUCE).
void RunOnMessageThread(const std::function<void()>& function)
{
    Vst3::MessageThread::CallAndWait(function);
}

std::string BaseName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    {
        return name.substr(0, dot);
    }
    return name;
}

float RoundToProgram(float value)
{
    return std::round(value * 127.0f);
}

} // namespace

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    if (mController == nullptr)
    {
        return;
    }
    if (const auto* display = dynamic_cast<const DisplayUpdateMessage*>(&message))
    {
        display->Run(*mController);
        return;
    }
    if (dynamic_cast<const ApplyHostChangesMessage*>(&message) != nullptr)
    {
        mController->ApplyWaitingHostChanges();
        return;
    }
    const auto* post = dynamic_cast<const PostParamMessage*>(&message);
    if (post == nullptr)
    {
        return;
    }
    mController->HandleParamMessage(post->mKind, post->mOrigin, post->mId, post->mValue);
}

BaseController::BaseController()
    : mParamMappingMgr(*this, *this, mParamDescProxy, mOutputHWDisplay),
      mOutputMidiManager(static_cast<IParamManager*>(this), TakeMidiOutDevicesOverride()),
      mOutputHWDisplay(this)
{
    mAttributes = new Steinberg::Vst::HostAttributeList();
    Log().Log("init", 0, "In : ", kLocation, " [ ", "BaseController", " ] ", static_cast<const void*>(this));
    AcquireLog();
    std::string name;
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        name = ProductNameOverride();
    }
    if (name.empty())
    {
        const std::string binary = GetCurrentBinaryPath();
        const size_t slash = binary.rfind('/');
        name = slash == std::string::npos ? binary : binary.substr(slash + 1);
        if (name.compare(0, 3, "lib") == 0)
        {
            name = name.substr(3);
        }
    }
    LoadDescriptionFiles(name);
}

BaseController::~BaseController()
{
    Log().Log("exit", 0, "In : ", kLocation, " [ ", "~BaseController", " ] ", static_cast<const void*>(this),
              " FirstCtorLastDtor::Id ", GetLogUserCount());
    if (mChannelToken != 0)
    {
        ControllerChannel::Unregister(mChannelToken);
    }
    if (mPreferencesTimer)
    {
        RunOnMessageThread([this] { mPreferencesTimer.reset(); });
    }
    mMessageListener.reset();
    if (mAttributes != nullptr)
    {
        mAttributes->release();
    }
    ReleaseLog("BaseController");
}

Steinberg::FUnknown* BaseController::CreateInstance(void*)
{
    try
    {
        auto* controller = new BaseController();
        return static_cast<Steinberg::Vst::IEditController*>(controller);
    }
    catch (...)
    {
        Log().Log("internal", 4, "could not create instance of controller\n");
        return nullptr;
    }
}

void BaseController::SetProductNameOverride(const std::string& name)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    ProductNameOverride() = name;
}

void BaseController::SetMidiOutDevicesOverride(std::shared_ptr<IMidiOutDevices> devices)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    MidiOutDevicesOverride() = std::move(devices);
}

std::string BaseController::GetUserMidiLearnFilePath()
{
    const std::string folder = PluginFiles::UserConfigurationFolder();
    return folder.empty() ? std::string() : folder + PluginFiles::kMidiLearnFileName;
}

uint32_t BaseController::GetGuiUserCount()
{
    return static_cast<uint32_t>(GuiUsers().size());
}

void BaseController::LoadDescriptionFiles(const std::string& name)
{
    std::string base = BaseName(name);
    if (base == "Sonvista 3")
    {
        base = "Sonvista 4";
    }
    Resources* resources = Resources::GetInstance();
    std::string folder;
    const std::string contentName = base + ".xml";
    if (resources->FindFile(contentName, folder, true))
    {
        mParamXML = folder + contentName;
    }
    else
    {
        Log().SoftAssert(false, "fileStatus", __LINE__, kLocation, "description", "filename", contentName,
                         "mParamXML", mParamXML);
        Log().Log("description", 4, "[XML] File not found, unlock and exit.");
    }
    folder.clear();
    const std::string actionsName = base + "_actions.xml";
    if (resources->FindFile(actionsName, folder, false))
    {
        mActionsXML = folder + actionsName;
    }
    else
    {
        Log().Log("description", 2, "There's no parameter actions XML.");
    }
    mControllersMidiFile = PluginFiles::FindControllersFile(mParamXML);
    folder.clear();
    const std::string guiName = base + "_gui.xml";
    if (resources->FindFile(guiName, folder, true))
    {
        mGUIXML = folder + guiName;
    }
    else
    {
        Log().SoftAssert(false, "fileStatus", __LINE__, kLocation, "description", "filename_gui", guiName,
                         "mGUIXML", mGUIXML);
    }
}

namespace
{
std::atomic<GuiLibraryHook> gInstallHook{nullptr};
std::atomic<GuiLibraryHook> gReleaseHook{nullptr};
// Set and cleared on the message thread, by the first editor's build and
// the last controller's terminate.
std::atomic<bool> gLookAndFeelInstalled{false};
} // namespace

void RegisterGuiLibraryHooks(GuiLibraryHook install, GuiLibraryHook release)
{
    gInstallHook.store(install);
    gReleaseHook.store(release);
}

// JUCE's default look and feel creates its Desktop, which connects to the
// display and asks the desktop settings in a child process: only an editor
// needs it, so the first one installs it, on the message thread.
void BaseController::InstallLookAndFeel()
{
    if (gLookAndFeelInstalled.load())
    {
        return;
    }
    if (const GuiLibraryHook install = gInstallHook.load())
    {
        Log().Log("gui", 2, "JUCE INITIALIZE GUI");
        RunOnMessageThreadAndWait(install);
        gLookAndFeelInstalled.store(true);
    }
}

void BaseController::ReleaseSkinSingletons()
{
    if (const GuiLibraryHook release = gReleaseHook.load())
    {
        RunOnMessageThreadAndWait(release);
    }
    gLookAndFeelInstalled.store(false);
}

void BaseController::AcquireGuiLibrary()
{
    GuiUsers().push_back(this);
}

void BaseController::ReleaseGuiLibrary()
{
    std::vector<BaseController*>& users = GuiUsers();
    const auto found = std::find(users.begin(), users.end(), this);
    if (found != users.end())
    {
        users.erase(found);
    }
    if (!users.empty())
    {
        Log().Log("gui", 2, "JUCE shutdowned asked, still ", users.size(), " running.");
        return;
    }
    Log().Log("gui", 2, "JUCE SHUTDOWN GUI ", users.size(), " instance");
    ReleaseSkinSingletons();
}

void BaseController::RunOnMessageThreadAndWait(const std::function<void()>& function)
{
    // An exception must not leave the message loop: it is carried back.
    std::exception_ptr error;
    RunOnMessageThread(
        [&function, &error]
        {
            try
            {
                function();
            }
            catch (...)
            {
                error = std::current_exception();
            }
        });
    if (error)
    {
        std::rethrow_exception(error);
    }
}

bool BaseController::IsGuiUser() const
{
    const std::vector<BaseController*>& users = GuiUsers();
    return std::find(users.begin(), users.end(), this) != users.end();
}

void BaseController::StartPreferencesTimer()
{
    RunOnMessageThread(
        [this]
        {
            if (!mPreferencesTimer)
            {
                mPreferencesTimer = std::make_unique<PreferencesTimer>(*this);
            }
            mPreferencesTimer->startTimer(1000);
        });
}

void BaseController::StopPreferencesTimer()
{
    RunOnMessageThread(
        [this]
        {
            if (mPreferencesTimer)
            {
                mPreferencesTimer->stopTimer();
            }
        });
}

void BaseController::CreateAndAddAllParameters(uint32_t slot, int32_t instrumentIndex)
{
    if (slot >= kSlotCount)
    {
        Log().Log("internal", 4, kLocation, " [ ", "CreateAndAddAllParameters", " ] ", "Bad slot id ", slot);
        return;
    }
    mParamMappingMgr.ClearSlot(slot);
    if (slot > 0)
    {
        mParamDescProxy.SetInstrumentIndexForSlot(slot, instrumentIndex == 0 ? -1 : instrumentIndex);
    }
    SSlot& record = mSlots[slot];
    record.mInternalParameters.clear();
    const uint32_t internalCount = mParamDescProxy.GetNbInternalParams(slot);
    for (uint32_t index = 0; index < internalCount; ++index)
    {
        uint32_t id = 0;
        mParamDescProxy.EncodeParamId(slot, index, false, id);
        const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
        if (descriptor.mName.empty())
        {
            Log().Log("internal", 4, "descriptor is not initialized");
        }
        const float normalised =
            descriptor.mData.GetType() == kTypeFloat ? descriptor.mData.GetFloat() : 0.0f;
        auto parameter = std::make_unique<InternalParam>(id, descriptor.mDisplayName, descriptor.mIsDiscrete,
                                                         descriptor.mItemNames, descriptor.mUnit, normalised);
        parameter->SetValue(descriptor.mData, kOriginController);
        record.mInternalParameters.push_back(std::move(parameter));
    }
    // Slots 1 and 2 keep their host parameters out of the host's sight.
    record.mVstParameters.clear();
    if (slot > 0 && mParamDescProxy.HasInstrumentForSlot(slot))
    {
        const uint32_t vstCount = mParamDescProxy.GetNbVstParams(slot);
        for (uint32_t index = 0; index < vstCount; ++index)
        {
            uint32_t id = 0;
            mParamDescProxy.EncodeParamId(slot, index, true, id);
            const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
            const float normalised =
                descriptor.mData.GetType() == kTypeFloat ? descriptor.mData.GetFloat() : 0.0f;
            auto* parameter = new VstParam(id, descriptor.mIsDiscrete, descriptor.mDisplayName,
                                           descriptor.mUnit, descriptor.mVstFlags, normalised,
                                           descriptor.mItemNames, descriptor.mVstUnitId, descriptor.mMapping);
            parameter->SetValueTextFormat(descriptor.mValueText);
            record.mVstParameters.push_back(Steinberg::owned(parameter));
        }
    }
    if (slot == 0)
    {
        parameters.removeAll();
        const uint32_t vstCount = mParamDescProxy.GetNbVstParams(slot);
        for (uint32_t index = 0; index < vstCount; ++index)
        {
            uint32_t id = 0;
            mParamDescProxy.EncodeParamId(slot, index, true, id);
            const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
            if (descriptor.mName.empty())
            {
                Log().Log("internal", 4, "descriptor is not initialized");
            }
            const float normalised =
                descriptor.mData.GetType() == kTypeFloat ? descriptor.mData.GetFloat() : 0.0f;
            auto* parameter = new VstParam(id, descriptor.mIsDiscrete, descriptor.mDisplayName,
                                           descriptor.mUnit, descriptor.mVstFlags, normalised,
                                           descriptor.mItemNames, descriptor.mVstUnitId, descriptor.mMapping);
            parameter->SetValueTextFormat(descriptor.mValueText);
            parameters.addParameter(parameter);
        }
        // Slot 0's host ids are their indices.
        mHostChanges.Reset(vstCount);
        mMappedMoves = std::make_shared<MappedMoveLedger>(vstCount);
        if (mChannelToken != 0)
        {
            ControllerChannel::AttachLedger(mChannelToken, mMappedMoves);
            SendChannelToken();
        }
        mTakenHostChanges.reserve(vstCount);
        mControllerChanges.Reset(kWaitingControllerCapacity);
    }
    InitSlotParamIds(slot);
    mParamMappingMgr.InitMappingParams(slot, record.mInstrumentIndex);
}

void BaseController::AddProgramList()
{
    Steinberg::Vst::String128 name;
    Steinberg::UString(name, 128).fromAscii("Root");
    addUnit(new Steinberg::Vst::Unit(name, Steinberg::Vst::kRootUnitId, Steinberg::Vst::kNoParentUnitId, 0));
    Steinberg::UString(name, 128).fromAscii("ProgramList");
    auto* list = new Steinberg::Vst::ProgramList(name, 0, Steinberg::Vst::kRootUnitId);
    Steinberg::UString(name, 128).fromAscii("ProgramChange");
    list->addProgram(name);
    addProgramList(list);
}

BaseParameter* BaseController::GetParameter(uint32_t id)
{
    BaseParameter* found = nullptr;
    try
    {
        uint32_t index = 0;
        uint32_t slot = 0;
        if (mParamDescProxy.DecodeParamId(id, index, slot))
        {
            if (InternalParamIds::IsInternalParam(id))
            {
                if (slot < kSlotCount && index < mSlots[slot].mInternalParameters.size())
                {
                    found = mSlots[slot].mInternalParameters[index].get();
                }
            }
            else if (slot == 0)
            {
                found = dynamic_cast<VstParam*>(parameters.getParameter(id));
            }
            else if (slot < kSlotCount && index < mSlots[slot].mVstParameters.size())
            {
                found = mSlots[slot].mVstParameters[index].get();
            }
        }
    }
    catch (...)
    {
        found = nullptr;
    }
    if (found == nullptr)
    {
        Log().Log("internal", 4, "Error on read parameters ", "\n[LOG] ## inParamId = ", id,
                  "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", id & 0x7FFFFFFFu,
                  "\n[LOG] ## mSlots[0].mInternalParameters.size() = ", mSlots[0].mInternalParameters.size(),
                  "\n[LOG] ## parameters.getParameterCount() = ", parameters.getParameterCount());
    }
    return found;
}

void BaseController::PostParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value)
{
    DeliverParamMessage(kind, origin, id, value);
}

bool BaseController::DeliverParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value)
{
    if (!mMessageListener)
    {
        return false;
    }
    if (IsMessageThread())
    {
        HandleParamMessage(kind, origin, id, value);
        return true;
    }
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        return false;
    }
    mMessageListener->postMessage(
        new BaseControllerMessageListener::PostParamMessage(kind, origin, id, value));
    return true;
}

void BaseController::HandleParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value)
{
    switch (kind)
    {
    case ParamMessageKind::kSetValue:
        if (BaseParameter* parameter = GetParameter(id))
        {
            parameter->SetValue(value, origin);
        }
        break;
    case ParamMessageKind::kSetFromX:
        SetParamFromX(origin, id, value);
        break;
    case ParamMessageKind::kApplyPreloadedPreset:
        ApplyPreloadedPreset(value.GetType() == kTypeFloat && value.GetFloat() == 1.0f);
        FinishPresetDataApply();
        break;
    default:
        break;
    }
}

float BaseController::GetVstParameterValue(uint32_t id)
{
    BaseParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
    {
        return -1.0f;
    }
    const ParamValue& value = parameter->GetValue();
    return value.GetType() == kTypeFloat ? value.GetFloat() : -1.0f;
}

void BaseController::GetInternalValue(uint32_t id, uint32_t& size, const void*& data)
{
    size = 0;
    data = nullptr;
    if (BaseParameter* parameter = GetParameter(id))
    {
        parameter->GetValue().GetDataAndSize(data, size);
    }
}

void BaseController::SetVstValue(uint32_t id, int32_t origin, float value)
{
    if (GetDescriptor(id).mName.empty())
    {
        Log().Log("internal", 4, kLocation, " [ SetVstValue ] ", "descriptor is not initialized");
        return;
    }
    if (GetParameter(id) == nullptr)
    {
        Log().Log("internal", 4, kLocation, " [ SetVstValue ] ", "local value not initialized");
    }
    ParamValue posted;
    posted.SetFloat(value);
    PostParamMessage(ParamMessageKind::kSetFromX, origin, id, posted);
}

bool BaseController::SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin)
{
    const SParamDescriptor& descriptor = GetDescriptor(id);
    if (descriptor.mName.empty())
    {
        Log().Log("internal", 4, kLocation, " [ SetInternalValue ] ", "descriptor is not initialized");
        return false;
    }
    if ((descriptor.mFlags & kParamFlagVariableSize) == 0 && descriptor.mData.GetDataSize() < size)
    {
        Log().Log("state", 4, kLocation, " [ SetInternalValue ] ",
                  " desc size shorter than param size received ", "\n[LOG] ## inByteSize = ", size,
                  "\n[LOG] ## desc.mData.GetDataSize() = ", descriptor.mData.GetDataSize(),
                  "\n[LOG] ## inParamId = ", id);
        return false;
    }
    if (data == nullptr || (descriptor.mData.GetType() == kTypeFloat && size < sizeof(float)))
    {
        Log().Log("internal", 4, kLocation, " [ SetInternalValue ] ", "value of ", size, " bytes for ",
                  descriptor.mName, " refused");
        return false;
    }
    ParamValue posted;
    posted.Set(data, size, descriptor.mData.GetType());
    PostParamMessage(ParamMessageKind::kSetFromX, origin, id, posted);
    return true;
}

// The program-change helper's value selects that entry of the current
// playlist; false when nothing is selected. The host's first value after the
// controller's own edit of the helper, of the same program, is that edit
// handed back: selected already. A program change the player sends again
// comes from the component and selects again.
bool BaseController::ProgramChangeSelects(int32_t origin, float value)
{
    const float program = RoundToProgram(value);
    const int32_t sent = origin == kOriginHost ? mProgramEditToHost.exchange(-1) : -1;
    if (sent >= 0 && sent == static_cast<int32_t>(program))
    {
        Log().Log("midi", 2, " Program Change ", program, " handed back by the host: selected already");
        return true;
    }
    Log().Log("midi", 2, " Program Change message catch to select a preset ", program);
    return origin != kOriginTakeoverDisplay && SelectPresetFromProgramChange(static_cast<int32_t>(program));
}

bool BaseController::SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && !IsMessageThread())
    {
        Log().Log("message", 4,
                  "AIE AIE AIE : BaseController::SetParamFromX should always be called from gui thread");
    }
    const SParamDescriptor& descriptor = GetDescriptor(id);
    const bool variableSize = (descriptor.mFlags & kParamFlagVariableSize) != 0;
    if (value.GetType() != descriptor.mData.GetType() ||
        (!variableSize && value.GetDataSize() > descriptor.mData.GetDataSize()))
    {
        return false;
    }
    BaseParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
    {
        return false;
    }
    uint32_t slot = 0;
    if (!mParamDescProxy.GetSlotIdFromParamId(id, slot))
    {
        slot = 0;
    }
    // Negative origins read as the largest numbers: treated as kMappingAmount.
    const uint32_t uorigin = static_cast<uint32_t>(origin);
    const bool marksModified = uorigin == ChangeOrigin::kHost || uorigin == ChangeOrigin::kHardwareMidi ||
                               uorigin == ChangeOrigin::kMappingTarget ||
                               uorigin >= ChangeOrigin::kMappingAmount;
    const uint64_t savedFlags = kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagSavedInPrefFile;
    bool differs = parameter->GetValue() != value;
    if (origin == kOriginHost && mHostPrevious.mSet && mHostPrevious.mId == id)
    {
        differs = value.GetType() != kTypeFloat || value.GetFloat() != mHostPrevious.mValue;
        mHostPrevious.mSet = false;
    }
    if (marksModified && (descriptor.mFlags & savedFlags) != 0 &&
        (descriptor.mFlags & kParamFlagNotSetModified) == 0 && mPresetManager &&
        !mPresetManager->IsLoadingPreset() && differs)
    {
        mPresetManager->SetPresetModified(static_cast<int32_t>(slot));
    }
    // The player's change of a stored value that is no host parameter (an
    // effect slot, a macro's target): the host records no edit of it, so it
    // hears that the project changed.
    if (uorigin >= static_cast<uint32_t>(kFirstRegistrationToken) && differs &&
        (descriptor.mFlags & (kParamFlagSavedInState | kParamFlagSavedInPreset)) != 0 &&
        (descriptor.mFlags & kParamFlagNotSetModified) == 0 && parameters.getParameter(id) == nullptr)
    {
        setDirty(true);
    }
    if (origin == kOriginTakeoverDisplay)
    {
        parameter->NotifyListenersWith(value, origin);
    }
    else
    {
        parameter->SetValue(value, origin);
    }
    if (mParamMappingMgr.IsFirstSlotSelectHeld() || mParamMappingMgr.IsSecondSlotSelectHeld() ||
        mParamMappingMgr.IsThirdSlotSelectHeld())
    {
        // The hardware slot-transfer choice comes with the hardware display.
    }
    else
    {
        std::vector<uint32_t> followers;
        SlotTransfer(id, followers);
        for (uint32_t follower : followers)
        {
            SetParamFromX(origin, follower, value);
        }
    }
    if (descriptor.mMappable)
    {
        mParamMappingMgr.PropagateMappedChange(id, value, origin);
    }
    int32_t programChange = -1;
    const bool isProgramChange = GetHelperParamId(kVST_ProgramChange, programChange, 0) &&
                                 static_cast<uint32_t>(programChange) == id && value.GetType() == kTypeFloat;
    if (isProgramChange && !ProgramChangeSelects(origin, value.GetFloat()))
    {
        return false;
    }
    if (origin == kOriginTakeoverDisplay)
    {
        return false;
    }
    if ((descriptor.mFlags & kParamFlagSavedInPrefFile) != 0 && origin != kOriginPreset && mInitialized)
    {
        SaveParamsToPrefFile(static_cast<int32_t>(id));
    }
    // A host MIDI controller's move (kHardwareMidi) is the component's own:
    // it applied it and reported it to the host.
    const bool forwards = uorigin == ChangeOrigin::kState || uorigin == ChangeOrigin::kController ||
                          uorigin == ChangeOrigin::kPreset || uorigin == ChangeOrigin::kMappingTarget ||
                          uorigin >= ChangeOrigin::kMappingAmount;
    if (!forwards || !mInitialized)
    {
        return true;
    }
    if (!InternalParamIds::IsInternalParam(id) && slot == 0)
    {
        if (IsAaxWrapperHost() && mApplyingPresetData)
        {
            Log().Log("message", 2, "do not process any vst parameter during the state loading");
            return true;
        }
        if (mPresetManager && mPresetManager->IsPreloading())
        {
            Log().Log("message", 2, "no need to inform the host on the preload step");
            return true;
        }
        if (descriptor.mMappable && mPresetManager && mPresetManager->IsLoadingPreset() &&
            mPresetManager->mApplyingPreset)
        {
            Log().Log(
                "message", 2,
                "no need to inform the host for the mappable parameter - we will call LoadCurrentSlot at "
                "the end");
            return true;
        }
        if (mHostRestore.load())
        {
            // The host restores these values itself: they are no edits.
            return true;
        }
        const float normalised = value.GetType() == kTypeFloat ? value.GetFloat() : 0.0f;
        Log().Log("parameters", 1, "send vst ", id, " (", descriptor.mName, ") to host ", normalised);
        // The controller's own edit (a click, a load, a learn's edit) is
        // newer than the learned moves before it, and the host hands it back
        // to the component like a move's edit: registered first.
        if (mMappedMoves != nullptr)
        {
            mMappedMoves->HandBackOwn(id, normalised);
        }
        if (isProgramChange)
        {
            mProgramEditToHost = static_cast<int32_t>(RoundToProgram(normalised));
        }
        const tresult edited = CallHost(eHostCall::kPerformEdit, id, normalised);
        if (edited != kResultOk)
        {
            if (isProgramChange)
            {
                mProgramEditToHost = -1;
            }
            Log().Log("message", 3, "could not send vst param perform edit : id ", id, " name ",
                      descriptor.mName);
            return false;
        }
        if (origin == kOriginPreset)
        {
            if (gPresetEditCount.fetch_add(1) >= 51)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                gPresetEditCount = 0;
            }
        }
        return true;
    }
    if ((descriptor.mFlags & kParamFlagTransmittedToProcessor) == 0)
    {
        return true;
    }
    if (mApplyingPresetData)
    {
        int32_t stateSync = -1;
        const bool isStateSync =
            GetInternalParamId(kStateSynchronisation, stateSync, 0) && static_cast<uint32_t>(stateSync) == id;
        if (slot != 0 || !isStateSync)
        {
            return true;
        }
    }
    if (slot != 0 && uorigin < ChangeOrigin::kMappingAmount)
    {
        std::vector<std::pair<uint32_t, uint32_t>> drivers;
        mParamMappingMgr.GetAllMappablesAndAmountsForMapped(id, drivers);
        if (!drivers.empty())
        {
            return true;
        }
    }
    if (value.GetType() == kTypeFloat)
    {
        Log().Log("parameters", 1, "send internal ", id, " to processor - val = ", value.GetFloat());
    }
    else
    {
        Log().Log("parameters", 1, "send internal ", id, " to processor - val = ", "Data");
    }
    const void* bytes = nullptr;
    uint32_t size = 0;
    value.GetDataAndSize(bytes, size);
    return SendInternalParamToProcessor(bytes, size, id);
}

Steinberg::Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Steinberg::Vst::ParamID id)
{
    try
    {
        if (InternalParamIds::IsInternalParam(id))
        {
            Log().SoftAssert(false, "This id is Not a vst ParamId", __LINE__, kLocation, "internal");
            return 0.0;
        }
        // The edits the message thread made wait for a host call: the host
        // reading a value back hears of them first.
        FlushHostCalls();
        // Atomic: a host thread may write it meanwhile, the message thread too.
        const auto* parameter = dynamic_cast<const VstParam*>(parameters.getParameter(id));
        return parameter == nullptr ? 0.0 : static_cast<float>(parameter->LoadNormalized());
    }
    catch (...)
    {
        return 0.0;
    }
}

tresult PLUGIN_API BaseController::setParamNormalized(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue value)
{
    if (mPresetManager && mPresetManager->IsPreloading())
    {
        Log().Log("parameters", 3,
                  "Engine is loading : do not process host event. [State status:", mStateSyncStep.load(),
                  "]");
        return kResultFalse;
    }
    Log().Log("parameters", 1, "setParamNormalized", "[", __LINE__, "] receive id : ", id,
              " - value : ", value);
    if (GetHostType() == kHost_StudioOne && !IsAudioUnitHost() &&
        static_cast<int32_t>(id) == mLastEditedParamId)
    {
        Log().Log("parameters", 3,
                  "The host is trying to send us back the param we have just send when they should not");
        return kResultFalse;
    }
    if (value < 0.0 || value > 1.0)
    {
        return value == -1.0 ? kResultOk : kResultFalse;
    }
    try
    {
        const uint32_t first = GetFirstMidiHelperId();
        const bool onMessageThread = IsMessageThread();
        if (id >= first && id < first + kMidiChannelCount * kMidiControllerCount)
        {
            // Off the message thread the helper holds the host's value at
            // once; what the value does waits for the message thread.
            if (onMessageThread || !QueueControllerChange(id, static_cast<float>(value)))
            {
                return HelperParamChanged(id, static_cast<float>(value));
            }
            return kResultOk;
        }
        auto* parameter = dynamic_cast<VstParam*>(parameters.getParameter(id));
        // Off the message thread, while one runs, the parameter takes the
        // host's value at once, so that the host reads back what it set, and
        // the rest of the change waits for the message thread, the MIDI
        // assignment's reset among it (the MIDI configuration is the message
        // thread's); otherwise the reset is made here. A learned move the
        // host passes on is the controller's own: its position stays.
        if ((onMessageThread || !CanQueueHostChanges()) && !IsLearnedMove(id, value))
        {
            ForgetHelperPosition(id);
        }
        if (parameter == nullptr)
        {
            return kResultFalse;
        }
        const float previous = static_cast<float>(parameter->LoadNormalized());
        if (EditControllerEx1::setParamNormalized(id, value) != kResultOk)
        {
            return kResultFalse;
        }
        if (onMessageThread)
        {
            ApplyHostValue(*parameter, id, value, previous);
        }
        else if (!QueueHostValue(id, value, previous))
        {
            ParamValue posted;
            posted.SetFloat(static_cast<float>(value));
            PostParamMessage(ParamMessageKind::kSetFromX, kOriginHost, id, posted);
        }
        FlushHostCalls();
        TellLearnedMove(id, value);
        return kResultOk;
    }
    catch (const std::exception& error)
    {
        Log().SoftAssert(false, error.what(), __LINE__, kLocation, "internal");
        return kResultFalse;
    }
    catch (...)
    {
        Log().SoftAssert(false, "false", __LINE__, kLocation, "internal");
        return kResultFalse;
    }
}

// A host sets parameters from any of its threads, its audio thread among
// them, which must not wait for the message thread. Off the message thread
// the parameter takes the value at once (atomically, so the host reads it
// back) and the rest of the change waits in a lock-free queue for one drain
// on the message thread, which applies it like a change made there.
//
// The order of changes is the order of writes to the parameter's value:
// several host values for one parameter before a drain make one change with
// the last value; a change made on the message thread after the host's value
// and before the drain replaced that value, so the drain finds the parameter
// no longer holding the host's value and drops the host's change: the later
// change stands, as it would have had the host's change been applied at once.
bool BaseController::CanQueueHostChanges() const
{
    return mMessageListener && juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

// A host edit of a parameter assigned to a MIDI controller forgets the
// helper's last position.
void BaseController::ForgetHelperPosition(uint32_t id)
{
    int32_t cc = -1;
    int32_t channel = -1;
    FindCCForParam(static_cast<int32_t>(id), cc, channel, false);
    if (cc < 0 || channel < 0)
    {
        return;
    }
    Log().Log("midi", 1, "setParamNormalized", "[", __LINE__, "] Unassigned param id ", id, " cc ", cc,
              " chan ", channel);
    const uint32_t helper = GetFirstMidiHelperId() + static_cast<uint32_t>(channel) * kMidiControllerCount +
                            static_cast<uint32_t>(cc);
    ParamValue unassigned;
    unassigned.SetFloat(-1.0f);
    PostParamMessage(ParamMessageKind::kSetValue, kOriginController, helper, unassigned);
}

// The component applies a learned move itself and reports it to the host in
// that block; the host passes it on here, on its own thread. Hosts that take
// the report as their parameter's change need nothing more; for the others
// the newest move becomes one gesture, made inside the host's call. A move
// a newer one overtook is no edit: the newer one's turn comes.
bool BaseController::IsLearnedMove(uint32_t id, double value) const
{
    return mMappedMoves != nullptr && mMappedMoves->IsNewest(id, static_cast<float>(value));
}

void BaseController::TellLearnedMove(uint32_t id, double value)
{
    if (mMappedMoves == nullptr || !mMappedMoves->TakeNewest(id, static_cast<float>(value)))
    {
        return;
    }
    // The host hands the edit back to the component, perhaps once newer
    // moves came: the component knows it for a return, not a host value.
    mMappedMoves->HandBack(id, static_cast<float>(value));
    MakeHostCall(eHostCall::kBeginEdit, id, 0.0, nullptr);
    if (MakeHostCall(eHostCall::kPerformEdit, id, value, nullptr) != kResultOk)
    {
        Log().Log("message", 3, "could not send vst param perform edit : id ", id, " name ",
                  GetDescriptor(id).mName);
    }
    MakeHostCall(eHostCall::kEndEdit, id, 0.0, nullptr);
}

bool BaseController::QueueHostValue(uint32_t id, double value, float previous)
{
    if (!CanQueueHostChanges() || !mHostChanges.RecordValue(id, value, previous))
    {
        return false;
    }
    RequestHostChangesDrain();
    return true;
}

void BaseController::RequestHostChangesDrain()
{
    if (mHostChanges.TakeDrainRequest())
    {
        // The one message is posted again for each drain: no allocation.
        mMessageListener->postMessage(mApplyHostChangesMessage.get());
    }
}

// A MIDI controller's changes are not merged like other host values: a
// relative encoder's steps add up, so every change waits, in order, and the
// message thread applies each as if it had come there (the target's value
// is read there, MIDI learn and the takeover run there). They are applied
// after the host values waiting with them.
bool BaseController::QueueControllerChange(uint32_t id, float value)
{
    if (!CanQueueHostChanges() || mControllerChanges.GetCapacity() < 2)
    {
        return false;
    }
    if (Steinberg::Vst::Parameter* helper = parameters.getParameter(id))
    {
        helper->setNormalized(value);
    }
    // A change that finds no room is dropped, and the drain reports it.
    mControllerChanges.Push(id, value);
    RequestHostChangesDrain();
    return true;
}

void BaseController::ApplyWaitingControllerChanges()
{
    // No more than a ring's worth at a time: a host that keeps sending does
    // not keep the message thread here; the rest waits for the next drain.
    ControllerStepQueue::SStep step;
    uint32_t applied = 0;
    for (; applied < mControllerChanges.GetCapacity() && mControllerChanges.Pop(step); ++applied)
    {
        try
        {
            HelperParamChanged(step.mId, step.mValue, true);
        }
        catch (const std::exception& error)
        {
            Log().SoftAssert(false, error.what(), __LINE__, kLocation, "internal");
        }
    }
    if (applied == mControllerChanges.GetCapacity())
    {
        RequestHostChangesDrain();
    }
    if (const uint64_t lost = mControllerChanges.TakeLost())
    {
        Log().Log("midi", 4, lost, " host MIDI controller changes were dropped: ", kWaitingControllerCapacity,
                  " were already waiting for the message thread");
    }
}

void BaseController::ApplyWaitingHostChanges()
{
    mHostChanges.TakeAll(mTakenHostChanges);
    for (const HostChangeQueue::STaken& change : mTakenHostChanges)
    {
        try
        {
            if (!IsLearnedMove(change.mIndex, change.mValue))
            {
                ForgetHelperPosition(change.mIndex);
            }
            auto* parameter = dynamic_cast<VstParam*>(parameters.getParameter(change.mIndex));
            // Another value written since the host's replaced it: that one stands.
            if (parameter != nullptr && parameter->LoadNormalized() == change.mValue)
            {
                ApplyHostValue(*parameter, change.mIndex, change.mValue, change.mPrevious);
            }
        }
        catch (const std::exception& error)
        {
            Log().SoftAssert(false, error.what(), __LINE__, kLocation, "internal");
        }
    }
    ApplyWaitingControllerChanges();
}

void BaseController::ApplyHostValue(VstParam& parameter, uint32_t id, double value, float previous)
{
    struct SHold
    {
        VstParam& mParameter;
        SHostPrevious& mPrevious;
        ~SHold()
        {
            mParameter.HoldHostValue(false);
            mPrevious.mSet = false;
        }
    } hold{parameter, mHostPrevious};
    mHostPrevious = SHostPrevious{id, previous, true};
    parameter.HoldHostValue(true);
    ParamValue posted;
    posted.SetFloat(static_cast<float>(value));
    PostParamMessage(ParamMessageKind::kSetFromX, kOriginHost, id, posted);
}

uint32_t BaseController::GetFirstMidiHelperId() const
{
    return mParamDescProxy.GetFirstMIDICCHelperVstIndex(0);
}

// The preset browser's selections: every one asks whether there is a browser
// first, and no exception of the browser reaches the host.
bool BaseController::SelectPresetFromProgramChange(int32_t program)
{
    if (!HasPresetBrowser())
    {
        Log().Log("midi", 1, "no preset browser: program ", program, " not selected");
        return false;
    }
    try
    {
        return mPresetManager->GetPresetBrowserController().SelectPlaylistPresetViaCC(program);
    }
    catch (const std::exception& error)
    {
        Log().Log("midi", 4, "program ", program, " not selected: ", error.what());
    }
    return false;
}

bool BaseController::SelectBank(int32_t bank)
{
    if (!HasPresetBrowser())
    {
        Log().Log("midi", 1, "no preset browser: bank ", bank, " not selected");
        return false;
    }
    try
    {
        return mPresetManager->GetPresetBrowserController().SelectPlaylist(bank);
    }
    catch (const std::exception& error)
    {
        Log().Log("midi", 4, "bank ", bank, " not selected: ", error.what());
    }
    return false;
}

void BaseController::RestartComponent(int32_t flags)
{
    if (componentHandler != nullptr)
    {
        CallHost(eHostCall::kRestart, static_cast<uint32_t>(flags));
    }
}

void BaseController::OnPresetLoaded(int32_t slot)
{
    if (!HasPresetBrowser())
    {
        Log().Log("preset", 0, "no preset browser to mark the preset loaded on slot ", slot);
        return;
    }
    try
    {
        mPresetManager->GetPresetBrowserController().OnPresetLoaded(slot);
    }
    catch (const std::exception& error)
    {
        Log().Log("preset", 4, "preset loaded on slot ", slot, " not marked: ", error.what());
    }
}

void BaseController::BeginParamEdit(uint32_t id)
{
    CallHost(eHostCall::kBeginEdit, id);
}

void BaseController::EndParamEdit(uint32_t id)
{
    CallHost(eHostCall::kEndEdit, id);
}

void BaseController::SetParamName(uint32_t id, const std::string& name)
{
    BaseParameter* parameter = GetParameter(id);
    if (parameter == nullptr || parameter->GetName() == name)
    {
        return;
    }
    parameter->SetName(name);
    if (componentHandler != nullptr && !InternalParamIds::IsInternalParam(id) && mInitialized)
    {
        CallHost(eHostCall::kRestart, Steinberg::Vst::kParamTitlesChanged);
    }
}

void BaseController::SetParamDefaultValue(uint32_t id, float value)
{
    if (Steinberg::Vst::Parameter* parameter = parameters.getParameter(id))
    {
        parameter->getInfo().defaultNormalizedValue = value;
    }
    // The editor's controls read the default from the parameter object.
    if (BaseParameter* parameter = GetParameter(id))
    {
        parameter->SetNormalised(value);
    }
}

void BaseController::SetParamUnit(uint32_t id, const std::string& unit)
{
    if (BaseParameter* parameter = GetParameter(id))
    {
        parameter->SetUnit(unit);
    }
    mParamDescProxy.SetParamUnit(id, unit);
}

uint32_t BaseController::NextRegistrationToken(uint32_t token)
{
    // From the first token on, the tokens count up by the step and wrap past
    // 2^32 - 1 back to the first.
    constexpr uint64_t first = static_cast<uint64_t>(kFirstRegistrationToken);
    constexpr uint64_t step = static_cast<uint64_t>(kRegistrationTokenStep);
    return static_cast<uint32_t>(first +
                                 (static_cast<uint64_t>(token) + step - first) % (0x100000000ull - first));
}

uint32_t BaseController::TakeRegistrationToken()
{
    const uint32_t token = mNextRegistrationToken;
    mNextRegistrationToken = NextRegistrationToken(token);
    return token;
}

uint32_t BaseController::RegisterController(uint32_t id, IParamListener* listener)
{
    if (BaseParameter* parameter = GetParameter(id))
    {
        parameter->AddListener(listener);
    }
    return TakeRegistrationToken();
}

void BaseController::UnregisterController(uint32_t id, IParamListener* listener)
{
    BaseParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
    {
        Log().SoftAssert(false, "param != nullptr", __LINE__, kLocation, "internal", "inParamId", id,
                         "InternalParamIds::GetParamIndex(inParamId)", id & 0x7FFFFFFFu);
        return;
    }
    parameter->RemoveListener(listener);
}

void BaseController::ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId)
{
    BaseParameter* oldParameter = GetParameter(oldId);
    if (oldParameter == nullptr)
    {
        Log().SoftAssert(false, "oldparam != nullptr", __LINE__, kLocation, "internal");
        return;
    }
    if (!oldParameter->RemoveListener(listener))
    {
        Log().SoftAssert(false, "was_registered", __LINE__, kLocation, "internal", "message",
                         "ChangeRegisteredController: must be registered previously", "oldId", oldId, "newId",
                         newId);
    }
    BaseParameter* newParameter = GetParameter(newId);
    if (newParameter == nullptr)
    {
        Log().SoftAssert(false, "newparam != nullptr", __LINE__, kLocation, "internal");
        return;
    }
    newParameter->AddListener(listener);
}

BaseParameter* BaseController::GetParamInterface(uint32_t id)
{
    BaseParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
    {
        Log().Log("internal", 4, "paraminterface is null ", "\n[LOG] ## inParamId = ", id,
                  "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = ",
                  InternalParamIds::IsInternalParam(id));
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }
    return parameter;
}

BaseParameter* BaseController::GetInternalParamInterface(uint32_t entry)
{
    int32_t id = -1;
    if (!GetInternalParamId(entry, id, 0))
    {
        return nullptr;
    }
    return GetParamInterface(static_cast<uint32_t>(id));
}

BaseParameter* BaseController::GetHardwareParamInterface(uint32_t entry, uint32_t slot)
{
    int32_t id = -1;
    if (entry >= kHardwareParamCount || !GetHardwareParamId(entry, id, slot))
    {
        throw std::out_of_range(std::string("ParamInterface for reserved internal ") +
                                (entry < kHardwareParamCount ? kHardwareParamNames[entry] : "") +
                                " not found");
    }
    return GetParamInterface(static_cast<uint32_t>(id));
}

BaseParameter* BaseController::GetHelperParamInterface(uint32_t entry, uint32_t slot)
{
    int32_t id = -1;
    if (entry >= kHelperParamCount || !GetHelperParamId(entry, id, slot))
    {
        throw std::out_of_range(std::string("ParamInterface for reserved vst ") +
                                (entry < kHelperParamCount ? kHelperParamNames[entry] : "") + " not found");
    }
    return GetParamInterface(static_cast<uint32_t>(id));
}

bool BaseController::ApplyPreferencesToParameters()
{
    for (const auto& [name, value] : mPreferences.GetParams())
    {
        uint32_t id = 0;
        if (mParamDescProxy.FindParamIdByName(0, name, id))
        {
            ParamValue posted;
            posted.SetFloat(value);
            PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, id, posted);
        }
    }
    for (const auto& [name, bytes] : mPreferences.GetDataParams())
    {
        uint32_t id = 0;
        if (mParamDescProxy.FindParamIdByName(0, name, id))
        {
            ParamValue posted;
            posted.SetData(bytes.data(), bytes.size());
            PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, id, posted);
        }
    }
    return true;
}

void BaseController::SaveParamsToPrefFile(int32_t id)
{
    if (id == -1)
    {
        // Offered, not set: a value this instance never read from the file
        // nor changed does not replace another instance's saved one.
        for (uint32_t index = 0; index < mParamDescProxy.GetNbInternalParams(0); ++index)
        {
            uint32_t internalId = 0;
            mParamDescProxy.EncodeParamId(0, index, false, internalId);
            const SParamDescriptor& descriptor = GetDescriptor(internalId);
            uint32_t size = 0;
            const void* data = nullptr;
            GetInternalValue(internalId, size, data);
            if (data == nullptr || size != 4 || (descriptor.mFlags & kParamFlagSavedInPrefFile) == 0)
            {
                continue;
            }
            if (descriptor.mData.GetType() == kTypeFloat)
            {
                float value = 0.0f;
                std::memcpy(&value, data, sizeof(value));
                if ((descriptor.mFlags & kParamFlagOptimizeSave) != 0 && descriptor.mData.EqualsFloat(value))
                {
                    continue;
                }
                mPreferences.OfferParamPref(descriptor.mName, value);
            }
            else
            {
                mPreferences.OfferDataPref(descriptor.mName, data, size);
            }
        }
        for (uint32_t index = 0; index < mParamDescProxy.GetNbVstParams(0); ++index)
        {
            const SParamDescriptor& descriptor = GetDescriptor(index);
            if ((descriptor.mFlags & kParamFlagSavedInPrefFile) != 0)
            {
                mPreferences.OfferParamPref(descriptor.mName, GetVstParameterValue(index));
            }
        }
        // Termination writes at once.
        mPreferencesDirty = false;
        ++mPreferenceWrites;
        mPreferences.Save();
        return;
    }
    const uint32_t uid = static_cast<uint32_t>(id);
    const SParamDescriptor& descriptor = GetDescriptor(uid);
    if (descriptor.mData.GetType() == kTypeFloat)
    {
        mPreferences.SetParamPref(descriptor.mName, GetVstParameterValue(uid));
    }
    else
    {
        uint32_t size = 0;
        const void* data = nullptr;
        GetInternalValue(uid, size, data);
        if (data == nullptr)
        {
            return;
        }
        mPreferences.SetDataPref(descriptor.mName, data, size);
    }
    // Coalesced: the timer writes the file at most once a second.
    mPreferencesDirty = true;
}

void BaseController::SavePreferencesIfDirty()
{
    if (!mPreferencesDirty)
    {
        return;
    }
    mPreferencesDirty = false;
    ++mPreferenceWrites;
    mPreferences.Save();
}

} // namespace Vantrel::WrapperLib

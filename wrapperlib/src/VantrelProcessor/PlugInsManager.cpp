/*
 * Loads the processor libraries named by the descriptors and keeps one handler per slot, up to
 * three. Init empties the slots and checks the descriptors, LoadPlugIns opens the libraries and
 * puts main processors into slot 0, and SetSlotProcessor fills or empties a slot. A new handler is
 * initialized and its parameters bound before it is exchanged into the slot. The audio side takes
 * a handler with AcquireSlotHandler and returns it with ReleaseSlotHandler; the count kept between
 * them tells ReplaceSlotHandler when the old handler may be deleted.
 */
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "wrapperlib/VantrelProcessor/IProcessorOwner.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "wrapperlib/Params/InstrumentParamDescProxy.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Vantrel::WrapperLib
{
namespace
{

constexpr const char* kDump = "\n[LOG] ## ";

bool IsForcedVersion1(uint32_t instrumentIndex)
{
    // These instruments are run through the version 1 interface whatever their processor reports,
    // because CopyInfo then leaves out the version and the later fields.
    return instrumentIndex == 11 || instrumentIndex == 12 || instrumentIndex == 14 || instrumentIndex == 16;
}

} // namespace

const char* GetBridgeParamName(eBridgeParam param)
{
    static const char* const kNames[] = {
        "KeyboardNote1",     "PresetLoading",   "StateSynchronisation",  "Slot1_LowNote", "Slot1_HighNote",
        "Slot1_MidiChannel", "Slot1_Transpose", "Slot1_TransposeOctave", "Slot2_LowNote", "Slot2_HighNote",
        "Slot2_MidiChannel", "Slot2_Transpose", "Slot2_TransposeOctave"};
    // The enum value is the index, so the names must stay in enumerator order. A negative value
    // becomes a huge size_t and fails the same range check as one past the end.
    const auto index = static_cast<size_t>(param);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "";
}

float BridgeStateSyncValue(int32_t step)
{
    static const float kValues[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 1.0f};
    // Steps 0 to 4 rise by 0.1, step 5 jumps to 1.0, and a step outside the table gives the same
    // 0.0 as step 0.
    return step >= 0 && step <= 5 ? kValues[step] : 0.0f;
}

// Checks the path one part at a time between slashes and refuses it if it starts at the root or if
// a whole part is "..": a/../b is refused, while a..b passes as an ordinary name. reason is
// written only on refusal.
bool IsConfinedLibraryPath(const std::string& path, std::string& reason)
{
    if (!path.empty() && path[0] == '/')
    {
        reason = " (absolute library paths are refused)";
        return false;
    }
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
        {
            reason = " (library paths may not climb out of the installed folders)";
            return false;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return true;
}

PlugInsManager::PlugInsManager() = default;

PlugInsManager::~PlugInsManager()
{
    try
    {
        // Handlers go first, then factories, then libraries, since deleting a handler or factory
        // still runs code that lives in its library.
        for (size_t slot = kMaxSlots; slot-- > 0;)
        {
            delete mSlots[slot].mHandler.exchange(nullptr);
        }
        while (!mPlugInFactories.empty())
        {
            mPlugInFactories.erase(mPlugInFactories.begin());
        }
        for (size_t i = mPlugInLibraries.size(); i-- > 0;)
        {
            if (mPlugInLibraries[i])
            {
                mPlugInLibraries[i]->Close();
            }
            mPlugInLibraries[i].reset();
        }
    }
    catch (...)
    {
    }
}

bool PlugInsManager::Init(IProcessorOwner* owner)
{
    mParametersModifier = owner;
    mPlugInsLoaded = false;
    ProcessorDescriptors* descriptors = ProcessorDescriptors::GetInstance();
    const uint32_t count = descriptors->GetSize();
    // A single processor needs one slot; any other count, zero included, gives three.
    const size_t slots = count == 1 ? 1 : 3;
    for (size_t slot = kMaxSlots; slot-- > 0;)
    {
        ReplaceSlotHandler(static_cast<uint32_t>(slot), nullptr);
        mSlots[slot].mProcessorId.store(-1);
    }
    mSlotCount.store(slots, std::memory_order_release);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ProcessorDescriptor& desc = descriptors->GetDescriptor(static_cast<int32_t>(i));
        // The id must equal the position, because LoadPlugIns hands the position to LoadPlugIn as
        // processor id, where it serves as factory key and library index.
        if (desc.mProcessorInstanceName.empty() || desc.mProcessorId != static_cast<int32_t>(i))
        {
            CLog::GetInstance()->Log("description", 4, "one of the processor is bad");
            return false;
        }
        if (mPlugInFactories.count(static_cast<int32_t>(i)) != 0)
        {
            CLog::GetInstance()->Log("description", 4, "twice the same ", kDump,
                                     "desc.mProcessorId = ", desc.mProcessorId, kDump,
                                     "desc.mProcessorInstanceName = ", desc.mProcessorInstanceName,
                                     " ProcessorDescriptor state:\n ", descriptors->DumpToString());
            return false;
        }
    }
    return true;
}

bool PlugInsManager::LoadPlugIns()
{
    CLog* log = CLog::GetInstance();
    if (mPlugInsLoaded)
    {
        log->Log("internal", 4, "Plugins already loaded, no need to reload");
        return true;
    }
    ProcessorDescriptors* descriptors = ProcessorDescriptors::GetInstance();
    const uint32_t count = descriptors->GetSize();
    while (mPlugInLibraries.size() > count)
    {
        mPlugInLibraries.pop_back();
    }
    mPlugInLibraries.resize(count);
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ProcessorDescriptor& desc = descriptors->GetDescriptor(static_cast<int32_t>(i));
        const std::string name = desc.mProcessorInstanceName;
        const bool isMain = desc.mIsMain;
        if (!LoadPlugIn(i))
        {
            log->Log("internal", 4, "could not load the engine ", kDump, "processor_name.c_str() = ", name);
            ok = false;
            continue;
        }
        if (isMain)
        {
            ok = SetSlotProcessor(static_cast<int32_t>(i), 0, GetThisInstrumentId()) && ok;
        }
    }
    mPlugInsLoaded = true;
    return ok;
}

// Resolves the library path of one descriptor, opens the library and stores its factory.
// mPlugInLibraries must already be sized to the descriptor count, as LoadPlugIns does, since
// processorId indexes it directly.
bool PlugInsManager::LoadPlugIn(uint32_t processorId)
{
    CLog* log = CLog::GetInstance();
    ProcessorDescriptors* descriptors = ProcessorDescriptors::GetInstance();
    if (processorId >= descriptors->GetSize())
    {
        log->Log("process", 4, "invalid processor id");
        return false;
    }
    std::string path = descriptors->GetDescriptor(static_cast<int32_t>(processorId)).mProcessorType;
    if (path.empty())
    {
        return false;
    }
    // The path comes from data: it is resolved only through the folders of an
    // installed product, never through the current folder or a working copy.
    std::string reason;
    if (!IsConfinedLibraryPath(path, reason))
    {
        log->Log("process", 4, "unable to find lib: ", path, reason);
        return false;
    }
    Resources* resources = Resources::GetInstance();
    std::string folder;
    std::string fullPath;
    if (resources->FindFile(path, folder, true, Resources::eSearchScope::kInstalled))
    {
        fullPath = folder + path;
    }
    else
    {
        // A path such as ./engine/lib is tried again as engine/lib, and the length test makes sure
        // something is left after the prefix.
        if (path.size() >= 3 && path.compare(0, 2, "./") == 0)
        {
            path = path.substr(2);
            if (resources->FindFile(path, folder, true, Resources::eSearchScope::kInstalled))
            {
                fullPath = folder + path;
            }
        }
        if (fullPath.empty())
        {
            log->Log("process", 4, "unable to find lib: ", path);
            return false;
        }
    }
    try
    {
        log->Log("process", 2, "Loading PlugIn ", fullPath, "...");
        // The lookup creates an entry that stays null if loading fails, which is why
        // SetSlotProcessor tests for the key and for the pointer.
        auto& factory = mPlugInFactories[static_cast<int32_t>(processorId)];
        // The old factory has to go before the next line destroys the library its code comes from.
        factory.reset();
        mPlugInLibraries[processorId] = std::make_unique<DynamicLibrary>();
        factory.reset(LoadProcessorFactory(*mPlugInLibraries[processorId], fullPath));
        return factory != nullptr;
    }
    catch (...)
    {
        log->Log("process", 4, "ERROR : exception caught");
        return false;
    }
}

// Takes ownership of handler, which may be null to empty the slot, and deletes the old one once no
// block uses it. A caller must not hold the same slot through AcquireSlotHandler, as it would then
// wait for its own count.
void PlugInsManager::ReplaceSlotHandler(uint32_t slot, PlugInHandler* handler)
{
    SSlot& entry = mSlots[slot];
    // The strict order pairs with AcquireSlotHandler, which raises the count before it loads the
    // pointer: either that load sees the new handler, or the count read below is already raised.
    PlugInHandler* old = entry.mHandler.exchange(handler, std::memory_order_seq_cst);
    if (old == nullptr)
    {
        return;
    }
    // A block that acquired the old handler before the exchange finishes first.
    int waited = 0;
    while (entry.mInFlight.load(std::memory_order_seq_cst) != 0 && waited < 2000)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++waited;
    }
    if (entry.mInFlight.load(std::memory_order_seq_cst) != 0)
    {
        // Never delete under a running block; the handler is left behind.
        CLog::GetInstance()->Log("process", 4, "slot ", slot, " still processing, handler not released");
        return;
    }
    delete old;
}

// Each call with a slot below kMaxSlots must be matched by ReleaseSlotHandler, even when the
// result is null, because the count is raised before the pointer is known. For a larger slot
// neither method touches a count.
PlugInHandler* PlugInsManager::AcquireSlotHandler(uint32_t slot)
{
    if (slot >= kMaxSlots)
    {
        return nullptr;
    }
    mSlots[slot].mInFlight.fetch_add(1, std::memory_order_seq_cst);
    return mSlots[slot].mHandler.load(std::memory_order_seq_cst);
}

void PlugInsManager::ReleaseSlotHandler(uint32_t slot)
{
    if (slot < kMaxSlots)
    {
        mSlots[slot].mInFlight.fetch_sub(1, std::memory_order_seq_cst);
    }
}

// Puts the processor with this id into the slot, or empties the slot for -1. The result also
// covers sample rate setup and parameter binding, but the new handler is installed even if one of
// those fails.
bool PlugInsManager::SetSlotProcessor(int32_t processorId, uint32_t slot, uint32_t instrumentIndex)
{
    CLog* log = CLog::GetInstance();
    if (slot > 2)
    {
        log->Log("process", 4, "invalid processor slot id:", slot);
        return false;
    }
    if (mParametersModifier == nullptr)
    {
        return false;
    }
    const size_t count = GetSlotCount();
    if (slot >= count)
    {
        log->Log("process", 4, "invalid processor slot id:", slot, " (mSlotIdToProcessorIdCache Size:", count,
                 ")");
        return false;
    }
    if (processorId == -1)
    {
        mSlots[slot].mProcessorId.store(-1);
        PlugInHandler* current = mSlots[slot].mHandler.load();
        if (current != nullptr)
        {
            // Terminate waits for a running block and, on success, clears the handler's flag, so
            // later blocks return at once until the pointer is exchanged.
            current->Terminate();
        }
        ReplaceSlotHandler(slot, nullptr);
        return true;
    }
    auto found = mPlugInFactories.find(processorId);
    if (found == mPlugInFactories.end())
    {
        log->Log("process", 4, "invalid processorid ", processorId, " for mPlugInFactories");
        return false;
    }
    if (!found->second)
    {
        log->Log("process", 4, "invalid handler ", processorId, " for mPlugInFactories");
        return false;
    }
    Processor::IProcessorFactory* factory = found->second.get();
    const std::string engineName(factory->mName,
                                 strnlen(factory->mName, Processor::IProcessorFactory::kTextSize));
    // The new handler is prepared and bound before the audio thread can see
    // it; the slot's cache names the processor only once that succeeded.
    auto handler = std::make_unique<PlugInHandler>(engineName, factory);
    if (!handler->Initialize(IsForcedVersion1(instrumentIndex)))
    {
        log->Log("internal", 4, "could not init the engine ", engineName);
        // The failed handler still takes the slot: its Process returns false because it was never
        // initialized, and the id -1 marks that no processor is active.
        ReplaceSlotHandler(slot, handler.release());
        mSlots[slot].mProcessorId.store(-1);
        return false;
    }
    // Without a sample rate so far, setup counts as done and is left to SetUpProcessing, which
    // visits the slot once the rate is known.
    const bool setupOk = !mRateSet || handler->SetUpProcessing(&mSampleRate);
    handler->ResetRebufferizer();
    // The slot's cached id still names the old processor at this point, so the binding compares
    // descriptors with this one.
    mBindingProcessorId = processorId;
    const bool ok = BindSlot(slot, *handler, setupOk);
    ReplaceSlotHandler(slot, handler.release());
    mSlots[slot].mProcessorId.store(processorId);
    return ok;
}

bool PlugInsManager::BindSlot(uint32_t slot, PlugInHandler& handler, bool setupOk)
{
    CLog* log = CLog::GetInstance();
    InstrumentParamDescProxy* proxy = mParametersModifier->GetInstrumentParamDescProxy();
    if (proxy == nullptr)
    {
        log->Log("parameters", 2, "[XML] Binding between vst3 and engine parameters FAILED");
        return false;
    }
    InstrumentParamDesc& instrument = proxy->GetInstrumentParamDesc(slot);
    bool bracket = false;
    uint32_t loadingEngineId = 0;
    // In slots 1 and 2 the preset loading parameter is held at 1 while the values are sent and
    // returned to 0 afterwards, if the engine has that parameter.
    if (slot >= 1)
    {
        int32_t loadingId = -1;
        if (mParametersModifier->GetWellKnownParamId(eBridgeParam::kPresetLoading, loadingId, slot))
        {
            const SParamDescriptor& desc = proxy->GetDescriptor(static_cast<uint32_t>(loadingId));
            if (handler.FindProcessorParamId(desc.mProcessorParamName, &loadingEngineId))
            {
                handler.SetParameter(loadingEngineId, 1.0f);
                bracket = true;
            }
        }
    }
    // InitBindingParamId works on this handler instead of the slot's, which is not yet replaced.
    // The pointer is cleared after the loops so later calls go to the installed handler again.
    mBindingHandler = &handler;
    bool ok = setupOk;
    for (uint32_t i = 0; i < instrument.GetNbVstDescriptors(); ++i)
    {
        // Ids are spaced per slot: entry 3 of slot 2 gets 2 * kParamIdsPerSlot + 3. The call comes
        // before && ok, so one failure does not leave the other parameters unbound.
        ok = InitBindingParamId(slot * kParamIdsPerSlot + i, slot, i, instrument) && ok;
    }
    for (uint32_t j = 0; j < instrument.GetNbInternalDescriptors(); ++j)
    {
        ok = InitBindingParamId((slot * kParamIdsPerSlot + j) | kInternalParamBit, slot,
                                j | kInternalParamBit, instrument) &&
             ok;
    }
    mBindingHandler = nullptr;
    if (bracket)
    {
        handler.SetParameter(loadingEngineId, 0.0f);
    }
    log->Log("parameters", 2,
             ok ? "[XML] Binding between vst3 and engine parameters OK"
                : "[XML] Binding between vst3 and engine parameters FAILED");
    return ok;
}

// Connects one descriptor to the engine parameter of the same name and sends its current value.
// Cases with nothing to connect, such as no handler, another processor's descriptor or one not
// meant for the engine, return true, so they do not fail the binding.
bool PlugInsManager::InitBindingParamId(uint32_t globalId, uint32_t slot, uint32_t localId,
                                        InstrumentParamDesc& instrument)
{
    CLog* log = CLog::GetInstance();
    if (slot >= GetSlotCount())
    {
        log->Log("parameters", 4, "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    PlugInHandler* handler = mBindingHandler ? mBindingHandler : GetSlotHandler(slot);
    if (handler == nullptr)
    {
        return true;
    }
    SParamDescriptor& desc = instrument.GetDescriptor(localId);
    const int32_t slotProcessor = mBindingHandler ? mBindingProcessorId : mSlots[slot].mProcessorId.load();
    if (desc.mProcessorInstanceId != slotProcessor)
    {
        return true;
    }
    // Registered before the next check, so a stream parameter counts even if it is not sent to the
    // engine.
    if (desc.mIsStream)
    {
        instrument.AddStreamParam(localId);
    }
    if (!desc.mShouldBeSentToEngine)
    {
        return true;
    }
    if (desc.mProcessorParamName.empty())
    {
        log->Log("parameters", 4, "the parameter ", desc.mName,
                 " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    uint32_t engineId = 0xFFFFFFFFu;
    if (!handler->FindProcessorParamId(desc.mProcessorParamName, &engineId))
    {
        // An engine may lack a trailing generated parameter; it is switched off instead of failing
        // the binding.
        if (instrument.IsTrailingGeneratedParam(localId))
        {
            instrument.SetShouldBeSentToEngine(localId, false);
            return true;
        }
        log->Log("parameters", 4, "param ", desc.mProcessorParamName, " not found in the engine ",
                 handler->GetProcessorName(), ". Meaning VST not recognized");
        return false;
    }
    // Binding comes before the value is sent, since CreateParameterPacket finds the parameter by
    // the descriptor's mEngineParamIndex.
    if (!instrument.SetDescriptorPlugInsBinding(localId, static_cast<int32_t>(engineId)))
    {
        log->Log("internal", 4, "could not set bindinginfo of the descriptor ");
        return false;
    }
    if (desc.mEngineListener)
    {
        instrument.AddEngineListenerParam(localId);
    }
    if ((desc.mFlags & kParamFlagIgnoreOnLoad) != 0)
    {
        return true;
    }
    if (desc.mData.GetType() == Processor::kType_Float)
    {
        float value = 0.0f;
        if ((globalId & kInternalParamBit) != 0)
        {
            uint32_t size = 0;
            const void* data = nullptr;
            mParametersModifier->GetInternalValue(globalId, size, data);
            // Only a value of exactly four bytes is read as float; with any other size or no data,
            // value stays 0.0.
            if (data != nullptr && size == 4)
            {
                std::memcpy(&value, data, 4);
            }
        }
        else
        {
            value = mParametersModifier->GetVstParameterValue(globalId);
        }
        Processor::ParameterPacket packet{0xFFFFFFFFu, 0, 0.0f};
        if (handler->CreateParameterPacket(desc, packet, value) &&
            handler->SetParameter(engineId, packet.mValue))
        {
            return true;
        }
        log->Log("parameters", 3, "set parameter failed for param ", desc.mName, " param id ", globalId);
        return false;
    }
    // Types other than float go as raw bytes, for plain and internal ids alike.
    uint32_t size = 0;
    const void* data = nullptr;
    mParametersModifier->GetInternalValue(globalId, size, data);
    if (!handler->SetParameterData(engineId, data, &size))
    {
        log->Log("parameters", 3, "set parameter data failed for param ", desc.mName, " param id ", globalId);
        return false;
    }
    return true;
}

bool PlugInsManager::SetUpProcessing(float* sampleRate)
{
    // Kept so that SetSlotProcessor can set up handlers created later.
    mSampleRate = *sampleRate;
    mRateSet = true;
    bool ok = true;
    for (uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        PlugInHandler* handler = mSlots[slot].mHandler.load();
        if (handler == nullptr)
        {
            continue;
        }
        if (ok)
        {
            ok = handler->SetUpProcessing(&mSampleRate);
        }
        if (!ok)
        {
            CLog::GetInstance()->Log("init", 4, "error when setting processor::setup on plug in handler ",
                                     handler->GetProcessorName(), " PlugInsManager.cpp:", __LINE__,
                                     " [ SetUpProcessing ] ");
        }
    }
    for (uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        if (PlugInHandler* handler = mSlots[slot].mHandler.load())
        {
            handler->ResetRebufferizer();
        }
    }
    return ok;
}

void PlugInsManager::ResetSlots()
{
    for (uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        if (PlugInHandler* handler = mSlots[slot].mHandler.load(std::memory_order_acquire))
        {
            handler->ResetRebufferizer();
        }
    }
}

bool PlugInsManager::ResetSlotSounds(bool settleNow)
{
    bool any = false;
    bool all = true;
    for (uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        if (PlugInHandler* handler = mSlots[slot].mHandler.load(std::memory_order_acquire))
        {
            any = true;
            all = handler->ResetSoundLocked(settleNow) && all;
        }
    }
    // With no handler in the slots the result is false, not the true that all started with.
    return any && all;
}

bool PlugInsManager::CreateParameterPacket(uint32_t slot, const SParamDescriptor& descriptor,
                                           Processor::ParameterPacket& packet, float value)
{
    if (slot >= GetSlotCount())
    {
        return false;
    }
    PlugInHandler* handler = mSlots[slot].mHandler.load(std::memory_order_acquire);
    return handler != nullptr && handler->CreateParameterPacket(descriptor, packet, value);
}

int32_t PlugInsManager::GetSlotProcessorId(uint32_t slot) const
{
    if (slot >= GetSlotCount())
    {
        CLog::GetInstance()->Log("process", 4, "invalid processor slot id");
        return -1;
    }
    // The value -1 also stands for a slot that is empty or whose processor failed to initialize.
    return mSlots[slot].mProcessorId.load(std::memory_order_acquire);
}

PlugInHandler* PlugInsManager::GetSlotHandler(uint32_t slot) const
{
    if (slot >= GetSlotCount())
    {
        CLog::GetInstance()->Log("process", 4, "invalid processor slot id");
        return nullptr;
    }
    // Unlike AcquireSlotHandler, this does not raise mInFlight, so the pointer does not hold off a
    // deletion in ReplaceSlotHandler.
    return mSlots[slot].mHandler.load(std::memory_order_acquire);
}

} // namespace Vantrel::WrapperLib

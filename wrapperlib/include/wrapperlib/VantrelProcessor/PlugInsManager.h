#pragma once

#include "wrapperlib/VantrelProcessor/PlugInHandler.h"
#include "wrapperlib/VantrelProcessor/ProcessorFactoryLoader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Vantrel::WrapperLib
{

class IProcessorOwner;
class InstrumentParamDesc;

// Owns the processor libraries (one per declared processor), their factories
// and the processor slots (1 or 3), each slot running one PlugInHandler.
//
// Slot handlers are published through atomic pointers. The audio thread
// marks the blocks it runs (AcquireSlotHandler / ReleaseSlotHandler);
// replacing or emptying a slot swaps the pointer, waits (bounded, sleeping)
// until no block that may use the old handler runs, then deletes it.
class PlugInsManager
{
public:
    static constexpr uint32_t kMaxSlots = 3;

    PlugInsManager();
    ~PlugInsManager();
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    bool Init(IProcessorOwner* owner);
    bool LoadPlugIns();
    bool LoadPlugIn(uint32_t processorId);
    bool SetSlotProcessor(int32_t processorId, uint32_t slot, uint32_t instrumentIndex);
    bool InitBindingParamId(uint32_t globalId, uint32_t slot, uint32_t localId,
                            InstrumentParamDesc& instrument);
    bool SetUpProcessing(float* sampleRate);
    void ResetSlots();
    // Each bound processor's own reset of a host's reset
    // (PlugInHandler::ResetSoundLocked); false when one has none, or no slot
    // holds a processor.
    bool ResetSlotSounds(bool settleNow);
    bool CreateParameterPacket(uint32_t slot, const SParamDescriptor& descriptor,
                               Processor::ParameterPacket& packet, float value);

    size_t GetSlotCount() const { return mSlotCount.load(std::memory_order_acquire); }
    int32_t GetSlotProcessorId(uint32_t slot) const;
    PlugInHandler* GetSlotHandler(uint32_t slot) const;
    int32_t GetLoadedProcessorCount() const { return static_cast<int32_t>(mPlugInFactories.size()); }
    float GetSampleRate() const { return mSampleRate; }

    // Audio thread: marks a block in flight on the slot and answers its handler.
    PlugInHandler* AcquireSlotHandler(uint32_t slot);
    void ReleaseSlotHandler(uint32_t slot);

private:
    struct SSlot
    {
        std::atomic<PlugInHandler*> mHandler{nullptr};
        std::atomic<int32_t> mProcessorId{-1};
        std::atomic<uint32_t> mInFlight{0};
    };

    // Swaps the handler in and deletes the previous one once no block uses it.
    void ReplaceSlotHandler(uint32_t slot, PlugInHandler* handler);
    bool BindSlot(uint32_t slot, PlugInHandler& handler, bool setupOk);

    IProcessorOwner* mParametersModifier = nullptr;
    float mSampleRate = 44100.0f;
    // A host set processing up: until then mSampleRate is only a default, and
    // a new slot processor waits for the host's rate instead of preparing
    // itself (its impulses among it) for one nobody asked for.
    bool mRateSet = false;
    bool mPlugInsLoaded = false;
    std::map<int32_t, std::unique_ptr<Processor::IProcessorFactory>> mPlugInFactories;
    std::vector<std::unique_ptr<DynamicLibrary>> mPlugInLibraries;
    std::array<SSlot, kMaxSlots> mSlots;
    std::atomic<size_t> mSlotCount{0};
    // The handler and processor id of the slot being bound, before it is published.
    PlugInHandler* mBindingHandler = nullptr;
    int32_t mBindingProcessorId = -1;
};

// Refuses library paths that could leave the installed folders: absolute
// paths and any ".." component. reason receives why.
bool IsConfinedLibraryPath(const std::string& path, std::string& reason);

} // namespace Vantrel::WrapperLib

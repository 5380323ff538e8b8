#pragma once

#include <cstdint>

#include "Common/SynthModules/ModulePool.h"
#include "AudioFramework/Common/SynthModules/ModuleRecords.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

constexpr int32_t ModuleSlotSizeFor(size_t recordSize)
{
    return static_cast<int32_t>((kModuleSlotHeaderSize + recordSize + 15) / 16 * 16);
}

// The kernel's three module pools: kind 63 (18 slots), kind 47 (12) and kind 29 (12).
class KernelPools
{
public:
    static constexpr int kPoolCount = kModulePoolId_MAX_ID;

    static constexpr int32_t kSlotCounts[kPoolCount] = {18, 12, 12};
    static constexpr int32_t kSlotSizes[kPoolCount] = {ModuleSlotSizeFor(sizeof(SFakeDestinationModule)),
                                                       ModuleSlotSizeFor(sizeof(SProgInputsModule)),
                                                       ModuleSlotSizeFor(sizeof(SDelayModule))};

    // Allocates the three pools (setup time only); throws std::bad_alloc.
    KernelPools();
    ~KernelPools();
    KernelPools(const KernelPools&) = delete;
    KernelPools& operator=(const KernelPools&) = delete;

    // A cleared module of the kind, or null when the kind has no pool or its pool is empty.
    SSynthModule* AllocateModule(uint32_t kind);
    // Gives the module back to the pool its slot word names.
    void ReleaseModuleToPool(SSynthModule* module);
    int32_t GetFreeCount(int pool) const;
    ModulePool* GetPool(int pool) const { return pool >= 0 && pool < kPoolCount ? mPools[pool] : nullptr; }

private:
    void FreePools();

    ModulePool* mPools[kPoolCount] = {};
};

} // namespace Vantrel

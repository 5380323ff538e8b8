/*
 * Owns one pool per pooled module kind, each over its own 16-byte aligned buffer. Allocation finds
 * the pool through the kind table, while release finds it through the id stored in the slot word
 * before the module.
 */
#include "KernelPools_merrowin.h"

#include <cstdlib>
#include <new>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "instrument/src/Generated/merrowin/MODULES/KernelPools_merrowin";
}

// Before C++17, static constexpr arrays indexed at run time need these definitions outside the
// class.
constexpr int32_t KernelPools::kSlotCounts[];
constexpr int32_t KernelPools::kSlotSizes[];

KernelPools::KernelPools()
{
    try
    {
        for (int i = 0; i < kPoolCount; ++i)
        {
            const size_t bytes = static_cast<size_t>(kSlotCounts[i]) * static_cast<size_t>(kSlotSizes[i]);
            void* buffer = std::aligned_alloc(16, bytes);
            if (buffer == nullptr)
                throw std::bad_alloc();
            mPools[i] = new ModulePool();
            mPools[i]->InitPool(static_cast<uint8_t*>(buffer), kSlotCounts[i], kSlotSizes[i], i);
            mPools[i]->ResetPool();
        }
    }
    catch (...)
    {
        // A constructor that throws never gets its destructor run, so the pools already stored are
        // freed here.
        FreePools();
        throw;
    }
}

KernelPools::~KernelPools()
{
    FreePools();
}

void KernelPools::FreePools()
{
    for (ModulePool*& pool : mPools)
    {
        if (pool == nullptr)
            continue;
        std::free(pool->mPoolBuffer);
        delete pool;
        // Nulling the entry makes a repeated call skip it.
        pool = nullptr;
    }
}

SSynthModule* KernelPools::AllocateModule(uint32_t kind)
{
    const int id = GetModulePoolId(static_cast<int>(kind));
    // Kinds without a pool have 255 in the table, which fails this test.
    ModulePool* pool = id < kPoolCount ? mPools[id] : nullptr;
    VANTREL_AF_ASSERT(pool != NULL, kSource);
    return pool != nullptr ? pool->Allocate(kind) : nullptr;
}

void KernelPools::ReleaseModuleToPool(SSynthModule* module)
{
    // Only a slot of one of the pools has a slot word in front of it.
    bool inPool = false;
    for (ModulePool* pool : mPools)
        inPool = inPool || (pool != nullptr && pool->Contains(module));
    VANTREL_AF_ASSERT((inPool), kSource);
    if (!inPool)
        return;
    // Bits 24 to 29 hold the pool id: a word of 0x02000005 gives pool 2.
    const uint32_t id = (*ModulePool::SlotWordOf(module) >> 24) & 0x3Fu;
    VANTREL_AF_ASSERT((unsigned)id < (unsigned)kModulePoolId_MAX_ID, kSource);
    if (id >= static_cast<uint32_t>(kPoolCount) || mPools[id] == nullptr)
        return;
    mPools[id]->Release(module);
}

int32_t KernelPools::GetFreeCount(int pool) const
{
    return pool >= 0 && pool < kPoolCount && mPools[pool] != nullptr ? mPools[pool]->GetFreeCount() : 0;
}

} // namespace Vantrel

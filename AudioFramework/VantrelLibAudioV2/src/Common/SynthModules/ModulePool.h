#pragma once

#include <cstdint>

#include "AudioFramework/Common/SynthModules/SynthModule.h"

namespace Vantrel
{

// A slot is the 32-bit slot word, padding, then the module record at slot + 16
// so that records stay 16-byte aligned.
constexpr int32_t kModuleSlotHeaderSize = 16;
constexpr uint32_t kSlotNextMask = 0xFFFu;
constexpr uint32_t kSlotFreeFlag = 1u << 30;
constexpr uint32_t kSlotCheckMark = 1u << 31;

// A fixed pool of module slots with a free list through the slot words:
// bits 0-11 next free (0xFFF = none), 12-23 own index, 24-29 pool id, 30 free.
class ModulePool
{
public:
    void InitPool(uint8_t* buffer, int32_t count, int32_t stride, int32_t poolId);
    void ResetPool();
    SSynthModule* Allocate(uint32_t kind);
    // Returns the slot's new word; a slot released twice is ignored.
    uint32_t Release(SSynthModule* module);
    // 0 consistent, -1 a slot reached twice, -2 no end within the slot count.
    int CheckFreeList();

    int32_t GetFreeCount() const { return mFreeCount; }
    int32_t GetCount() const { return mCount; }
    int32_t GetStride() const { return mStride; }
    int32_t GetPoolId() const { return mPoolId; }
    uint32_t& SlotWord(int32_t index);
    static uint32_t* SlotWordOf(SSynthModule* module);
    bool Contains(const SSynthModule* module) const;

    int32_t mPoolId = 0;
    int32_t mFreeHead = -1;
    uint8_t* mPoolBuffer = nullptr;
    uint8_t* mPoolTop = nullptr; // the module inside the last slot
    int32_t mCount = 0;
    int32_t mStride = 0;
    int32_t mFreeCount = 0;
};

} // namespace Vantrel

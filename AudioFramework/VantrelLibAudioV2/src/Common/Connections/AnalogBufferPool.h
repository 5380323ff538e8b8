#pragma once

#include <cstdint>

#include "AudioFramework/Common/Connections/AnalogBuffer.h"

namespace Vantrel
{

class KernelGlobals;

constexpr int k_SIZE_LBUFPOOL = 80;
constexpr int k_SIZE_MBUFPOOL = 80;

// The kernel's fixed set of large and medium buffers with two free lists; one
// 16-byte aligned block, so nothing is allocated while audio runs.
class alignas(16) AnalogBufferPool
{
public:
    void Init(KernelGlobals* kernelGlobals);
    void RelinkFreeLists();

    AnalogBuffer* Allocate(bool large);
    AnalogBuffer* AllocateLarge();
    AnalogBuffer* AllocateMedium();
    void Release(AnalogBuffer* buffer);

    int32_t GetLargeFreeCount() const { return mLargeFreeCount; }
    int32_t GetMediumFreeCount() const { return mMediumFreeCount; }
    LargeAnalogBuffer& GetLargeBuffer(int i) { return mLargeBuffers[i]; }
    AnalogBuffer& GetMediumBuffer(int i) { return mMediumBuffers[i]; }

    int32_t mLargeFreeCount = 0;
    int32_t mLargeFreeHead = -1;
    int32_t mMediumFreeCount = 0;
    int32_t mMediumFreeHead = -1;
    LargeAnalogBuffer mLargeBuffers[k_SIZE_LBUFPOOL];
    AnalogBuffer mMediumBuffers[k_SIZE_MBUFPOOL];
    KernelGlobals* mKernelGlobals = nullptr;

private:
    AnalogBuffer* TakeFrom(int32_t& head, int32_t& count, AnalogBuffer* buffers, int stride, int size);
};

} // namespace Vantrel

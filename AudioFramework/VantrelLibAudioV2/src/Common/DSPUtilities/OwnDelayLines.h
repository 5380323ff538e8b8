#pragma once

#include <cstdint>
#include <xmmintrin.h>

namespace Vantrel
{

// Delays that allocate their own memory (set-up time only). A delay without
// memory, or with a length of 0, returns 0 and touches nothing.
struct DelayLine
{
    float* mMemory = nullptr;
    uint32_t mLength = 0;
    uint32_t mCapacity = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;

    // False when the memory could not be allocated.
    bool Init(uint32_t capacity);
    void SetLength(uint32_t n);
    float Process(uint32_t stride, float x);
    float Read() const;
    void Free();

    // The next Init fails as if the allocation had failed.
    static void FailNextAllocationForTesting();
};

struct DelayLine4
{
    float* mMemory = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;

    bool Init(uint32_t capacity);
    void SetLength(uint32_t n);
    __m128 Process(__m128 x);
    void Free();
};

struct DampedFeedbackDelay
{
    float mState = 0.0f;
    float* mMemory = nullptr;
    float mFeedback = 0.0f;
    float mDamping = 0.0f;
    uint32_t mRead = 0;
    uint32_t mWrite = 0;
    uint32_t mSize = 0;

    DampedFeedbackDelay() = default;
    ~DampedFeedbackDelay() { Free(); }
    DampedFeedbackDelay(const DampedFeedbackDelay&) = delete;
    DampedFeedbackDelay& operator=(const DampedFeedbackDelay&) = delete;

    bool Init(uint32_t size);
    void SetParameters(uint32_t delay, float feedback, float damping);
    float Process(float x);
    float ReadAt(uint32_t index) const;
    void Free();
};

} // namespace Vantrel

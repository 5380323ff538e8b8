#pragma once

#include <cstdint>
#include <xmmintrin.h>

namespace Vantrel
{

class KernelGlobals;

// Delay sections whose memory comes from the kernel's MemoryLinePool. The ring
// is exactly one delay length long, so each step first reads the value written
// one length ago and then overwrites it. A line without memory or with a
// length of 0 passes nothing: its steps return 0 and touch no memory.

// One-sample forms: the coefficient is stored negated (c = -g).
struct AllpassLine
{
    float mCoefficient = 0.0f;
    float* mMemory = nullptr;
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    KernelGlobals* mGlobals = nullptr;
    uint32_t mCapacity = 0;

    void Init(int32_t length, bool allocate, KernelGlobals* globals, float g);
    float Process(uint32_t stride, float x);
    float Peek() const;
    void Free();
};

struct DualCoefAllpassLine
{
    float mA = 0.0f;
    float mB = 0.0f;
    float* mMemory = nullptr;
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    KernelGlobals* mGlobals = nullptr;
    uint32_t mCapacity = 0;

    void Init(int32_t length, bool allocate, KernelGlobals* globals, float a, float b);
    float Process(uint32_t stride, float x);
    float Peek() const;
    void Free();
};

struct CombLine
{
    float mCoefficient = 0.0f;
    float* mMemory = nullptr;
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    KernelGlobals* mGlobals = nullptr;
    uint32_t mCapacity = 0;

    void Init(int32_t length, bool allocate, KernelGlobals* globals, float g);
    float Process(uint32_t stride, float x);
    float Peek() const;
    void Free();
};

// Four-lane forms: four consecutive samples per vector, lengths in floats and
// multiples of 4, coefficients used as given. `Tap` reads one sample n samples
// behind sample `lane` of the group written last.
struct alignas(16) AllpassLine4
{
    __m128 mG = _mm_setzero_ps();
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    float* mMemory = nullptr;
    KernelGlobals* mGlobals = nullptr;
    uint32_t mCapacity = 0;

    static constexpr int32_t kDefaultLength = 8192;
    void Init(int32_t length, bool allocate, KernelGlobals* globals, float g);
    __m128 Process(__m128 x);
    __m128 Peek() const;
    float Tap(uint32_t lane, uint32_t n) const;
    void Free();
};

struct alignas(16) DualCoefAllpassLine4
{
    float* mMemory = nullptr;
    __m128 mA = _mm_setzero_ps();
    __m128 mB = _mm_setzero_ps();
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    KernelGlobals* mGlobals = nullptr;
    uint32_t mCapacity = 0;

    static constexpr int32_t kDefaultLength = 32768;
    // Memory is taken for the longest length, so the line can later grow
    // without a new allocation.
    void Init(int32_t length, bool allocate, KernelGlobals* globals, float a, float b);
    __m128 Process(__m128 x);
    __m128 Peek() const;
    void Free();
};

struct alignas(16) CombLine4
{
    float* mMemory = nullptr;
    __m128 mG = _mm_setzero_ps();
    uint32_t mLength = 0;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    KernelGlobals* mGlobals = nullptr;
    uint32_t mCapacity = 0;

    static constexpr int32_t kDefaultLength = 16284;
    void Init(int32_t length, bool allocate, KernelGlobals* globals, float g);
    __m128 Process(__m128 x);
    __m128 Peek() const;
    void Free();
};

// Reads between samples with one of five interpolation kinds over a mirrored
// ring of 2N samples (N = the longest delay at 192 kHz).
struct FractionalDelay
{
    float* mMemory = nullptr;
    int64_t mHalfSize = 0;
    int64_t mSize = 0;
    int64_t mLast = 0;
    int64_t mUpper = 0;
    int64_t mLower = 0;
    float mState = 0.0f;
    int32_t mKind = 0;
    KernelGlobals* mGlobals = nullptr;

    // False when the pool had no memory for the line (it then reads 0).
    bool Init(int32_t kind, KernelGlobals* globals, float maxSeconds);
    void Write(float x);
    float Read(float seconds);
    float ReadLinear(float seconds);
    float ReadAllpass(float seconds);
    float ReadQuadratic(float seconds);
    float ReadNearest(float seconds);
    void Free();

private:
    float ReadKind(int32_t kind, float seconds);
};

} // namespace Vantrel

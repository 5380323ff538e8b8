#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vantrel::dsp
{

// Transport and block size handed to every module's process operation.
struct ModuleProcessInfo
{
    float tempo;
    float sampleRate;
    int32_t frameCount;
    int32_t offline;
};

// Channel array of a two-channel module: converts to the plain array of
// buffer pointers that every process and channel check takes.
struct StereoChannels
{
    float* channels[2];

    float* Left() const { return channels[0]; }
    float* Right() const { return channels[1]; }
    operator float* const*() const { return channels; }
};

// The parameter block every module begins with: values, then the bound
// sources (null = unbound), then the channel numbers a binder recorded.
template <int N> struct ModuleParamSlots
{
    static constexpr int kCount = N;
    float values[N];
    float* sources[N];
    int32_t channels[N];

    void Clear()
    {
        for (int k = 0; k < N; ++k)
        {
            values[k] = 0.0f;
            sources[k] = nullptr;
            channels[k] = 0;
        }
    }
};

inline uint32_t FloatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Copies every bound source whose bit pattern differs from its value; bit
// patterns so that -0/+0 and distinct NaNs count as changes.
template <int N> bool PollParameters(ModuleParamSlots<N>& slots)
{
    bool changed = false;
    for (int k = 0; k < N; ++k)
    {
        const float* src = slots.sources[k];
        if (src == nullptr)
            continue;
        const float v = *src;
        if (FloatBits(v) != FloatBits(slots.values[k]))
        {
            slots.values[k] = v;
            changed = true;
        }
    }
    return changed;
}

constexpr int32_t kBindOk = 0;
constexpr int32_t kBindUnknownName = 3;

// Exact, case-sensitive lookup of a parameter name in a module's list.
inline int FindParameterIndex(const char* const* names, int count, const char* name)
{
    if (name == nullptr)
        return -1;
    for (int k = 0; k < count; ++k)
        if (std::strcmp(names[k], name) == 0)
            return k;
    return -1;
}

template <int N>
int32_t BindParameterByName(ModuleParamSlots<N>& slots, const char* const* names, const char* name,
                            float* source, int32_t channel)
{
    const int k = FindParameterIndex(names, N, name);
    if (k < 0)
        return kBindUnknownName;
    slots.sources[k] = source;
    slots.channels[k] = channel;
    return kBindOk;
}

// Arrays, then counts, then input pointers, then output pointers.
inline bool CheckChannelLayout(const float* const* in, int32_t inCount, const float* const* out,
                               int32_t outCount, int32_t expectedIn, int32_t expectedOut)
{
    if (in == nullptr || out == nullptr)
        return false;
    if (inCount != expectedIn || outCount != expectedOut)
        return false;
    for (int32_t c = 0; c < inCount; ++c)
        if (in[c] == nullptr)
            return false;
    for (int32_t c = 0; c < outCount; ++c)
        if (out[c] == nullptr)
            return false;
    return true;
}

// 16-byte aligned module storage; null on exhaustion, never throws.
void* ModuleCreate(std::size_t bytes) noexcept;
void ModuleDestroy(void* block) noexcept;

constexpr float kMinSampleRate = 11025.0f;
constexpr float kMaxSampleRate = 192000.0f;

// Modules are designed for 11,025..192,000 Hz; every length and index is
// derived from a rate limited to that range (NaN and 0 give the minimum).
inline float ClampSampleRate(float fs)
{
    if (!(fs >= kMinSampleRate))
        return kMinSampleRate;
    if (fs > kMaxSampleRate)
        return kMaxSampleRate;
    return fs;
}

// Maps any float into [lo, hi]; NaN gives lo. Used before truncating a
// parameter to an index.
inline float ClampForIndex(float v, float lo, float hi)
{
    if (!(v >= lo))
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// The seven operations of a module type T with the layout T::kInputs /
// T::kOutputs, in the form the registry stores them.
template <class T> struct ModuleOperations
{
    static void* Create(std::size_t bytes) noexcept { return ModuleCreate(bytes); }
    static void Destroy(void* block) noexcept { ModuleDestroy(block); }
    static void Init(void* module, int32_t argument) { static_cast<T*>(module)->Init(argument); }
    static void Reset(void* module) { static_cast<T*>(module)->Reset(); }
    static void* GetParameters(void* module) { return static_cast<T*>(module)->GetParameters(); }
    static void SetSampleRate(void* module, float fs) { static_cast<T*>(module)->SetSampleRate(fs); }
    static bool CheckChannels(const void*, const float* const* in, int32_t inCount, const float* const* out,
                              int32_t outCount)
    {
        return CheckChannelLayout(in, inCount, out, outCount, T::kInputs, T::kOutputs);
    }
};

} // namespace Vantrel::dsp

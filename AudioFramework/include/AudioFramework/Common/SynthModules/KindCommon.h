#pragma once

#include <cmath>
#include <cstdint>

#include "AudioFramework/Common/Connections/AnalogBuffer.h"
#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/SynthModules/SynthModule.h"

// Small helpers shared by the module kinds: parameter reads from the module's
// area (values can be any 32-bit pattern, so every read that feeds an index or
// a length is clamped), the sample rate, and output access.
namespace Vantrel::KindCommon
{

constexpr int kBlock = 32;

// Parameter n is the 32-bit value at byte 16 + 4n of the area.
inline float ParamF(const SSynthModule* m, int n)
{
    return m->mParameters != nullptr ? LoadAt<float>(m->mParameters, 16 + 4 * static_cast<size_t>(n)) : 0.0f;
}

inline int32_t ParamI(const SSynthModule* m, int n)
{
    return m->mParameters != nullptr ? LoadAt<int32_t>(m->mParameters, 16 + 4 * static_cast<size_t>(n)) : 0;
}

inline void SetParamF(SSynthModule* m, int n, float v)
{
    if (m->mParameters != nullptr)
        StoreAt<float>(m->mParameters, 16 + 4 * static_cast<size_t>(n), v);
}

// v limited to [lo, hi]; NaN gives `otherwise`.
inline float Clamp(float v, float lo, float hi, float otherwise)
{
    if (std::isnan(v))
        return otherwise;
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float Clamp(float v, float lo, float hi)
{
    return Clamp(v, lo, hi, lo);
}

inline float Finite(float v, float otherwise = 0.0f)
{
    return std::isfinite(v) ? v : otherwise;
}

// A rate of 0 (not yet set) or a broken value would divide by zero.
inline float SampleRateOf(const KernelGlobals* globals)
{
    const float rate = globals != nullptr ? globals->mSampleRate : 0.0f;
    return std::isfinite(rate) && rate >= 1000.0f ? rate : 44100.0f;
}

inline float Flush(float x)
{
    return (x + 1e-25f) - 1e-25f;
}

// The shared silent buffers stand in for outputs without a reader and must
// never be written.
inline bool IsWritable(const AnalogBuffer* buffer)
{
    return buffer != nullptr && buffer != KernelGlobals::GetSilentMediumBuffer() &&
           buffer != KernelGlobals::GetSilentLargeBuffer();
}

inline float* WritableSamples(AnalogBuffer* buffer)
{
    return IsWritable(buffer) ? buffer->Samples() : nullptr;
}

// The 32 samples of an audio-rate output; null for a missing, shared or
// control-rate buffer (which holds fewer samples).
inline float* WritableBlock(AnalogBuffer* buffer)
{
    return IsWritable(buffer) && buffer->GetSizeCode() == AnalogBuffer::kSizeCodeLarge ? buffer->Samples()
                                                                                       : nullptr;
}

inline void ClearSamples(float* out, int n = kBlock)
{
    if (out != nullptr)
        for (int k = 0; k < n; ++k)
            out[k] = 0.0f;
}

// Input and output pair of a stereo process call.
struct SStereoIO
{
    const float* mInL;
    const float* mInR;
    float* mOutL;
    float* mOutR;
};

} // namespace Vantrel::KindCommon

/*
 * Sums both inputs to mono, writes them into a ring and reads the ring back at two reciprocal
 * speeds, which shifts the right output in pitch by one ratio and the left by its inverse. Read()
 * cross-fades two taps half a ring apart to hide the jump where a tap meets the write position.
 * Process() maps the parameters first, then sizes the ring and its window, then runs the samples.
 */
#include "AudioFramework/dsp/DetuneModule.h"

#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{

void DetuneModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void DetuneModule::Reset()
{
    std::memset(buffer, 0, sizeof buffer);
    std::memset(window, 0, sizeof window);
    // Zero matches none of the lengths Process() can pick, so the next call rebuilds the window.
    length = 0;
    writeIndex = 0;
    flatPosition = sharpPosition = 0.0f;
    level = mixSmoothed = 0.0f;
    valid = 0;
}

float DetuneModule::Read(float p, uint32_t mask, uint32_t half) const
{
    // p lies in [0, 4096): its integer part indexes the buffer directly.
    const uint32_t i = static_cast<uint32_t>(p) & (kSize - 1);
    const float f = p - static_cast<float>(i);
    const uint32_t j = (i + 1) & mask;
    const float a = buffer[i] + (buffer[j] - buffer[i]) * f;
    const uint32_t m = (j + half) & mask;
    const uint32_t n = (m + 1) & mask;
    const float b = buffer[m] + (buffer[n] - buffer[m]) * f;
    // The window is 0 at the write position and 1 half a ring away, and the two weights add up to
    // 1, so a tap is silent while it crosses the write position.
    return b + (a - b) * window[(j - writeIndex) & mask];
}

int32_t DetuneModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                              const ModuleProcessInfo& info)
{
    if (PollParameters(mParams) || valid == 0)
    {
        mParams.values[kDetune] =
            static_cast<float>(std::exp(static_cast<double>(mParams.values[kDetune] * 3.0f * 0.025085833f)));
        valid = 1;
    }
    const float r = mParams.values[kDetune];
    level = level + (mParams.values[kOutput] - level) * 0.01f;
    mixSmoothed = mixSmoothed + (mParams.values[kMix] - mixSmoothed) * 0.01f;
    // At a mix of 0.5 both gains are 0.75 of the level; at 0 and 1 one of them vanishes.
    const float dry = level * (1.0f - mixSmoothed * mixSmoothed);
    const float wet = level * mixSmoothed * (2.0f - mixSmoothed);

    // Latency 0 gives 256 samples, 0.5 gives 2.45, cut to 2 and hence 1024, and 1 gives 4096.
    const int32_t k = 8 + static_cast<int32_t>(ClampForIndex(mParams.values[kLatency] * 4.9f, 0.0f, 8.0f));
    if ((1u << k) != length)
    {
        length = k <= 12 ? (1u << k) : static_cast<uint32_t>(kSize);
        const float step = 6.2831855f / static_cast<float>(length);
        double phi = 0.0;
        for (uint32_t i = 0; i < length; ++i)
        {
            window[i] = static_cast<float>(0.5 - 0.5 * std::cos(phi));
            phi += step;
        }
        ++windowBuilds;
    }
    const uint32_t mask = length - 1;
    const uint32_t half = length / 2;
    const float fl = static_cast<float>(length);
    // A ratio far outside the parameter range (only out-of-range values give
    // one) would leave the readers outside the ring.
    const float sharpStep = r >= 1.0f / 64.0f && r <= 64.0f ? r : 1.0f;
    const float flatStep = 1.0f / sharpStep;
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    uint32_t w = writeIndex & mask;
    for (int32_t i = 0; i < n; ++i)
    {
        w = (w - 1) & mask;
        // Read() measures its distance from the member, so it must follow w on each sample.
        writeIndex = w;
        buffer[w] = (in[0][i] + in[1][i]) * wet;
        sharpPosition -= sharpStep;
        while (sharpPosition < 0.0f)
            sharpPosition += fl;
        flatPosition -= flatStep;
        while (flatPosition < 0.0f)
            flatPosition += fl;
        const float left = Read(flatPosition, mask, half);
        const float right = Read(sharpPosition, mask, half);
        out[0][i] = left + dry * in[0][i];
        out[1][i] = right + dry * in[1][i];
    }
    writeIndex = w;
    return 0;
}

} // namespace Vantrel::dsp

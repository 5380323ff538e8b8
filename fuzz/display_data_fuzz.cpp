// The data blocks that reach the display widgets from parameters: a
// feedback tracer's samples (floats or bytes, any size), an oscilloscope's
// frequencies block and the samples its stream delivers, and the OpenGL
// trace built from the points. Whatever the bytes, nothing may crash, hang
// or read outside a block, and the histories stay within their capacity.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/FeedbackHistory.h"
#include "jucevantrellib/WidgetModels/ScopeGeometry.h"
#include "jucevantrellib/WidgetModels/ScopeModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
    {
        return 0;
    }
    const uint8_t mode = data[0];
    const auto capacity = static_cast<uint64_t>(data[1]) * 16u + data[2];
    const uint8_t* block = data + 3;
    const size_t bytes = size - 3;

    // Feedback tracer: floats (a trailing partial float ignored) or bytes / 255.
    std::vector<float> samples;
    if ((mode & 1) == 0)
    {
        samples.resize(bytes / sizeof(float));
        if (!samples.empty())
        {
            std::memcpy(samples.data(), block, samples.size() * sizeof(float));
        }
    }
    else
    {
        for (size_t i = 0; i < bytes; ++i)
        {
            samples.push_back(static_cast<float>(block[i]) / 255.0f);
        }
    }
    FeedbackHistory history(capacity);
    for (int round = 0; round < 3; ++round)
    {
        history.Feed(samples.data(), samples.size());
        CORVANA_FUZZ_CHECK(history.GetCount() <= capacity);
    }

    // Oscilloscope: the block as frequencies, then as the stream's samples.
    ScopeModel scope(1 + (mode >> 4));
    scope.CopyFrequencies(block, bytes);
    scope.SetSampleRate(static_cast<float>(8000 + 1000 * (mode & 0x0F)));
    scope.SetWidth(static_cast<int32_t>(data[1]) + 1);
    scope.Bind(0);
    size_t offset = 0;
    const ScopeModel::Reader read = [&](float* out, uint64_t max, float& rate)
    {
        uint64_t n = 0;
        for (; n < max && !samples.empty(); ++n)
        {
            out[n] = samples[offset++ % samples.size()];
        }
        rate = scope.GetSampleRate();
        return n;
    };
    for (int64_t tick = 1; tick <= 6; ++tick)
    {
        scope.Refresh((mode & 2) != 0, tick * 20'000'000, read);
    }
    CORVANA_FUZZ_CHECK(scope.GetPeriod() <= 0.08f || scope.GetPeriod() == 0.02f);

    SScopeGeometry geometry;
    BuildScopeGeometry(scope.GetPoints(), static_cast<int32_t>(scope.GetPoints().size()),
                       static_cast<int32_t>(data[2]), 1.0f, 1.5f, geometry);
    CORVANA_FUZZ_CHECK(geometry.mEnvelopeTop.size() == geometry.mEnvelopeCentre.size());
    return 0;
}

// The note curve's point block as presets and hosts hand it over: any size,
// any bytes. Reading never reads past the block, the count always ends up
// within [2, min(32, max points)], every x and y within [0, 1], and the
// block written back and the note table sampled from it stay finite.
#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    const int32_t maxPoints = static_cast<int32_t>(data[0] % 40);
    std::vector<uint8_t> block(data + 1, data + size);
    SNoteCurve curve;
    const EBlockRead read = ReadPointBlock(block.data(), block.size(), maxPoints, curve);
    if (read == EBlockRead::kTooShort)
    {
        return 0;
    }
    const int32_t limit = std::clamp(maxPoints, 2, kBlockMaxPoints);
    if (curve.mCount < 2 || curve.mCount > limit)
    {
        std::abort();
    }
    for (int32_t i = 0; i < curve.mCount; ++i)
    {
        if (!(curve.mX[i] >= 0.0f && curve.mX[i] <= 1.0f && curve.mY[i] >= 0.0f && curve.mY[i] <= 1.0f))
        {
            std::abort();
        }
    }
    std::array<uint8_t, kPointBlockSize> written{};
    WritePointBlock(curve, written);

    // Centres as an editor of 400 x 200 would place them, x kept rising.
    std::vector<int32_t> xs(static_cast<size_t>(curve.mCount));
    std::vector<int32_t> ys(static_cast<size_t>(curve.mCount));
    int32_t previous = 0;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        previous = std::max(previous, static_cast<int32_t>(curve.mX[i] * 400.0f));
        xs[i] = previous;
        ys[i] = static_cast<int32_t>(curve.mY[i] * 200.0f);
    }
    std::vector<float> bends(curve.mBend.begin(), curve.mBend.end());
    for (float& bend : bends)
    {
        bend = std::clamp(bend, -10.0f, 10.0f);
    }
    std::array<float, kNoteCount> table{};
    SampleNoteTable(xs.data(), ys.data(), bends.data(), curve.mCount, 400, 200, table);
    for (float v : table)
    {
        if (!std::isfinite(v))
        {
            std::abort();
        }
    }
    std::array<uint8_t, kNoteTableSize> bytes{};
    WriteNoteTable(table, bytes);
    return 0;
}

#include "jucevantrellib/WidgetModels/soundfile/WaveformReduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantrel::SoundFile
{

namespace
{

float Flip(float value)
{
    return -std::clamp(value, -1.0f, 1.0f);
}

// The minimum and maximum of samples [a, end), end > a.
std::pair<float, float> MinMax(const std::vector<float>& samples, const SWaveformSummary* summary, size_t a,
                               size_t end)
{
    constexpr size_t kBlock = SWaveformSummary::kBlock;
    const auto scan = [&](size_t from, size_t to, float& low, float& high)
    {
        for (size_t k = from; k < to; ++k)
        {
            low = std::min(low, samples[k]);
            high = std::max(high, samples[k]);
        }
    };
    float low = samples[a];
    float high = samples[a];
    const size_t firstBlock = (a + kBlock - 1) / kBlock;
    const size_t lastBlock = end / kBlock;
    if (summary == nullptr || firstBlock >= lastBlock || lastBlock > summary->mMin.size())
    {
        scan(a, end, low, high);
        return {low, high};
    }
    scan(a, firstBlock * kBlock, low, high);
    for (size_t b = firstBlock; b < lastBlock; ++b)
    {
        low = std::min(low, summary->mMin[b]);
        high = std::max(high, summary->mMax[b]);
    }
    scan(lastBlock * kBlock, end, low, high);
    return {low, high};
}

} // namespace

SWaveformSummary SummariseWaveform(const std::vector<float>& samples)
{
    SWaveformSummary summary;
    const size_t blocks = samples.size() / SWaveformSummary::kBlock;
    summary.mMin.resize(blocks);
    summary.mMax.resize(blocks);
    for (size_t b = 0; b < blocks; ++b)
    {
        const auto first = samples.begin() + static_cast<std::ptrdiff_t>(b * SWaveformSummary::kBlock);
        const auto [low, high] = std::minmax_element(first, first + SWaveformSummary::kBlock);
        summary.mMin[b] = *low;
        summary.mMax[b] = *high;
    }
    return summary;
}

void ReduceWaveform(const std::vector<float>& samples, double width, double zoomStart, double zoomEnd,
                    SWaveformReduction& reduction, const SWaveformSummary* summary)
{
    reduction.mPoints.clear();
    reduction.mLower.clear();
    reduction.mUpper.clear();
    if (width < 0.0 || samples.empty())
    {
        return;
    }
    const double n = static_cast<double>(samples.size());
    const double first = zoomStart * n;
    const double visible = (zoomEnd - zoomStart) * n;
    reduction.mEnvelope = visible > width;
    if (reduction.mEnvelope)
    {
        const auto columns = static_cast<size_t>(width);
        if (columns < 2)
        {
            return;
        }
        reduction.mLower.assign(columns - 1, 0.0f);
        reduction.mUpper.assign(columns - 1, 0.0f);
        for (size_t i = 0; i + 1 < columns; ++i)
        {
            const double lo = std::max(static_cast<double>(i) * visible / width + first - 1.0, 0.0);
            const double hi = std::min(static_cast<double>(i + 1) * visible / width + first, n - 1.0);
            if (lo > hi)
            {
                break;
            }
            const auto a = static_cast<size_t>(std::min(n - 1.0, lo));
            const auto b = static_cast<size_t>(std::min(n - 1.0, hi));
            const auto [low, high] = MinMax(samples, summary, a, std::max(b, a + 1));
            reduction.mLower[i] = Flip(low);
            reduction.mUpper[i] = Flip(high);
        }
        return;
    }
    if (visible <= 1.0)
    {
        reduction.mPoints = {{0.0, 0.0}, {width, 0.0}};
        return;
    }
    const double step = width / visible;
    const double offset = std::floor(visible) - visible;
    const auto start = static_cast<size_t>(zoomStart * n);
    for (size_t k = start; k < samples.size(); ++k)
    {
        const double x = (static_cast<double>(k - start) + offset) * step;
        reduction.mPoints.push_back({x, Flip(samples[k])});
        if (x >= width)
        {
            break;
        }
    }
    if (!reduction.mPoints.empty() && reduction.mPoints.back().x < width)
    {
        reduction.mPoints.back().x = width + 1.0;
    }
}

} // namespace Vantrel::SoundFile

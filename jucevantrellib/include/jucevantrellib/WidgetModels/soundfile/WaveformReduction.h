#pragma once

#include <cstddef>
#include <vector>

namespace Vantrel::SoundFile
{

// What a sample waveform display draws for its width and zoom: one point per
// sample while there are fewer samples than columns, otherwise a lower and an
// upper edge per column. Values are negated and clamped to [-1, 1] (screen y
// grows downwards).
struct SWaveformReduction
{
    struct SPoint
    {
        double x = 0.0;
        double y = 0.0;
    };
    bool mEnvelope = false;
    std::vector<SPoint> mPoints;
    std::vector<float> mLower;
    std::vector<float> mUpper;

    bool IsEmpty() const { return mEnvelope ? mLower.empty() : mPoints.empty(); }
};

// The minimum and maximum of each block of samples, so that a column over
// many samples reads the blocks it covers whole and only the samples at its
// two ends. Columns come out exactly as from the samples alone.
struct SWaveformSummary
{
    static constexpr size_t kBlock = 256;
    std::vector<float> mMin;
    std::vector<float> mMax;
};

SWaveformSummary SummariseWaveform(const std::vector<float>& samples);

// Rebuilds reduction for width pixels over the zoom range [zoomStart, zoomEnd]
// (shares of the whole sample).
// A summary of these samples, when given, speeds up the columns.
void ReduceWaveform(const std::vector<float>& samples, double width, double zoomStart, double zoomEnd,
                    SWaveformReduction& reduction, const SWaveformSummary* summary = nullptr);

} // namespace Vantrel::SoundFile

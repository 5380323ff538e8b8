// (a) Microseconds per outline rebuild of an envelope of 32 points, every
// segment bent, 1600 pixels wide (one vertex per column); (b) microseconds
// per note-curve drag step: the curve sampled at the 128 notes and both
// blocks (384-byte points, 512-byte table) written. Each is printed with its
// share of a 16.7 ms frame (target below 5 %).
#include "BenchTiming.h"
#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

using Clock = std::chrono::steady_clock;
constexpr double kFrameUs = 16700.0;

// 32 points spread over the width, alternating heights, all bent.
class BenchEnvelope : public IMultiPointEnvelopeEditor
{
public:
    // The limit of 32 must cover what GetActivePointCount returns. The size is set before
    // UpdateAfterChildrenLoading, which the bench calls by hand because it creates the editor
    // directly.
    BenchEnvelope() : IMultiPointEnvelopeEditor("Bench")
    {
        SetMaxPoints(32);
        SetConstrainedLastPoint(true);
        setSize(1600, 300);
        UpdateAfterChildrenLoading();
    }
    int GetActivePointCount() override { return 32; }
    // Dividing by 31, the index of the last point, puts point 0 at exactly 0.0 and point 31 at
    // exactly 1.0.
    float GetPointXValue(int i) override { return static_cast<float>(i) / 31.0f; }
    float GetPointYValue(int i) override { return i % 2 == 0 ? 0.1f : 0.9f; }
    float GetSegmentTension(int k) override { return k % 2 == 0 ? 0.85f : 0.2f; }
    float XPixelToValue(int x, int) override { return static_cast<float>(x) / 1600.0f; }
    float YPixelToValue(int y) override { return 1.0f - static_cast<float>(y) / 300.0f; }
    int XValueToPixel(int i) override { return static_cast<int>(GetXValue(i) * 1600.0f); }
    // Maps a value onto 236 pixels that start 32 below the top, with high values upwards. The
    // heights used here give 212 + 32 = 244 for 0.1 and 23 + 32 = 55 for 0.9.
    int YValueToPixel(int i) override { return static_cast<int>((1.0f - GetYValue(i)) * 236.0f) + 32; }
    // The three senders do nothing, as there is no parameter behind this editor, so the figures
    // hold no cost of passing values on.
    void SendPointValues(int) override {}
    void SendPointCount() override {}
    void SendTension(int) override {}
    // Forces a new path each round, as a drag does.
    void Nudge(int round) { setSize(1600 + (round % 2), 300); }
};

double MicrosecondsPerRebuild(BenchEnvelope& envelope, int rounds)
{
    double total = 0.0;
    for (int round = 0; round < rounds; ++round)
    {
        // The resize happens before the clock starts, so only the explicit RebuildPath call is
        // counted.
        envelope.Nudge(round);
        const auto start = Clock::now();
        envelope.RebuildPath();
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    return total / rounds;
}

double MicrosecondsPerNoteStep(BenchEnvelope& envelope, int rounds)
{
    // Buffers are allocated once, outside the measured lambda. 32 points have 31 segments between
    // them, hence 31 bends.
    std::vector<int32_t> xs(32);
    std::vector<int32_t> ys(32);
    std::vector<float> bends(31);
    WidgetModels::SNoteCurve curve;
    curve.mCount = 32;
    std::array<float, WidgetModels::kNoteCount> table{};
    std::array<uint8_t, WidgetModels::kPointBlockSize> points{};
    std::array<uint8_t, WidgetModels::kNoteTableSize> bytes{};
    int round = 0;
    const double us = Vantrel::Bench::MicrosecondsPerCall(
        rounds,
        [&]
        {
            ++round;
            for (int i = 0; i < 32; ++i)
            {
                const juce::Point<int> c = envelope.GetPointCentre(i);
                xs[static_cast<size_t>(i)] = c.x;
                // Shifts the heights by one pixel on every other step, so the sampler's input
                // changes as in a drag: a centre at y = 100 is sampled as 101 in the first step
                // and as 100 in the second.
                ys[static_cast<size_t>(i)] = c.y + (round % 2);
                curve.mX[static_cast<size_t>(i)] = envelope.GetXValue(i);
                curve.mY[static_cast<size_t>(i)] = envelope.GetYValue(i);
            }
            for (int k = 0; k < 31; ++k)
            {
                bends[static_cast<size_t>(k)] = envelope.GetSegmentBend(k);
                // The same bend is needed twice: the curve feeds the point block, the flat array
                // feeds the sampler.
                curve.mBend[static_cast<size_t>(k)] = bends[static_cast<size_t>(k)];
            }
            WidgetModels::WritePointBlock(curve, points);
            // Must come before WriteNoteTable, which turns the table filled here into bytes.
            WidgetModels::SampleNoteTable(xs.data(), ys.data(), bends.data(), 32, 1600, 300, table);
            WidgetModels::WriteNoteTable(table, bytes);
        });
    // Keeps the writes from being optimised away.
    volatile uint8_t sink = static_cast<uint8_t>(bytes[4] ^ points[4]);
    (void)sink;
    return us;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // Declared before the envelope so that it is destroyed after it: JUCE components need the
    // library initialised for their whole life.
    juce::ScopedJuceInitialiser_GUI library;
    BenchEnvelope envelope;
    const double rebuild = MicrosecondsPerRebuild(envelope, quick ? 20 : 2000);
    const double note = MicrosecondsPerNoteStep(envelope, quick ? 20 : 20000);
    // The second figure is a fraction, not a percentage: 167 us prints as 0.0100, and the target
    // of 0.05 is reached at 835 us.
    std::printf("envelope outline, 32 bent points, 1600 px: %.2f us per rebuild (%.4f of a 16.7 ms frame, "
                "target < 0.05)\n",
                rebuild, rebuild / kFrameUs);
    std::printf("note curve drag step, table and both blocks: %.2f us (%.4f of a frame, target < 0.05)\n",
                note, note / kFrameUs);
    return 0;
}

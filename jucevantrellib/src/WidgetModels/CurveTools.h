#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

// The arithmetic of the curve views ("curve-small-view", "curve-editor"): a
// curve is N floats in -1..1 (1 at the top edge, 0 on the middle line), shown
// in optional steps, lit where a reader recently passed, and edited by
// drawing tools over a float buffer with a bounded undo history. No JUCE.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Step widths are fractions of this many samples, whatever the curve length.
constexpr int kCurveStepSpan = 48;
constexpr int kTrackingMaxAge = 100;
constexpr size_t kCurveHistoryLimit = 100;

// A discrete index of the quantisation parameter: 1 → 16 steps, 2 → 12,
// 3 → 8, 4 → 6, 5 → 4, 6 → 3, 7 → 2; any other index → 0 (no steps).
int CurveStepCount(int discreteIndex);
// The step width in samples (1 without steps).
int CurveStepWidth(int steps);
// The sample whose value sample i shows: the first of its step.
int QuantisedSample(int i, int width);
// The pixel row of a value in a view of that height (0 .. height).
int CurveValueToRow(float value, int height);
// Round half away from zero of (x + 1) × half: a curve position to a sample.
int CurvePositionToSample(float x, float half);

// The tracking value: a position in -1..1, plus 100 while the reader moves
// forward, minus 100 while it moves backward.
struct STrackingPosition
{
    int mDirection = 0; // 1 forward, -1 backward, 0 still
    float mPosition = 0.0f;
};
STrackingPosition DecodeTracking(float value);

// One report of the reader: every age grows (to 100), then the samples the
// reader passed since the last report get age 0. The reader's sample is
// clamped into the curve, as the processor's value is not trusted.
void AdvanceTrackingAges(std::vector<int32_t>& ages, int32_t& lastIndex, float trackingValue);

// The colour stops of the tracking gradient: (proportion, opacity) pairs
// that mark where the ages start falling and rising, in walking order.
std::vector<std::pair<float, float>> TrackingGradientStops(const std::vector<int32_t>& ages, int direction);
inline float AgeOpacity(int32_t age)
{
    return 1.0f - static_cast<float>(age) / static_cast<float>(kTrackingMaxAge);
}

// A dragged stretch in curve coordinates, its ends ordered by x.
struct SCurveSelection
{
    float mXStart = 0.0f;
    float mXEnd = 0.0f;
    float mYStart = 0.0f;
    float mYEnd = 0.0f;
};

// The tools over a buffer of n floats; iS and iE are the selection's samples.
// Indexes outside the buffer are skipped.
void WriteLineTool(std::vector<float>& buffer, const SCurveSelection& s, float half);
void WriteExponentialTool(std::vector<float>& buffer, int iS, int iE, float amplitude);
void WriteSineTool(std::vector<float>& buffer, int iS, int iE, float amplitude);
// Adds noise to the curve's own values; returns the generator's next state.
int32_t WriteNoiseTool(std::vector<float>& buffer, const std::vector<float>& curve, int iS, int iE,
                       float amplitude, int32_t state);
void WriteSquareTool(std::vector<float>& buffer, int iS, int iE, float amplitude);
// A straight line between two positions (the freehand tool's step).
void WriteStraightStretch(std::vector<float>& curve, float xa, float ya, float xb, float yb, float half);
// Zero between two positions (the flatten tool's step).
void FlattenStretch(std::vector<float>& curve, float x, float lastX, float half);

// Undo history of whole-curve snapshots, at most kCurveHistoryLimit kept
// (the oldest dropped). A snapshot equal to the last one is not recorded;
// a new one empties the redo list.
class CurveHistory
{
public:
    bool Record(const std::vector<float>& snapshot);
    // The snapshot to restore, or null when there is none.
    const std::vector<float>* Undo();
    const std::vector<float>* Redo();
    size_t HistorySize() const { return mHistory.size(); }
    size_t RedoSize() const { return mRedo.size(); }

private:
    std::deque<std::vector<float>> mHistory;
    std::deque<std::vector<float>> mRedo;
};

// The curve floats of a data block (little-endian IEEE, no header), and back.
std::vector<float> CurveFromBytes(const void* data, size_t size);
std::vector<uint8_t> CurveToBytes(const std::vector<float>& curve);

} // namespace Vantrel::JuceVantrelLib::WidgetModels

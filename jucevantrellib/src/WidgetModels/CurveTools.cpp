/*
 * Turns curve positions, values and reader reports into samples, pixel rows and gradient stops,
 * and edits curves held as float buffers. The drawing tools share one pattern: map the stretch to
 * an inclusive sample range, then write just the indexes that lie inside the buffer. Tracking runs
 * in two stages: each report updates the ages, and the gradient stops are then derived from those
 * ages. CurveHistory holds whole snapshots, and its newest entry stands for the current curve.
 */
#include "WidgetModels/CurveTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

bool Inside(const std::vector<float>& buffer, int i)
{
    return i >= 0 && static_cast<size_t>(i) < buffer.size();
}

// Both ends are inclusive and clamped to the vector. A range whose end precedes its start does
// nothing, which the wrapping cases rely on when the reader lands on sample 0.
void ZeroAges(std::vector<int32_t>& ages, int from, int to)
{
    const int last = static_cast<int>(ages.size()) - 1;
    for (int i = std::max(from, 0); i <= std::min(to, last); ++i)
    {
        ages[static_cast<size_t>(i)] = 0;
    }
}

} // namespace

int CurveStepCount(int discreteIndex)
{
    static constexpr int kSteps[] = {0, 16, 12, 8, 6, 4, 3, 2};
    return discreteIndex >= 1 && discreteIndex <= 7 ? kSteps[discreteIndex] : 0;
}

int CurveStepWidth(int steps)
{
    // The step counts above all divide the span evenly: 16 steps give 3 samples, 6 give 8, 2 give
    // 24.
    return steps > 0 ? kCurveStepSpan / steps : 1;
}

int QuantisedSample(int i, int width)
{
    // Integer division drops the offset within the step: sample 17 at width 6 shows sample 12.
    return width > 0 ? (i / width) * width : i;
}

int CurveValueToRow(float value, int height)
{
    // Value 1 maps to row 0 and -1 to height; 0.5 in a height of 200 gives row 50. The result can
    // equal height, one past the last pixel row.
    const float row = static_cast<float>(height) * (1.0f - value) * 0.5f;
    // Written as a negation so that NaN also lands on row 0 instead of reaching the integer cast.
    if (!(row > 0.0f))
    {
        return 0;
    }
    return std::min(static_cast<int>(row), height);
}

int CurvePositionToSample(float x, float half)
{
    return static_cast<int>(std::lround((x + 1.0f) * half));
}

STrackingPosition DecodeTracking(float value)
{
    // The offset of 100 keeps the three ranges well apart, so a threshold of 50 separates them:
    // 100.25 decodes to forward at 0.25, -99.5 to backward at 0.5.
    if (value > 50.0f)
    {
        return {1, value - 100.0f};
    }
    if (value < -50.0f)
    {
        return {-1, value + 100.0f};
    }
    return {0, value};
}

void AdvanceTrackingAges(std::vector<int32_t>& ages, int32_t& lastIndex, float trackingValue)
{
    const int n = static_cast<int>(ages.size());
    if (n == 0)
    {
        return;
    }
    // Ageing comes before zeroing, so samples passed in this report end at exactly 0 and not 1.
    for (int32_t& age : ages)
    {
        age = std::min(age + 1, kTrackingMaxAge);
    }
    const STrackingPosition tracking = DecodeTracking(trackingValue);
    const float half = static_cast<float>(n - 1) * 0.5f;
    const float scaled = std::round((tracking.mPosition + 1.0f) * half);
    // The finite check precedes the cast because converting NaN or an infinity to int is
    // undefined.
    const int d =
        std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(n - 1))) : 0;
    // The stored index may come from a longer curve, so it is clamped to the present one.
    const int c = std::clamp(lastIndex, 0, n - 1);
    if (tracking.mDirection == 0)
    {
        // A still reader lights the whole curve evenly, and TrackingGradientStops returns no stops
        // for that direction.
        ZeroAges(ages, 0, n - 1);
    }
    else if (d == c)
    {
        ZeroAges(ages, c, c);
    }
    else if (tracking.mDirection > 0)
    {
        if (d > c)
        {
            ZeroAges(ages, c, d);
        }
        else // wrapped past the end
        {
            // With n = 128, moving forward from c = 120 to d = 5 zeroes 120 to 127 and then 0 to
            // 4.
            ZeroAges(ages, c, n - 1);
            ZeroAges(ages, 0, d - 1);
        }
    }
    else if (d < c)
    {
        ZeroAges(ages, d, c);
    }
    else // wrapped past the start
    {
        ZeroAges(ages, 0, c - 1);
        ZeroAges(ages, d, n - 1);
    }
    lastIndex = d;
}

// Walks the samples in the reader's direction, comparing each age with the next. Forward over ages
// {2, 1, 0, 5}, it gives (0, 0.98), (0.5, 1.0) and (0.75, 0.95). Walking backward, the proportions
// come out in descending order. Ages that are all equal yield an empty list.
std::vector<std::pair<float, float>> TrackingGradientStops(const std::vector<int32_t>& ages, int direction)
{
    std::vector<std::pair<float, float>> stops;
    const int n = static_cast<int>(ages.size());
    if (n == 0 || direction == 0)
    {
        return stops;
    }
    const auto age = [&](int i) { return ages[static_cast<size_t>(i)]; };
    const auto stop = [&](int at, int ageIndex)
    { stops.emplace_back(static_cast<float>(at) / static_cast<float>(n), AgeOpacity(age(ageIndex))); };
    const int step = direction > 0 ? 1 : -1;
    int count = 0;
    bool falling = false;
    for (int i = direction > 0 ? 0 : n - 1; direction > 0 ? i + 1 <= n - 1 : i >= 1; i += step)
    {
        const int next = i + step;
        if (!falling && age(next) < age(i))
        {
            stop(i, i);
            count = 0;
            // From here until the next rise, further stops are thinned out: one is added only
            // after at least 11 samples, if the age is still falling there.
            falling = true;
        }
        else if (count >= 11 && age(next) < age(i))
        {
            stop(i, next);
            count = 0;
        }
        if (age(next) > age(i))
        {
            // A rise gets stops on two neighbouring samples, which makes a sharp edge instead of a
            // long fade.
            stop(i, i);
            stop(next, next);
            count = 0;
            falling = false;
        }
        ++count;
    }
    return stops;
}

void WriteLineTool(std::vector<float>& buffer, const SCurveSelection& s, float half)
{
    if (s.mXStart == s.mXEnd || half <= 0.0f)
    {
        return;
    }
    const int iS = CurvePositionToSample(s.mXStart, half);
    const int iE = CurvePositionToSample(s.mXEnd, half);
    // The slope is per sample. From x = -1 to 0 with half = 4 and y from 0 to 1, samples 0 to 4
    // receive 0, 0.25, 0.5, 0.75 and 1.
    const float slope = (s.mYEnd - s.mYStart) / ((s.mXEnd - s.mXStart) * half);
    for (int i = iS; i <= iE; ++i)
    {
        if (Inside(buffer, i))
        {
            buffer[static_cast<size_t>(i)] = s.mYStart + static_cast<float>(i - iS) * slope;
        }
    }
}

void WriteExponentialTool(std::vector<float>& buffer, int iS, int iE, float amplitude)
{
    if (iE <= iS)
    {
        // One sample: its value is never shown nor committed.
        return;
    }
    // Dividing by this makes the last sample reach exactly the amplitude's level, since 1 -
    // exp(-t) ends at about 0.632. Halfway along, the curve is already at about 0.62 of it.
    const double norm = 1.0 - std::exp(-1.0);
    for (int i = iS; i <= iE; ++i)
    {
        if (Inside(buffer, i))
        {
            const double t = static_cast<double>(i - iS) / static_cast<double>(iE - iS);
            buffer[static_cast<size_t>(i)] =
                static_cast<float>((1.0 - std::exp(-t)) / norm * static_cast<double>(amplitude));
        }
    }
}

void WriteSineTool(std::vector<float>& buffer, int iS, int iE, float amplitude)
{
    if (iE < iS)
    {
        return;
    }
    // One full period spans the selection. A single sample gets step 0, which avoids dividing by
    // zero.
    const float a = iE > iS ? 6.2831855f / static_cast<float>(iE - iS) : 0.0f;
    float angle = 0.0f;
    // The angle advances on skipped samples too, so clipping at the buffer's edge does not shift
    // the phase.
    for (int i = iS; i <= iE; ++i, angle += a)
    {
        if (Inside(buffer, i))
        {
            buffer[static_cast<size_t>(i)] = std::sin(angle) * amplitude;
        }
    }
}

int32_t WriteNoiseTool(std::vector<float>& buffer, const std::vector<float>& curve, int iS, int iE,
                       float amplitude, int32_t state)
{
    if (iE < iS)
    {
        return state;
    }
    // The generator runs on unsigned values because their overflow wraps, whereas signed overflow
    // is undefined.
    uint32_t s = static_cast<uint32_t>(state);
    for (int i = iS; i <= iE; ++i)
    {
        if (Inside(buffer, i) && Inside(curve, i))
        {
            // The state read as signed and scaled by 1e-10 lies within about ±0.215, so amplitude
            // 1 shifts a sample by at most that. The sum is not clamped.
            buffer[static_cast<size_t>(i)] =
                static_cast<float>(static_cast<int32_t>(s)) * 1e-10f * amplitude +
                curve[static_cast<size_t>(i)];
        }
        // Advances for skipped samples as well, so a sample's noise depends on its distance from
        // iS and the starting state. Passing the same state again repeats the pattern.
        s = s * 196314165u + 907633515u;
    }
    return static_cast<int32_t>(s);
}

void WriteSquareTool(std::vector<float>& buffer, int iS, int iE, float amplitude)
{
    if (iE < iS)
    {
        return;
    }
    // The middle sample takes the positive half: for samples 0 to 4, 0 and 1 are negative, 2 to 4
    // positive.
    const float middle = static_cast<float>(iS) + static_cast<float>(iE - iS) * 0.5f;
    for (int i = iS; i <= iE; ++i)
    {
        if (Inside(buffer, i))
        {
            buffer[static_cast<size_t>(i)] = static_cast<float>(i) < middle ? -amplitude : amplitude;
        }
    }
}

void WriteStraightStretch(std::vector<float>& curve, float xa, float ya, float xb, float yb, float half)
{
    // The positions may come in either order, as a drag can go left; the values are swapped along
    // with them to keep the line's shape.
    if (xa > xb)
    {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    const int first = CurvePositionToSample(xa, half);
    const int last = CurvePositionToSample(xb, half);
    const float span = (xb - xa) * half;
    const float slope = span > 0.0f ? (yb - ya) / span : 0.0f;
    for (int i = first; i <= last; ++i)
    {
        if (Inside(curve, i))
        {
            curve[static_cast<size_t>(i)] = ya + static_cast<float>(i - first) * slope;
        }
    }
}

void FlattenStretch(std::vector<float>& curve, float x, float lastX, float half)
{
    const int first = CurvePositionToSample(std::min(x, lastX), half);
    const int last = CurvePositionToSample(std::max(x, lastX), half);
    for (int i = first; i <= last; ++i)
    {
        if (Inside(curve, i))
        {
            curve[static_cast<size_t>(i)] = 0.0f;
        }
    }
}

bool CurveHistory::Record(const std::vector<float>& snapshot)
{
    // An unchanged curve leaves the redo list intact. A snapshot containing NaN never compares
    // equal, so it is recorded each time.
    if (!mHistory.empty() && mHistory.back() == snapshot)
    {
        return false;
    }
    mHistory.push_back(snapshot);
    while (mHistory.size() > kCurveHistoryLimit)
    {
        mHistory.pop_front();
    }
    mRedo.clear();
    return true;
}

// After recording A, B and C, this moves C to the redo list and returns B. The oldest snapshot
// always stays, hence the minimum of two. The pointer refers into mHistory, and a later Undo or
// Record can destroy what it points to.
const std::vector<float>* CurveHistory::Undo()
{
    if (mHistory.size() < 2)
    {
        return nullptr;
    }
    mRedo.push_back(std::move(mHistory.back()));
    mHistory.pop_back();
    return &mHistory.back();
}

const std::vector<float>* CurveHistory::Redo()
{
    if (mRedo.empty())
    {
        return nullptr;
    }
    // No limit check is needed: snapshots only move between the two lists after a Record, so
    // together they never exceed the limit.
    mHistory.push_back(std::move(mRedo.back()));
    mRedo.pop_back();
    return &mHistory.back();
}

std::vector<float> CurveFromBytes(const void* data, size_t size)
{
    // Trailing bytes that do not fill a float are dropped: 10 bytes give 2 floats. Null data gives
    // an empty curve.
    std::vector<float> curve(data != nullptr ? size / 4 : 0);
    if (!curve.empty())
    {
        // Copying bytes avoids any alignment requirement on data.
        std::memcpy(curve.data(), data, curve.size() * 4);
    }
    return curve;
}

std::vector<uint8_t> CurveToBytes(const std::vector<float>& curve)
{
    std::vector<uint8_t> bytes(curve.size() * 4);
    if (!curve.empty())
    {
        std::memcpy(bytes.data(), curve.data(), bytes.size());
    }
    return bytes;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

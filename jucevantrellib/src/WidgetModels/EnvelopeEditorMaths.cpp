/*
 * Converts between model values and pixels for a five-handle envelope, a diamond-shaped mixer and
 * a modulation curve, and finds the point under the mouse in each. The forward mappings scale by
 * size minus one and round to whole pixels, while the reverse ones divide by the full size, so a
 * round trip is not exact. Hit tests share NearestWithin and work in model units, so their reach
 * in pixels follows the size of the view.
 */
#include "WidgetModels/EnvelopeEditorMaths.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{
// The view ends at 4.24, just past the last handle's latest time of 4.2, reached when all four
// times are 1.
constexpr float kTimeMin = -0.05f;
constexpr float kTimeSpan = 4.29f;
constexpr float kLevelMax = 1.03f;
constexpr float kLevelSpan = 1.06f;

// The 1-based index of the point nearest to at (the lower on a tie); -1 when
// its squared distance is above the limit.
template <size_t N> int NearestWithin(const std::array<SMixerPoint, N>& points, SMixerPoint at, float limit)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t k = 0; k < N; ++k)
    {
        const float dx = points[k].mX - at.mX;
        const float dy = points[k].mY - at.mY;
        const float distance = dx * dx + dy * dy;
        // The first point is always taken and the strict comparison keeps the lower index on a
        // tie. The limit is applied only to the winner.
        if (best < 0 || distance < bestDistance)
        {
            best = static_cast<int>(k) + 1;
            bestDistance = distance;
        }
    }
    return bestDistance <= limit ? best : -1;
}
} // namespace

std::array<float, kEnvelopeHandles> EnvelopeHandleTimes(const SFiveHandleEnvelope& e)
{
    const float x2 = e.mTimes[0];
    const float x3 = x2 + e.mTimes[1];
    const float x4 = x3 + e.mTimes[2];
    // Times of 0.1, 0.2, 0.3 and 0.4 give handles at 0, 0.1, 0.3, 0.6 and 1.2, the last one
    // including the plateau.
    return {0.0f, x2, x3, x4, x4 + kPlateauWidth + e.mTimes[3]};
}

int EnvelopeTimeToPixel(float time, int width)
{
    return static_cast<int>(static_cast<float>(width - 1) * (time - kTimeMin) / kTimeSpan + 0.5f);
}

int EnvelopeLevelToPixel(float level, int height)
{
    // Levels grow upwards and rows downwards, hence the subtraction from the maximum: at height
    // 107, level 1 lands on row 3.
    return static_cast<int>(static_cast<float>(height - 1) * (kLevelMax - level) / kLevelSpan + 0.5f);
}

float EnvelopePixelToTime(int x, int width)
{
    return width > 0 ? kTimeMin + static_cast<float>(x) * kTimeSpan / static_cast<float>(width) : 0.0f;
}

float EnvelopePixelToLevel(int y, int height)
{
    return height > 0 ? kLevelMax - static_cast<float>(y) * kLevelSpan / static_cast<float>(height) : 0.0f;
}

int EnvelopeHitHandle(const SFiveHandleEnvelope& envelope, float time, float level)
{
    const std::array<float, kEnvelopeHandles> times = EnvelopeHandleTimes(envelope);
    std::array<SMixerPoint, kEnvelopeHandles> points{};
    for (size_t h = 0; h < points.size(); ++h)
    {
        points[h] = {times[h], envelope.mLevels[h]};
    }
    // The limit is a squared distance, so 0.01 means a radius of 0.1.
    return NearestWithin(points, {time, level}, 0.01f);
}

float EnvelopeDragValue(float start, float now, float down, int precision)
{
    if (precision == 0)
    {
        return std::clamp(start, 0.0f, 1.0f);
    }
    // Works from the value at the start of the drag, so rounding doesn't build up over mouse
    // moves. Start 0.5, down 100, now 80 and precision 200 give 0.6.
    return std::clamp(start - (now - down) / static_cast<float>(precision), 0.0f, 1.0f);
}

namespace
{
// Rotates about the centre (0.5, 0.5) and scales the distance from it.
SMixerPoint Turn(SMixerPoint p, float angle, float scale)
{
    const float u = p.mX - 0.5f;
    const float v = p.mY - 0.5f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {0.5f + scale * (u * c - v * s), 0.5f + scale * (u * s + v * c)};
}
constexpr float kMixerMin = -0.08f;
constexpr float kMixerSpan = 1.16f;
} // namespace

SMixerPoint MixerSquareToScreen(SMixerPoint p)
{
    // An eighth of a turn scaled by 1 / sqrt(2) fits the diamond into the unit square: corner (0,
    // 0) goes to (0, 0.5) and (1, 0) to (0.5, 0).
    return Turn(p, -0.785379f, 0.70710677f);
}

SMixerPoint MixerScreenToSquare(SMixerPoint p)
{
    // The opposite angle and the reciprocal scale undo MixerSquareToScreen, so the two pairs of
    // constants must change together.
    return Turn(p, 0.785379f, 1.4142135f);
}

SMixerPoint MixerSquareToPixel(SMixerPoint p, int width, int height)
{
    const SMixerPoint r = MixerSquareToScreen(p);
    return {static_cast<float>(
                static_cast<int>(static_cast<float>(width - 1) * (r.mX - kMixerMin) / kMixerSpan + 0.5f)),
            static_cast<float>(
                static_cast<int>(static_cast<float>(height - 1) * (r.mY - kMixerMin) / kMixerSpan + 0.5f))};
}

SMixerPoint MixerPixelToSquare(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return {};
    }
    // The result isn't limited: pixels outside the diamond give coordinates outside 0..1.
    return MixerScreenToSquare({kMixerMin + static_cast<float>(x) * kMixerSpan / static_cast<float>(width),
                                kMixerMin + static_cast<float>(y) * kMixerSpan / static_cast<float>(height)});
}

int MixerHitPoint(const std::array<SMixerPoint, kMixerPoints>& points, SMixerPoint at)
{
    return NearestWithin(points, at, 0.013f);
}

std::array<float, 4> MixerCornerWeights(SMixerPoint p)
{
    // The weights sum to 1: (0.25, 0.5) gives 0.375, 0.125, 0.125 and 0.375.
    return {(1.0f - p.mX) * (1.0f - p.mY), p.mX * (1.0f - p.mY), p.mX * p.mY, (1.0f - p.mX) * p.mY};
}

int MixerHighlightedSegment(const std::array<bool, 4>& flags)
{
    for (size_t i = 0; i < flags.size(); ++i)
    {
        if (flags[i])
        {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

SMixerPoint ModulationToPixel(SMixerPoint p, int width, int height)
{
    // The offsets and spans here must match ModulationPixelToModel. At height 121, y = 1 lands on
    // row 10.
    return {
        static_cast<float>(static_cast<int>(static_cast<float>(width - 1) * (p.mX + 0.055f) / 1.1f + 0.5f)),
        static_cast<float>(static_cast<int>(static_cast<float>(height - 1) * (1.1f - p.mY) / 1.2f + 0.5f))};
}

SMixerPoint ModulationPixelToModel(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return {};
    }
    return {-0.055f + static_cast<float>(x) * 1.1f / static_cast<float>(width),
            1.1f - static_cast<float>(y) * 1.2f / static_cast<float>(height)};
}

int ModulationHitPoint(const std::array<float, 4>& values, SMixerPoint at)
{
    // The end points have fixed x, so four values are enough for three points.
    const std::array<SMixerPoint, 3> points = {
        SMixerPoint{0.0f, values[0]}, SMixerPoint{values[1], values[2]}, SMixerPoint{1.0f, values[3]}};
    return NearestWithin(points, at, 0.02f);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

#pragma once

#include <array>

// The five-handle envelope ("envelopeeditor"): a start level, three timed
// segments, a plateau of fixed width and a timed end segment, all values in
// 0..1. Times add up along the axis; the view shows time -0.05..4.24 and
// level -0.03..1.03. No JUCE.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

constexpr int kEnvelopeHandles = 5;
constexpr float kPlateauWidth = 0.2f;

struct SFiveHandleEnvelope
{
    std::array<float, kEnvelopeHandles> mLevels{}; // level0 .. level4
    std::array<float, 4> mTimes{};                 // t1 .. t4
};

// The handles' times: 0, t1, t1 + t2, t1 + t2 + t3, then past the plateau.
std::array<float, kEnvelopeHandles> EnvelopeHandleTimes(const SFiveHandleEnvelope& envelope);

int EnvelopeTimeToPixel(float time, int width);
int EnvelopeLevelToPixel(float level, int height);
float EnvelopePixelToTime(int x, int width);
float EnvelopePixelToLevel(int y, int height);

// The handle (1..5) nearest to the position in model units, the lower one on
// a tie; -1 when none lies within 0.1.
int EnvelopeHitHandle(const SFiveHandleEnvelope& envelope, float time, float level);

// A dragged value: the start moved by the mouse's travel divided by the
// (signed) precision, limited to 0..1.
float EnvelopeDragValue(float start, float now, float down, int precision);

// The envelope mixer ("envelopemixer"): five points in the unit square, shown
// turned by 45 degrees as a diamond over the view range -0.08..1.08.
struct SMixerPoint
{
    float mX = 0.0f;
    float mY = 0.0f;
};
constexpr int kMixerPoints = 5;
SMixerPoint MixerSquareToScreen(SMixerPoint p);
SMixerPoint MixerScreenToSquare(SMixerPoint p);
// Pixel centre of a square point; a mouse pixel back in the square.
SMixerPoint MixerSquareToPixel(SMixerPoint p, int width, int height);
SMixerPoint MixerPixelToSquare(int x, int y, int width, int height);
// The point (1..5) nearest in the square, the lower on a tie; -1 when none
// lies within a squared distance of 0.013.
int MixerHitPoint(const std::array<SMixerPoint, kMixerPoints>& points, SMixerPoint at);
// The bilinear weights of corners (0, 0), (1, 0), (1, 1), (0, 1).
std::array<float, 4> MixerCornerWeights(SMixerPoint p);
// The one segment (1..4) drawn highlighted: the lowest flagged, 0 when none.
int MixerHighlightedSegment(const std::array<bool, 4>& flags);

// The modulation curve ("modulation-curve"): a quadratic from (0, p0) to
// (1, p3) with its control point at (p1, p2), over x -0.055..1.045 and
// y -0.1..1.1 (y up).
SMixerPoint ModulationToPixel(SMixerPoint p, int width, int height);
SMixerPoint ModulationPixelToModel(int x, int y, int width, int height);
// The point (1 start, 2 control, 3 end) nearest, the lower on a tie; -1
// when none lies within a squared distance of 0.02.
int ModulationHitPoint(const std::array<float, 4>& values, SMixerPoint at);

} // namespace Vantrel::JuceVantrelLib::WidgetModels

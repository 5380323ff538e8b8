#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The maths shared by the envelope editors, without JUCE. A segment runs from
// (xa, ya) to (xb, yb) with a bend b in [-max tension, +max tension]: positive
// bends stay near ya and move late, negative ones move early. Each caller keeps
// its own test for a straight segment (|b| below a small threshold for paths,
// b == 0 elsewhere); these functions only evaluate the bent curve.

// y at t in [0, 1] of a bent segment: ya + (yb - ya) * expm1(b * t) / expm1(b).
// A result that is not a number (b == 0, overflow) becomes ya for b > 0 and yb
// otherwise.
float BendCurve(float ya, float yb, float bend, float t);
double BendCurve(double ya, double yb, double bend, double t);

// y at column x of the segment from (xa, ya) to (xb, yb); xa == xb gives yb
// (a vertical segment).
float BendCurveAt(float xa, float ya, float xb, float yb, float bend, float x);

// The stored tension of a bend: (max + b) / (2 max), 0.5 straight; 0 when max is 0.
float BendToTension(float bend, float maxTension);
// The bend of a stored tension: v * 2 max - max, clamped to [-max, +max].
float TensionToBend(float tension, float maxTension);

// The bend after a vertical handle drag of h (sensitivity already applied,
// positive bends the segment towards its left point's value):
// (1 + b) e^-h - 1 for b >= 0, 1 - (1 - b) e^h for b < 0, clamped.
float DragBend(float bend, float h, float maxTension);
// Bend-handle sensitivity per pixel: fine with the right button or Ctrl.
constexpr float kBendSensitivity = 0.02f;
constexpr float kFineBendSensitivity = 0.002f;

// Horizontal snapping to a grid of g divisions over a width W: the grid
// position s = x / W * g moves to the nearest whole step r (halves away from
// zero) when |r - s| < magnetism. Value s / g, pixel int(W * s / g).
struct SSnap
{
    double mValue = 0.0;
    int32_t mPixel = 0;
};
SSnap SnapToGrid(int32_t x, int32_t width, int32_t gridSize, float magnetism);

} // namespace Vantrel::JuceVantrelLib::WidgetModels

#pragma once

#include <cstdint>
#include <vector>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Which bars of a harmonics histogram stay editable: 1 odd harmonics, 2 even
// ones, 3 powers of two, 4 three times a power of two, anything else all.
std::vector<bool> HistogramLocks(int32_t bars, int32_t restriction);

// The classic spectra loaded into all bars.
enum class EHarmonicShape
{
    kSine,
    kSawtooth,
    kTriangle,
    kSquare,
    kTrianglePhases,
};
std::vector<float> HarmonicShape(EHarmonicShape shape, int32_t bars);

// The bar under x and the value 0..1 at y in a width x height histogram.
int32_t HistogramBarAt(float x, int32_t width, int32_t bars);
float HistogramValueAt(float y, int32_t height);

// The growth of the bars: 8 t^4 below t = 0.5, 1 - 8 (t - 1)^4 above, t = step / 10.
float HistogramEase(int32_t step);

// Discrete bars with a display shift: the shown value of index k of n is
// ((k + n / 2) mod n) / (n - 1); the written value inverts that rotation.
float HistogramDiscreteDisplay(float value, int32_t n);
float HistogramDiscreteWrite(float position, int32_t n);
// (w + shift) mod 1, where 0 shows as 1 when the bar was above the base line.
float HistogramShifted(float w, float shift, bool wasAboveDefault);

// The rectangle of bar i (value v) in a width x height histogram.
struct SBarRect
{
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mUpwards = true;
};
SBarRect HistogramBar(int32_t index, int32_t bars, float value, bool isSigned, int32_t width, int32_t height);

} // namespace Vantrel::JuceVantrelLib::WidgetModels

/*
 * Holds the maths of three equaliser displays: ParamEqMaths for a variable number of bands,
 * MultiBandEq with closed-form magnitudes on a 10 Hz to 30 kHz axis, and LegacyEqMaths for four
 * fixed bands. In the two classes, control values in 0..1 become frequency, gain and Q through
 * shared tables, DesignEqSection turns these into biquads, and the product of the biquads'
 * magnitudes becomes one curve row per column. ParamEqMaths builds its sections inverted and flips
 * the sign when drawing, while LegacyEqMaths does neither, so sections must not be swapped between
 * them.
 */
#include "jucevantrellib/WidgetModels/EqualiserMaths.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Must stay in ascending order, since the reverse lookups search it by comparison. The entries sit
// at even steps of the control value, so 0.5 reads 2018 Hz.
const float kEqFrequencyTable[11] = {20.0f,     130.105f,  319.81f,   661.677f,   1204.197f, 2018.0f,
                                     3242.058f, 5129.896f, 8095.801f, 12761.026f, 20000.0f};
// Linear gains from -20 dB to +20 dB. The middle entry is 1, so a control value of 0.5 means 0 dB;
// the flat-curve shortcuts rely on this.
const float kEqGainTable[19] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                                2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
const float kEqQTable[6] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Each value becomes the mean of the 2k + 1 values centred on it,
// k = min (2, values to the left, values to the right): the ends stay.
template <typename T> void SmoothCentred(std::vector<T>& values)
{
    // The averages must read the unsmoothed values, so they come from a copy.
    const std::vector<T> source = values;
    const int count = static_cast<int>(source.size());
    for (int i = 0; i < count; ++i)
    {
        // Five values get k = 0, 1, 2, 1, 0, so the window never leaves the array.
        const int k = std::min({2, i, count - 1 - i});
        double sum = 0.0;
        for (int j = i - k; j <= i + k; ++j)
        {
            sum += source[static_cast<size_t>(j)];
        }
        values[static_cast<size_t>(i)] = static_cast<T>(sum / (2 * k + 1));
    }
}

struct SPoly
{
    double mC0, mC1, mC2;
};

// Divides everything by the denominator's first coefficient, because SBiquad has no field for it
// and Magnitude takes it as 1.
SBiquad Ratio(const SPoly& num, const SPoly& den)
{
    SBiquad s;
    s.mB0 = num.mC0 / den.mC0;
    s.mB1 = num.mC1 / den.mC0;
    s.mB2 = num.mC2 / den.mC0;
    s.mA1 = den.mC1 / den.mC0;
    s.mA2 = den.mC2 / den.mC0;
    return s;
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

float InterpolateTable(const float* table, int count, float v)
{
    if (count <= 0)
    {
        return 0.0f;
    }
    if (v >= 1.0f)
    {
        return table[count - 1];
    }
    // The self-comparison is false only for a value that is not a number; it gets the first entry.
    if (v < 0.0f || !(v == v))
    {
        return table[0];
    }
    const float p = v * static_cast<float>(count - 1);
    // Rounding can bring p up to the last index, so the cap keeps table[i + 1] inside the table.
    const int i = std::min(static_cast<int>(p), count - 2);
    const float t = p - static_cast<float>(i);
    return table[i] + t * (table[i + 1] - table[i]);
}

// Evaluates the transfer function on the unit circle: z1 is a delay of one sample at this
// frequency, z2 of two.
double SBiquad::Magnitude(double frequencyHz, double sampleRate) const
{
    const double w = 2.0 * kPi * frequencyHz / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = mB0 + mB1 * z1 + mB2 * z2;
    const std::complex<double> den = 1.0 + mA1 * z1 + mA2 * z2;
    return std::abs(num) / std::abs(den);
}

// Expects k = tan(pi * fc / sampleRate) and v as a linear gain of at least 1, with the direction
// carried by boost alone. A cut swaps numerator and denominator, so it mirrors the boost of the
// same size exactly. Only the peak uses q.
SBiquad DesignEqSection(EqBandKind kind, double k, double v, double q, bool boost)
{
    const double k2 = k * k;
    const double r2 = std::sqrt(2.0);
    const double r2v = std::sqrt(2.0 * v);
    const SPoly d{1.0 + r2 * k + k2, 2.0 * (k2 - 1.0), 1.0 - r2 * k + k2};
    switch (kind)
    {
    case EqBandKind::LowShelf:
    {
        // At 0 Hz the coefficients sum to 4 * v * k2 over 4 * k2, so the boosted shelf levels out
        // at v; far above the corner it returns to 1.
        const SPoly e{1.0 + r2v * k + v * k2, 2.0 * (v * k2 - 1.0), 1.0 - r2v * k + v * k2};
        return boost ? Ratio(e, d) : Ratio(d, e);
    }
    case EqBandKind::HighShelf:
    {
        const SPoly f{v + r2v * k + k2, 2.0 * (k2 - v), v - r2v * k + k2};
        return boost ? Ratio(f, d) : Ratio(d, f);
    }
    case EqBandKind::Peak:
    default:
    {
        const auto peak = [&](double c) {
            return SPoly{1.0 + c * k + k2, 2.0 * (k2 - 1.0), 1.0 - c * k + k2};
        };
        // The two polynomials differ only in their middle term, which leaves a gain of (v / q) /
        // (1 / q) = v at the centre frequency.
        const SPoly wide = peak(v / q);
        const SPoly narrow = peak(1.0 / q);
        return boost ? Ratio(wide, narrow) : Ratio(narrow, wide);
    }
    }
}

// Cuts down to tenths instead of rounding and drops a zero tenth: 1250 gives "1.2K" and 20 gives
// "20".
std::string FormatEqLabel(double value)
{
    const bool thousands = value >= 1000.0;
    const double a = thousands ? value / 1000.0 : value;
    const long long tenths = std::llround(std::floor(10.0 * a));
    const long long magnitude = std::llabs(tenths);
    // The sign is written separately, since -0.5 has a whole part of 0 that would lose it.
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0)
    {
        text += "." + std::to_string(magnitude % 10);
    }
    if (thousands)
    {
        text += "K";
    }
    return text;
}

// ---------------------------------------------------------------------------

ParamEqMaths::ParamEqMaths(int width, int height) : mWidth(width), mHeight(height) {}

// A band with a valid range of its own squeezes the 20 Hz to 20 kHz scale linearly into that
// range. With a range of 100 to 1000, v = 0.5 reads 2018 Hz, a tenth of the scale, and gives 190
// Hz.
double ParamEqMaths::BandFrequencyHz(const SBand& band, float v)
{
    const double f = InterpolateTable(kEqFrequencyTable, 11, v);
    if (band.mRangeMin >= 0.0f && band.mRangeMin < band.mRangeMax)
    {
        return band.mRangeMin + (band.mRangeMax - band.mRangeMin) * Clamp01((f - 20.0) / (20000.0 - 20.0));
    }
    return f;
}

int ParamEqMaths::FrequencyToPixel(double hz) const
{
    if (hz <= 0.0)
    {
        return 0;
    }
    // Frequencies below the axis start give negative columns; only zero and below are caught
    // above, where the logarithm is undefined.
    return static_cast<int>(
        std::floor(std::log2(hz / kMinFrequency) * UsableWidth() / std::log2(double(kRangeRatio))));
}

double ParamEqMaths::PixelToFrequency(double x) const
{
    if (UsableWidth() <= 0)
    {
        return kMinFrequency;
    }
    return kMinFrequency * std::pow(10.0, x * std::log10(double(kRangeRatio)) / UsableWidth());
}

// Reverses BandFrequencyHz: it first undoes the band's own range, then finds the table segment
// holding the frequency. Without a range, 2018 Hz is entry 5 and gives 0.5.
float ParamEqMaths::PixelToFrequencyValue(const SBand& band, double x) const
{
    double hz = PixelToFrequency(x);
    if (band.mRangeMin >= 0.0f && band.mRangeMin < band.mRangeMax)
    {
        hz = 20.0 + (20000.0 - 20.0) * Clamp01((hz - band.mRangeMin) / (band.mRangeMax - band.mRangeMin));
    }
    if (hz >= 20000.0)
    {
        return 1.0f;
    }
    if (hz < 20.0)
    {
        return 0.0f;
    }
    int i = 0;
    // Stopping at 9 keeps entry i + 1 inside the eleven-entry table.
    while (i < 9 && hz >= kEqFrequencyTable[i + 1])
    {
        ++i;
    }
    return static_cast<float>(
        (i + (hz - kEqFrequencyTable[i]) / (kEqFrequencyTable[i + 1] - kEqFrequencyTable[i])) / 10.0);
}

double ParamEqMaths::GainToPixel(double db) const
{
    // The scale covers -30 to +30 dB, with 0 dB half the usable height above the bottom.
    return mHeight - (30.0 + db) * UsableHeight() / 60.0;
}

SBiquad ParamEqMaths::BandSection(const SBand& band, bool invertedQ)
{
    const double fc = BandFrequencyHz(band, band.mFrequency);
    const double k = std::tan(kPi * fc / kSampleRate);
    const double db = 20.0 * std::log10(double(InterpolateTable(kEqGainTable, 19, band.mGain)));
    // The absolute value keeps v at 1 or more, as DesignEqSection expects; the sign of db only
    // selects boost or cut.
    const double v = std::pow(10.0, std::fabs(db) / 20.0);
    double q = 1.0;
    if (band.mKind == EqBandKind::Peak)
    {
        const float qValue = invertedQ ? 1.0f - band.mQ : band.mQ;
        // The axis ratio scales Q: a ratio of 1000 leaves it unchanged and a smaller one raises
        // it.
        q = InterpolateTable(kEqQTable, 6, qValue) *
            std::pow(2.0, 1.0 - std::log10(double(kRangeRatio)) / std::log10(1000.0));
    }
    // Stored inverted: a cut band keeps the boost section and the reverse.
    return DesignEqSection(band.mKind, k, v, q, db < 0.0);
}

// Both arrays are read at the same index, so sections must be in band order. With no band on, the
// product is 1, or 0 dB.
double ParamEqMaths::TotalMagnitude(const SBand* bands, const SBiquad* sections, int count, double hz)
{
    double product = 1.0;
    for (int b = 0; b < count; ++b)
    {
        if (bands[b].mOn)
        {
            product *= sections[b].Magnitude(hz, kSampleRate);
        }
    }
    return product;
}

ParamEqMaths::SCurve ParamEqMaths::ResponseCurve(const SBand* bands, const SBiquad* sections, int count) const
{
    const double top = 1.0;
    const double bottom = 1.0 + UsableHeight();
    const auto rowAt = [&](double hz)
    {
        // The minus sign undoes the inversion made in BandSection; changing one without the other
        // turns the curve upside down.
        const double y = GainToPixel(-20.0 * std::log10(TotalMagnitude(bands, sections, count, hz)));
        // The inner max keeps the clamp bounds in order when the view has no usable height.
        return std::clamp(y, top, std::max(top, bottom));
    };
    SCurve curve;
    curve.mFirstY = rowAt(kMinFrequency);
    bool flat = true;
    for (int b = 0; b < count; ++b)
    {
        // A band counts as flat when it is off or its gain is exactly 0.5, which is 0 dB.
        flat = flat && (!bands[b].mOn || bands[b].mGain == 0.5f);
    }
    const double last = FrequencyToPixel(20000.0);
    // Column 0 is held in mFirstY, so mColumnY[0] belongs to x = 1. If 20 kHz falls on column 300,
    // the loop fills 1 to 299.
    for (int x = 1; x < last - 0.5; ++x)
    {
        // A flat response is computed once and copied, which saves evaluating the sections for
        // each column.
        if (flat && !curve.mColumnY.empty())
        {
            curve.mColumnY.push_back(curve.mColumnY.front());
            continue;
        }
        curve.mColumnY.push_back(static_cast<float>(rowAt(PixelToFrequency(x))));
    }
    if (!flat)
    {
        SmoothCentred(curve.mColumnY);
    }
    return curve;
}

int ParamEqMaths::PointY(float gainValue) const
{
    // Linear in the control value, not in dB. The offset of 1 matches the curve's top row: gain 1
    // gives row 1.
    return 1 + static_cast<int>(UsableHeight() * (1.0f - gainValue));
}

std::vector<int> ParamEqMaths::GainGridRows(int lines) const
{
    std::vector<int> rows;
    if (lines <= 0)
    {
        return rows;
    }
    // The outermost lines are left out: 3 lines give rows for -20, -10, 0, 10 and 20 dB.
    for (int i = -lines + 1; i <= lines - 1; ++i)
    {
        rows.push_back(
            static_cast<int>(std::floor(mHeight - (30.0 + (30 / lines) * i) * UsableHeight() / 60.0)));
    }
    return rows;
}

std::vector<double> ParamEqMaths::GridFrequencies(int lines)
{
    std::vector<double> result;
    // Gives lines + 1 frequencies, both ends included, at equal ratios and so equally spaced on
    // the logarithmic axis.
    for (int i = 0; lines >= 1 && i <= lines; ++i)
    {
        result.push_back(kMinFrequency * std::pow(double(kRangeRatio), double(i) / lines));
    }
    return result;
}

// ---------------------------------------------------------------------------

namespace MultiBandEq
{
namespace
{
const double kLogMin = 1.0; // log10 (10)
const double kLogRange = std::log10(30000.0) - 1.0;
} // namespace

float BandMagnitude(int type, float gainDb, float f0, float q, float f)
{
    // a is the square root of the linear gain: 12 dB gives about 2.0, and a * a about 3.98. The
    // peak reaches a * a at f0.
    const double a = std::exp(double(gainDb) * 0.057564627);
    const double qq = q;
    const double e = a / (qq * qq);
    const double w = double(f) / double(f0);
    const double w2 = w * w;
    switch (type)
    {
    case kLowShelf:
        // Tends to a * a towards 0 Hz and to 1 at high frequencies; the high shelf is the same
        // expression with its fraction turned over.
        return static_cast<float>(
            a * std::sqrt(((a - w2) * (a - w2) + e * w2) / ((1.0 - a * w2) * (1.0 - a * w2) + e * w2)));
    case kHiShelf:
        return static_cast<float>(
            a * std::sqrt(((1.0 - a * w2) * (1.0 - a * w2) + e * w2) / ((a - w2) * (a - w2) + e * w2)));
    case kPeak:
    {
        const double h = w2 / (qq * qq);
        const double m = (1.0 - w2) * (1.0 - w2);
        return static_cast<float>(std::sqrt((a * a * h + m) / (h / (a * a) + m)));
    }
    default:
        return 1.0f;
    }
}

// Fills one frequency per column and marks the columns where a grid line is crossed. Lines lie at
// multiples of 10 Hz up to 100 Hz, then at multiples of 100 Hz, and so on, with the step growing
// tenfold at each decade.
SAxis BuildAxis(int width)
{
    SAxis axis;
    const int columns = std::max(0, width);
    axis.mFrequencies.resize(static_cast<size_t>(columns));
    double step = 10.0;
    int exponent = 1;
    double previous = 10.0;
    for (int i = 0; i < columns; ++i)
    {
        // One column has no span: it sits at the axis' start.
        const double p = columns > 1 ? Clamp01(double(i) / (columns - 1)) : 0.0;
        // The clamp removes the rounding error of pow at the two ends of the axis.
        const float f =
            static_cast<float>(std::clamp(std::pow(10.0, p * kLogRange + kLogMin), 10.0, 30000.0));
        axis.mFrequencies[static_cast<size_t>(i)] = f;
        // Compares whole steps with the previous column: going from 19.9 to 20.1 Hz at step 10
        // moves from 1 to 2 and marks a line.
        if (std::floor(f / step) != std::floor(previous / step))
        {
            axis.mGridColumns.push_back(i);
            // A decade column is also a grid column. Past 100 Hz the step becomes 100, so the next
            // line comes at 200 Hz.
            if (f / step >= 10.0)
            {
                axis.mDecadeColumns.push_back(i);
                ++exponent;
                step = std::pow(10.0, exponent);
            }
        }
        previous = f;
    }
    return axis;
}

float FrequencyToColumn(float hz, int width)
{
    const double f = std::clamp(double(hz), 10.0, 30000.0);
    // Not rounded, so the result can lie between columns. 1 kHz sits about 0.575 of the way
    // across.
    return static_cast<float>((width - 1) * Clamp01((std::log10(f) - kLogMin) / kLogRange));
}

float GainToRow(float db, int height)
{
    // Row 0 is the highest gain. Gains beyond the limits give rows outside the view, while
    // RowToGain limits its input.
    return static_cast<float>((height - 1) * (1.0 - (double(db) - kMinGainDb) / (kMaxGainDb - kMinGainDb)));
}

float RowToGain(float row, int height)
{
    // A single row has no span to divide by, and a height of 0 would also reverse the clamp bounds
    // below.
    if (height <= 1)
    {
        return 0.0f;
    }
    const double position = Clamp01(1.0 - std::clamp(double(row), 0.0, double(height - 1)) / (height - 1));
    return static_cast<float>(kMinGainDb + position * (kMaxGainDb - kMinGainDb));
}

float MagnitudeToRow(float magnitude, int height)
{
    // The floor of 1e-6, or -120 dB, keeps the logarithm finite for a magnitude of 0.
    const double db = 20.0 * std::log10(std::max(double(magnitude), 1e-6));
    return static_cast<float>((1.0 - (db - kMinGainDb) / (kMaxGainDb - kMinGainDb)) * (height - 1));
}
} // namespace MultiBandEq

// ---------------------------------------------------------------------------

LegacyEqMaths::LegacyEqMaths(const SLayout& layout, int width, int height)
    : mLayout(layout), mWidth(width), mHeight(height)
{
    // The grid reserves fixed margins at the left and bottom, and room depending on the point size
    // at the right and top. Everything else measures from these margins, so they must be set
    // before mW and mH.
    mLeft = layout.mDrawGrid ? 35 : 0;
    mBottom = layout.mDrawGrid ? 14 : 0;
    mRight = layout.mDrawGrid ? layout.mPointSize : 1;
    mTop = layout.mDrawGrid ? layout.mPointSize / 2 : 1;
    mW = width - mLeft - mRight;
    mH = height - mBottom - mTop;
    // PositionToValue, FrequencyToX and Curve test the ratio before using its logarithm; 0 makes
    // them fall back to a fixed result.
    mRatio = layout.mMinFrequency > 0 ? layout.mMaxFrequency / layout.mMinFrequency : 0;
    mLo = TableIndex(layout.mMinFrequency);
    mHi = TableIndex(layout.mMaxFrequency);
}

// Gives the last entry not above hz: 1000 Hz gives 3, and anything below 20 Hz gives -1.
int LegacyEqMaths::TableIndex(double hz)
{
    int index = -1;
    for (int k = 0; k < 11; ++k)
    {
        if (hz >= kEqFrequencyTable[k])
        {
            index = k;
        }
    }
    return index;
}

// Spreads v over the table entries after mLo up to mHi. If the axis starts below 20 Hz and reaches
// 20 kHz, mLo is -1 and mHi is 10, so v = 0.5 reads entry 5, 2018 Hz.
double LegacyEqMaths::BandFrequency(int band, float v) const
{
    // The clamp keeps the upper neighbour inside the table when the axis reaches its ends.
    const auto entry = [](int k) { return double(kEqFrequencyTable[std::clamp(k, 0, 10)]); };
    double f;
    if (v >= 1.0f)
    {
        f = mLayout.mMaxFrequency;
    }
    else if (v < 0.0f)
    {
        f = entry(mLo + 1);
    }
    else
    {
        const double a = double(v) * std::max(0, mHi - mLo - 1);
        const int k = static_cast<int>(a);
        const double t = a - k;
        f = (1.0 - t) * entry(mLo + 1 + k) + t * entry(mLo + 2 + k);
    }
    const int lo = mLayout.mBandMin[band];
    const int hi = mLayout.mBandMax[band];
    if (lo >= 0 && hi > lo)
    {
        const double p = Clamp01((f - 20.0) / (20000.0 - 20.0));
        f = lo * (1.0 - p) + hi * p;
    }
    return f;
}

// Runs BandFrequency backwards from a pixel: axis position to Hz, out of the band's own range,
// then to a place in the table. A frequency below the first usable entry gives 0.
double LegacyEqMaths::PositionToValue(int band, double x) const
{
    if (mW <= 0 || mRatio < 1)
    {
        return 0.0;
    }
    double f =
        mLayout.mMinFrequency * std::pow(10.0, (std::trunc(x) - mLeft) * std::log10(double(mRatio)) / mW);
    const int lo = mLayout.mBandMin[band];
    const int hi = mLayout.mBandMax[band];
    if (lo >= 0 && hi > lo)
    {
        const double p = Clamp01((f - lo) / double(hi - lo));
        f = 20.0 * (1.0 - p) + 20000.0 * p;
    }
    // Searches downwards, so the first entry not above f is the start of its segment.
    for (int k = std::min(mHi, 10); k >= mLo + 1 && k >= 0; --k)
    {
        if (f >= kEqFrequencyTable[k])
        {
            if (k == mHi)
            {
                return 1.0;
            }
            // Here k lies from mLo + 1 to mHi - 1, so the divisor is at least 1 and entry k + 1
            // exists.
            return ((k - mLo - 1) +
                    (f - kEqFrequencyTable[k]) / (kEqFrequencyTable[k + 1] - kEqFrequencyTable[k])) /
                   (mHi - mLo - 1);
        }
    }
    return 0.0;
}

double LegacyEqMaths::FrequencyToX(double hz) const
{
    const int lines = std::max(1, mLayout.mFrequencyLines);
    if (mRatio < 2 || hz <= 0.0)
    {
        return mLeft;
    }
    // Uses a width cut down to a multiple of the line count, so grid cells are equally wide: 500
    // pixels with 3 lines use 498.
    return std::floor(mLeft + double((mW / lines) * lines) * std::log2(hz / mLayout.mMinFrequency) /
                                  std::log2(double(mRatio)));
}

double LegacyEqMaths::LinearGain(float g)
{
    return InterpolateTable(kEqGainTable, 19, g);
}

double LegacyEqMaths::PeakQ(float q, int ratio)
{
    // A ratio of 1000 leaves the table's Q as it is; 100 multiplies it by about 1.26.
    return InterpolateTable(kEqQTable, 6, q) * std::pow(2.0, 1.0 - std::log10(double(ratio)) / 3.0);
}

void LegacyEqMaths::Sections(const float frequency[4], const float gain[4], const float q[2],
                             SBiquad out[4]) const
{
    static const EqBandKind kinds[4] = {EqBandKind::LowShelf, EqBandKind::Peak, EqBandKind::Peak,
                                        EqBandKind::HighShelf};
    for (int b = 0; b < 4; ++b)
    {
        const double k = std::tan(kPi * BandFrequency(b, frequency[b]) / 44100.0);
        const double db = 20.0 * std::log10(LinearGain(gain[b]));
        const double v = std::pow(10.0, std::fabs(db) / 20.0);
        // Only the two middle bands have a Q, so q holds two values, shifted by one from the band
        // index.
        const double qb = (b == 1 || b == 2) ? PeakQ(q[b - 1], mRatio) : 1.0;
        // Boost follows the sign of db directly, so LevelDb needs no sign change.
        out[b] = DesignEqSection(kinds[b], k, v, qb, db > 0.0);
    }
}

double LegacyEqMaths::LevelDb(const SBiquad sections[4], const bool on[4], double hz)
{
    double product = 1.0;
    for (int b = 0; b < 4; ++b)
    {
        if (on[b])
        {
            // The sample rate must equal the one used in Sections, or the bands appear at the
            // wrong frequencies.
            product *= sections[b].Magnitude(hz, 44100.0);
        }
    }
    return 20.0 * std::log10(product);
}

double LegacyEqMaths::LevelToY(double db) const
{
    // 0 dB lies in the middle of the plot. Levels past the range are held at its edges by the
    // clamp below.
    const double y = (mHeight - mBottom) - (kDbRange + db) * (mHeight - mBottom - mTop) / (2.0 * kDbRange);
    return std::clamp(y, double(mTop), double(std::max(mTop, mTop + mH)));
}

double LegacyEqMaths::RightEdge() const
{
    return FrequencyToX(mLayout.mMaxFrequency);
}

LegacyEqMaths::SCurve LegacyEqMaths::Curve(const SBiquad sections[4], const bool on[4],
                                           const float gain[4]) const
{
    SCurve curve;
    curve.mFirstY = LevelToY(LevelDb(sections, on, mLayout.mMinFrequency));
    // Without a usable axis only the first point is returned and mColumnY stays empty.
    if (mW <= 0 || mRatio < 2)
    {
        return curve;
    }
    bool flat = gain[0] == 0.5f;
    for (int b = 1; b < 4; ++b)
    {
        flat = flat && (!on[b] || gain[b] == 0.5f);
    }
    const double length = RightEdge() - mLeft - 0.5;
    // Starts at 1 because the left edge is already in mFirstY, which the smoothing therefore
    // leaves alone.
    for (int k = 1; k < length; ++k)
    {
        if (flat && !curve.mColumnY.empty())
        {
            curve.mColumnY.push_back(curve.mColumnY.front());
            continue;
        }
        const double f = mLayout.mMinFrequency * std::pow(10.0, k * std::log10(double(mRatio)) / mW);
        curve.mColumnY.push_back(LevelToY(LevelDb(sections, on, f)));
    }
    if (!flat)
    {
        SmoothCentred(curve.mColumnY);
    }
    return curve;
}

std::vector<int> LegacyEqMaths::GainGridRows() const
{
    std::vector<int> rows;
    const int lines = mLayout.mDbLines;
    // Includes both outer edges, unlike the grid of ParamEqMaths: 2 lines give five rows, from the
    // bottom up.
    for (int i = -lines; lines > 0 && i <= lines; ++i)
    {
        const double y = std::floor((mHeight - mBottom) - (kDbRange + (kDbRange / lines) * i) *
                                                              (mHeight - mBottom - mTop) / (2.0 * kDbRange));
        rows.push_back(static_cast<int>(y + 0.5));
    }
    return rows;
}

std::vector<std::string> LegacyEqMaths::GainLabels() const
{
    std::vector<std::string> labels;
    const int lines = mLayout.mDbLines;
    // Runs in the same order as GainGridRows, so label and row share an index.
    for (int i = -lines; lines > 0 && i <= lines; ++i)
    {
        labels.push_back(FormatEqLabel(double(kDbRange) / lines * i) + " db");
    }
    return labels;
}

// Returns the number, from 1, of the nearest band that is on, or -1 when it is too far away.
// catchRadius2 is a squared distance, so a reach of 10 pixels is passed as 100.
int LegacyEqMaths::HitTest(int x, int y, const float frequency[4], const float gain[4], const bool on[4],
                           int catchRadius2) const
{
    int selected = -1;
    double best = 100000.0;
    for (int b = 0; b < 4; ++b)
    {
        const double dx = FrequencyToX(BandFrequency(b, frequency[b])) - x;
        const double dy = (1.0 - gain[b]) * mH + mTop - y;
        const double d = dx * dx + dy * dy;
        // A band that is off can't hide one behind it, and on a tie the lower band wins.
        if (d < best && on[b])
        {
            selected = b + 1;
            best = d;
        }
    }
    return best > catchRadius2 ? -1 : selected;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

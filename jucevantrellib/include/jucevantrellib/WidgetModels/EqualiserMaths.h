#pragma once

#include <string>
#include <vector>

// The arithmetic behind the three equaliser displays: the digital shelving
// and peaking sections the parametric editors draw (sample rate 44100 Hz),
// the analog band magnitudes of the multi-band display, the lookup tables
// and the axes. The displays only draw these numbers; no GUI, so every tree
// tests them.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Linear interpolation in a table for a normalised value: p = v x (count - 1);
// v >= 1 gives the last entry and v < 0 the first.
float InterpolateTable(const float* table, int count, float v);

// The shared tables: frequency in Hz (11), linear gain (19, 1 at 0.5) and Q (6).
extern const float kEqFrequencyTable[11];
extern const float kEqGainTable[19];
extern const float kEqQTable[6];

enum class EqBandKind
{
    LowShelf,
    Peak,
    HighShelf
};

// One second-order section, normalised so that the denominator's constant
// term is 1.
struct SBiquad
{
    double mB0 = 1.0, mB1 = 0.0, mB2 = 0.0, mA1 = 0.0, mA2 = 0.0;

    // |H(e^jw)| at f Hz for the given sample rate.
    double Magnitude(double frequencyHz, double sampleRate = 44100.0) const;
};

// The second-order shelving and peaking design: K = tan(pi fc / fs), V the
// linear gain above 1 (10^(|dB| / 20)), q the peak's Q. With boost the
// section raises the band by V; without it lowers it by V (the inverse).
SBiquad DesignEqSection(EqBandKind kind, double k, double v, double q, bool boost);

// Text of a frequency (or gain) label: thousands as "K", one decimal only
// when the value has tenths: 12, 142.2, 1.6K, 20K, -20.
std::string FormatEqLabel(double value);

// The five-band parametric editor's display (low shelf, three peaks, high
// shelf), W x H pixels with the margins 0 left and bottom, 1 right and top.
class ParamEqMaths
{
public:
    static constexpr double kMinFrequency = 12.0;
    static constexpr int kRangeRatio = 1666; // 20000 div 12
    static constexpr double kSampleRate = 44100.0;

    struct SBand
    {
        EqBandKind mKind = EqBandKind::Peak;
        float mFrequency = 0.0f; // normalised values
        float mGain = 0.5f;
        float mQ = 0.0f;
        bool mOn = false;
        float mRangeMin = 0.0f; // the frequency parameter's range in Hz
        float mRangeMax = 0.0f;
    };

    ParamEqMaths(int width, int height);

    int UsableWidth() const { return mWidth - 1; }
    int UsableHeight() const { return mHeight - 1; }

    // The band's frequency in Hz: the frequency table at v, mapped into the
    // band's range when 0 <= range min < range max.
    static double BandFrequencyHz(const SBand& band, float v);
    int FrequencyToPixel(double hz) const;
    double PixelToFrequency(double x) const;
    // The inverse of BandFrequencyHz then FrequencyToPixel.
    float PixelToFrequencyValue(const SBand& band, double x) const;
    double GainToPixel(double db) const;

    // The section a band stores: the inverse of its response, so that
    // -20 log10 of the product plots the boost upwards.
    static SBiquad BandSection(const SBand& band, bool invertedQ);
    // Product of the magnitudes of the bands that are on (1 when none is).
    static double TotalMagnitude(const SBand* bands, const SBiquad* sections, int count, double hz);

    struct SCurve
    {
        double mFirstY = 0.0;        // at x = 0 (12 Hz)
        std::vector<float> mColumnY; // at x = 1, 2, ... while x < last column - 0.5
    };
    // The response curve's rows; flat (every column as the first) when each
    // band is off or at the gain value 0.5, else smoothed by a centred moving
    // average over up to five columns.
    SCurve ResponseCurve(const SBand* bands, const SBiquad* sections, int count) const;

    // The point's centre: (frequency pixel, 1 + int(Hu x (1 - gain))).
    int PointY(float gainValue) const;

    // The gain grid rows for "dB-lines" n (none when n <= 0), lowest i first.
    std::vector<int> GainGridRows(int lines) const;
    // The frequency grid: for i = 0 .. n, 12 x 1666^(i / n) Hz (n >= 1).
    static std::vector<double> GridFrequencies(int lines);

private:
    int mWidth;
    int mHeight;
};

// The analog band magnitudes and the log axis of the multi-band display.
namespace MultiBandEq
{
constexpr float kMinFrequency = 10.0f;
constexpr float kMaxFrequency = 30000.0f;
constexpr float kMinGainDb = -15.0f;
constexpr float kMaxGainDb = 15.0f;

enum BandType
{
    kLowShelf = 0,
    kHiShelf = 1,
    kPeak = 2
};

// The linear magnitude at f of the analog prototype with gain 10^(G / 40),
// centre f0 and q; any other type is flat (1).
float BandMagnitude(int type, float gainDb, float f0, float q, float f);

// An Active parameter switches on strictly above 0.5.
inline bool IsActive(float value)
{
    return value > 0.5f;
}

struct SAxis
{
    std::vector<float> mFrequencies; // one per column
    std::vector<int> mGridColumns;   // 20, 30, ... 90, 100, 200, ... Hz
    std::vector<int> mDecadeColumns; // 100, 1000, 10000 Hz
};
// The axis of W columns (a single column sits at 10 Hz).
SAxis BuildAxis(int width);

// Column of a frequency, (W - 1) x clamp((log10 f - 1) / lrange, 0, 1).
float FrequencyToColumn(float hz, int width);
// Row of a gain in dB (0 dB in the middle, +15 dB on row 0, not clamped).
float GainToRow(float db, int height);
// The gain at a row, clamped to the axis.
float RowToGain(float row, int height);
// Row of a linear magnitude (floored at 1e-6).
float MagnitudeToRow(float magnitude, int height);
} // namespace MultiBandEq

// The legacy four-band equaliser (low shelf, two peaks, high shelf) over a
// display range with margins.
class LegacyEqMaths
{
public:
    struct SLayout
    {
        int mMinFrequency = 12;
        int mMaxFrequency = 20000;
        int mFrequencyLines = 11;
        int mDbLines = 2;
        int mPointSize = 10;
        bool mDrawGrid = true;
        int mBandMin[4] = {-1, -1, -1, -1};
        int mBandMax[4] = {-1, -1, -1, -1};
    };

    static constexpr int kDbRange = 40;

    LegacyEqMaths(const SLayout& layout, int width, int height);

    int LeftMargin() const { return mLeft; }
    int BottomMargin() const { return mBottom; }
    int RightMargin() const { return mRight; }
    int TopMargin() const { return mTop; }
    int PlotWidth() const { return mW; }
    int PlotHeight() const { return mH; }
    int Ratio() const { return mRatio; }

    // Band b (0 .. 3) frequency in Hz from its normalised value.
    double BandFrequency(int band, float v) const;
    // The normalised value of a horizontal position (not clamped).
    double PositionToValue(int band, double x) const;
    double FrequencyToX(double hz) const;
    static double LinearGain(float g);
    static double PeakQ(float q, int ratio);

    // Sections of the four bands from their normalised values (G > 0 boosts).
    void Sections(const float frequency[4], const float gain[4], const float q[2], SBiquad out[4]) const;
    // Level in dB of the bands that are on (0 dB when none is).
    static double LevelDb(const SBiquad sections[4], const bool on[4], double hz);
    // Row of a level, clamped into the plot.
    double LevelToY(double db) const;

    // The curve's right edge and its rows, x = left + 1, left + 2, ...
    double RightEdge() const;
    struct SCurve
    {
        double mFirstY = 0.0;
        std::vector<double> mColumnY;
    };
    SCurve Curve(const SBiquad sections[4], const bool on[4], const float gain[4]) const;

    // The gain grid rows and labels for i = -M .. M.
    std::vector<int> GainGridRows() const;
    std::vector<std::string> GainLabels() const;

    // The band (1 .. 4) a press at (x, y) hits, or -1.
    int HitTest(int x, int y, const float frequency[4], const float gain[4], const bool on[4],
                int catchRadius2) const;

private:
    static int TableIndex(double hz);

    SLayout mLayout;
    int mWidth, mHeight;
    int mLeft, mBottom, mRight, mTop;
    int mW, mH;
    int mRatio;
    int mLo, mHi;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels

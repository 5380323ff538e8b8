/*
 * Checks the equaliser maths behind three plots: the parametric one (ParamEqMaths), the multi-band
 * one (MultiBandEq) and the older four-band one (LegacyEqMaths). The expected responses are
 * computed here from textbook polynomials in double precision, so the code under test is compared
 * with a second derivation and not with recorded numbers. SDirect supplies those references for
 * the two biquad-based classes, TestFrequencies the points at which they are sampled, and
 * ExpectRelativeNear the comparison. The multi-band test writes out its analog prototypes in
 * place. The remaining checks cover axis mapping, grid lines, labels, clamping and hit testing.
 */
#include "jucevantrellib/WidgetModels/EqualiserMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{
constexpr double kPi = 3.14159265358979323846;
using Complex = std::complex<double>;

// Second-order shelving and peaking responses evaluated straight from their
// polynomials in z^-1, without normalising anything.
struct SDirect
{
    // mK is tan(pi * fc / 44100), mV a linear gain that callers keep at 1 or above, and mQ the
    // quality factor, which only the peak uses. Passing a cut gain straight in would describe a
    // different filter, so callers pass 1 / gain for a cut and invert the result.
    double mK, mV, mQ;

    // The argument called z is already the delay z^-1, so c1 multiplies one sample of delay and c2
    // two.
    static Complex Poly(double c0, double c1, double c2, Complex z) { return c0 + c1 * z + c2 * z * z; }
    // Shared denominator of both shelves. At 0 Hz (z = 1) the terms sum to 4 * mK * mK, and at
    // half the sample rate (z = -1) to 4.
    Complex D(Complex z) const
    {
        return Poly(1 + std::sqrt(2.0) * mK + mK * mK, 2 * (mK * mK - 1), 1 - std::sqrt(2.0) * mK + mK * mK,
                    z);
    }
    // Low shelf numerator. At z = 1 it sums to 4 * mV * mK * mK, so E / D is mV at 0 Hz; at z = -1
    // it is 4, which leaves the top of the spectrum at gain 1.
    Complex E(Complex z) const
    {
        const double s = std::sqrt(2 * mV) * mK;
        return Poly(1 + s + mV * mK * mK, 2 * (mV * mK * mK - 1), 1 - s + mV * mK * mK, z);
    }
    // High shelf numerator, the mirror of E: it sums to 4 * mK * mK at z = 1 and 4 * mV at z = -1,
    // so F / D goes from 1 at the bottom to mV at the top.
    Complex F(Complex z) const
    {
        const double s = std::sqrt(2 * mV) * mK;
        return Poly(mV + s + mK * mK, 2 * (mK * mK - mV), mV - s + mK * mK, z);
    }
    // Serves as both numerator and denominator of the peak, which differ only in c. At z = 1 and z
    // = -1 the c terms cancel, so the gain is 1 at both ends; at the centre only the c terms
    // remain and the ratio is (mV / mQ) / (1 / mQ) = mV.
    Complex P(double c, Complex z) const
    {
        return Poly(1 + c * mK + mK * mK, 2 * (mK * mK - 1), 1 - c * mK + mK * mK, z);
    }

    // |H| of the boosting form at f Hz (44100 Hz).
    double Boost(EqBandKind kind, double hz) const
    {
        // The negative angle makes this z^-1 on the unit circle, as Poly expects.
        const Complex z = std::polar(1.0, -2 * kPi * hz / 44100.0);
        switch (kind)
        {
        case EqBandKind::LowShelf:
            return std::abs(E(z) / D(z));
        case EqBandKind::HighShelf:
            return std::abs(F(z) / D(z));
        default:
            return std::abs(P(mV / mQ, z) / P(1 / mQ, z));
        }
    }
};

// Fifty points in equal ratios, from 12 Hz at i = 0 to 12 * 1700 = 20400 Hz at i = 49. The last
// one lies past the 20 kHz end of the bands but below the 22050 Hz limit of the sample rate.
std::vector<double> TestFrequencies()
{
    std::vector<double> f;
    for (int i = 0; i < 50; ++i)
    {
        f.push_back(12.0 * std::pow(1700.0, i / 49.0));
    }
    return f;
}

// Compares the ratio with 1, so the tolerance is relative and a deep cut is held as tightly as a
// large boost. The expected value must not be zero.
void ExpectRelativeNear(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual / expected, 1.0, 1e-9) << what << " actual " << actual << " expected " << expected;
}
} // namespace

TEST(EqualiserMaths, TablesAndLabels)
{
    struct SCase
    {
        const float* mTable;
        int mCount;
        float mValue;
        float mExpected;
    };
    // A value in 0..1 is spread over the table's count - 1 intervals: 0.5 in the 19-entry gain
    // table is position 9, and 0.6 is position 10.8, which interpolates to 2.8. Values outside
    // 0..1 take the end entries, and a NaN must still give a number, here 1.
    for (const SCase& c :
         {SCase{kEqFrequencyTable, 11, 0.5f, 2018.0f}, SCase{kEqFrequencyTable, 11, 1.0f, 20000.0f},
          SCase{kEqFrequencyTable, 11, 0.0f, 20.0f}, SCase{kEqFrequencyTable, 11, -0.2f, 20.0f},
          SCase{kEqGainTable, 19, 0.5f, 1.0f}, SCase{kEqGainTable, 19, 0.6f, 2.8f},
          SCase{kEqGainTable, 19, 1.5f, 10.0f}, SCase{kEqQTable, 6, 0.5f, 6.0f},
          SCase{kEqQTable, 6, std::nanf(""), 1.0f}})
    {
        EXPECT_NEAR(InterpolateTable(c.mTable, c.mCount, c.mValue), c.mExpected, 1e-4f) << c.mValue;
    }
    struct SLabel
    {
        double mValue;
        const char* mText;
    };
    // Labels cut digits off and do not round: 142.27 becomes 142.2 and 1686.5 becomes 1.6K. A
    // fraction of zero is dropped, as in 12 and 20K.
    for (const SLabel& l :
         {SLabel{12, "12"}, SLabel{142.27, "142.2"}, SLabel{1686.5, "1.6K"}, SLabel{20000, "20K"},
          SLabel{-20, "-20"}, SLabel{130.105, "130.1"}, SLabel{1204.2, "1.2K"}, SLabel{0, "0"}})
    {
        EXPECT_EQ(FormatEqLabel(l.mValue), l.mText) << l.mValue;
    }
}

TEST(EqualiserMaths, ParametricSectionsAreTheInverseOfTheBandResponse)
{
    const ParamEqMaths maths(1200, 300);
    // Scales the table's Q by the axis ratio. A ratio of 1000 would give 2^0 = 1; for 1666 the
    // exponent is about -0.074 and the factor about 0.95.
    const double qFactor = std::pow(2.0, 1.0 - std::log10(1666.0) / 3.0);
    for (EqBandKind kind : {EqBandKind::LowShelf, EqBandKind::Peak, EqBandKind::HighShelf})
    {
        // Two gains on either side of 0.5, the 0 dB position, so both cut and boost are covered;
        // 0.75, for example, is a linear gain of 5.5.
        for (float gain : {0.1f, 0.3f, 0.75f, 0.95f})
        {
            for (bool inverted : {false, true})
            {
                ParamEqMaths::SBand band{kind, 0.45f, gain, 0.3f, true, 0.0f, 0.0f};
                const SBiquad section = ParamEqMaths::BandSection(band, inverted);
                const double fc = ParamEqMaths::BandFrequencyHz(band, band.mFrequency);
                const double linear = InterpolateTable(kEqGainTable, 19, gain);
                // The inverted flag mirrors the Q setting, so 0.3 is read from the table at 1 -
                // 0.3 = 0.7.
                const double q = InterpolateTable(kEqQTable, 6, inverted ? 0.7f : 0.3f) * qFactor;
                // The reciprocal for a cut keeps mV at 1 or above. A cut to 0.5 is thus described
                // by the boost to 2, and its response is the inverse of that boost.
                const SDirect direct{std::tan(kPi * fc / 44100.0), linear >= 1 ? linear : 1 / linear, q};
                for (double f : TestFrequencies())
                {
                    const double boost = direct.Boost(kind, f);
                    // The plotted gain -20 log10 |stored| is the band's own response.
                    const double expected = linear >= 1 ? 1 / boost : boost;
                    ExpectRelativeNear(section.Magnitude(f), expected, "kind " + std::to_string(int(kind)));
                }
            }
        }
    }
}

TEST(EqualiserMaths, ParametricAxisCurveAndGrid)
{
    const ParamEqMaths maths(1200, 301);
    // The last two members are the range ends in Hz. With both at zero the frequency comes from
    // the table, so 0.5 gives 2018 Hz; the ranged copy below runs from 100 to 1000 Hz.
    ParamEqMaths::SBand free{EqBandKind::Peak, 0.5f, 0.5f, 0.5f, true, 0.0f, 0.0f};
    EXPECT_DOUBLE_EQ(ParamEqMaths::BandFrequencyHz(free, 0.5f), 2018.0);
    EXPECT_DOUBLE_EQ(ParamEqMaths::BandFrequencyHz(free, 1.0f), 20000.0);
    ParamEqMaths::SBand ranged = free;
    ranged.mRangeMin = 100.0f;
    ranged.mRangeMax = 1000.0f;
    EXPECT_DOUBLE_EQ(ParamEqMaths::BandFrequencyHz(ranged, 1.0f), 1000.0);
    EXPECT_DOUBLE_EQ(ParamEqMaths::BandFrequencyHz(ranged, 0.0f), 100.0);

    // The axis' right end is 12 x 1666 Hz; pixels and values invert each other.
    EXPECT_EQ(maths.FrequencyToPixel(12.0), 0);
    EXPECT_EQ(maths.FrequencyToPixel(19992.0), 1199);
    EXPECT_EQ(maths.FrequencyToPixel(20000.0), 1199);
    EXPECT_NEAR(maths.PixelToFrequency(1199), 19992.0, 1e-6);
    for (const ParamEqMaths::SBand& band : {free, ranged})
    {
        for (float v : {0.05f, 0.3f, 0.5f, 0.77f})
        {
            // The trip goes through a whole pixel, so the value comes back only to within that
            // rounding, hence the tolerance of 0.01.
            const int x = maths.FrequencyToPixel(ParamEqMaths::BandFrequencyHz(band, v));
            EXPECT_NEAR(maths.PixelToFrequencyValue(band, x), v, 0.01f) << v;
        }
    }
    // Pixel 1300 lies beyond the plot and is held at 1. Pixel 0 stands for 12 Hz, below the band's
    // lowest 20 Hz, and is held at 0.
    EXPECT_EQ(maths.PixelToFrequencyValue(free, 1300), 1.0f);
    EXPECT_EQ(maths.PixelToFrequencyValue(free, 0), 0.0f);
    // Gain 1 lies at y = 1 and gain 0 at y = 301, which puts 0 dB at the middle, 151.
    EXPECT_EQ(maths.PointY(1.0f), 1);
    EXPECT_EQ(maths.PointY(0.0f), 301);

    // Every gain at 0.5: a straight line at 0 dB.
    ParamEqMaths::SBand bands[5] = {{EqBandKind::LowShelf, 0.1f, 0.5f, 0, true, 20, 20000},
                                    {EqBandKind::Peak, 0.3f, 0.5f, 0.4f, true, 0, 0},
                                    {EqBandKind::Peak, 0.5f, 0.5f, 0.4f, true, 0, 0},
                                    {EqBandKind::Peak, 0.7f, 0.5f, 0.4f, true, 0, 0},
                                    {EqBandKind::HighShelf, 0.9f, 0.5f, 0, true, 0, 0}};
    SBiquad sections[5];
    for (int b = 0; b < 5; ++b)
    {
        sections[b] = ParamEqMaths::BandSection(bands[b], false);
    }
    ParamEqMaths::SCurve flat = maths.ResponseCurve(bands, sections, 5);
    ASSERT_EQ(flat.mColumnY.size(), 1198u);
    for (float y : flat.mColumnY)
    {
        ASSERT_NEAR(y, maths.GainToPixel(0.0), 1e-3);
    }
    EXPECT_NEAR(flat.mFirstY, 151.0, 1e-6);

    // A +6 dB peak at 2018 Hz rises to about 6 dB at its pixel; a band off drops out.
    bands[2].mGain = 0.5f + 0.5f * (1.995f - 1.0f) / 9.0f;
    sections[2] = ParamEqMaths::BandSection(bands[2], false);
    const ParamEqMaths::SCurve peak = maths.ResponseCurve(bands, sections, 5);
    const int x = maths.FrequencyToPixel(2018.0);
    // The first entry of mColumnY belongs to pixel 1, so pixel x is read at x - 1.
    EXPECT_NEAR(peak.mColumnY[static_cast<size_t>(x - 1)], maths.GainToPixel(6.0), 0.5);
    // sections[2] still holds the boosted peak. The curve has to leave the band out because of mOn
    // alone, without the section being computed again.
    bands[2].mOn = false;
    EXPECT_NEAR(maths.ResponseCurve(bands, sections, 5).mColumnY[static_cast<size_t>(x - 1)], 151.0, 1e-3);
    // With a count of 0 no band contributes and the product stays at 1.
    EXPECT_DOUBLE_EQ(ParamEqMaths::TotalMagnitude(bands, sections, 0, 1000.0), 1.0);

    // Grid: labels 12, 142.2, 1.6K, 20K; gain lines at -15/0/+15 and multiples of 7 dB.
    std::vector<std::string> labels;
    for (double f : ParamEqMaths::GridFrequencies(3))
    {
        labels.push_back(FormatEqLabel(f));
    }
    // The axis ends at 19992 Hz, while the label at its right end reads 20K, so its text is
    // formatted from 20000.
    labels.back() = FormatEqLabel(20000.0);
    EXPECT_EQ(labels, (std::vector<std::string>{"12", "142.2", "1.6K", "20K"}));
    const auto rowsAt = [&](std::vector<double> dbs)
    {
        std::vector<int> rows;
        for (double db : dbs)
        {
            rows.push_back(static_cast<int>(std::floor(maths.GainToPixel(db))));
        }
        return rows;
    };
    EXPECT_EQ(maths.GainGridRows(2), rowsAt({-15, 0, 15}));
    EXPECT_EQ(maths.GainGridRows(4), rowsAt({-21, -14, -7, 0, 7, 14, 21}));
    EXPECT_TRUE(maths.GainGridRows(0).empty());
    EXPECT_TRUE(ParamEqMaths::GridFrequencies(0).empty());
}

TEST(EqualiserMaths, MultiBandMagnitudesEqualTheAnalogPrototypes)
{
    using namespace MultiBandEq;
    // At 0 dB the magnitude is 1 for a known type as well as for 7, which is none of the three. An
    // unknown type also stays at 1 when it has gain, as the check with type 9 shows.
    for (int type : {int(kLowShelf), int(kHiShelf), int(kPeak), 7})
    {
        EXPECT_FLOAT_EQ(BandMagnitude(type, 0.0f, 1000.0f, 0.7f, 333.0f), 1.0f) << type;
    }
    // A peak reaches its full gain at the centre, 1.995 for 6 dB. A shelf is only halfway there at
    // its corner: 3 dB, or about 1.413.
    EXPECT_NEAR(BandMagnitude(kPeak, 6.0f, 1000.0f, 0.7f, 1000.0f), std::pow(10.0, 6.0 / 20.0), 1e-5);
    EXPECT_NEAR(BandMagnitude(kLowShelf, 6.0f, 1000.0f, 0.7f, 1000.0f), std::pow(10.0, 6.0 / 40.0), 1e-5);
    EXPECT_NEAR(BandMagnitude(kHiShelf, 6.0f, 1000.0f, 0.7f, 1000.0f), std::pow(10.0, 6.0 / 40.0), 1e-5);
    EXPECT_FLOAT_EQ(BandMagnitude(9, 6.0f, 1000.0f, 0.7f, 1000.0f), 1.0f);

    for (float gain : {-12.0f, 6.0f})
    {
        for (float q : {0.7f, 3.0f})
        {
            // a is the square root of the linear gain. The low shelf at s = 0 is then a * a / 1,
            // the full gain, and the peak at s = j is (a / q) / (1 / (a * q)), again a * a.
            const double a = std::pow(10.0, gain / 40.0);
            for (double f : TestFrequencies())
            {
                // Frequency is divided by the band's 800 Hz, which puts the corner at s = j and
                // leaves the formulas below free of it.
                const Complex s(0.0, f / 800.0);
                const double r = std::sqrt(a) / q;
                const double low = std::abs(a * (s * s + r * s + a) / (a * s * s + r * s + 1.0));
                const double high = std::abs(a * (a * s * s + r * s + 1.0) / (s * s + r * s + a));
                const double peak = std::abs((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0));
                EXPECT_NEAR(BandMagnitude(kLowShelf, gain, 800.0f, q, float(f)) / low, 1.0, 1e-5) << f;
                EXPECT_NEAR(BandMagnitude(kHiShelf, gain, 800.0f, q, float(f)) / high, 1.0, 1e-5) << f;
                EXPECT_NEAR(BandMagnitude(kPeak, gain, 800.0f, q, float(f)) / peak, 1.0, 1e-5) << f;
            }
        }
    }
    // The threshold is exclusive: exactly 0.5 counts as off.
    EXPECT_FALSE(IsActive(0.5f));
    EXPECT_TRUE(IsActive(0.51f));
}

TEST(EqualiserMaths, MultiBandAxisAndRows)
{
    using namespace MultiBandEq;
    const SAxis axis = BuildAxis(1000);
    ASSERT_EQ(axis.mFrequencies.size(), 1000u);
    EXPECT_FLOAT_EQ(axis.mFrequencies.front(), 10.0f);
    EXPECT_NEAR(axis.mFrequencies.back(), 30000.0f, 0.1f);
    // Each grid column is the first to reach 20, 30, ..., 90, 100, 200, ... Hz.
    std::vector<double> expected;
    for (double decade = 10; decade < 30000; decade *= 10)
    {
        for (int m = 2; m <= 10 && m * decade <= 30000; ++m)
        {
            expected.push_back(m * decade);
        }
    }
    expected.pop_back(); // 30000 itself is the last column, reached only when exactly equal
    ASSERT_GE(axis.mGridColumns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const size_t column = static_cast<size_t>(axis.mGridColumns[i]);
        // The factor 1 - 1e-6 absorbs float rounding when a column lands on the frequency itself.
        // Reading column - 1 is possible because the first line, 20 Hz, lies right of column 0 at
        // 10 Hz.
        EXPECT_GE(axis.mFrequencies[column], expected[i] * (1 - 1e-6)) << expected[i];
        EXPECT_LT(axis.mFrequencies[column - 1], expected[i]) << expected[i];
    }
    // The decades are 100, 1000 and 10000 Hz, hence the exponent i + 2; 10 Hz is the left edge and
    // gets no decade line.
    ASSERT_EQ(axis.mDecadeColumns.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const size_t column = static_cast<size_t>(axis.mDecadeColumns[static_cast<size_t>(i)]);
        EXPECT_GE(axis.mFrequencies[column], std::pow(10.0, i + 2) * (1 - 1e-6));
        EXPECT_LT(axis.mFrequencies[column - 1], std::pow(10.0, i + 2));
    }
    // One column: at 10 Hz, no line, no division by zero.
    const SAxis one = BuildAxis(1);
    EXPECT_EQ(one.mFrequencies, std::vector<float>{10.0f});
    EXPECT_TRUE(one.mGridColumns.empty());
    EXPECT_TRUE(BuildAxis(0).mFrequencies.empty());

    EXPECT_FLOAT_EQ(FrequencyToColumn(5.0f, 1000), 0.0f);
    EXPECT_FLOAT_EQ(FrequencyToColumn(30000.0f, 1000), 999.0f);
    // A height of 201 has rows 0 to 200 for +15 to -15 dB, so 0 dB is row 100. RowToGain limits
    // rows outside the plot to +15 or -15, and a height of 1 gives 0 dB.
    EXPECT_FLOAT_EQ(GainToRow(0.0f, 201), 100.0f);
    EXPECT_FLOAT_EQ(GainToRow(15.0f, 201), 0.0f);
    EXPECT_FLOAT_EQ(RowToGain(-40.0f, 201), 15.0f);
    EXPECT_FLOAT_EQ(RowToGain(900.0f, 201), -15.0f);
    EXPECT_FLOAT_EQ(RowToGain(3.0f, 1), 0.0f);
    EXPECT_FLOAT_EQ(MagnitudeToRow(1.0f, 201), 100.0f);
    // A magnitude of zero is minus infinity in dB, which must not reach the row.
    EXPECT_TRUE(std::isfinite(MagnitudeToRow(0.0f, 201)));
}

TEST(EqualiserMaths, LegacyDefaultsSectionsAndGrid)
{
    const LegacyEqMaths::SLayout defaults;
    // A plot width of 352 pixels, 32 per frequency line.
    const LegacyEqMaths maths(defaults, 397, 200);
    EXPECT_EQ(maths.LeftMargin(), 35);
    EXPECT_EQ(maths.BottomMargin(), 14);
    EXPECT_EQ(maths.RightMargin(), 10);
    EXPECT_EQ(maths.TopMargin(), 5);
    EXPECT_EQ(maths.Ratio(), 1666);
    EXPECT_DOUBLE_EQ(maths.BandFrequency(0, 1.0f), 20000.0);
    EXPECT_DOUBLE_EQ(maths.BandFrequency(0, 0.0f), 20.0);
    EXPECT_NEAR(maths.BandFrequency(1, 0.1f), 130.105, 1e-3);
    EXPECT_DOUBLE_EQ(LegacyEqMaths::LinearGain(0.5f), 1.0);
    EXPECT_NEAR(LegacyEqMaths::LinearGain(0.0f), 0.1, 1e-7);
    EXPECT_NEAR(LegacyEqMaths::LinearGain(0.6f), 2.8, 1e-6);
    EXPECT_DOUBLE_EQ(LegacyEqMaths::LinearGain(1.0f), 10.0);
    EXPECT_NEAR(LegacyEqMaths::PeakQ(0.0f, 1000), 1.0, 1e-12);
    for (float v : {0.15f, 0.5f, 0.85f})
    {
        EXPECT_NEAR(maths.PositionToValue(1, maths.FrequencyToX(maths.BandFrequency(1, v))), v, 0.01) << v;
    }

    // Sections against the direct polynomials: boost above 0 dB, cut below.
    const float frequency[4] = {0.1f, 0.4f, 0.6f, 0.9f};
    const float gain[4] = {0.8f, 0.2f, 0.65f, 0.3f};
    // Only the two peaks have a Q, so band b reads q[b - 1]; the shelves take a placeholder of 1
    // that Boost ignores.
    const float q[2] = {0.3f, 0.8f};
    SBiquad sections[4];
    maths.Sections(frequency, gain, q, sections);
    const EqBandKind kinds[4] = {EqBandKind::LowShelf, EqBandKind::Peak, EqBandKind::Peak,
                                 EqBandKind::HighShelf};
    for (int b = 0; b < 4; ++b)
    {
        const double linear = LegacyEqMaths::LinearGain(gain[b]);
        const double qb = b == 1 || b == 2 ? LegacyEqMaths::PeakQ(q[b - 1], 1666) : 1.0;
        const SDirect direct{std::tan(kPi * maths.BandFrequency(b, frequency[b]) / 44100.0),
                             linear >= 1 ? linear : 1 / linear, qb};
        for (double f : TestFrequencies())
        {
            const double boost = direct.Boost(kinds[b], f);
            // These sections hold the response itself, so a boost is expected as boost. The
            // parametric sections above hold the inverse; the two kinds cannot be swapped.
            ExpectRelativeNear(sections[b].Magnitude(f), linear >= 1 ? boost : 1 / boost,
                               "band " + std::to_string(b));
        }
    }
    const bool none[4] = {false, false, false, false};
    EXPECT_DOUBLE_EQ(LegacyEqMaths::LevelDb(sections, none, 1000.0), 0.0);

    // Flat curve with every gain at 0.5; a boost lifts it and is smoothed.
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const bool all[4] = {true, true, true, true};
    SBiquad flatSections[4];
    maths.Sections(frequency, half, q, flatSections);
    const LegacyEqMaths::SCurve flat = maths.Curve(flatSections, all, half);
    ASSERT_FALSE(flat.mColumnY.empty());
    // For a right edge of 387 this is ceil(351.5) - 1 = 351 columns.
    EXPECT_EQ(static_cast<double>(flat.mColumnY.size()), std::ceil(maths.RightEdge() - 35 - 0.5) - 1);
    for (double y : flat.mColumnY)
    {
        ASSERT_DOUBLE_EQ(y, maths.LevelToY(0.0));
    }
    // Levels outside -40 to 40 dB are held at the plot's edges: the top margin, 5, and the height
    // less the bottom margin, 200 - 14 = 186.
    EXPECT_DOUBLE_EQ(maths.LevelToY(100.0), 5.0);
    EXPECT_DOUBLE_EQ(maths.LevelToY(-100.0), 186.0);

    // Lines at -40 .. 40 dB in steps of 20 and five labels.
    std::vector<int> rows;
    for (int db : {-40, -20, 0, 20, 40})
    {
        rows.push_back(static_cast<int>(std::floor(186 - (40 + db) * 181 / 80.0) + 0.5));
    }
    // The plot is 181 pixels high for 80 dB. For 0 dB this gives 186 - 90.5 = 95.5, floored to 95;
    // the half added afterwards is dropped by the cast.
    EXPECT_EQ(maths.GainGridRows(), rows);
    EXPECT_EQ(maths.GainLabels(), (std::vector<std::string>{"-40 db", "-20 db", "0 db", "20 db", "40 db"}));
}

TEST(EqualiserMaths, LegacyHitTest)
{
    const LegacyEqMaths maths(LegacyEqMaths::SLayout{}, 400, 200);
    const float frequency[4] = {0.5f, 0.5f, 0.8f, 0.9f};
    const float gain[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    bool on[4] = {true, true, true, true};
    const int x = static_cast<int>(maths.FrequencyToX(maths.BandFrequency(0, 0.5f)));
    // Gain 0.5 is 0 dB, which lies at half the plot height below the top margin.
    const int y = static_cast<int>(0.5 * maths.PlotHeight() + maths.TopMargin());
    // Two handles on one spot: the lower band wins; a band off cannot be hit.
    EXPECT_EQ(maths.HitTest(x, y, frequency, gain, on, 30), 1);
    on[0] = false;
    EXPECT_EQ(maths.HitTest(x, y, frequency, gain, on, 30), 2);
    on[1] = false;
    EXPECT_EQ(maths.HitTest(x, y, frequency, gain, on, 30), -1);
    on[0] = true;
    // Twenty pixels to the side is already a miss, so the 30 passed in is not a radius around the
    // handle.
    EXPECT_EQ(maths.HitTest(x + 20, y, frequency, gain, on, 30), -1);
}

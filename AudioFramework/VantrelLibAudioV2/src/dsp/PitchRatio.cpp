/*
 * Converts semitones to frequency ratios through a precomputed table, and evaluates breakpoint
 * curves, both by linear interpolation.
 */
#include "dsp/PitchRatio.h"

#include <array>
#include <cmath>

namespace Vantrel::dsp
{
namespace
{

std::array<float, kSemitoneTableSize> BuildSemitoneTable()
{
    std::array<float, kSemitoneTableSize> table{};
    for (int j = 0; j < kSemitoneTableSize; ++j)
    {
        const double ratio = std::pow(1.059463, static_cast<double>(j - 120));
        table[j] = static_cast<float>(std::round(ratio * 1e6) / 1e6);
    }
    return table;
}

// Filled during static initialisation, so static initialisers elsewhere should not depend on it.
const std::array<float, kSemitoneTableSize> kSemitones = BuildSemitoneTable();

} // namespace

const float* SemitoneTable()
{
    return kSemitones.data();
}

float PitchRatio(float x)
{
    if (x > 192.0f)
        return kSemitones[kSemitoneTableSize - 1];
    if (x < -120.0f)
        return kSemitones[0];
    // NaN passes both range checks and must be caught before the integer conversion, which is
    // undefined for it.
    if (std::isnan(x))
        return 1.0f;
    const int n = static_cast<int>(x); // toward zero
    const float f = x - static_cast<float>(n);
    const int lo = n + 120;
    // At exactly 192, lo is already the last entry, so hi stays there too.
    const int hi = lo + 1 < kSemitoneTableSize ? lo + 1 : kSemitoneTableSize - 1;
    return (1.0f - f) * kSemitones[lo] + f * kSemitones[hi];
}

float CurveValue(const float* y, int32_t count, float p)
{
    if (y == nullptr || count <= 0)
        return 0.0f;
    if (p >= 1.0f)
        return y[count - 1];
    // Written as a negation so that NaN also returns the first point.
    if (!(p >= 0.0f))
        return y[0];
    // For points {0, 1, 4} and p = 0.75, q is 1.5 and the result 2.5.
    const float q = static_cast<float>(count - 1) * p;
    const int i = static_cast<int>(q);
    const float f = q - static_cast<float>(i);
    const int i1 = i + 1 < count ? i + 1 : count - 1;
    return (1.0f - f) * y[i] + f * y[i1];
}

} // namespace Vantrel::dsp

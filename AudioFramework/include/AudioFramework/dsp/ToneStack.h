#pragma once

#include <cstdint>

namespace Vantrel::dsp
{

// One coefficient of the preamplifier's tone-stack table: the power of z^-1
// of a numerator or denominator coefficient, the powers of treble, bass and
// volume it multiplies, and its value as a polynomial in fs.
struct ToneStackTerm
{
    uint8_t denominator;
    uint8_t power;
    uint8_t treble;
    uint8_t bass;
    uint8_t volume;
    double fs[6];
};

int ToneStackTableSize();
const ToneStackTerm* ToneStackTable();

// Fifth-order tone-stack coefficients as nested polynomials: the treble level
// over the rate-evaluated table, the bass level over the treble level, the
// volume level over the bass level. Each level is recomputed only when its
// own control or a level beneath it changed.
class ToneStack
{
public:
    static constexpr int kOrder = 5;

    void SetSampleRate(double fs);
    void SetTreble(double treble);
    void SetBass(double bass);
    void SetVolume(double volume);
    // All three levels at once.
    void Set(double treble, double bass, double volume);

    // Normalised coefficients, b[0..5] and a[0..5] with a[0] = 1.
    const double* B() const { return mB; }
    const double* A() const { return mA; }

private:
    long double mTerm[128] = {};
    long double mTrebleLevel[2][kOrder + 1][3][3] = {};
    long double mBassLevel[2][kOrder + 1][3] = {};
    double mTreble = 0.0, mBass = 0.0, mVolume = 0.0;
    double mB[kOrder + 1] = {};
    double mA[kOrder + 1] = {};
};

} // namespace Vantrel::dsp

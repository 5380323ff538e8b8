/*
 * Turns the treble, bass and volume controls into the normalised coefficients of a fifth-order
 * filter. The transfer function is a table of polynomial terms, and each stage folds in one
 * variable and caches the result: sample rate first, then treble, bass and volume. A setter reruns
 * its own stage and the ones after it, so a volume change costs least.
 */
#include "AudioFramework/dsp/ToneStack.h"

namespace Vantrel::dsp
{
namespace
{
#include "ToneStackTable.inc"

// The generated network has 114 non-zero coefficients; a change of the
// network must be reviewed here.
static_assert(kToneStackTableSize == 114, "tone-stack table size changed");
} // namespace

int ToneStackTableSize()
{
    return kToneStackTableSize;
}

const ToneStackTerm* ToneStackTable()
{
    return kToneStackTable;
}

void ToneStack::SetSampleRate(double fs)
{
    static_assert(kToneStackTableSize <= static_cast<int>(sizeof(mTerm) / sizeof(mTerm[0])),
                  "table too large");
    for (int e = 0; e < kToneStackTableSize; ++e)
    {
        const double* p = kToneStackTable[e].fs;
        const long double x = fs;
        mTerm[e] = ((((p[5] * x + p[4]) * x + p[3]) * x + p[2]) * x + p[1]) * x + p[0];
    }
    Set(mTreble, mBass, mVolume);
}

void ToneStack::Set(double treble, double bass, double volume)
{
    // Bass and volume are stored first because SetTreble goes on to SetBass(mBass), which goes on
    // to SetVolume(mVolume).
    mBass = bass;
    mVolume = volume;
    SetTreble(treble);
}

void ToneStack::SetTreble(double treble)
{
    mTreble = treble;
    const long double t = treble;
    const long double tp[3] = {1.0L, t, t * t};
    for (auto& w : mTrebleLevel)
        for (auto& j : w)
            for (auto& b : j)
                for (long double& v : b)
                    v = 0.0L;
    // Terms that share a slot add up, so the levels must be cleared before this loop.
    for (int e = 0; e < kToneStackTableSize; ++e)
    {
        const ToneStackTerm& t = kToneStackTable[e];
        mTrebleLevel[t.denominator][t.power][t.bass][t.volume] += mTerm[e] * tp[t.treble];
    }
    SetBass(mBass);
}

void ToneStack::SetBass(double bass)
{
    mBass = bass;
    for (int w = 0; w < 2; ++w)
        for (int j = 0; j <= kOrder; ++j)
            for (int v = 0; v < 3; ++v)
            {
                const long double(&c)[3][3] = mTrebleLevel[w][j];
                const long double x = bass;
                mBassLevel[w][j][v] = (c[2][v] * x + c[1][v]) * x + c[0][v];
            }
    SetVolume(mVolume);
}

void ToneStack::SetVolume(double volume)
{
    mVolume = volume;
    const long double(&d)[kOrder + 1][3] = mBassLevel[1];
    const long double x = volume;
    const long double a0 = (d[0][2] * x + d[0][1]) * x + d[0][0];
    for (int k = 0; k <= kOrder; ++k)
    {
        // The numerator takes only the part linear in volume, so volume 0 makes every b zero.
        mB[k] = static_cast<double>(mBassLevel[0][k][1] * x / a0);
        mA[k] = static_cast<double>(((d[k][2] * x + d[k][1]) * x + d[k][0]) / a0);
    }
    mA[0] = 1.0;
}

} // namespace Vantrel::dsp

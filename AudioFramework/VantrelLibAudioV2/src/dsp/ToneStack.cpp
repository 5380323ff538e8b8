#include "dsp/ToneStack.h"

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
        mTerm[e] = ((((p[5] * fs + p[4]) * fs + p[3]) * fs + p[2]) * fs + p[1]) * fs + p[0];
    }
    Set(mTreble, mBass, mVolume);
}

void ToneStack::Set(double treble, double bass, double volume)
{
    mBass = bass;
    mVolume = volume;
    SetTreble(treble);
}

void ToneStack::SetTreble(double treble)
{
    mTreble = treble;
    const double tp[3] = {1.0, treble, treble * treble};
    for (auto& w : mTrebleLevel)
        for (auto& j : w)
            for (auto& b : j)
                for (double& v : b)
                    v = 0.0;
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
                const double(&c)[3][3] = mTrebleLevel[w][j];
                mBassLevel[w][j][v] = (c[2][v] * bass + c[1][v]) * bass + c[0][v];
            }
    SetVolume(mVolume);
}

void ToneStack::SetVolume(double volume)
{
    mVolume = volume;
    const double(&d)[kOrder + 1][3] = mBassLevel[1];
    const double a0 = (d[0][2] * volume + d[0][1]) * volume + d[0][0];
    const double inv = 1.0 / a0;
    for (int k = 0; k <= kOrder; ++k)
    {
        mB[k] = mBassLevel[0][k][1] * volume * inv;
        mA[k] = ((d[k][2] * volume + d[k][1]) * volume + d[k][0]) * inv;
    }
    mA[0] = 1.0;
}

} // namespace Vantrel::dsp

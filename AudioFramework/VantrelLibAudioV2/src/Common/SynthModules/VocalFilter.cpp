/*
 * Morphs a five-band formant filter between five vowels placed on a two-dimensional pad. Process
 * reads the vowel positions, moves the pad point, turns its distance to the vowels into weights,
 * blends the formants into band-pass coefficients and filters both channels. RateUpdate stores the
 * cosine and sine of the rotation step in parameters 4 and 5, which Process reads back. The pad
 * radius, smoothed weights and filter state persist between blocks, so Create must run first.
 */
#include "AudioFramework/Common/SynthModules/VocalFilter.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"

namespace Vantrel::VocalFilter
{

using namespace KindCommon;

namespace
{

constexpr float kTwoPi = 6.2831855f;
constexpr float kFormants[5][5] = {{800, 1150, 2900, 3900, 4950},
                                   {376, 1200, 2100, 2900, 4000},
                                   {270, 2140, 2950, 3900, 4950},
                                   {450, 800, 2830, 3800, 4950},
                                   {200, 1500, 2100, 3500, 4950}};
// Starting positions only; Process overwrites them from the parameters on each block it handles.
constexpr float kPositions[5][2] = {{0.5f, 0.1f}, {0.7f, 0.3f}, {0.6f, 0.7f}, {0.4f, 0.7f}, {0.3f, 0.3f}};
constexpr float kBandGains[5] = {1.0f, 0.6f, 0.36f, 0.216f, 0.1296f};

float Unit(float v)
{
    return Clamp(v, 0.0f, 1.0f, 0.0f);
}

float Distance(float x, float y)
{
    return std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f));
}

} // namespace

void SetEntry(SPadEntry& e, float x, float y)
{
    // A NaN counts as a change even if its clamped value equals the stored coordinate.
    const bool changed = std::isnan(x) || std::isnan(y) || Unit(x) != e.mX || Unit(y) != e.mY;
    e.mPrevX = e.mX;
    e.mPrevY = e.mY;
    e.mX = Unit(x);
    e.mY = Unit(y);
    if (changed)
        e.mChanged = 1;
}

// Reading consumes the change flag: a second call returns false until SetEntry sees a new
// position.
bool ReadEntry(SPadEntry& e, float& x, float& y)
{
    x = e.mX;
    y = e.mY;
    const bool changed = e.mChanged != 0;
    e.mChanged = 0;
    return changed;
}

void SetVowelFormants(SPadEntry& e, int vowel, int set)
{
    if (vowel < 0 || vowel > 4 || set < 0 || set > 1)
        return;
    for (int j = 0; j < 5; ++j)
        e.mFormants[j] = kFormants[vowel][j];
    // Set 1 differs from set 0 only here: the first formant of vowel 4 drops from 200 to 150.
    if (vowel == 4 && set == 1)
        e.mFormants[0] = 150.0f;
}

float SquaredDistance(const SPadEntry& e, float x, float y)
{
    const float dx = Unit(e.mX) - Unit(x);
    const float dy = Unit(e.mY) - Unit(y);
    return dx * dx + dy * dy;
}

void GetPoint(SVocalFilterModule* m, int k, float& x, float& y)
{
    const SPadEntry& e = k >= 0 && k < 5 ? m->mVowels[k] : m->mPad;
    x = e.mX;
    y = e.mY;
}

// An index outside 0 to 4 addresses the pad itself, whose radius must follow the move because
// Process rescales the point to it.
void SetPoint(SVocalFilterModule* m, int k, float x, float y)
{
    if (k >= 0 && k < 5)
    {
        SetEntry(m->mVowels[k], x, y);
        return;
    }
    SetEntry(m->mPad, x, y);
    m->mRadius = Distance(m->mPad.mX, m->mPad.mY);
}

void InitBank(SVocalFilterBank& bank)
{
    // The memset below would wipe this pointer, so it is saved and put back.
    KernelGlobals* globals = bank.mGlobals;
    std::memset(&bank, 0, sizeof(bank));
    bank.mGlobals = globals;
    bank.mMixTarget = bank.mMix = 0.5f;
    for (int j = 0; j < 5; ++j)
    {
        bank.mFrequency[j] = 20.0f;
        bank.mBandwidth[j] = bank.mSmoothedBandwidth[j] = 0.5f;
    }
}

void InitEntry(SPadEntry& e)
{
    std::memset(&e, 0, sizeof(e));
    e.mX = e.mPrevX = e.mY = e.mPrevY = 0.5f;
    e.mChanged = 1;
}

void Create(SVocalFilterModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    // Per-block smoothing factor for the weights: about 0.827 at 48000 Hz, and 1 at 39690 Hz or
    // less, where weights jump straight to their targets.
    m->mWeightCoefficient = Clamp(39690.0f / SampleRateOf(globals), 0.0f, 1.0f);
    m->mRadius = 0.0f;
    m->mCountdown = 80;
    m->mLastJump = 0;
    // The pad point stays within about -0.21 to 1.21, so -2 matches no real position and the first
    // report counts as a move.
    m->mReportedX = m->mReportedY = -2.0f;
    std::memset(&m->mBank, 0, sizeof(m->mBank));
    m->mBank.mGlobals = globals;
    for (int k = 0; k < 5; ++k)
    {
        m->mWeights[k] = m->mSmoothedWeights[k] = 0.0f;
        std::memset(&m->mVowels[k], 0, sizeof(SPadEntry));
        SetVowelFormants(m->mVowels[k], k, 0);
        SetEntry(m->mVowels[k], kPositions[k][0], kPositions[k][1]);
    }
    std::memset(&m->mPad, 0, sizeof(SPadEntry));
    SetEntry(m->mPad, 0.5f, 0.5f);
}

void RateUpdate(SVocalFilterModule* m)
{
    const float rate = SampleRateOf(m->mGlobals);
    m->mWeightCoefficient = Clamp(39690.0f / rate, 0.0f, 1.0f);
    // Angle for a step of 32 samples: a value of 1 at 48000 Hz gives about 0.00419 radians, or
    // 1500 steps per turn.
    const float angle = Clamp(ParamF(m, 3), -1000.0f, 1000.0f, 0.0f) * kTwoPi * 32.0f / rate;
    SetParamF(m, 4, std::cos(angle));
    SetParamF(m, 5, std::sin(angle));
}

void Process(SVocalFilterModule* m, const SStereoIO& io)
{
    if (m->mParameters == nullptr)
        return;
    SVocalFilterBank& bank = m->mBank;
    const float rate = SampleRateOf(m->mGlobals);
    for (int k = 0; k < 5; ++k)
        SetEntry(m->mVowels[k], ParamF(m, 9 + 3 * k), ParamF(m, 10 + 3 * k));
    const float bandwidth = (1.0f - Unit(ParamF(m, 1))) * 5.0f + 0.05f;
    bank.mMixTarget = Unit(ParamF(m, 0));

    float a = m->mPad.mX - 0.5f;
    float b = m->mPad.mY - 0.5f;
    if (ParamI(m, 2) != 0)
    {
        const float c = Clamp(ParamF(m, 4), -1.0f, 1.0f, 1.0f);
        const float s = Clamp(ParamF(m, 5), -1.0f, 1.0f, 0.0f);
        a = a * c - b * s;
        b = b * c + s * a;
    }
    const float r = std::sqrt(a * a + b * b);
    // Rescaling to the stored radius keeps rotation from changing the distance to the centre. At
    // the exact centre there is no direction, and the test avoids a division by zero.
    if (r != 0.0f)
    {
        a *= m->mRadius / r;
        b *= m->mRadius / r;
    }
    const float x = a + 0.5f;
    const float y = b + 0.5f;
    const int32_t jump = ParamI(m, 23);
    // Any change of parameter 23 moves the pad to parameters 6 and 7. The weights below still use
    // the point computed before the jump.
    if (jump != m->mLastJump)
    {
        m->mLastJump = jump;
        SetEntry(m->mPad, ParamF(m, 6), ParamF(m, 7));
    }
    else
    {
        SetEntry(m->mPad, x, y);
    }
    m->mRadius = Distance(m->mPad.mX, m->mPad.mY);

    const float wx = Unit(x);
    const float wy = Unit(y);
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
    {
        const float dx = wx - m->mVowels[k].mX;
        const float dy = wy - m->mVowels[k].mY;
        float w = 1.0f - (dx * dx + dy * dy);
        // Five squarings raise w to the 32nd power: at distance 0.2, 0.96 becomes about 0.27. The
        // floor of 1e-7 keeps the sum above zero for the division that follows.
        for (int i = 0; i < 5; ++i)
            w = Flush(w * w);
        m->mWeights[k] = w > 1e-7f ? w : 1e-7f;
        sum += m->mWeights[k];
    }
    for (int k = 0; k < 5; ++k)
    {
        m->mWeights[k] /= sum;
        m->mSmoothedWeights[k] += m->mWeightCoefficient * (m->mWeights[k] - m->mSmoothedWeights[k]);
    }
    for (int j = 0; j < 5; ++j)
    {
        float f = 0.0f;
        for (int k = 0; k < 5; ++k)
            f += m->mSmoothedWeights[k] * m->mVowels[k].mFormants[j];
        bank.mFrequency[j] = f;
        bank.mBandwidth[j] = bank.mSmoothedBandwidth[j] = bandwidth;
        const float w0 = f * kTwoPi / rate;
        const float s = std::sin(w0);
        // Band-pass alpha from a width in octaves: 0.6931472 is ln 2, and the 0.05 makes bandwidth
        // count tenths of an octave, so 5.05 means 0.505 octaves. The test on s avoids dividing by
        // zero.
        const float alpha = s != 0.0f ? s * std::sinh(w0 * bandwidth * 0.6931472f * 0.05f / s) : 0.0f;
        const float n = 1.0f / std::fmax(1e-7f, 1.0f + alpha);
        bank.mTarget[0][j] = alpha * n;
        bank.mTarget[1][j] = 0.0f;
        bank.mTarget[2][j] = -alpha * n;
        bank.mTarget[3][j] = -2.0f * std::cos(w0) * n;
        bank.mTarget[4][j] = (1.0f - alpha) * n;
    }

    bank.mMix += 0.01f * (bank.mMixTarget - bank.mMix);
    const float d = bank.mMix;
    // Clearing tiny history values keeps decaying tails out of slow denormal arithmetic.
    for (auto& band : bank.mState)
        for (auto& channel : band)
            for (float& v : channel)
                if (std::fabs(v) <= 1e-27f)
                    v = 0.0f;
    // The bands add up here and the outputs are written last, so each band reads the unfiltered
    // input even if input and output share a buffer.
    float wet[2][kBlock] = {};
    const float* in[2] = {io.mInL, io.mInR};
    for (int j = 0; j < 5; ++j)
    {
        float c[5];
        for (int i = 0; i < 5; ++i)
            c[i] = bank.mSmoothed[i][j] += 0.5f * (bank.mTarget[i][j] - bank.mSmoothed[i][j]);
        const float gain = 5.0f * d * kBandGains[j];
        for (int ch = 0; ch < 2; ++ch)
        {
            float* h = bank.mState[j][ch];
            for (int n = 0; n < kBlock; ++n)
            {
                const float xin = Finite(in[ch][n]);
                const float yout = Flush(c[0] * xin + c[1] * h[0] + c[2] * h[1] - c[3] * h[2] - c[4] * h[3]);
                // The older value must move first, or both history places would end up holding the
                // same sample.
                h[1] = h[0];
                h[0] = xin;
                h[3] = h[2];
                h[2] = yout;
                wet[ch][n] += gain * yout;
            }
        }
    }
    for (int n = 0; n < kBlock; ++n)
    {
        io.mOutL[n] = Finite(io.mInL[n]) * (1.0f - d) + wet[0][n];
        io.mOutR[n] = Finite(io.mInR[n]) * (1.0f - d) + wet[1][n];
    }

    if (--m->mCountdown <= 0)
    {
        m->mCountdown = 80;
        if (x != m->mReportedX || y != m->mReportedY)
        {
            KernelGlobals* globals = m->mGlobals;
            AudioThreadIOCommunicator* channel = globals != nullptr ? globals->mMessageChannel : nullptr;
            if (channel != nullptr)
            {
                const uint32_t address = LoadAt<uint32_t>(m->mParameters, 12);
                StoreAt<uint32_t>(channel->mBuffer, 0, 0x00100001u);
                // Keeps bits 16 to 23 and moves the top byte to the bottom: 0x12345678 becomes
                // 0x00340012.
                StoreAt<uint32_t>(channel->mBuffer, 4, (address & 0x00FF0000u) | (address >> 24));
                StoreAt<float>(channel->mBuffer, 8, x);
                StoreAt<float>(channel->mBuffer, 12, y);
                channel->mLength = 16;
                channel->ForwardIOMessage();
            }
            m->mReportedX = x;
            m->mReportedY = y;
        }
    }
}

} // namespace Vantrel::VocalFilter

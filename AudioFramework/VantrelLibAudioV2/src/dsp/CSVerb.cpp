/*
 * Reverberates a channel through four parallel feedback combs with damping in the loop, and can
 * run a low and a high shelf before or after them. SetParameter turns 0..1 controls into stored
 * gains, SetSampleRate scales the comb lengths, and Process uses both for each sample. The two
 * channels have their own combs, damping state and filter history but share the settings. The
 * shelves depend on the stored rate, so the constructor sets the rate before computing them.
 */
#include "AudioFramework/dsp/CSVerb.h"

#include "AudioFramework/dsp/ModuleContract.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vantrel::dsp
{

namespace
{
// Comb lengths in samples at 44.1 kHz: the first four serve channel 0, the last four channel 1.
constexpr float kBases[8] = {1115.73f, 1217.16f, 1490.58f, 1618.47f, 1137.78f, 1300.95f, 1512.63f, 1640.52f};

inline float Unsubnormal(float v)
{
    return std::fpclassify(v) == FP_SUBNORMAL ? 0.0f : v;
}

void Shelf(CSVerb::Biquad& q, bool high, double gainDb, double hz, double rate)
{
    // A is the square root of the linear shelf gain: +15 dB gives A = 2.37 and a shelf gain of A *
    // A = 5.62. At 0 dB A is 1, so numerator and denominator coincide and the signal passes
    // unchanged.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * 3.141592653589793 * hz / rate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / 2.0 * std::sqrt(2.0);
    const double sa = 2.0 * std::sqrt(A) * alpha;
    double b0, b1, b2, a0, a1, a2;
    if (!high)
    {
        b0 = A * ((A + 1) - (A - 1) * cw + sa);
        b1 = 2 * A * ((A - 1) - (A + 1) * cw);
        b2 = A * ((A + 1) - (A - 1) * cw - sa);
        a0 = (A + 1) + (A - 1) * cw + sa;
        a1 = -2 * ((A - 1) + (A + 1) * cw);
        a2 = (A + 1) + (A - 1) * cw - sa;
    }
    else
    {
        b0 = A * ((A + 1) + (A - 1) * cw + sa);
        b1 = -2 * A * ((A - 1) + (A + 1) * cw);
        b2 = A * ((A + 1) + (A - 1) * cw - sa);
        a0 = (A + 1) - (A - 1) * cw + sa;
        a1 = 2 * ((A - 1) - (A + 1) * cw);
        a2 = (A + 1) - (A - 1) * cw - sa;
    }
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
}
} // namespace

double CSVerb::Biquad::Run(double x)
{
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    // Only the fed-back value is flushed, so a decaying tail cannot circulate in the slow
    // subnormal range.
    y1 = std::fabs(y) < 1e-30 ? 0.0 : y;
    return y;
}

CSVerb::CSVerb(float rate)
{
    for (float*& c : mCombs)
    {
        c = static_cast<float*>(std::calloc(kCombLength, sizeof(float)));
        if (c == nullptr)
        {
            // One failure gives up every comb, so Process need only test mCombs[0]. Entries not
            // reached yet are freed too, so they must already be null.
            for (float*& d : mCombs)
            {
                std::free(d);
                d = nullptr;
            }
            break;
        }
    }
    // The combs are sized for at least 44.1 kHz.
    SetSampleRate(rate < 44100.0f ? 44100.0f : rate);
    ComputeShelves();
}

CSVerb::~CSVerb()
{
    for (float* c : mCombs)
        std::free(c);
}

void CSVerb::SetSampleRate(float rate)
{
    float fs = rate == 0.0f ? 44100.0f : ClampSampleRate(rate);
    mSampleRate = fs;
    for (int k = 0; k < 8; ++k)
    {
        // The first comb at 48 kHz: 1115.73 * 48000 / 44100 gives 1214.
        int32_t n = static_cast<int32_t>(kBases[k] * fs / 44100.0f);
        // Process visits slots 0 to n inclusive, hence the cap at kCombLength - 1.
        n = n < 1 ? 1 : (n > kCombLength - 1 ? kCombLength - 1 : n);
        mLength[k] = n;
        if (mPosition[k] > n)
            mPosition[k] = 0;
    }
}

void CSVerb::ComputeShelves()
{
    for (int c = 0; c < 2; ++c)
    {
        Shelf(lowShelf[c], false, mLowGainDb, kLowShelfHz, mSampleRate);
        Shelf(highShelf[c], true, mHighGainDb, kHighShelfHz, mSampleRate);
    }
}

void CSVerb::SetParameter(int index, float value)
{
    const float v = ClampForIndex(value, 0.0f, 1.0f);
    switch (index)
    {
    case kMix:
        mMix = v;
        // Equal-power mix: the squares of both gains add up to 1, so 0.5 gives 0.707 each.
        mDry = std::sqrt(1.0f - v);
        mWet = std::sqrt(v);
        break;
    case kRoom:
        mRoom = v;
        break;
    case kDamping:
        // Runs backwards: 0 stores 0.4, the strongest smoothing in the loop, and 1 stores none.
        mDamping = (1.0f - v) * 0.4f;
        break;
    case kEqPosition:
        mEqPosition = v;
        break;
    case kLowGain:
        mLowGainDb = 30.0f * v - 15.0f;
        ComputeShelves();
        break;
    case kHighGain:
        mHighGainDb = 30.0f * v - 15.0f;
        ComputeShelves();
        break;
    case kEqOn:
        mEqOn = v;
        break;
    default:
        break;
    }
}

float CSVerb::GetParameter(int index) const
{
    switch (index)
    {
    case kMix:
        return mMix;
    case kRoom:
        return mRoom;
    case kDamping:
        return mDamping;
    case kEqPosition:
        return mEqPosition;
    case kLowGain:
        return mLowGainDb;
    case kHighGain:
        return mHighGainDb;
    case kEqOn:
        return mEqOn;
    default:
        return 0.0f;
    }
}

void CSVerb::Process(int channel, float* out, float in)
{
    if (channel < 0 || channel > 1 || mCombs[0] == nullptr)
    {
        *out = in;
        return;
    }
    const bool eq = mEqOn > 0.5f;
    float x = in;
    if (eq && mEqPosition < 0.5f)
        x = static_cast<float>(highShelf[channel].Run(lowShelf[channel].Run(x)));
    const float v = 0.25f * x;
    // Spans 0.7 to 0.98, staying below 1 so that the loop dies away.
    const float feedback = mRoom * 0.28f + 0.7f;
    const float damp = mDamping;
    float sum = 0.0f;
    for (int k = channel * 4; k < channel * 4 + 4; ++k)
    {
        float* buf = mCombs[k];
        const float o = Unsubnormal(buf[mPosition[k]]);
        // One-pole low-pass inside the loop, so high frequencies fade faster than low ones with
        // each pass.
        mStore[k] = Unsubnormal(damp * mStore[k] + (1.0f - damp) * o);
        buf[mPosition[k]] = feedback * mStore[k] + v;
        if (++mPosition[k] > mLength[k])
            mPosition[k] = 0;
        sum += o;
    }
    if (eq && mEqPosition > 0.5f)
        sum = static_cast<float>(highShelf[channel].Run(lowShelf[channel].Run(sum)));
    *out = sum * mWet + x * mDry;
}

} // namespace Vantrel::dsp

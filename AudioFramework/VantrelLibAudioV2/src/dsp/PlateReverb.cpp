/*
 * Plate-style reverb that works on groups of four samples. The inputs are summed to mono,
 * low-passed, pre-delayed, and sent through four parallel combs and four all-passes in series into
 * a loop of two cross-coupled halves. The wet outputs are sums of taps from the loop's delay
 * lines, crossfaded with the dry signal. Reset allocates and clears the lines; if that fails,
 * Process passes the input through.
 */
#include "AudioFramework/dsp/PlateReverb.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Vantrel::dsp
{

namespace
{
constexpr float kTiny = 1e-25f;

// Adding and subtracting the constant rounds far smaller values, subnormals included, to zero. It
// relies on the compiler not simplifying the arithmetic.
inline float Flush(float v)
{
    return (v + kTiny) - kTiny;
}

inline Quad Scale(const Quad& a, float g)
{
    return {{a.v[0] * g, a.v[1] * g, a.v[2] * g, a.v[3] * g}};
}

inline Quad Add(const Quad& a, const Quad& b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}

inline Quad Sub(const Quad& a, const Quad& b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
}

// One-pole damping across a group: y_k = y_(k-1) d + a_k (1 - d). Returns
// (state before the group, y0, y1, y2) and leaves y3 in the state.
inline Quad DampGroup(const Quad& a, float d, float& state)
{
    const float prev = state;
    float y = state;
    float ys[4];
    for (int k = 0; k < 4; ++k)
    {
        y = y * d + a.v[k] * (1.0f - d);
        ys[k] = y;
    }
    state = ys[3];
    return {{prev, ys[0], ys[1], ys[2]}};
}
} // namespace

QuadDelayLine::~QuadDelayLine()
{
    std::free(mData);
}

// Sets length and gains, with the length cut to capacity and rounded down to a multiple of four,
// so 210 becomes 208. Clearing allocates the full capacity at first use, which lets Process change
// the length later without allocating. Returns false while there is no buffer.
bool QuadDelayLine::Initialise(int32_t length, bool clear, float g1, float g2)
{
    int32_t n = length < 0 ? 0 : length;
    if (n > kCapacity)
        n = kCapacity;
    n &= ~3;
    if (clear)
    {
        if (mData == nullptr)
            mData = static_cast<Quad*>(std::aligned_alloc(16, sizeof(Quad) * (kCapacity / 4)));
        if (mData != nullptr)
            std::memset(static_cast<void*>(mData), 0, sizeof(Quad) * (kCapacity / 4));
        mWrite = 0;
    }
    else if (n > mLength && mData != nullptr)
    {
        // A longer line would otherwise expose stale samples beyond its previous end.
        std::memset(static_cast<void*>(mData), 0, sizeof(Quad) * (kCapacity / 4));
    }
    mLength = n;
    mVectors = n / 4;
    // The ring has mVectors slots, so the slot about to be overwritten is also the oldest one and
    // both indices usually coincide.
    mRead = mWrite - mVectors >= 0 ? mWrite - mVectors : mWrite;
    mG1 = g1;
    mG2 = g2;
    return mData != nullptr;
}

void QuadDelayLine::Advance()
{
    if (++mWrite >= mVectors)
        mWrite = 0;
    if (++mRead >= mVectors)
        mRead = 0;
}

Quad QuadDelayLine::Plain(const Quad& x)
{
    // The read must come before the store, because both normally use the same slot.
    const Quad z = Read();
    mData[mWrite] = x;
    Advance();
    return z;
}

// Stores w = x - g z and returns g w + z; using the same gain in both places keeps the magnitude
// response flat.
Quad QuadDelayLine::AllPass(const Quad& x)
{
    const Quad z = Read();
    const Quad w = Sub(x, Scale(z, mG1));
    mData[mWrite] = w;
    Advance();
    return Add(Scale(w, mG1), z);
}

// Separate gains for feedback (mG1) and feedforward (mG2); with both at 0 it is a plain delay.
Quad QuadDelayLine::AllPass2(const Quad& x)
{
    const Quad z = Read();
    const Quad w = Sub(x, Scale(z, mG1));
    mData[mWrite] = w;
    Advance();
    return Add(Scale(w, mG2), z);
}

// The output itself is stored, so an impulse returns as g, g squared, g cubed and so on, starting
// without delay.
Quad QuadDelayLine::Comb(const Quad& x)
{
    const Quad z = Read();
    const Quad y = Scale(Add(x, z), mG1);
    mData[mWrite] = y;
    Advance();
    return y;
}

// Computes an all-pass output without storing or advancing, taking the most recently stored group
// as its input.
Quad QuadDelayLine::Peek() const
{
    const Quad a = mData[mRead];
    const int32_t before = mRead > 0 ? mRead - 1 : (mVectors > 0 ? mVectors - 1 : 0);
    const Quad p = mData[before];
    return Add(Scale(Sub(p, Scale(a, mG1)), mG1), a);
}

// Reads the sample k places behind the write position, so k = 1 is the newest. Negative positions
// wrap by the line length, or by one group when the length is 0.
float QuadDelayLine::Tap(int32_t k) const
{
    const int32_t span = mVectors > 0 ? mLength : 4;
    int32_t i = mWrite * 4 - k;
    while (i < 0)
        i += span;
    const float* samples = reinterpret_cast<const float*>(mData);
    return samples[i];
}

void PlateReverb::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    mDryWet.setValue(0.0f);
    Reset();
}

void PlateReverb::MapValues()
{
    const float* v = mParams.values;
    mDiffusionMapped = v[kDiffusion] * v[kDiffusion] * v[kDiffusion];
    mDecayMapped = 0.65f * v[kDecay];
    const float fb = 0.9f * v[kFeedback];
    // For controls in 0..1 the feedback stays at or below 0.729, which keeps the recirculating
    // pre-delay stable.
    mFeedbackMapped = fb * fb * fb;
    mTimeMapped = v[kTime] * v[kTime];
}

int32_t PlateReverb::PreDelaySamples() const
{
    // The squared time gives finer control of short delays: a control at 0.5 yields 32768 samples
    // before the line applies its capacity limit.
    return static_cast<int32_t>(ClampForIndex(mTimeMapped, 0.0f, 1.0f) * 131072.0f);
}

void PlateReverb::Reset()
{
    MapValues();
    bool ok = true;
    static constexpr int32_t kDiffLen[4] = {210, 158, 562, 410};
    static constexpr float kDiffGain[4] = {0.75f, 0.75f, 0.625f, 0.625f};
    for (int k = 0; k < 4; ++k)
        ok &= mDiffuser[k].Initialise(kDiffLen[k], true, kDiffGain[k]);
    ok &= mAp996.Initialise(996, true, -0.7f);
    ok &= mPlain6598.Initialise(6598, true, 0.0f);
    ok &= mAp2667.Initialise(2667, true, 0.7f);
    ok &= mPlain5512.Initialise(5512, true, 0.0f);
    ok &= mAp1345.Initialise(1345, true, -0.5f);
    ok &= mPlain6249.Initialise(6249, true, 0.0f);
    ok &= mAp3936.Initialise(3936, true, 0.5f);
    ok &= mPlain4687.Initialise(4687, true, 0.0f);
    ok &= mPreDelay.Initialise(PreDelaySamples(), true, mFeedbackMapped, mDiffusionMapped);
    static constexpr int32_t kCombLen[4] = {4412, 440, 2200, 8888};
    static constexpr float kCombGain[4] = {0.175f, 0.125f, 0.175f, 0.05f};
    for (int k = 0; k < 4; ++k)
        ok &= mComb[k].Initialise(kCombLen[k], true, kCombGain[k]);
    mUsable = ok;
    // Smoothed values start at their targets, so no fade follows a reset.
    mInGainSmoothed = mParams.values[kInGain];
    mTankGain = mDecayMapped;
    mDamping = mParams.values[kDamping];
    mBrightness = mParams.values[kBrightness];
    mDryWet.setValue(mParams.values[kDryWet]);
    mBwState = mDampState1 = mDampState2 = 0.0f;
}

void PlateReverb::Update()
{
    if (PollParameters(mParams))
    {
        MapValues();
        mDryWet.setTarget(mParams.values[kDryWet]);
    }
}

int32_t PlateReverb::Process(float* const* in, int32_t, float* const* out, int32_t,
                             const ModuleProcessInfo& info)
{
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    // The loop handles whole groups only; other block sizes, or unusable lines, give a dry copy.
    // memmove allows overlapping buffers.
    if ((n & 3) != 0 || !mUsable)
    {
        for (int c = 0; c < 2; ++c)
            if (out[c] != in[c])
                std::memmove(out[c], in[c], sizeof(float) * static_cast<std::size_t>(n));
        return 0;
    }
    Update();
    mBrightness = mParams.values[kBrightness];
    mDamping = mParams.values[kDamping];
    mTankGain = mDecayMapped;
    // Covers 5% of the remaining distance once per block, so its speed depends on the block size.
    mInGainSmoothed = mInGainSmoothed + (mParams.values[kInGain] - mInGainSmoothed) * 0.05f;
    mPreDelay.Initialise(PreDelaySamples(), false, mFeedbackMapped, mDiffusionMapped);

    const float c = mTankGain;
    const float bright = mBrightness;
    const float damp = mDamping;
    for (int32_t i = 0; i < n; i += 4)
    {
        float dryL[4], dryR[4];
        Quad pushed;
        // The group starts with the previous filter output, which delays the mono feed by one
        // sample, just as DampGroup does.
        pushed.v[0] = mBwState;
        float bw = mBwState;
        for (int j = 0; j < 4; ++j)
        {
            dryL[j] = in[0][i + j];
            dryR[j] = in[1][i + j];
            bw = 0.5f * (dryL[j] + dryR[j]) * bright + bw * (1.0f - bright);
            if (j < 3)
                pushed.v[j + 1] = bw;
        }
        mBwState = bw;

        const Quad o = mPreDelay.AllPass2(pushed);
        Quad e = mComb[3].Comb(o);
        e = Add(e, mComb[2].Comb(o));
        e = Add(e, mComb[1].Comb(o));
        e = Add(e, mComb[0].Comb(o));
        const Quad w =
            mDiffuser[3].AllPass(mDiffuser[2].AllPass(mDiffuser[1].AllPass(mDiffuser[0].AllPass(e))));

        // The right half is computed later in this pass, so the loop is closed with a Peek at its
        // last all-pass. A full trip applies c four times: at most 0.65^4, or about 0.18, with the
        // decay control at 1.
        const Quad fromRight = Scale(mPlain4687.Plain(mAp3936.Peek()), c);
        const Quad a = mPlain6598.Plain(mAp996.AllPass(Add(fromRight, w)));
        const Quad left = Scale(DampGroup(a, damp, mDampState1), c);
        const Quad b = mPlain5512.Plain(mAp2667.AllPass(left));

        const Quad h = mPlain6249.Plain(mAp1345.AllPass(Add(Scale(b, c), w)));
        const Quad right = Scale(DampGroup(h, damp, mDampState2), c);
        mAp3936.AllPass(right);

        for (int m = 0; m < 4; ++m)
        {
            // The lines have already advanced past the new group, so offsets 4 down to 1 pick its
            // samples from oldest to newest.
            const int32_t o4 = 4 - m;
            float wetL = mPlain4687.Tap(2954 + o4) + mPlain6249.Tap(4403 + o4) + mPlain6249.Tap(390 + o4) -
                         mAp3936.Tap(2831 + o4) - mPlain6598.Tap(2945 + o4) - mAp2667.Tap(273 + o4) -
                         mPlain5512.Tap(1576 + o4);
            float wetR = mPlain5512.Tap(3957 + o4) + mPlain6598.Tap(5370 + o4) + mPlain6598.Tap(519 + o4) -
                         mAp2667.Tap(1816 + o4) - mPlain6249.Tap(3124 + o4) - mAp3936.Tap(492 + o4) -
                         mPlain4687.Tap(175 + o4);
            wetL = Flush(wetL);
            wetR = Flush(wetR);
            mDryWet.next();
            const float mix = mDryWet.current;
            // The input gain scales only the wet part; the dry samples were copied earlier, so
            // processing in place works.
            out[0][i + m] = Flush(dryL[m] * (1.0f - mix) + wetL * mInGainSmoothed * mix);
            out[1][i + m] = Flush(dryR[m] * (1.0f - mix) + wetR * mInGainSmoothed * mix);
        }
    }
    return 0;
}

} // namespace Vantrel::dsp

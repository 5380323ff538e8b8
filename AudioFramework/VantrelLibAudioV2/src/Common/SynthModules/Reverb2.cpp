/*
 * Stereo reverb that works in groups of four samples. The input is mixed to mono, low-passed,
 * pre-delayed, sent through four parallel combs and then four all-passes in series. The result
 * feeds a loop of two halves, left and right, each passing its output to the other through the
 * decay gain. The outputs are signed sums of taps from both halves. Create sets up the lines that
 * Process needs, and Release frees them.
 */
#include "AudioFramework/Common/SynthModules/Reverb2.h"

namespace Vantrel::Reverb2
{

using namespace KindCommon;

namespace
{

// These values index mAllpass and both tables below, so the order must match; the entries named
// Delay are those with coefficient 0.
enum Line
{
    kIn1,
    kIn2,
    kIn3,
    kIn4,
    kLeftAllpassA,
    kLeftDelayA,
    kLeftAllpassB,
    kLeftDelayB,
    kRightAllpassA,
    kRightDelayA,
    kRightAllpassB,
    kRightDelayB
};

constexpr int32_t kAllpassLengths[12] = {210, 158, 562, 410, 996, 6598, 2667, 5512, 1345, 6249, 3936, 4687};
constexpr float kAllpassCoefficients[12] = {0.75f, 0.75f, 0.625f, 0.625f, -0.7f, 0.0f,
                                            0.7f,  0.0f,  -0.5f,  0.0f,   0.5f,  0.0f};
constexpr int32_t kCombLengths[4] = {4412, 440, 2200, 8888};
constexpr float kCombCoefficients[4] = {0.175f, 0.125f, 0.175f, 0.05f};

float Level(const SReverb2Module* m)
{
    return Clamp(ParamF(m, 0), 0.0f, 16.0f, 0.0f);
}

void ReadShape(SReverb2Module* m)
{
    m->mDamping = Clamp(ParamF(m, 1), 0.0f, 1.0f, 0.0f);
    m->mBandwidth = Clamp(ParamF(m, 2), 0.0f, 1.0f, 0.0f);
    // The limit just below 1 makes the loop lose energy on each pass instead of ringing for ever.
    m->mDecay = Clamp(ParamF(m, 3), 0.0f, 0.9999f, 0.0f);
}

float FeedBack(const SReverb2Module* m)
{
    return Clamp(ParamF(m, 5), -1.0f, 1.0f, 0.0f);
}

float FeedForward(const SReverb2Module* m)
{
    return Clamp(ParamF(m, 6), -1.0f, 1.0f, 0.0f);
}

} // namespace

int32_t PreDelayLength(float time)
{
    // The time is a fraction of 32768 samples: 0.5 gives 16384, and anything above 1 gives 32768.
    return static_cast<int32_t>(Clamp(time, 0.0f, 1.0f, 0.0f) * 32768.0f);
}

namespace
{
// A line shorter than one 4-sample group has no ring and would pass nothing.
int32_t LineLength(float time)
{
    const int32_t length = PreDelayLength(time);
    return length < 4 ? 4 : length;
}
} // namespace

void Create(SReverb2Module* m, uint8_t* parameters, uint32_t instance, uint32_t kind, KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // Starts at the target, so a new or retriggered module does not fade in from an old level.
    m->mSmoothedLevel = Level(m);
    if (m->mFlags & kModuleFlagRetrigger)
    {
        // A retrigger silences the outputs but leaves the lines and filter states alone, so the
        // existing tail goes on.
        for (AnalogBuffer* out : m->mOutputs)
            ClearSamples(WritableSamples(out));
        return;
    }
    for (int i = 0; i < 12; ++i)
        m->mAllpass[i].Init(kAllpassLengths[i], true, globals, kAllpassCoefficients[i]);
    for (int i = 0; i < 4; ++i)
        m->mCombs[i].Init(kCombLengths[i], true, globals, kCombCoefficients[i]);
    m->mPreDelay.Init(LineLength(ParamF(m, 7)), true, globals, FeedBack(m), FeedForward(m));
    ReadShape(m);
    m->mInputState = m->mDampLeft = m->mDampRight = 0.0f;
}

void Release(SReverb2Module* m)
{
    for (AllpassLine4& line : m->mAllpass)
        line.Free();
    for (CombLine4& line : m->mCombs)
        line.Free();
    m->mPreDelay.Free();
}

void Process(SReverb2Module* m, const SStereoIO& io)
{
    // The level closes 5 percent of its gap per block: from 0 toward 1 it goes to 0.05, then
    // 0.0975.
    m->mSmoothedLevel += (Level(m) - m->mSmoothedLevel) * 0.05f;
    ReadShape(m);
    m->mPreDelay.Init(LineLength(ParamF(m, 7)), false, m->mGlobals, FeedBack(m), FeedForward(m));
    AllpassLine4* ap = m->mAllpass;
    const float bw = m->mBandwidth;
    const float damping = m->mDamping;
    const __m128 decay = _mm_set1_ps(m->mDecay);
    const float level = m->mSmoothedLevel;
    alignas(16) float group[4];

    for (int j = 0; j < kBlock; j += 4)
    {
        for (int k = 0; k < 4; ++k)
        {
            const float x = (Finite(io.mInL[j + k]) + Finite(io.mInR[j + k])) * 0.5f;
            // One-pole low-pass: a bandwidth of 1 passes the input unchanged, 0 holds the old
            // state. Each sample needs the one before it, so this runs outside the vector code.
            m->mInputState = bw * x + (1.0f - bw) * m->mInputState;
            group[k] = m->mInputState;
        }
        const __m128 pre = m->mPreDelay.Process(_mm_load_ps(group));
        __m128 sum = _mm_setzero_ps();
        for (CombLine4& comb : m->mCombs)
            sum = _mm_add_ps(sum, comb.Process(pre));
        __m128 u = sum;
        for (int i = kIn1; i <= kIn4; ++i)
            u = ap[i].Process(u);

        // The halves feed each other in a ring, so one link has to use stored data. The right
        // all-pass B is peeked here and gets its new input at the end of the group, once the right
        // half is known.
        const __m128 rightB = ap[kRightDelayB].Process(ap[kRightAllpassB].Peek());

        __m128 left =
            ap[kLeftDelayA].Process(ap[kLeftAllpassA].Process(_mm_add_ps(u, _mm_mul_ps(decay, rightB))));
        _mm_store_ps(group, left);
        // Damping 0 passes the sample through, and values near 1 remove more treble on each trip
        // round the loop. The state carries over between groups and blocks.
        for (float& v : group)
            v = m->mDampLeft = damping * m->mDampLeft + (1.0f - damping) * v;
        left = ap[kLeftDelayB].Process(ap[kLeftAllpassB].Process(_mm_mul_ps(_mm_load_ps(group), decay)));

        __m128 right =
            ap[kRightDelayA].Process(ap[kRightAllpassA].Process(_mm_add_ps(u, _mm_mul_ps(decay, left))));
        _mm_store_ps(group, right);
        for (float& v : group)
            v = m->mDampRight = damping * m->mDampRight + (1.0f - damping) * v;
        // The return value is not needed, as the next group peeks at this line; the call stores
        // the new input.
        ap[kRightAllpassB].Process(_mm_mul_ps(_mm_load_ps(group), decay));

        for (uint32_t k = 0; k < 4; ++k)
        {
            // Taps are read after every line has taken in this group. The left output uses four
            // taps from the right half and three from the left; the right output mirrors this.
            const float l = ap[kRightDelayA].Tap(k, 394) + ap[kRightDelayA].Tap(k, 4407) -
                            ap[kRightAllpassB].Tap(k, 2835) + ap[kRightDelayB].Tap(k, 2958) -
                            ap[kLeftDelayA].Tap(k, 2949) - ap[kLeftAllpassB].Tap(k, 277) -
                            ap[kLeftDelayB].Tap(k, 1580);
            const float r = ap[kLeftDelayA].Tap(k, 523) + ap[kLeftDelayA].Tap(k, 5374) -
                            ap[kLeftAllpassB].Tap(k, 1820) + ap[kLeftDelayB].Tap(k, 3961) -
                            ap[kRightDelayA].Tap(k, 3128) - ap[kRightAllpassB].Tap(k, 496) -
                            ap[kRightDelayB].Tap(k, 179);
            io.mOutL[j + k] = Flush(l * level);
            io.mOutR[j + k] = Flush(r * level);
        }
    }
}

} // namespace Vantrel::Reverb2

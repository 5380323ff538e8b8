#include "AudioFramework/dsp/ModularChorus.h"

#include "AudioFramework/dsp/CpuClones.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Vantrel::dsp
{

ChorusModulationTable::ChorusModulationTable()
{
    const double step = 1.0 / 4095.5;
    for (int k = 0; k < kSize; ++k)
        mTable[k] = static_cast<float>(std::pow(4.0, static_cast<double>(k) * step - 1.0));
}

const ChorusModulationTable& ChorusModulationTable::Get()
{
    static const ChorusModulationTable table;
    return table;
}

float ChorusModulationTable::Lookup(float u) const
{
    if (!(u >= -1.0f))
        u = std::isnan(u) ? 0.0f : -1.0f;
    else if (u > 1.0f)
        u = 1.0f;
    const float x = (u + 1.0f) * 4095.5f;
    const float k0 = std::floor(x);
    const float k1 = std::ceil(x);
    const float r = x - k0;
    return (1.0f - r) * mTable[static_cast<int>(k0)] + r * mTable[static_cast<int>(k1)];
}

ModularChorus::ModularChorus() : mSourceAccess(mParams.sources), mChannelAccess(mParams.channels)
{
    mParams.Clear();
}

void ModularChorus::Init(int32_t)
{
    mParams.Clear();
    Reset();
    // Set-up only (a reset may come on the audio thread): the lines' new
    // memory is made present off this thread.
    mLeft.AddNewStorage(mPages);
    mRight.AddNewStorage(mPages);
    mPages.Start();
}

void ModularChorus::Reset()
{
    mLeft.Init(InterpolatedDelayLine::kQuadratic, 1.0f);
    mRight.Init(InterpolatedDelayLine::kQuadratic, 1.0f);
    ChorusModulationTable::Get();
    mSmoothed[0] = 0.0f;
}

void ModularChorus::Restart()
{
    Reset();
    std::fill(std::begin(mSmoothed), std::end(mSmoothed), 0.0f);
    std::fill(std::begin(mPhase), std::end(mPhase), 0.0f);
}

int32_t ModularChorus::BindParameter(const char* name, float* source, int32_t channel)
{
    const int k = FindParameterIndex(kParamNames, kParamCount, name);
    if (k < 0)
        return kBindUnknownName;
    mSourceAccess[k] = source;
    mChannelAccess[k] = channel;
    return kBindOk;
}

int ModularChorus::VoiceCount() const
{
    const float selector = mParams.values[kType];
    if (selector == 0.0f)
        return 1;
    return selector == 1.0f ? 2 : 3;
}

void ModularChorus::UpdateParameters(float sampleRate)
{
    if (!PollParameters(mParams))
        return;
    static constexpr float kFactor[kParamCount] = {2.0f, 1.0f, 0.4f, 0.025f, 1.0f, 1.5f, 1.0f};
    for (int k = 0; k < kParamCount; ++k)
        if (mParams.sources[k] != nullptr)
            mParams.values[k] = *mParams.sources[k] * kFactor[k];
    mCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (0.02 * static_cast<double>(sampleRate))));
}

namespace
{

// One step of an oscillator's phase, wrapped to one turn.
inline float AdvancePhase(float phase, float step)
{
    phase = phase + step;
    phase = phase - std::trunc(phase * 0.15915494f) * 6.2831855f;
    return std::isfinite(phase) ? phase : 0.0f;
}

// Whether a phase lies in its first turn: from +0 (where an oscillator at
// rate 0 stays) up to 6.28318501, the largest float whose whole turns
// phase x 0.15915494 are 0, so that AdvancePhase's subtraction leaves it as
// it is. One integer comparison of its bits.
inline bool InFirstTurn(float phase)
{
    return FloatBits(phase) <= 0x40c90fdau;
}

// AdvancePhase, the wrap taken only where the phase has left its first
// turn, so the phase recursion is one addition and a comparison long.
inline float AdvancePhaseInTurn(float phase, float step)
{
    phase = phase + step;
    if (__builtin_expect(InFirstTurn(phase), 1))
        return phase;
    phase = phase - std::trunc(phase * 0.15915494f) * 6.2831855f;
    return std::isfinite(phase) ? phase : 0.0f;
}

} // namespace

int32_t ModularChorus::Process(float* const* in, int32_t, float* const* out, int32_t,
                               const ModuleProcessInfo& info)
{
    const float fs = ClampSampleRate(info.sampleRate);
    UpdateParameters(fs);
    if (mLeft.Length() == 0)
        return 0; // lines not sized yet: Init has not run
    const bool quadratic = mLeft.InterpolationKind() == InterpolatedDelayLine::kQuadratic &&
                           mRight.InterpolationKind() == InterpolatedDelayLine::kQuadratic &&
                           mLeft.Length() == mRight.Length();
    if (quadratic && mPlainLoop == 0)
        ProcessStretches(in, out, info.frameCount, fs);
    else
        ProcessPlain(in, out, info.frameCount, fs);
    return 0;
}

CORVANA_AVX2_CLONES void ModularChorus::ProcessPlain(float* const* in, float* const* out, int32_t frameCount,
                                                     float fs)
{
    const ChorusModulationTable& table = ChorusModulationTable::Get();
    const float* v = mParams.values;
    const float c = mCoefficient;
    const float rate = v[kRate];
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    // The oscillators do not depend on the signal: each runs over a stretch
    // of frames first, so that the sine calls do not spill the main loop's
    // values on every sample. The smoothed controls stay in locals, where the
    // line writes cannot force them back to memory.
    constexpr int32_t kStretch = 64;
    alignas(16) float waves[4][kStretch];
    const int voices = VoiceCount();
    const bool quadratic = mLeft.InterpolationKind() == InterpolatedDelayLine::kQuadratic &&
                           mRight.InterpolationKind() == InterpolatedDelayLine::kQuadratic;
    const float rates[3] = {rate, rate * 0.70710677f, rate * 0.35355338f};
    const float dryWetTarget = v[kDryWet], amountTarget = v[kAmount], widthTarget = v[kStereoWidth],
                delayTarget = v[kDelay];
    float dryWet = mSmoothed[0], amount = mSmoothed[1], width = mSmoothed[2], delay = mSmoothed[3];
    for (int32_t start = 0; start < frameCount; start += kStretch)
    {
        const int32_t frames = std::min(kStretch, frameCount - start);
        // All oscillators in one loop, their phases in locals: the phase
        // recursions of the oscillators overlap, and the sine calls cannot
        // force them through memory.
        float phase[4] = {mPhase[0], mPhase[1], mPhase[2], mPhase[3]};
        const float steps[4] = {rates[0] * 6.2831855f / fs, rates[1] * 6.2831855f / fs,
                                rates[2] * 6.2831855f / fs, v[kStereoRate] * 6.2831855f / fs};
        for (int32_t k = 0; k < frames; ++k)
        {
            phase[3] = AdvancePhase(phase[3], steps[3]);
            waves[3][k] = std::sin(phase[3]);
            for (int o = 0; o < voices; ++o)
            {
                phase[o] = AdvancePhase(phase[o], steps[o]);
                waves[o][k] = std::sin(phase[o]);
            }
        }
        for (int o = 0; o < 4; ++o)
            mPhase[o] = phase[o];

        for (int32_t k = 0; k < frames; ++k)
        {
            const int32_t i = start + k;
            dryWet = FlushTiny(dryWet + c * (dryWetTarget - dryWet));
            amount = FlushTiny(amount + c * (amountTarget - amount));
            width = FlushTiny(width + c * (widthTarget - width));
            delay = FlushTiny(delay + c * (delayTarget - delay));

            const float stereo = waves[3][k];
            const float w = width * 0.05f;
            const float offsetL = (1.0f + stereo) * w;
            const float offsetR = (1.0f - stereo) * w;

            const float xl = inL[i];
            const float xr = inR[i];
            mLeft.Push(xl);
            mRight.Push(xr);

            float wetL = 0.0f, wetR = 0.0f;
            for (int o = 0; o < voices; ++o)
            {
                const float m = table.Lookup(waves[o][k] * amount);
                float l, r;
                if (quadratic)
                {
                    InterpolatedDelayLine::ReadQuadraticPair(mLeft, delay * m + offsetL, mRight,
                                                             delay * m + offsetR, fs, l, r);
                }
                else
                {
                    l = mLeft.Read(delay * m + offsetL, fs);
                    r = mRight.Read(delay * m + offsetR, fs);
                }
                wetL = o == 0 ? l : wetL + l;
                wetR = o == 0 ? r : wetR + r;
            }
            outL[i] = (1.0f - dryWet) * xl + dryWet * wetL;
            outR[i] = (1.0f - dryWet) * xr + dryWet * wetR;
        }
    }
    mSmoothed[0] = dryWet;
    mSmoothed[1] = amount;
    mSmoothed[2] = width;
    mSmoothed[3] = delay;
}

// Eight-lane helpers of the stretch loop, all inlined into it: they are
// file-local, so the note on vector arguments' ABI does not apply here (the
// compiler gives it for the clones at the end of the unit, hence no pop).
#pragma GCC diagnostic ignored "-Wpsabi"
namespace
{
using vmath::F8;
using vmath::I8;
using vmath::Load8;
using vmath::Select;
using vmath::Store8;
typedef double D8 __attribute__((vector_size(64)));

// Eight frames of ChorusModulationTable::Lookup. The index x lies in
// 0..8191, where truncation is floor and ceil is floor plus one unless x is
// whole.
[[gnu::always_inline]] inline F8 Lookup8(const float* table, F8 u)
{
    u = Select(u >= -1.0f, Select(u > 1.0f, F8{} + 1.0f, u), Select(u == u, F8{} - 1.0f, F8{}));
    const F8 x = (u + 1.0f) * 4095.5f;
    const I8 k0 = __builtin_convertvector(x, I8);
    const F8 k0f = __builtin_convertvector(k0, F8);
    const I8 k1 = k0 - (x > k0f); // a true comparison is -1
    const F8 r = x - k0f;
    const F8 t0 = {table[k0[0]], table[k0[1]], table[k0[2]], table[k0[3]],
                   table[k0[4]], table[k0[5]], table[k0[6]], table[k0[7]]};
    const F8 t1 = {table[k1[0]], table[k1[1]], table[k1[2]], table[k1[3]],
                   table[k1[4]], table[k1[5]], table[k1[6]], table[k1[7]]};
    return (1.0f - r) * t0 + r * t1;
}

// Eight frames of InterpolatedDelayLine::Split: the whole samples behind
// the last write and the fraction.
[[gnu::always_inline]] inline I8 Split8(F8 seconds, float fs, float maxDistance, float* fraction)
{
    F8 d = seconds * fs;
    d = Select(d >= 0.0f, Select(d > maxDistance, F8{} + maxDistance, d), F8{});
    const I8 i = __builtin_convertvector(d, I8);
    Store8(fraction, d - __builtin_convertvector(i, F8));
    return i;
}

// The weights (f^2 - f) / 2, 1 - f^2 and (f + f^2) / 2 of eight quadratic
// reads, in double precision, for the samples 0, 1 and 2 further back.
// Halving a product in double precision gives the same bits as halving its
// factor.
struct Weights8
{
    D8 w0, w1, w2;
};

[[gnu::always_inline]] inline Weights8 QuadraticWeights8(F8 fraction)
{
    const D8 f = __builtin_convertvector(fraction, D8);
    return Weights8{(f * f - f) / 2.0, 1.0 - f * f, (f + f * f) / 2.0};
}

// Eight frames of InterpolatedDelayLine::ReadQuadraticAt of one line, the
// read of frame l starting at line[p[l]]. Where the eight reads start at
// consecutive samples (steady: a delay whose whole part stays put while the
// frames are written one after the other), their samples are three plain
// loads instead of three gathers.
[[gnu::always_inline]] inline F8 ReadQuadratic8(const float* line, I8 p, const Weights8& w, bool steady)
{
    F8 s0, s1, s2;
    if (steady)
    {
        s0 = Load8(line + p[0]);
        s1 = Load8(line + p[0] - 1);
        s2 = Load8(line + p[0] - 2);
    }
    else
    {
        s0 = F8{line[p[0]], line[p[1]], line[p[2]], line[p[3]],
                line[p[4]], line[p[5]], line[p[6]], line[p[7]]};
        const I8 q = p - 1;
        s1 = F8{line[q[0]], line[q[1]], line[q[2]], line[q[3]],
                line[q[4]], line[q[5]], line[q[6]], line[q[7]]};
        const I8 r = p - 2;
        s2 = F8{line[r[0]], line[r[1]], line[r[2]], line[r[3]],
                line[r[4]], line[r[5]], line[r[6]], line[r[7]]};
    }
    const D8 y = __builtin_convertvector(s0, D8) * w.w0 + __builtin_convertvector(s1, D8) * w.w1 +
                 __builtin_convertvector(s2, D8) * w.w2;
    return __builtin_convertvector(y, F8);
}

// The gathered read with its weights formed after the gathers, for reads
// whose weights serve no other read.
[[gnu::always_inline]] inline F8 GatherQuadratic8(const float* line, I8 p, F8 fraction)
{
    const F8 s0 = {line[p[0]], line[p[1]], line[p[2]], line[p[3]],
                   line[p[4]], line[p[5]], line[p[6]], line[p[7]]};
    const I8 q = p - 1;
    const F8 s1 = {line[q[0]], line[q[1]], line[q[2]], line[q[3]],
                   line[q[4]], line[q[5]], line[q[6]], line[q[7]]};
    const I8 r = p - 2;
    const F8 s2 = {line[r[0]], line[r[1]], line[r[2]], line[r[3]],
                   line[r[4]], line[r[5]], line[r[6]], line[r[7]]};
    const D8 f = __builtin_convertvector(fraction, D8);
    const D8 y = __builtin_convertvector(s0, D8) * ((f * f - f) / 2.0) +
                 __builtin_convertvector(s1, D8) * (1.0 - f * f) +
                 __builtin_convertvector(s2, D8) * ((f + f * f) / 2.0);
    return __builtin_convertvector(y, F8);
}

// Whether a stretch of whole delays is one value throughout.
[[gnu::always_inline]] inline bool AllEqual(const int32_t* v, int32_t count)
{
    I8 differ = {};
    for (int32_t k = 0; k < count; k += 8)
    {
        I8 x;
        std::memcpy(&x, v + k, sizeof x);
        differ |= x ^ v[0];
    }
    return (differ[0] | differ[1] | differ[2] | differ[3] | differ[4] | differ[5] | differ[6] | differ[7]) ==
           0;
}

// Whether two stretches of offsets hold the same bits.
[[gnu::always_inline]] inline bool SameBits(const float* a, const float* b, int32_t count)
{
    I8 differ = {};
    for (int32_t k = 0; k < count; k += 8)
    {
        I8 x, y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        differ |= x ^ y;
    }
    return (differ[0] | differ[1] | differ[2] | differ[3] | differ[4] | differ[5] | differ[6] | differ[7]) ==
           0;
}

// Frames a stretch of the quadratic reads holds at most.
constexpr int32_t kStretch = 64;

// Splits each voice's read distance (its delay, scaled by the table at the
// voice's sine times the amount, plus the channel's stereo offset) into whole
// samples and a fraction, eight frames at a time, for the given number of
// channels. Returns the farthest whole distance.
[[gnu::always_inline]] inline int32_t
SplitReadDistances(const float* table, int voices, int channels, int32_t padded, bool noDelay, float fs,
                   float maxDistance, const float (&waves)[4][kStretch], const float* amounts,
                   const float* delays, const float (&offsets)[2][kStretch], int32_t (&whole)[3][2][kStretch],
                   float (&fractions)[3][2][kStretch])
{
    I8 farthest = {};
    for (int o = 0; o < voices; ++o)
        for (int32_t k = 0; k < padded; k += 8)
        {
            const F8 base =
                noDelay ? Load8(&delays[k])
                        : Load8(&delays[k]) * Lookup8(table, Load8(&waves[o][k]) * Load8(&amounts[k]));
            for (int ch = 0; ch < channels; ++ch)
            {
                const I8 i = Split8(base + Load8(&offsets[ch][k]), fs, maxDistance, &fractions[o][ch][k]);
                std::memcpy(&whole[o][ch][k], &i, sizeof i);
                farthest = farthest > i ? farthest : i;
            }
        }
    int32_t maxWhole = 0;
    for (int l = 0; l < 8; ++l)
        maxWhole = std::max(maxWhole, farthest[l]);
    return maxWhole;
}

// Writes a stretch's input frames into both lines and reads every voice back
// at its split distance, summing the voices of each channel into wet. Where
// the right channel shares the left's splits, whole[o][1] and fractions[o][1]
// are not read.
[[gnu::always_inline]] inline void
WriteAndReadStretch(InterpolatedDelayLine& left, InterpolatedDelayLine& right, const float* inL,
                    const float* inR, int32_t frames, int32_t padded, int voices, bool shared,
                    int32_t maxWhole, const int32_t (&whole)[3][2][kStretch],
                    const float (&fractions)[3][2][kStretch], float (&wet)[2][kStretch])
{
    const int64_t length = left.Length();
    const int rightSplits = shared ? 0 : 1;
    const float* x = left.Data();
    const float* z = right.Data();
    if (maxWhole + kStretch + 2 < length && left.LastPosition() == right.LastPosition())
    {
        // No read of the stretch reaches back to where a later frame of
        // it writes (both copies of the history): all frames are written
        // first, then read eight at a time.
        alignas(32) int32_t positions[kStretch];
        left.PushAll(inL, frames, positions);
        right.PushAll(inR, frames, nullptr);
        for (int32_t k = frames; k < padded; ++k)
            positions[k] = positions[frames - 1];
        // The frames were written one after the other when the positions
        // rise by one throughout (a wrap or the padding breaks that).
        const bool inOrder = positions[padded - 1] - positions[0] == padded - 1;
        for (int o = 0; o < voices; ++o)
        {
            const bool steadyL = inOrder && AllEqual(whole[o][0], padded);
            const bool steadyR = shared ? steadyL : inOrder && AllEqual(whole[o][1], padded);
            for (int32_t k = 0; k < padded; k += 8)
            {
                I8 p, iL, iR;
                std::memcpy(&p, &positions[k], sizeof p);
                std::memcpy(&iL, &whole[o][0][k], sizeof iL);
                F8 l, r;
                if (shared)
                {
                    const Weights8 wL = QuadraticWeights8(Load8(&fractions[o][0][k]));
                    l = ReadQuadratic8(x, p - iL, wL, steadyL);
                    r = ReadQuadratic8(z, p - iL, wL, steadyL);
                }
                else
                {
                    std::memcpy(&iR, &whole[o][1][k], sizeof iR);
                    const F8 fL = Load8(&fractions[o][0][k]), fR = Load8(&fractions[o][1][k]);
                    l = steadyL ? ReadQuadratic8(x, p - iL, QuadraticWeights8(fL), true)
                                : GatherQuadratic8(x, p - iL, fL);
                    r = steadyR ? ReadQuadratic8(z, p - iR, QuadraticWeights8(fR), true)
                                : GatherQuadratic8(z, p - iR, fR);
                }
                Store8(&wet[0][k], o == 0 ? l : Load8(&wet[0][k]) + l);
                Store8(&wet[1][k], o == 0 ? r : Load8(&wet[1][k]) + r);
            }
        }
    }
    else
    {
        // Frame by frame: each frame's reads see the lines as written
        // up to that frame.
        for (int32_t k = 0; k < frames; ++k)
        {
            left.Push(inL[k]);
            right.Push(inR[k]);
            float wetL = 0.0f, wetR = 0.0f;
            for (int o = 0; o < voices; ++o)
            {
                const float l = left.ReadQuadraticAt(whole[o][0][k], fractions[o][0][k]);
                const float r = right.ReadQuadraticAt(whole[o][rightSplits][k], fractions[o][rightSplits][k]);
                wetL = o == 0 ? l : wetL + l;
                wetR = o == 0 ? r : wetR + r;
            }
            wet[0][k] = wetL;
            wet[1][k] = wetR;
        }
    }
}
} // namespace

CORVANA_AVX2_CLONES void ModularChorus::ProcessStretches(float* const* in, float* const* out,
                                                         int32_t frameCount, float fs)
{
    const float* table = ChorusModulationTable::Get().Data();
    const float* v = mParams.values;
    const float c = mCoefficient;
    const float rate = v[kRate];
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    alignas(32) float waves[4][kStretch];
    alignas(32) float amounts[kStretch], delays[kStretch], offsets[2][kStretch], mixes[kStretch];
    alignas(32) int32_t whole[3][2][kStretch];
    alignas(32) float fractions[3][2][kStretch], wet[2][kStretch];
    const int voices = VoiceCount();
    const float rates[3] = {rate, rate * 0.70710677f, rate * 0.35355338f};
    const float dryWetTarget = v[kDryWet], amountTarget = v[kAmount], widthTarget = v[kStereoWidth],
                delayTarget = v[kDelay];
    const int64_t length = mLeft.Length();
    const float maxDistance = static_cast<float>(length - 2);
    float dryWet = mSmoothed[0], amount = mSmoothed[1], width = mSmoothed[2], delay = mSmoothed[3];
    for (int32_t start = 0; start < frameCount; start += kStretch)
    {
        const int32_t frames = std::min(kStretch, frameCount - start);
        const int32_t padded = (frames + 7) & ~7;

        // Oscillators and glides: recursions, one frame after the other. The
        // phases run first, free of the sine calls (which would force them
        // through memory), and the sines are taken after.
        float phase[4] = {mPhase[0], mPhase[1], mPhase[2], mPhase[3]};
        const float steps[4] = {rates[0] * 6.2831855f / fs, rates[1] * 6.2831855f / fs,
                                rates[2] * 6.2831855f / fs, v[kStereoRate] * 6.2831855f / fs};
        // An oscillator whose step is zero and whose phase lies in its first
        // turn keeps that phase: phase + 0 is the phase, and no wrap follows.
        bool atRest[4];
        for (int o = 0; o < 4; ++o)
        {
            const bool inTurn = InFirstTurn(phase[o]);
            atRest[o] = steps[o] == 0.0f && inTurn;
        }
        // The phases of oscillators at rest need no steps: their sines are
        // taken once, from the phase in the first frame.
        bool voicesAtRest = true;
        for (int o = 0; o < 4; ++o)
        {
            if (atRest[o])
                waves[o][0] = phase[o];
            voicesAtRest = voicesAtRest && (o >= voices || o == 3 || atRest[o]);
        }
        if (!atRest[3])
            for (int32_t k = 0; k < frames; ++k)
            {
                phase[3] = AdvancePhaseInTurn(phase[3], steps[3]);
                waves[3][k] = phase[3];
                for (int o = 0; o < voices; ++o)
                {
                    phase[o] = AdvancePhaseInTurn(phase[o], steps[o]);
                    waves[o][k] = phase[o];
                }
            }
        else if (!voicesAtRest)
            for (int32_t k = 0; k < frames; ++k)
                for (int o = 0; o < voices; ++o)
                {
                    phase[o] = AdvancePhaseInTurn(phase[o], steps[o]);
                    waves[o][k] = phase[o];
                }
        // The sines of an oscillator's phases; one for the stretch where its
        // phase does not move.
        const auto sines = [&](int o)
        {
            if (atRest[o])
            {
                const float wave = std::sin(waves[o][0]);
                for (int32_t k = 0; k < frames; ++k)
                    waves[o][k] = wave;
            }
            else
                for (int32_t k = 0; k < frames; ++k)
                    waves[o][k] = std::sin(waves[o][k]);
        };
        // A delay settled at zero leaves the voices' modulation nothing to
        // scale: the table holds finite positive values only, so delay x m
        // is the delay's own zero for every m, and the voices' sines and
        // lookups can go.
        const bool noDelay =
            (FloatBits(delay) & 0x7fffffffu) == 0 && FlushTiny(delay + c * (delayTarget - delay)) == delay;
        sines(3);
        if (!noDelay)
            for (int o = 0; o < voices; ++o)
                sines(o);
        for (int o = 0; o < 4; ++o)
            mPhase[o] = phase[o];
        // Glides that one step leaves where they are have settled: they
        // stay there for the rest of the block.
        if (FlushTiny(dryWet + c * (dryWetTarget - dryWet)) == dryWet &&
            FlushTiny(amount + c * (amountTarget - amount)) == amount &&
            FlushTiny(width + c * (widthTarget - width)) == width &&
            FlushTiny(delay + c * (delayTarget - delay)) == delay)
        {
            const float w = width * 0.05f;
            for (int32_t k = 0; k < frames; ++k)
            {
                const float stereo = waves[3][k];
                mixes[k] = dryWet;
                amounts[k] = amount;
                delays[k] = delay;
                offsets[0][k] = (1.0f + stereo) * w;
                offsets[1][k] = (1.0f - stereo) * w;
            }
        }
        else
        {
            for (int32_t k = 0; k < frames; ++k)
            {
                dryWet = FlushTiny(dryWet + c * (dryWetTarget - dryWet));
                amount = FlushTiny(amount + c * (amountTarget - amount));
                width = FlushTiny(width + c * (widthTarget - width));
                delay = FlushTiny(delay + c * (delayTarget - delay));
                const float stereo = waves[3][k];
                const float w = width * 0.05f;
                mixes[k] = dryWet;
                amounts[k] = amount;
                delays[k] = delay;
                offsets[0][k] = (1.0f + stereo) * w;
                offsets[1][k] = (1.0f - stereo) * w;
            }
        }
        for (int32_t k = frames; k < padded; ++k)
        {
            for (int o = 0; o < 3; ++o)
                waves[o][k] = 0.0f;
            amounts[k] = delays[k] = offsets[0][k] = offsets[1][k] = 0.0f;
        }

        // Table lookups and read positions, eight frames at a time. Where
        // both channels' offsets agree bit for bit (no stereo width, or the
        // stereo oscillator at rest in the middle), so do their splits: the
        // right channel's are the left's.
        const bool shared = SameBits(offsets[0], offsets[1], padded);
        const int32_t maxWhole =
            SplitReadDistances(table, voices, shared ? 1 : 2, padded, noDelay, fs, maxDistance, waves,
                               amounts, delays, offsets, whole, fractions);

        WriteAndReadStretch(mLeft, mRight, inL + start, inR + start, frames, padded, voices, shared, maxWhole,
                            whole, fractions, wet);
        for (int32_t k = 0; k < frames; ++k)
        {
            const int32_t i = start + k;
            const float mix = mixes[k];
            outL[i] = (1.0f - mix) * inL[i] + mix * wet[0][k];
            outR[i] = (1.0f - mix) * inR[i] + mix * wet[1][k];
        }
    }
    mSmoothed[0] = dryWet;
    mSmoothed[1] = amount;
    mSmoothed[2] = width;
    mSmoothed[3] = delay;
}

} // namespace Vantrel::dsp

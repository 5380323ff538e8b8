#include "TestSignals.h"

#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/velmoraPowerAmp.h"
#include "AudioFramework/dsp/velmoraPreamp.h"
#include "basictools/dsp/ScopedDenormalFlush.h"
#include "dsp/CircuitMath.h"
#include "dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{

uint32_t Bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof(u));
    return u;
}

float FromBits(uint32_t u)
{
    float v;
    std::memcpy(&v, &u, sizeof(v));
    return v;
}

// Distance in units in the last place between two finite floats of one sign.
int64_t Ulps(float a, float b)
{
    return std::llabs(static_cast<int64_t>(Bits(a)) - static_cast<int64_t>(Bits(b)));
}

bool SameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b);
}

// Every stride-th float from `from` up to `to` (both positive), padded to a
// multiple of four with the last value.
std::vector<float> Sweep(float from, float to, uint32_t stride)
{
    std::vector<float> x;
    for (uint32_t u = Bits(from); u <= Bits(to); u += stride)
        x.push_back(FromBits(u));
    while (x.size() % 4 != 0)
        x.push_back(x.back());
    return x;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The special arguments the block forms hand to the library, in every lane
// position, among ordinary values.
std::vector<float> Specials()
{
    const float odd[] = {0.0f, -0.0f, -1.0f, 1e-40f, 1.17549435e-38f, kInf, -kInf, kNaN, 3.4e38f, 1e-38f};
    std::vector<float> x;
    for (float v : odd)
        for (int lane = 0; lane < 4; ++lane)
            for (int k = 0; k < 4; ++k)
                x.push_back(k == lane ? v : 0.37f * static_cast<float>(k + 1));
    return x;
}

struct MathCase
{
    const char* name;
    std::function<void(const float*, float*, int)> block;
    std::function<float(float)> plain;
    std::vector<float> inputs;
};

// The block forms against the library functions, on sweeps over their
// working ranges: never more than one unit in the last place apart, the same
// bits on nearly every input, and on every special argument.
TEST(VectorMath, BlockFormsMatchTheLibraryFunctions)
{
    const std::vector<MathCase> cases = {
        {"log", [](const float* x, float* y, int n) { vmath::LogBlock(x, y, n); },
         [](float v) { return std::log(v); }, Sweep(1e-7f, 1e7f, 977)},
        {"pow -2.1311924", [](const float* x, float* y, int n) { vmath::PowBlock(x, -2.1311924f, y, n); },
         [](float v) { return std::pow(v, -2.1311924f); }, Sweep(3.7e-9f, 1.0f, 1013)},
        {"pow 0.5", [](const float* x, float* y, int n) { vmath::PowBlock(x, 0.5f, y, n); },
         [](float v) { return std::pow(v, 0.5f); }, Sweep(1e-30f, 1e30f, 4099)},
        {"pow 3", [](const float* x, float* y, int n) { vmath::PowBlock(x, 3.0f, y, n); },
         [](float v) { return std::pow(v, 3.0f); }, Sweep(1e-12f, 1e12f, 4099)},
        {"pow 10", [](const float* x, float* y, int n) { vmath::Pow10Block(x, y, n); },
         [](float v) { return std::pow(10.0f, v); }, Sweep(1e-6f, 36.0f, 1009)},
        {"pow 10 negative",
         [](const float* x, float* y, int n) { vmath::Pow10Block(x, y, n); },
         [](float v) { return std::pow(10.0f, v); },
         {}},
    };
    for (MathCase c : cases)
    {
        if (c.inputs.empty())
            for (float v : Sweep(1e-6f, 40.0f, 1009))
                c.inputs.push_back(-v);
        std::vector<float> y(c.inputs.size());
        c.block(c.inputs.data(), y.data(), static_cast<int>(y.size()));
        std::size_t differ = 0;
        int64_t worst = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
        {
            const float want = c.plain(c.inputs[i]);
            ASSERT_TRUE(std::isfinite(want)) << c.name << " at " << c.inputs[i];
            worst = std::max(worst, Ulps(y[i], want));
            differ += Bits(y[i]) != Bits(want) ? 1 : 0;
        }
        EXPECT_LE(worst, 1) << c.name;
        EXPECT_LT(static_cast<double>(differ), 0.005 * static_cast<double>(y.size())) << c.name;
        EXPECT_GT(y.size(), 10000u) << c.name;

        const std::vector<float> odd = Specials();
        std::vector<float> z(odd.size());
        c.block(odd.data(), z.data(), static_cast<int>(z.size()));
        for (std::size_t i = 0; i < odd.size(); ++i)
        {
            const float want = c.plain(odd[i]);
            if (std::isfinite(want) && std::isfinite(z[i]) && std::fabs(want) > 1e-30f)
                EXPECT_LE(Ulps(z[i], want), 1) << c.name << " of " << odd[i];
            else
                EXPECT_TRUE(SameFloat(z[i], want))
                    << c.name << " of " << odd[i] << ": " << z[i] << " vs " << want;
        }
    }
}

// The lane form of the saturation gives the bits of the scalar one, at and
// around each joint of the curve, far out, and for the special values.
TEST(VectorMath, SoftClipLanesMatchTheScalarCurve)
{
    std::vector<float> x;
    for (float joint : {0.0f, 1.0f, 2.0f, 1.49084222f, 1.50915778f})
        for (float sign : {1.0f, -1.0f})
        {
            float v = sign * joint;
            for (int k = 0; k < 40; ++k)
                v = std::nextafter(v, -kInf);
            for (int k = 0; k < 80; ++k, v = std::nextafter(v, kInf))
                x.push_back(v);
        }
    for (float v : {1e-30f, 0.3f, 7.0f, 1e6f, 3.4e38f, kInf, kNaN, -kInf, -0.0f})
        for (float sign : {1.0f, -1.0f})
            x.push_back(sign * v);
    for (float v : Noise(4096, 11u, 6.0f))
        x.push_back(v);
    while (x.size() % 8 != 0)
        x.push_back(0.5f);
    for (std::size_t i = 0; i < x.size(); i += 8)
    {
        vmath::F8 v;
        std::memcpy(&v, &x[i], sizeof(v));
        const vmath::F8 r = vmath::SoftClip(v);
        for (int l = 0; l < 8; ++l)
            EXPECT_TRUE(SameFloat(r[l], SoftClip(x[i + l]))) << x[i + l];
    }
}

// The power amplifier against its per-sample form (the high-pass, then the
// saturation of seven times the signal, divided by seven), bit for bit, for
// block lengths on and off the vector width, in place and not.
TEST(VectorMath, PowerAmpMatchesItsPerSampleForm)
{
    ScopedDenormalFlush flush;
    const float fs = 48000.0f;
    struct Case
    {
        int frames;
        bool inPlace;
    };
    for (Case c : {Case{32, false}, Case{7, false}, Case{100, true}, Case{64, true}, Case{1, false}})
    {
        velmoraPowerAmp amp;
        amp.SetSampleRate(fs);
        std::vector<float> left = Noise(1200, 5u, 0.8f);
        std::vector<float> right = Noise(1200, 6u, 0.05f);
        left[1100] = kNaN;
        right[500] = 1e30f;
        const float g = fs / (fs + 31.415928f);
        const float coef = (31.415928f - fs) / (31.415928f + fs);
        std::vector<float> want[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            float s = 0.0f;
            for (float x : ch == 0 ? left : right)
            {
                const float d = g * x;
                const float v = s + d;
                s = FlushTiny(-(coef * v + d));
                want[ch].push_back(SoftClip(7.0f * v) / 7.0f);
            }
        }
        std::vector<float> outL(left.size()), outR(right.size());
        for (std::size_t pos = 0; pos + c.frames <= left.size(); pos += c.frames)
        {
            float* in[2] = {left.data() + pos, right.data() + pos};
            float* out[2] = {outL.data() + pos, outR.data() + pos};
            amp.Process(in, c.inPlace ? in : out, Info(fs, c.frames));
        }
        const std::size_t done = left.size() / c.frames * c.frames;
        const std::vector<float>& gotL = c.inPlace ? left : outL;
        const std::vector<float>& gotR = c.inPlace ? right : outR;
        for (std::size_t i = 0; i < done; ++i)
        {
            ASSERT_TRUE(SameFloat(gotL[i], want[0][i])) << c.frames << " left " << i;
            ASSERT_TRUE(SameFloat(gotR[i], want[1][i])) << c.frames << " right " << i;
        }
    }
}

// The block form of the light-dependent resistance against the per-sample
// one: dark below the knee (and for NaN); above it the power may be one unit
// apart, which the scaling can round to two.
TEST(VectorMath, LdrResistancesMatchThePerSampleCurve)
{
    std::vector<float> current = Sweep(1e-10f, 0.05f, 8191);
    for (float v : {0.0f, -1e-6f, 7.455828e-9f, std::nextafter(7.455828e-9f, 0.0f), kNaN, kInf, 3.727914e-9f})
        current.push_back(v);
    current.push_back(1e-5f); // a length off the vector width
    std::vector<float> r(current.size());
    velmoraPreamp::LdrResistances(current.data(), r.data(), static_cast<int>(r.size()));
    std::size_t differ = 0;
    for (std::size_t i = 0; i < current.size(); ++i)
    {
        const float want = velmoraPreamp::LdrResistance(current[i]);
        if (want == 5e7f)
            EXPECT_EQ(r[i], want) << current[i];
        else
            EXPECT_LE(Ulps(r[i], want), 2) << current[i];
        differ += Bits(r[i]) != Bits(want) ? 1 : 0;
    }
    EXPECT_LT(static_cast<double>(differ), 0.005 * static_cast<double>(r.size()));
}

// The compressor against its per-sample form with the library's logarithm
// and power: its output within 2e-6 of the plain result (a level one unit
// apart can move the rounding of a reduction of tens of decibels by one of
// its units, 0.0004 % of gain) and mostly the same bits, its envelope and gain reduction alike, for levels
// below, around and far above the threshold, block lengths on and off the
// vector width, in place and not.
TEST(VectorMath, CompressorMatchesItsPerSampleForm)
{
    ScopedDenormalFlush flush;
    const float fs = 48000.0f;
    struct Case
    {
        float amplitude;
        float threshold;
        float ratio;
        int frames;
        bool inPlace;
    };
    const Case cases[] = {
        {0.5f, 0.6f, 0.5f, 32, false},   {0.05f, 0.6f, 1.0f, 32, true}, {2.0f, 0.2f, 0.8f, 7, false},
        {0.001f, 0.9f, 0.3f, 100, true}, {0.3f, 0.0f, 1.0f, 64, false},
    };
    for (const Case& c : cases)
    {
        Compressor comp;
        comp.SetSampleRate(fs);
        comp.Init(0);
        float cells[Compressor::kParamCount] = {0.5f, 0.6f, 0.2f, 0.4f, c.threshold, c.ratio, 0.0f};
        for (int k = 0; k < Compressor::kParamCount - 1; ++k)
            comp.BindParameter(Compressor::kParamNames[k], &cells[k], k);
        const std::size_t n = 9600;
        std::vector<float> left = Sine(220.0, fs, n, c.amplitude);
        std::vector<float> right = Noise(n, 9u, c.amplitude);
        for (std::size_t i = 3000; i < 4000; ++i)
            left[i] = right[i] = 0.0f; // a silent stretch: the release and the floor
        const std::vector<float> dryL = left, dryR = right;
        auto coefficient = [&](float v, float scale, float floor)
        {
            const float t = (std::exp(3.0f * v) - 1.0f) * 0.052395698f * scale + floor;
            return 1.0f - std::exp(-1.0f / (t * fs));
        };
        const float attack = coefficient(cells[2], 0.9999f, 0.0001f);
        const float release = coefficient(cells[3], 1.995f, 0.005f);
        std::vector<float> outL(n), outR(n);
        float env = 0.0f;
        std::size_t same = 0, compared = 0;
        for (std::size_t pos = 0; pos + c.frames <= n; pos += c.frames)
        {
            float* in[2] = {left.data() + pos, right.data() + pos};
            float* out[2] = {outL.data() + pos, outR.data() + pos};
            comp.Process(in, 2, c.inPlace ? in : out, 2, Info(fs, c.frames));
            const float* gotL = (c.inPlace ? left.data() : outL.data()) + pos;
            const float* gotR = (c.inPlace ? right.data() : outR.data()) + pos;
            float reduction = 0.0f;
            for (int i = 0; i < c.frames; ++i)
            {
                const float a = dryL[pos + i] * comp.InputGain();
                const float b = dryR[pos + i] * comp.InputGain();
                const float d = std::fabs(a) + std::fabs(b);
                if (d > env)
                    env += (d - env) * attack;
                else if (d < env)
                    env = FlushTiny(env + (d - env) * release);
                const float level = env < 1e-7f ? -140.0f : 8.685889f * std::log(env);
                float g = comp.OutputGain();
                if (level >= comp.ThresholdDb())
                {
                    reduction = (level - comp.ThresholdDb()) / comp.Ratio() + comp.ThresholdDb() - level;
                    g = std::pow(10.0f, reduction / 20.0f) * comp.OutputGain();
                }
                for (auto [got, want] : {std::pair{gotL[i], a * g}, std::pair{gotR[i], b * g}})
                {
                    ASSERT_LE(std::fabs(got - want), 2e-6f * std::fabs(want)) << pos + i;
                    same += got == want ? 1 : 0;
                    ++compared;
                }
            }
            ASSERT_EQ(comp.Envelope(), env) << pos;
            EXPECT_NEAR(comp.mParams.values[Compressor::kGainReduction],
                        std::fmin(std::fmax(-reduction, 0.0f), 60.0f) / 60.0f, 1e-6f)
                << pos;
        }
        EXPECT_GT(static_cast<double>(same), 0.99 * static_cast<double>(compared)) << c.amplitude;
    }
}

// The inline scalar logarithm and exponential against the library, on
// sweeps over all the float range they take themselves and on the special
// arguments they hand on: within one unit, nearly always the same bits.
TEST(VectorMath, ScalarLogAndExpMatchTheLibrary)
{
    struct Case
    {
        const char* name;
        float (*inline_)(float);
        float (*library)(float);
        float from, to;
        bool negative;
    };
    const Case cases[] = {
        {"log", vmath::Log, [](float v) { return std::log(v); }, 1.17549435e-38f, 3.4e38f, false},
        {"exp", vmath::Exp, [](float v) { return std::exp(v); }, 1e-30f, 87.0f, false},
        {"exp negative", vmath::Exp, [](float v) { return std::exp(v); }, 1e-30f, 87.0f, true},
    };
    for (const Case& c : cases)
    {
        std::size_t differ = 0, count = 0;
        for (float v : Sweep(c.from, c.to, 1543))
        {
            const float x = c.negative ? -v : v;
            const float got = c.inline_(x);
            const float want = c.library(x);
            ASSERT_LE(Ulps(got, want), 1) << c.name << " of " << x;
            differ += Bits(got) != Bits(want) ? 1 : 0;
            ++count;
        }
        EXPECT_GT(count, 100000u);
        EXPECT_LT(static_cast<double>(differ), 0.002 * static_cast<double>(count)) << c.name;
        for (float x : {0.0f, -0.0f, -1.0f, 1e-40f, kInf, -kInf, kNaN, 88.5f, -87.5f, -200.0f, 1.0f})
            EXPECT_TRUE(SameFloat(c.inline_(x), c.library(x))) << c.name << " of " << x;
    }
}

// The panning network's gains for a block against the per-sample formulas,
// bit for bit: both coefficient sets, resistances from lit to dark, signals
// of every size.
TEST(VectorMath, PanningGainsMatchThePerSampleForm)
{
    velmoraPreamp preamp;
    preamp.SetSampleRate(48000.0f);
    const std::vector<float> noise = Noise(3 * 256, 21u, 1.0f);
    std::vector<float> J(256), K(256), q(256);
    for (std::size_t i = 0; i < 256; ++i)
    {
        J[i] = 690.0f * std::pow(7e4f, 0.5f + 0.5f * noise[i]); // 690 Ohm .. 5e7 Ohm
        K[i] = 690.0f * std::pow(7e4f, 0.5f + 0.5f * noise[256 + i]);
        q[i] = noise[512 + i] * (i % 3 == 0 ? 1e-20f : 3.0f);
    }
    J[5] = K[6] = 5e7f;
    for (const float* P : {preamp.VibratoOnPanSet(), preamp.VibratoOffPanSet()})
    {
        std::vector<float> left(256), right(256), slope(256);
        velmoraPreamp::PanningGains(P, J.data(), K.data(), q.data(), left.data(), right.data(), slope.data(),
                                    256);
        for (std::size_t i = 0; i < 256; ++i)
        {
            const float g = 1.0f / (P[2] * K[i] + ((P[4] * K[i] + P[2]) * J[i] + P[0]));
            const float Wn = P[9] * K[i] * J[i] + P[6];
            ASSERT_TRUE(SameFloat(left[i], (J[i] * P[8] + (K[i] * P[7] + Wn)) * g * q[i])) << i;
            ASSERT_TRUE(SameFloat(right[i], (J[i] * P[7] + (K[i] * P[8] + Wn)) * g * q[i])) << i;
            ASSERT_TRUE(SameFloat(slope[i], (P[3] * K[i] + ((P[5] * K[i] + P[3]) * J[i] + P[1])) * g)) << i;
        }
    }
}

} // namespace
} // namespace Vantrel::dsp::test

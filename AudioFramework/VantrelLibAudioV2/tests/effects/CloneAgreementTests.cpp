#include "CircuitRenders.h"
#include "TestSignals.h"

#include "basictools/dsp/ScopedDenormalFlush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The preamplifier's lamp network fuses multiplies and adds in its AVX2 form.
// On every table entry, that form (the one this machine picks at run time)
// and the baseline form must render the same sound: both finite, audible, and
// apart by less than -120 dBFS RMS. An input louder than full scale raises
// the inner signals, and with them the size of one rounding; there the limit
// is -120 dB below the input's peak.
namespace Vantrel::dsp::test
{
namespace
{
struct Comparison
{
    double level = 0.0;    // RMS of the baseline output, both channels
    double residual = 0.0; // RMS of the difference
    bool finite = true;
};

Comparison Compare(const std::vector<float>* want, const std::vector<float>* got)
{
    Comparison c;
    double sum = 0.0, diff = 0.0;
    std::size_t n = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        c.finite = c.finite && AllFinite(want[ch]) && AllFinite(got[ch]);
        for (std::size_t i = 0; i < want[ch].size(); ++i)
        {
            const double d = static_cast<double>(got[ch][i]) - want[ch][i];
            sum += static_cast<double>(want[ch][i]) * want[ch][i];
            diff += d * d;
        }
        n += want[ch].size();
    }
    c.level = std::sqrt(sum / static_cast<double>(n));
    c.residual = std::sqrt(diff / static_cast<double>(n));
    return c;
}

double Db(double v)
{
    return 20.0 * std::log10(v + 1e-300);
}

// Noise and a low tone.
std::vector<float> Signal(double seconds, float fs, uint32_t seed, float amplitude)
{
    const std::size_t n = static_cast<std::size_t>(seconds * fs);
    std::vector<float> x = Noise(n, seed, 0.5f * amplitude);
    const std::vector<float> tone = Sine(110.0, fs, n, 0.5 * amplitude);
    for (std::size_t i = 0; i < n; ++i)
        x[i] += tone[i];
    return x;
}

constexpr double kLimit = 1e-6; // -120 dBFS

TEST(CloneAgreement, PreampFusedFormMatchesTheBaseline)
{
    ScopedDenormalFlush flush;
    struct Case
    {
        float controls[6]; // vibrato on, speed, intensity, volume, bass, treble
        float amplitude, fs;
    };
    const Case cases[] = {
        {{1.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f}, 0.5f, 48000.0f},
        {{1.0f, 1.0f, 0.3f, 0.7f, 0.0f, 1.0f}, 1.0f, 44100.0f},
        {{0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f}, 0.5f, 48000.0f},
        {{1.0f, 0.0f, 0.6f, 0.4f, 0.8f, 0.2f}, 2.0f, 96000.0f},
        {{1.0f, 0.8f, 1.0f, 1.0f, 0.5f, 0.5f}, 1e-3f, 48000.0f},
    };
    for (const Case& k : cases)
    {
        const std::vector<float> x = Signal(1.5, k.fs, 73u, k.amplitude);
        const auto frames = static_cast<int32_t>(x.size());
        std::vector<float> want[2], got[2];
        for (int c = 0; c < 2; ++c)
        {
            want[c].assign(x.size(), 0.0f);
            got[c].assign(x.size(), 0.0f);
        }
        float* w[2] = {want[0].data(), want[1].data()};
        float* g[2] = {got[0].data(), got[1].data()};
        circuitrenders::baseline::Preamp(k.controls, k.fs, x.data(), w, frames);
        circuitrenders::dispatched::Preamp(k.controls, k.fs, x.data(), g, frames);
        const Comparison c = Compare(want, got);
        std::string where = "controls";
        for (float v : k.controls)
            where += " " + std::to_string(v);
        where += " amplitude " + std::to_string(k.amplitude) + " fs " + std::to_string(k.fs) + ": residual " +
                 std::to_string(Db(c.residual)) + " dBFS";
        EXPECT_TRUE(c.finite) << where;
        EXPECT_GT(c.level, 1e-6) << where;
        EXPECT_LT(c.residual, kLimit * std::max(1.0f, k.amplitude)) << where;
    }
}

} // namespace
} // namespace Vantrel::dsp::test

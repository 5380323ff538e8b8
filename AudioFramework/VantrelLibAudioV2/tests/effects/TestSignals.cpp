/*
 * Generates repeatable test inputs and measures buffers for level, spectrum, delay and finiteness.
 * The generators return new vectors, and the measurements only read theirs, so no state is shared
 * between calls. ToneAmplitude, BestLag and MaxAbs take a begin and an end, so a caller can leave
 * out a settling stretch.
 */
#include "TestSignals.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp::test
{

std::vector<float> Sine(double frequency, double sampleRate, std::size_t count, double amplitude)
{
    std::vector<float> x(count);
    for (std::size_t i = 0; i < count; ++i)
        x[i] = static_cast<float>(amplitude *
                                  std::sin(2.0 * kPi * frequency * static_cast<double>(i) / sampleRate));
    return x;
}

std::vector<float> Noise(std::size_t count, uint32_t seed, float amplitude)
{
    std::vector<float> x(count);
    uint32_t s = seed;
    for (float& v : x)
    {
        // The 32-bit state wraps, so a seed fixes the whole sequence. Its top 24 bits fit a float
        // exactly: 0 maps to -1 and 16777215 to just under 1, before scaling.
        s = s * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

std::vector<float> Impulse(std::size_t count, std::size_t at, float height)
{
    std::vector<float> x(count, 0.0f);
    if (at < count)
        x[at] = height;
    return x;
}

double ToneAmplitude(const std::vector<float>& x, double frequency, double sampleRate, std::size_t begin,
                     std::size_t end)
{
    double c = 0.0, s = 0.0;
    for (std::size_t i = begin; i < end; ++i)
    {
        const double ph = 2.0 * kPi * frequency * static_cast<double>(i) / sampleRate;
        c += x[i] * std::cos(ph);
        s += x[i] * std::sin(ph);
    }
    const double n = static_cast<double>(end - begin);
    // Over N samples of whole periods a tone of amplitude A projects to A * N / 2, hence the
    // factor 2 / N.
    return 2.0 * std::sqrt(c * c + s * s) / n;
}

std::vector<double> Spectrum(const std::vector<float>& x, std::size_t begin, std::size_t n)
{
    std::vector<double> in(n);
    for (std::size_t i = 0; i < n; ++i)
        in[i] = x[begin + i];
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    // FFTW_ESTIMATE plans without overwriting the input, so `in` can be filled beforehand.
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(), out, FFTW_ESTIMATE);
    fftw_execute(plan);
    std::vector<double> mag(n / 2 + 1);
    // Bin 0 has no mirrored partner, so a constant 1 reads 2.
    for (std::size_t k = 0; k <= n / 2; ++k)
        mag[k] = 2.0 * std::hypot(out[k][0], out[k][1]) / static_cast<double>(n);
    fftw_destroy_plan(plan);
    fftw_free(out);
    return mag;
}

int BestLag(const std::vector<float>& x, const std::vector<float>& y, int maxLag, std::size_t begin,
            std::size_t end, double* peak)
{
    int best = 0;
    double bestValue = -1e300;
    double energy = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        energy += static_cast<double>(x[i]) * x[i];
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double acc = 0.0;
        // begin must be at least maxLag, or the unsigned index into x wraps.
        for (std::size_t i = begin; i < end; ++i)
            acc += static_cast<double>(y[i]) * x[i - static_cast<std::size_t>(lag)];
        // Strictly greater, so the smallest of equally good lags wins.
        if (acc > bestValue)
        {
            bestValue = acc;
            best = lag;
        }
    }
    // Relative to the energy of x: y = 0.5 x peaks at 0.5 for lag 0, and silent x gives 0.
    if (peak != nullptr)
        *peak = energy > 0.0 ? bestValue / energy : 0.0;
    return best;
}

double MaxAbs(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double m = 0.0;
    end = std::min(end, x.size());
    // A NaN loses the comparison and is passed over; AllFinite catches it.
    for (std::size_t i = begin; i < end; ++i)
        m = std::max(m, static_cast<double>(std::fabs(x[i])));
    return m;
}

bool AllFinite(const std::vector<float>& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

ModuleProcessInfo Info(float sampleRate, int32_t frames)
{
    return ModuleProcessInfo{120.0f, sampleRate, frames, 0};
}

} // namespace Vantrel::dsp::test

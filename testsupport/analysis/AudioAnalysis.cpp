/*
 * Measures test audio: spectra and levels, pitch, decay time, clicks, notches and stray partials.
 * The spectral measures window a block, pad it with zeros to a power of two and run a real FFT
 * through Transform, most of them by way of MagnitudeSpectrum, while the others work on the
 * samples or on an envelope. Levels in dB add a tiny floor before the logarithm, so silence gives
 * about -600 and not minus infinity. FFTW's planner is not thread-safe, so the spectral functions
 * must not run on two threads at once.
 */
#include "audioanalysis/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fftw3.h>

namespace Vantrel::TestSupport::Analysis
{

namespace
{
// 1000 gives 1024, 1024 stays as it is, and 0 gives 1.
size_t NextPow2(size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

double WindowValue(Window window, size_t i, size_t n)
{
    // The half-sample shift makes the window symmetric: with n = 4, Hann gives 0.146, 0.854,
    // 0.854, 0.146, and no sample is lost to a zero at the edge.
    const double t = 2.0 * M_PI * (double(i) + 0.5) / double(n);
    switch (window)
    {
    case Window::kRectangular:
        return 1.0;
    case Window::kHann:
        return 0.5 - 0.5 * std::cos(t);
    case Window::kBlackman:
        return 0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2 * t);
    case Window::kBlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    }
    return 1.0;
}

// Complex spectrum of a windowed, zero-padded frame.
std::vector<std::complex<double>> Transform(const float* x, size_t n, Window window, size_t fftSize,
                                            double& gain)
{
    std::vector<double> in(fftSize, 0.0);
    double sum = 0.0;
    for (size_t i = 0; i < n && i < fftSize; ++i)
    {
        const double w = WindowValue(window, i, n);
        sum += w;
        in[i] = x[i] * w;
    }
    // Scales a full-scale sine to about 1 at its peak bin: the window's sum undoes the weighting,
    // and the 2 makes up for the half that lies at negative frequencies. The DC bin therefore
    // reads double.
    gain = sum > 0 ? 2.0 / sum : 0.0;
    std::vector<std::complex<double>> out(fftSize / 2 + 1);
    // FFTW_ESTIMATE matters here: the measuring planners overwrite the input, which is already
    // filled. A real transform yields fftSize / 2 + 1 bins.
    fftw_plan plan = fftw_plan_dft_r2c_1d(int(fftSize), in.data(),
                                          reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

// Wraps an angle into -pi up to, but not including, pi: 1.5 pi becomes -0.5 pi.
double PrincipalArgument(double a)
{
    return a - 2.0 * M_PI * std::floor((a + M_PI) / (2.0 * M_PI));
}
} // namespace

std::vector<double> MagnitudeSpectrum(const float* x, size_t n, Window window, size_t fftSize)
{
    if (fftSize == 0)
        fftSize = NextPow2(std::max<size_t>(n, 2));
    double gain = 0.0;
    const auto spectrum = Transform(x, n, window, fftSize, gain);
    std::vector<double> magnitude(spectrum.size());
    for (size_t k = 0; k < spectrum.size(); ++k)
        magnitude[k] = std::abs(spectrum[k]) * gain;
    return magnitude;
}

// Finds the strongest peak between the limits in two adjacent halves of the block, then corrects
// its bin by the phase change between them. Returns 0 for fewer than 128 samples or when no peak
// is found.
double Fundamental(const float* x, size_t n, double fs, double minHz, double maxHz)
{
    const size_t frame = n / 2;
    if (frame < 64)
        return 0.0;
    const size_t fftSize = NextPow2(frame) * 4;
    double gain = 0.0;
    const auto first = Transform(x, frame, Window::kHann, fftSize, gain);
    const auto second = Transform(x + frame, frame, Window::kHann, fftSize, gain);
    // The range leaves out the first and last bin, because the peak test reads both neighbours.
    const size_t lo = std::max<size_t>(1, size_t(std::floor(minHz * fftSize / fs)));
    const size_t hi = std::min(first.size() - 2, size_t(std::ceil(maxHz * fftSize / fs)));
    size_t best = 0;
    double bestMag = 0.0;
    for (size_t k = lo; k <= hi; ++k)
    {
        const double m = std::abs(first[k]) + std::abs(second[k]);
        // Demanding a local maximum keeps out the slope of a louder peak that lies just outside
        // the range.
        if (m > bestMag && std::abs(first[k]) >= std::abs(first[k - 1]) &&
            std::abs(first[k]) >= std::abs(first[k + 1]))
        {
            bestMag = m;
            best = k;
        }
    }
    if (best == 0 || bestMag <= 0.0)
        return 0.0;
    // The phase advance over one frame refines the bin frequency.
    const double expected = 2.0 * M_PI * double(best) * double(frame) / double(fftSize);
    const double measured = std::arg(second[best]) - std::arg(first[best]);
    // The wrapped deviation covers half a cycle per frame either way. With 4096 samples at 48 kHz
    // that is 5.86 Hz, two of the 2.93 Hz bins, so an error of half a bin is resolved without
    // ambiguity.
    const double deviation = PrincipalArgument(measured - expected);
    return (double(best) / double(fftSize) + deviation / (2.0 * M_PI * double(frame))) * fs;
}

double Centroid(const float* x, size_t n, double fs)
{
    const auto magnitude = MagnitudeSpectrum(x, n, Window::kHann);
    // Recovers the FFT length from the bin count: 513 bins mean 1024 points.
    const size_t fftSize = (magnitude.size() - 1) * 2;
    double weighted = 0.0, total = 0.0;
    // Starts past DC, so an offset in the signal does not pull the mean down. Weights are powers:
    // equal partials at 100 and 300 Hz give 200.
    for (size_t k = 1; k < magnitude.size(); ++k)
    {
        const double power = magnitude[k] * magnitude[k];
        weighted += power * double(k) * fs / double(fftSize);
        total += power;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

std::vector<double> HarmonicLevels(const float* x, size_t n, double fs, double f0, int count)
{
    const auto magnitude = MagnitudeSpectrum(x, n, Window::kBlackmanHarris);
    const size_t fftSize = (magnitude.size() - 1) * 2;
    std::vector<double> levels;
    for (int h = 1; h <= count; ++h)
    {
        const double f = f0 * h;
        // Searches 3 percent either side, so harmonic 2 of 1000 Hz is the peak between 1940 and
        // 2060 Hz.
        const size_t lo = size_t(std::max(1.0, std::floor(f * 0.97 * fftSize / fs)));
        const size_t hi = std::min(magnitude.size() - 1, size_t(std::ceil(f * 1.03 * fftSize / fs)));
        double peak = 0.0;
        for (size_t k = lo; k <= hi && k < magnitude.size(); ++k)
            peak = std::max(peak, magnitude[k]);
        // A harmonic whose band lies past the last bin still gets an entry, at -600 dB, so entry h
        // - 1 belongs to harmonic h.
        levels.push_back(20.0 * std::log10(peak + 1e-30));
    }
    return levels;
}

double BandEnergy(const float* x, size_t n, double fs, double loHz, double hiHz)
{
    const auto magnitude = MagnitudeSpectrum(x, n, Window::kHann);
    const size_t fftSize = (magnitude.size() - 1) * 2;
    double energy = 0.0;
    for (size_t k = 0; k < magnitude.size(); ++k)
    {
        const double f = double(k) * fs / double(fftSize);
        // Both limits are included, so a bin on the border of two adjoining bands counts in both.
        // The sum also depends on the FFT length; compare blocks of equal length.
        if (f >= loHz && f <= hiHz)
            energy += magnitude[k] * magnitude[k];
    }
    return energy;
}

// Estimates the time for a 60 dB decay from a line fitted to frame levels, for one frequency or,
// with centreHz at 0 or below, for the whole signal. Returns 0 when the block is too short, too
// few frames fit or the level does not fall.
double T60(const float* x, size_t n, double fs, double centreHz)
{
    size_t frame = size_t(0.02 * fs);
    // Low tones need longer frames to hold six cycles: 100 Hz at 48 kHz takes 2880 samples instead
    // of 960.
    if (centreHz > 0.0)
        frame = std::max(frame, size_t(6.0 * fs / centreHz));
    const size_t hop = frame / 2;
    if (n < frame * 4)
        return 0.0;
    std::vector<double> times, levels;
    for (size_t start = 0; start + frame <= n; start += hop)
    {
        double value = 0.0;
        if (centreHz > 0.0)
        {
            std::complex<double> acc = 0.0;
            const double w = 2.0 * M_PI * centreHz / fs;
            // Correlates the frame with a tone at centreHz. The result is not divided by the frame
            // length, because a constant factor shifts all levels alike and leaves the slope
            // unchanged.
            for (size_t i = 0; i < frame; ++i)
                acc += double(x[start + i]) * WindowValue(Window::kHann, i, frame) *
                       std::polar(1.0, -w * double(start + i));
            value = std::abs(acc);
        }
        else
        {
            for (size_t i = 0; i < frame; ++i)
                value += double(x[start + i]) * x[start + i];
            value = std::sqrt(value / frame);
        }
        times.push_back((start + frame / 2) / fs);
        levels.push_back(20.0 * std::log10(value + 1e-30));
    }
    const size_t peakIndex = size_t(std::max_element(levels.begin(), levels.end()) - levels.begin());
    const double peak = levels[peakIndex];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    // Fits from 5 to 35 dB below the loudest frame, which skips the onset, and stops at the first
    // frame lower than that, so the noise floor cannot flatten the line.
    for (size_t i = peakIndex; i < levels.size(); ++i)
    {
        if (levels[i] < peak - 35.0)
            break;
        if (levels[i] > peak - 5.0)
            continue;
        sx += times[i];
        sy += levels[i];
        sxx += times[i] * times[i];
        sxy += times[i] * levels[i];
        ++count;
    }
    if (count < 3)
        return 0.0;
    // Least-squares slope in dB per second; -30 gives a decay time of 2 seconds.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

double MaxStep(const float* x, size_t begin, size_t end)
{
    double step = 0.0;
    // Compares pairs that lie wholly in [begin, end); fewer than two samples give 0.
    for (size_t i = begin + 1; i < end; ++i)
        step = std::max(step, std::fabs(double(x[i]) - double(x[i - 1])));
    return step;
}

double MaxCurvature(const float* x, size_t begin, size_t end)
{
    double curvature = 0.0;
    // The second difference is zero on a straight ramp and shows a kink: 0, 1, 1 gives |1 - 2 + 0|
    // = 1.
    for (size_t i = begin + 1; i + 1 < end; ++i)
        curvature = std::max(curvature, std::fabs(double(x[i + 1]) - 2.0 * double(x[i]) + double(x[i - 1])));
    return curvature;
}

std::vector<double> RmsEnvelopeDb(const float* x, size_t n, size_t frame)
{
    std::vector<double> envelope;
    if (frame == 0)
        return envelope;
    // A last partial frame is dropped: 1000 samples in frames of 300 give 3 values.
    for (size_t start = 0; start + frame <= n; start += frame)
        envelope.push_back(20.0 * std::log10(Rms(x + start, frame) + 1e-30));
    return envelope;
}

double NotchDepthDb(const std::vector<double>& envelopeDb)
{
    // Walking backwards, the highest level still to come bounds every notch.
    double later = -1e300, depth = 0.0;
    for (size_t i = envelopeDb.size(); i-- > 0;)
    {
        // For -10, -30, -12 the middle frame lies 18 dB below what follows, so the depth is 18; a
        // steady decay gives 0.
        depth = std::max(depth, later - envelopeDb[i]);
        later = std::max(later, envelopeDb[i]);
    }
    return depth;
}

SPartial StrongestInharmonicPartial(const float* x, size_t n, double fs, double f0, double minHz,
                                    double maxHz, double tolerance)
{
    // Eightfold padding narrows the bins, to 1.46 Hz for 4096 samples at 48 kHz, so that partials
    // close to a harmonic can be told from it.
    const size_t fftSize = NextPow2(std::max<size_t>(n, 2)) * 8;
    const auto magnitude = MagnitudeSpectrum(x, n, Window::kBlackman, fftSize);
    const double binHz = fs / double(fftSize);
    double strongest = 0.0;
    // The reference for the level is the strongest bin of the whole spectrum, even outside minHz
    // to maxHz.
    for (double m : magnitude)
        strongest = std::max(strongest, m);
    SPartial best;
    double bestMagnitude = 0.0;
    for (size_t k = 1; k + 1 < magnitude.size(); ++k)
    {
        const double f = double(k) * binHz;
        if (f < minHz || f > maxHz || magnitude[k] < magnitude[k - 1] || magnitude[k] < magnitude[k + 1] ||
            magnitude[k] <= bestMagnitude)
            continue;
        // At least 1, so a frequency below half of f0 is compared with f0 and not with zero. With
        // f0 = 100 and a tolerance of 0.01, 301 Hz is skipped as harmonic 3 and 252 Hz is kept.
        const double harmonic = std::max(1.0, std::round(f / f0));
        if (std::fabs(f / (harmonic * f0) - 1.0) <= tolerance)
            continue;
        const double a = std::log(magnitude[k - 1] + 1e-300), b = std::log(magnitude[k] + 1e-300),
                     c = std::log(magnitude[k + 1] + 1e-300);
        const double denominator = a - 2.0 * b + c;
        // Vertex of a parabola through the three log magnitudes, in bins from k: -2, 0, -1 gives
        // 0.5 * -1 / -3 = 0.17. A flat top has no vertex and stays on the bin.
        const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        bestMagnitude = magnitude[k];
        best.mHz = (double(k) + offset) * binHz;
        best.mLevelDb = 20.0 * std::log10(magnitude[k] / strongest);
    }
    return best;
}

double Rms(const float* x, size_t n)
{
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += double(x[i]) * x[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

double Peak(const float* x, size_t n)
{
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max(peak, std::fabs(double(x[i])));
    return peak;
}

SCleanReport CheckClean(const float* x, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const int kind = std::fpclassify(x[i]);
        // Denormals are reported as well as NaN and infinity; the first such sample ends the scan.
        if (kind != FP_NORMAL && kind != FP_ZERO)
            return SCleanReport{false, i, x[i]};
    }
    return SCleanReport{};
}

double Cents(double measured, double expected)
{
    // An octave, a ratio of 2, is 1200. Both frequencies have to be above zero.
    return 1200.0 * std::log2(measured / expected);
}

} // namespace Vantrel::TestSupport::Analysis

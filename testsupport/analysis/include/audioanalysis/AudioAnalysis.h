#pragma once

// Measurements on rendered audio for tests. Not real-time code.

#include <cstddef>
#include <vector>

namespace Vantrel::TestSupport::Analysis
{

enum class Window
{
    kRectangular,
    kHann,
    kBlackman,      // sidelobes below -58 dB, a narrower main lobe
    kBlackmanHarris // sidelobes below -92 dB, for dynamic-range checks
};

// Magnitudes of bins 0..fftSize/2, scaled so that a sine of amplitude A
// peaks near A. fftSize 0: the next power of two at or above n.
std::vector<double> MagnitudeSpectrum(const float* x, size_t n, Window window, size_t fftSize = 0);

// The strongest spectral peak between minHz and maxHz, refined by the phase
// advance between two consecutive windows (accurate to far below a cent for
// a steady partial). 0 when the signal is too short or silent.
double Fundamental(const float* x, size_t n, double fs, double minHz, double maxHz);

// Power-weighted mean frequency (Hann window); weak broadband content
// cannot outweigh the partials.
double Centroid(const float* x, size_t n, double fs);

// Peak level in dB of harmonics 1..count of f0 (each searched within +-3 %).
std::vector<double> HarmonicLevels(const float* x, size_t n, double fs, double f0, int count);

// Energy between loHz and hiHz (Hann window, sum of squared magnitudes).
double BandEnergy(const float* x, size_t n, double fs, double loHz, double hiHz);

// Decay time to -60 dB, from a line fitted to the envelope between -5 and
// -35 dB below its peak. centreHz > 0 follows one partial (windowed
// single-bin transform); 0 uses the broadband RMS. 0 when it cannot decide.
double T60(const float* x, size_t n, double fs, double centreHz = 0.0);

// Largest |x[i] - x[i-1]| for begin < i < end.
double MaxStep(const float* x, size_t begin, size_t end);

// Largest |x[i+1] - 2 x[i] + x[i-1]| for begin < i < end - 1: what a kink
// in a fade shows that a step does not.
double MaxCurvature(const float* x, size_t begin, size_t end);

// RMS level in dB of consecutive frames of `frame` samples.
std::vector<double> RmsEnvelopeDb(const float* x, size_t n, size_t frame);

// Depth in dB of the deepest notch of an envelope: the most it falls below
// a level it reaches again later. A smooth decay (one or several
// exponentials) gives 0; a beat between partials of levels 1 and a gives
// 20 log10((1 + a) / (1 - a)).
double NotchDepthDb(const std::vector<double>& envelopeDb);

struct SPartial
{
    double mHz = 0.0;
    double mLevelDb = -300.0; // relative to the strongest peak of the spectrum
};

// The strongest spectral peak (Blackman: sidelobes below -58 dB and a main
// lobe that resolves a partial a fifth of f0 from a harmonic over 20
// periods; zero-padded) between minHz
// and maxHz that lies more than `tolerance` (relative) away from every
// harmonic of f0; its frequency refined by parabolic interpolation.
SPartial StrongestInharmonicPartial(const float* x, size_t n, double fs, double f0, double minHz,
                                    double maxHz, double tolerance = 0.03);

double Rms(const float* x, size_t n);
double Peak(const float* x, size_t n);

struct SCleanReport
{
    bool mClean = true;
    size_t mIndex = 0; // first offending sample
    float mValue = 0.0f;
};

// Every sample finite and either zero or normal (no subnormal).
SCleanReport CheckClean(const float* x, size_t n);

double Cents(double measured, double expected);

} // namespace Vantrel::TestSupport::Analysis

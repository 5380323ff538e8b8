#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace Vantrel::dsp::test
{

constexpr int kBlock = 32;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double frequency, double sampleRate, std::size_t count, double amplitude = 1.0);
std::vector<float> Noise(std::size_t count, uint32_t seed, float amplitude = 1.0f);
std::vector<float> Impulse(std::size_t count, std::size_t at = 0, float height = 1.0f);

// Amplitude of the component at `frequency` over [begin, end): a projection
// onto sine and cosine (end - begin should hold whole periods).
double ToneAmplitude(const std::vector<float>& x, double frequency, double sampleRate, std::size_t begin,
                     std::size_t end);

// Magnitude spectrum (FFTW, real input) of x[begin, begin + n), scaled so a
// full-scale sine on a bin reads 1.
std::vector<double> Spectrum(const std::vector<float>& x, std::size_t begin, std::size_t n);

// Lag (0..maxLag) at which y best matches x, by cross-correlation.
int BestLag(const std::vector<float>& x, const std::vector<float>& y, int maxLag, std::size_t begin,
            std::size_t end, double* peak = nullptr);

double MaxAbs(const std::vector<float>& x, std::size_t begin = 0, std::size_t end = SIZE_MAX);
bool AllFinite(const std::vector<float>& x);

ModuleProcessInfo Info(float sampleRate, int32_t frames = kBlock);

} // namespace Vantrel::dsp::test

// Writes the amplifier head's sixteen built-in cabinet responses as a C++
// source. Each response comes from a parametric loudspeaker-in-box magnitude
// (low resonance, open-back low cut and back-wave comb, cone break-up peaks
// and dips, high roll-off, microphone axis), made minimum phase by the real
// cepstrum, shortened with a half-window fade, and levelled so that the
// head's cabinet path has unity pink-noise gain from 100 Hz to 5 kHz.
//
// Deterministic: double precision, no randomness, no input files, FFTW
// without SIMD kernels, so the output is the same byte for byte.

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kCabinets = 16;

struct Peak
{
    double hz, gainDb, q;
};

struct Cabinet
{
    const char* description;
    double resonanceHz, resonanceQ;
    bool openBack;
    double combMs, combDepth;
    int peakCount;
    Peak peaks[4];
    double rolloffHz;
    int rolloffOrder;
    double offAxis; // 0 on the cone's axis .. 1 well off it
};

const Cabinet kModels[kCabinets] = {
    {"small open-back box, one 8-inch speaker",
     130,
     1.2,
     true,
     0.7,
     0.20,
     2,
     {{1500, 4, 2.0}, {3200, -3, 3.0}},
     5000,
     4,
     0.0},
    {"small closed box, one 10-inch speaker",
     115,
     1.4,
     false,
     0,
     0,
     3,
     {{1200, 3, 2.0}, {2600, 4, 3.0}, {4200, -4, 4.0}},
     5500,
     6,
     0.0},
    {"medium open-back box, one 12-inch speaker",
     100,
     1.0,
     true,
     0.9,
     0.25,
     2,
     {{1800, 5, 2.5}, {3500, -3, 3.0}},
     5000,
     6,
     0.3},
    {"medium closed box, one 12-inch speaker",
     95,
     1.3,
     false,
     0,
     0,
     3,
     {{1100, 2, 1.5}, {2400, 4, 2.5}, {3800, -5, 3.5}},
     4500,
     8,
     0.5},
    {"open-back box, two 10-inch speakers",
     110,
     0.9,
     true,
     1.1,
     0.30,
     2,
     {{2000, 4, 2.0}, {4000, -3, 3.0}},
     6000,
     4,
     0.0},
    {"open-back box, two 12-inch speakers",
     90,
     1.1,
     true,
     1.2,
     0.25,
     3,
     {{1300, 3, 2.0}, {2800, 5, 3.0}, {4500, -4, 4.0}},
     5500,
     6,
     0.2},
    {"closed box, two 12-inch speakers, near the axis",
     85,
     1.5,
     false,
     0,
     0,
     2,
     {{1600, 4, 2.0}, {3300, -2, 2.5}},
     5000,
     6,
     0.6},
    {"closed box, two 12-inch speakers, off the axis",
     85,
     1.5,
     false,
     0,
     0,
     2,
     {{1600, 4, 2.0}, {3300, -2, 2.5}},
     4500,
     8,
     1.0},
    {"closed box, four 10-inch speakers",
     80,
     1.2,
     false,
     0,
     0,
     4,
     {{1000, 2, 1.5}, {2200, 4, 2.0}, {3600, -3, 3.0}, {4800, 2, 4.0}},
     6500,
     4,
     0.0},
    {"open-back box, four 10-inch speakers",
     95,
     0.8,
     true,
     1.0,
     0.30,
     2,
     {{1400, 5, 2.0}, {3000, 3, 3.0}},
     7000,
     4,
     0.1},
    {"large closed box, four 12-inch speakers, near the axis",
     70,
     1.0,
     false,
     0,
     0,
     3,
     {{1200, 3, 2.0}, {2500, 5, 2.5}, {3900, -4, 3.0}},
     4200,
     8,
     0.3},
    {"large closed box, four 12-inch speakers, off the axis",
     70,
     1.0,
     false,
     0,
     0,
     3,
     {{1200, 3, 2.0}, {2500, 3, 2.5}, {3900, -5, 3.0}},
     3500,
     8,
     1.0},
    {"large closed box, one 15-inch speaker",
     60,
     0.7,
     false,
     0,
     0,
     2,
     {{900, 3, 1.5}, {2000, -3, 2.0}},
     3000,
     6,
     0.2},
    {"large closed box, two 15-inch speakers",
     62,
     0.6,
     false,
     0,
     0,
     3,
     {{800, 2, 1.5}, {1700, 4, 2.0}, {2600, -4, 3.0}},
     3200,
     8,
     0.4},
    {"large open-back box, two 15-inch speakers",
     65,
     0.9,
     true,
     1.4,
     0.20,
     2,
     {{1000, 3, 2.0}, {2200, 2, 2.0}},
     3600,
     6,
     0.0},
    {"large closed box, four 15-inch speakers",
     60,
     0.8,
     false,
     0,
     0,
     3,
     {{1100, 4, 1.8}, {2400, -5, 2.5}, {3400, 3, 3.5}},
     3000,
     8,
     0.5},
};

// Gain rule of the head's cabinet path (selection gain times the transform
// size), the wet gain 1.6 and the input halving.
double PathGain(int cabinet, double rate)
{
    double rule = 0.1;
    if (cabinet == 0 || cabinet == 5 || cabinet == 9)
        rule = 0.08;
    else if (cabinet >= 13)
        rule = 0.12;
    if (rate >= 76000.0)
        rule *= 0.5;
    return rule * 1.6 * 0.5;
}

double Magnitude(const Cabinet& c, double f)
{
    const double w = f / c.resonanceHz;
    double m = w * w / std::sqrt((1.0 - w * w) * (1.0 - w * w) + (w / c.resonanceQ) * (w / c.resonanceQ));
    if (c.openBack)
    {
        const double u = f / (0.8 * c.resonanceHz);
        m *= u / std::sqrt(1.0 + u * u);
        const double phase = 2.0 * kPi * f * c.combMs * 0.001;
        m *= std::sqrt(1.0 + c.combDepth * c.combDepth + 2.0 * c.combDepth * std::cos(phase)) /
             (1.0 + c.combDepth);
    }
    for (int k = 0; k < c.peakCount; ++k)
    {
        const Peak& p = c.peaks[k];
        const double a = std::pow(10.0, p.gainDb / 40.0);
        const double v = f / p.hz;
        const double d = 1.0 - v * v;
        const double num = d * d + (a * v / p.q) * (a * v / p.q);
        const double den = d * d + (v / (a * p.q)) * (v / (a * p.q));
        m *= std::sqrt(num / den);
    }
    m /= std::sqrt(1.0 + std::pow(f / c.rolloffHz, 2.0 * c.rolloffOrder));
    const double bright = (1.0 - c.offAxis) * 0.4;
    const double s = (f / 3000.0) * (f / 3000.0);
    m *= 1.0 + bright * s / (1.0 + s);
    const double corner = c.rolloffHz * (2.0 - c.offAxis);
    m /= std::sqrt(1.0 + (f / corner) * (f / corner));
    return m;
}

// Minimum-phase response of `length` samples at `rate` from the model's
// magnitude, by folding the real cepstrum.
std::vector<double> MinimumPhase(const Cabinet& c, double rate, int fftSize, int length)
{
    const int n = fftSize;
    fftw_complex* a = fftw_alloc_complex(static_cast<size_t>(n));
    fftw_complex* b = fftw_alloc_complex(static_cast<size_t>(n));
    const unsigned flags = FFTW_ESTIMATE | FFTW_NO_SIMD;
    fftw_plan forward = fftw_plan_dft_1d(n, a, b, FFTW_FORWARD, flags);
    fftw_plan backward = fftw_plan_dft_1d(n, b, a, FFTW_BACKWARD, flags);

    for (int k = 0; k <= n / 2; ++k)
    {
        const double f = static_cast<double>(k) * rate / n;
        const double m = std::fmax(Magnitude(c, f), 1e-5);
        const double l = std::log(m);
        b[k][0] = l;
        b[k][1] = 0.0;
        if (k > 0 && k < n / 2)
        {
            b[n - k][0] = l;
            b[n - k][1] = 0.0;
        }
    }
    fftw_execute(backward); // a = n x cepstrum
    for (int i = 0; i < n; ++i)
    {
        double scale = 0.0;
        if (i == 0 || i == n / 2)
            scale = 1.0;
        else if (i < n / 2)
            scale = 2.0;
        a[i][0] *= scale / n;
        a[i][1] = 0.0;
    }
    fftw_execute(forward); // b = log spectrum of the minimum-phase response
    for (int k = 0; k < n; ++k)
    {
        const std::complex<double> z = std::exp(std::complex<double>(b[k][0], b[k][1]));
        b[k][0] = z.real();
        b[k][1] = z.imag();
    }
    fftw_execute(backward);
    std::vector<double> h(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        h[static_cast<size_t>(i)] = a[i][0] / n;

    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(a);
    fftw_free(b);

    const int fade = static_cast<int>(std::lround(0.15 * length));
    for (int i = 0; i < fade; ++i)
    {
        const double t = (static_cast<double>(i) + 0.5) / fade;
        h[static_cast<size_t>(length - fade + i)] *= 0.5 * (1.0 + std::cos(kPi * t));
    }
    return h;
}

// Mean power gain over 100 Hz..5 kHz on a logarithmic axis (pink noise) of
// the head's cabinet path at `rate`: response, path gain and the presence
// filter at its construction setting.
double PinkGain(const std::vector<double>& h, int cabinet, double rate)
{
    const double coef = 1.0 - std::exp(-10000.0 / rate);
    const double amount = 1.89;
    const int points = 600;
    double sum = 0.0;
    for (int p = 0; p < points; ++p)
    {
        const double f = 100.0 * std::pow(50.0, (p + 0.5) / points);
        const double w = 2.0 * kPi * f / rate;
        std::complex<double> acc = 0.0;
        for (size_t i = 0; i < h.size(); ++i)
            acc += h[i] * std::polar(1.0, -w * static_cast<double>(i));
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> lp = coef / (1.0 - (1.0 - coef) * z1);
        const std::complex<double> presence = 1.45 * (1.0 + amount * (1.0 - lp));
        sum += std::norm(acc * PathGain(cabinet, rate) * presence);
    }
    return std::sqrt(sum / points);
}

void WriteTable(std::FILE* out, const char* name, double designRate, double playRate, int fftSize, int length)
{
    std::fprintf(out, "const float %s[kCabinetCount][%d] = {\n", name, length);
    for (int k = 0; k < kCabinets; ++k)
    {
        std::vector<double> h = MinimumPhase(kModels[k], designRate, fftSize, length);
        const double scale = 1.0 / PinkGain(h, k, playRate);
        std::fprintf(out, "    // %d: %s\n    {", k, kModels[k].description);
        for (int i = 0; i < length; ++i)
        {
            const float v = static_cast<float>(h[static_cast<size_t>(i)] * scale);
            std::fprintf(out, "%s%.9gf", i == 0 ? "" : (i % 6 == 0 ? ",\n     " : ", "),
                         static_cast<double>(v));
        }
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: cabinet_generator <output.cpp>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Generated by AudioFramework/impulses/cabinets/CabinetGenerator.cpp. Do not edit.\n\n");
    std::fprintf(out, "#include \"cabinets/CabinetImpulses.h\"\n\nnamespace Vantrel::dsp\n{\n\n");
    WriteTable(out, "kCabinetImpulseBase", 44100.0, 48000.0, 16384, 371);
    WriteTable(out, "kCabinetImpulseHigh", 88200.0, 96000.0, 32768, 741);
    std::fprintf(out, "} // namespace Vantrel::dsp\n");
    if (std::fclose(out) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

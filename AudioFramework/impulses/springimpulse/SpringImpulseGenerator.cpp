// Generates the built-in spring-reverb response as a C++ source of hex-float
// constants.
//
// The response comes from a model, not a recording: three springs, each a
// dispersive waveguide (transit delay plus an allpass cascade whose group
// delay falls with frequency, which makes the chirps), with a frequency-
// dependent loss on every round trip, a faint exponentially decaying diffuse
// part, and transducers that band-limit everything to about 80 Hz - 5 kHz.
// A smooth gain envelope then fits the level of six time windows, and the
// result is placed and scaled so that its largest excursion is exactly -1 at
// index 1912.
//
// Everything is double precision, in a fixed order, with a seeded generator of
// our own, so the output is the same byte for byte on every run.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr double kRate = 44100.0;
constexpr int kLength = 143995;
constexpr int kPeakIndex = 1912;
constexpr int kFade = 441;
constexpr double kPi = 3.14159265358979323846;

// xoshiro256** seeded through splitmix64.
class Random
{
public:
    explicit Random(uint64_t seed)
    {
        for (auto& s : mState)
        {
            seed += 0x9e3779b97f4a7c15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            s = z ^ (z >> 31);
        }
    }

    uint64_t Next()
    {
        const uint64_t result = Rotl(mState[1] * 5, 7) * 9;
        const uint64_t t = mState[1] << 17;
        mState[2] ^= mState[0];
        mState[3] ^= mState[1];
        mState[1] ^= mState[2];
        mState[0] ^= mState[3];
        mState[2] ^= t;
        mState[3] = Rotl(mState[3], 45);
        return result;
    }

    // Uniform in (0, 1).
    double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) * (1.0 / 9007199254740992.0); }

    // Standard normal, Box-Muller, one value per call.
    double Gauss()
    {
        const double u1 = Uniform();
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t mState[4];
};

struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double Process(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    static Biquad LowPass(double f, double q)
    {
        const double w = 2 * kPi * f / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad b;
        b.b0 = (1 - c) / 2 / a0;
        b.b1 = (1 - c) / a0;
        b.b2 = (1 - c) / 2 / a0;
        b.a1 = -2 * c / a0;
        b.a2 = (1 - alpha) / a0;
        return b;
    }

    static Biquad HighPass(double f, double q)
    {
        const double w = 2 * kPi * f / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad b;
        b.b0 = (1 + c) / 2 / a0;
        b.b1 = -(1 + c) / a0;
        b.b2 = (1 + c) / 2 / a0;
        b.a1 = -2 * c / a0;
        b.a2 = (1 - alpha) / a0;
        return b;
    }

    static Biquad Peak(double f, double q, double gainDb)
    {
        const double w = 2 * kPi * f / kRate;
        const double a = std::pow(10.0, gainDb / 40.0);
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha / a;
        Biquad b;
        b.b0 = (1 + alpha * a) / a0;
        b.b1 = -2 * c / a0;
        b.b2 = (1 - alpha * a) / a0;
        b.a1 = -2 * c / a0;
        b.a2 = (1 - alpha / a) / a0;
        return b;
    }
};

// A cascade of stretched first-order allpasses, (a + z^-K) / (1 + a z^-K).
// With a positive coefficient the group delay rises from low frequencies up to
// fs / 2K, so low frequencies arrive first and the highs chirp after them.
class Dispersion
{
public:
    Dispersion(int stages, int stretch, double coefficient)
        : mA(coefficient), mK(stretch), mX(static_cast<size_t>(stages * stretch), 0.0), mY(mX)
    {
    }

    double Process(double x)
    {
        const size_t stages = mX.size() / static_cast<size_t>(mK);
        for (size_t i = 0; i < stages; ++i)
        {
            double* xs = &mX[i * static_cast<size_t>(mK)];
            double* ys = &mY[i * static_cast<size_t>(mK)];
            const double y = mA * x + xs[mPos] - mA * ys[mPos];
            xs[mPos] = x;
            ys[mPos] = y;
            x = y;
        }
        mPos = (mPos + 1) % mK;
        return x;
    }

private:
    double mA;
    int mK;
    int mPos = 0;
    std::vector<double> mX;
    std::vector<double> mY;
};

struct SpringParams
{
    double transitMs;   // one way, end to end
    int stages;         // dispersion stages per transit
    int stretch;        // allpass stretch K
    double coefficient; // allpass coefficient
    double reflection;  // gain of one round trip (sign = polarity)
    double damping;     // one-pole loss per round trip, 0 = none
    double level;
};

// One spring driven by a unit impulse: the first transit, then round trips of
// two transits through the dispersion and the loss.
std::vector<double> Spring(const SpringParams& p, int length)
{
    const int transit = static_cast<int>(std::lround(p.transitMs * 1e-3 * kRate));
    std::vector<double> out(static_cast<size_t>(length), 0.0);
    Dispersion first(p.stages, p.stretch, p.coefficient);
    Dispersion loop(2 * p.stages, p.stretch, p.coefficient);
    std::vector<double> arrivals(static_cast<size_t>(length), 0.0);
    for (int n = 0; n < length; ++n)
        arrivals[static_cast<size_t>(n)] = first.Process(n == transit ? 1.0 : 0.0);
    double lossState = 0.0;
    const int roundTrip = 2 * transit;
    for (int n = 0; n < length; ++n)
    {
        const double back = n >= roundTrip ? out[static_cast<size_t>(n - roundTrip)] : 0.0;
        double v = loop.Process(back);
        lossState = (1.0 - p.damping) * v + p.damping * lossState;
        out[static_cast<size_t>(n)] = arrivals[static_cast<size_t>(n)] + p.reflection * lossState;
    }
    for (auto& v : out)
        v *= p.level;
    return out;
}

double WindowRmsDb(const std::vector<double>& h, int begin, int end)
{
    double e = 0.0;
    for (int i = begin; i < end; ++i)
        e += h[static_cast<size_t>(i)] * h[static_cast<size_t>(i)];
    return 10.0 * std::log10(e / (end - begin));
}

struct Window
{
    int begin;
    int end;
    double targetDb;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }

    // Extra samples at both ends leave room to move the first arrival.
    constexpr int kWork = kLength + 8192;
    std::vector<double> raw(static_cast<size_t>(kWork), 0.0);

    const SpringParams springs[] = {
        {35.9, 100, 4, 0.50, -0.905, 0.22, 1.0},
        {39.7, 110, 4, 0.48, 0.915, 0.18, 0.4},
        {44.1, 90, 4, 0.52, -0.92, 0.25, 0.3},
    };
    for (const auto& p : springs)
    {
        const auto s = Spring(p, kWork);
        for (int n = 0; n < kWork; ++n)
            raw[static_cast<size_t>(n)] += s[static_cast<size_t>(n)];
    }

    // The diffuse part: filtered noise from the first arrival on, decaying.
    Random random(0x5eed5eedull);
    {
        const int start = static_cast<int>(35.0e-3 * kRate);
        Biquad shape = Biquad::LowPass(2500.0, 0.7071);
        double peak = 0.0;
        for (double v : raw)
            peak = std::fmax(peak, std::fabs(v));
        const double level = 0.025 * peak;
        const double tau = 0.55 * kRate;
        for (int n = 0; n < kWork; ++n)
        {
            const double noise = random.Gauss();
            const double g = n < start ? 0.0
                                       : level * std::exp(-(n - start) / tau) *
                                             (1.0 - std::exp(-(n - start) / (0.01 * kRate)));
            raw[static_cast<size_t>(n)] += g * shape.Process(noise);
        }
    }

    // Transducers: fourth-order high-pass at 80 Hz, fourth-order low-pass at
    // 5 kHz, and the pickup's mild resonance.
    {
        Biquad filters[] = {Biquad::HighPass(80.0, 0.5412), Biquad::HighPass(80.0, 1.3066),
                            Biquad::LowPass(5000.0, 0.5412), Biquad::LowPass(5000.0, 1.3066),
                            Biquad::Peak(2200.0, 1.2, 3.0)};
        for (auto& v : raw)
            for (auto& f : filters)
                v = f.Process(v);
    }

    // Place the largest excursion at the peak index, negative.
    int argmax = 0;
    for (int n = 0; n < kWork; ++n)
        if (std::fabs(raw[static_cast<size_t>(n)]) > std::fabs(raw[static_cast<size_t>(argmax)]))
            argmax = n;
    const int shift = argmax - kPeakIndex;
    if (shift + kLength > kWork)
    {
        std::fprintf(stderr, "first arrival at %d cannot be placed\n", argmax);
        return 1;
    }
    const double norm = -1.0 / raw[static_cast<size_t>(argmax)];
    std::vector<double> h(static_cast<size_t>(kLength));
    for (int n = 0; n < kLength; ++n)
        h[static_cast<size_t>(n)] = n + shift >= 0 ? raw[static_cast<size_t>(n + shift)] * norm : 0.0;

    // Fit the window levels with a gain envelope, interpolated in dB between
    // the window centres. The envelope is 0 dB up to the peak, so the peak keeps
    // its value; the first window is fitted by the part after the peak.
    const int tail = kLength - static_cast<int>(0.26 * kRate);
    const Window windows[] = {
        {0, 4410, -17.9},      {4410, 22050, -21.4},   {22050, 44100, -29.2},
        {44100, 88200, -38.4}, {88200, 132300, -48.0}, {tail, kLength, -61.7},
    };
    constexpr int kWindows = 6;
    double centres[kWindows + 1];
    centres[0] = kPeakIndex;
    centres[1] = 0.5 * (kPeakIndex + windows[0].end);
    for (int w = 1; w < kWindows; ++w)
        centres[w + 1] = 0.5 * (windows[w].begin + windows[w].end);
    double gains[kWindows + 1] = {0.0};

    std::vector<double> shaped(h.size());
    auto apply = [&]
    {
        int segment = 0;
        for (int n = 0; n < kLength; ++n)
        {
            double db;
            if (n <= centres[0])
                db = gains[0];
            else if (n >= centres[kWindows])
                db = gains[kWindows];
            else
            {
                while (n > centres[segment + 1])
                    ++segment;
                const double t = (n - centres[segment]) / (centres[segment + 1] - centres[segment]);
                db = gains[segment] + t * (gains[segment + 1] - gains[segment]);
            }
            // The last 10 ms fade out, so that the response does not end in a
            // step that a band-limited resampler would smear.
            const int fromEnd = kLength - 1 - n;
            const double fade = fromEnd >= kFade ? 1.0 : 0.5 - 0.5 * std::cos(kPi * fromEnd / kFade);
            shaped[static_cast<size_t>(n)] = h[static_cast<size_t>(n)] * std::pow(10.0, db / 20.0) * fade;
        }
    };
    for (int iteration = 0; iteration < 200; ++iteration)
    {
        apply();
        double worst = 0.0;
        for (int w = 0; w < kWindows; ++w)
        {
            const double error = windows[w].targetDb - WindowRmsDb(shaped, windows[w].begin, windows[w].end);
            gains[w + 1] += 0.8 * error;
            worst = std::fmax(worst, std::fabs(error));
        }
        if (worst < 1e-4)
            break;
    }
    apply();

    std::vector<float> out(static_cast<size_t>(kLength));
    for (int n = 0; n < kLength; ++n)
        out[static_cast<size_t>(n)] = static_cast<float>(shaped[static_cast<size_t>(n)]);
    out[kPeakIndex] = -1.0f;
    for (int n = 0; n < kLength; ++n)
        if (n != kPeakIndex && !(std::fabs(out[static_cast<size_t>(n)]) < 1.0f))
        {
            std::fprintf(stderr, "sample %d (%g) reaches the peak\n", n, out[static_cast<size_t>(n)]);
            return 1;
        }

    double energy = 0.0;
    for (float v : out)
        energy += static_cast<double>(v) * v;
    std::fprintf(stderr, "spring impulse: energy %.3f, envelope gains dB", energy);
    for (double g : gains)
        std::fprintf(stderr, " %.2f", g);
    std::fprintf(stderr, "\n");

    FILE* file = std::fopen(argv[1], "w");
    if (!file)
    {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(file, "// Generated by AudioFramework/impulses/springimpulse. Do not edit.\n");
    std::fprintf(file, "#include \"springimpulse/SpringImpulse.h\"\n\n");
    std::fprintf(file, "namespace Vantrel::dsp\n{\n\nconst float kSpringImpulse[kSpringImpulseLength] = {\n");
    for (int n = 0; n < kLength; ++n)
        std::fprintf(file, "    %af,\n", static_cast<double>(out[static_cast<size_t>(n)]));
    std::fprintf(file, "};\n\n} // namespace Vantrel::dsp\n");
    if (std::fclose(file) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

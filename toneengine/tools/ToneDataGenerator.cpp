// Writes the tone engine's data package as C++ source: the excitation block
// (exported by the processor library as "reverb"), the key-scaling block and
// the eight model states. Every value comes from fixed formulas and a fixed
// seed, so the output is the same byte for byte on every run.
//
// usage: tone_data_generator <output.cpp>

#include "../src/ParameterTable.h"
#include "../src/ToneFormats.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
namespace F = Vantrel::ToneEngine::Format;

struct Rng
{
    uint64_t mState;
    uint64_t Next()
    {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0; }
};

void FinishBlock(std::vector<uint8_t>& block, const char magic[4])
{
    std::memcpy(block.data(), magic, 4);
    F::WriteU16(block.data() + 4, F::kBlockVersion);
    F::WriteU16(block.data() + 6, 0);
    F::WriteU32(block.data() + 8, uint32_t(block.size()));
    F::WriteU32(block.data() + 12, F::Crc32(block.data() + 16, block.size() - 16));
}

// One-pole filters over white noise give four contact colours and a dull
// damper thud; each table is normalised to unit RMS and faded at both ends.
void MakeNoise(std::vector<float>& out, uint32_t length, double lowHz, double highHz, uint64_t seed)
{
    Rng rng{seed};
    const double fs = 48000.0;
    const double lp = std::exp(-2.0 * M_PI * highHz / fs);
    const double hp = std::exp(-2.0 * M_PI * lowHz / fs);
    double l1 = 0, l2 = 0, h = 0, prev = 0;
    std::vector<double> tmp(length);
    for (uint32_t i = 0; i < length + 512; ++i)
    {
        const double w = rng.Uniform();
        l1 = (1 - lp) * w + lp * l1;
        l2 = (1 - lp) * l1 + lp * l2;
        h = hp * (h + l2 - prev);
        prev = l2;
        if (i >= 512)
            tmp[i - 512] = h;
    }
    double sum = 0;
    for (double v : tmp)
        sum += v * v;
    const double norm = 1.0 / std::sqrt(sum / length);
    for (uint32_t i = 0; i < length; ++i)
    {
        const double edge = std::min(1.0, std::min(i, length - 1 - i) / 64.0);
        out.push_back(float(tmp[i] * norm * edge));
    }
}

std::vector<uint8_t> MakeExcitationBlock()
{
    std::vector<float> samples;
    const double bands[F::kNoiseColours][2] = {{800, 4000}, {1500, 7000}, {2500, 11000}, {4000, 16000}};
    for (uint32_t c = 0; c < F::kNoiseColours; ++c)
        MakeNoise(samples, F::kContactLength, bands[c][0], bands[c][1], 0x5EED0000u + c);
    MakeNoise(samples, F::kDamperLength, 30, 250, 0xDA3BE500u);
    std::vector<uint8_t> block(F::kBlockHeaderSize + 16 + samples.size() * 4);
    uint8_t* p = block.data() + F::kBlockHeaderSize;
    F::WriteU32(p, F::kNoiseColours);
    F::WriteU32(p + 4, F::kContactLength);
    F::WriteU32(p + 8, F::kDamperLength);
    F::WriteU32(p + 12, 0);
    for (size_t i = 0; i < samples.size(); ++i)
        F::WriteF32(p + 16 + 4 * i, samples[i]);
    FinishBlock(block, F::kExcitationMagic);
    return block;
}

std::vector<uint8_t> MakeKeyScaleBlock()
{
    std::vector<uint8_t> block(F::kBlockHeaderSize + 8 + 128 * F::kKeyFieldCount * 4);
    uint8_t* p = block.data() + F::kBlockHeaderSize;
    F::WriteU32(p, 128);
    F::WriteU32(p + 4, F::kKeyFieldCount);
    p += 8;
    for (int n = 0; n < 128; ++n)
    {
        const double k = (n - 21) / 87.0; // 0 at the lowest key, 1 at the top
        float f[F::kKeyFieldCount];
        const double above = std::fmax(0.0, n - 60.0), below = std::fmin(0.0, n - 60.0);
        f[F::kKeyLevelTrimDb] = float(0.0375 * above + 8.7e-4 * above * above + 0.025 * below);
        f[F::kKeyStrikePosition] = float(0.28 + 0.3 * std::fmin(1.0, std::fmax(0.0, k)));
        f[F::kKeyDecayFactor] = float(std::pow(2.0, -(n - 60) / 48.0));
        // The contact must stay shorter than about a third of the period, or
        // the pulse would not excite the first mode; a fifth keeps the
        // pulse's first spectral zero (twice its inverse length) above the
        // bell partial of the upper keys.
        const double f0 = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        f[F::kKeyContactMs] = float(std::fmin(2.6 * std::pow(2.0, -(n - 21) / 42.0), 200.0 / f0));
        f[F::kKeyNoiseMs] = float(15.0 * std::pow(2.0 / 15.0, std::fmin(1.0, std::fmax(0.0, k))));
        f[F::kKeyDamperMinS] = float(0.045 * std::pow(2.0, (60 - n) / 30.0));
        f[F::kKeyDamperMaxS] = float(0.9 * std::pow(2.0, (60 - n) / 24.0));
        f[F::kKeyUpperBrightness] = float(1.0 - 0.35 * std::fmin(1.0, std::fmax(0.0, k)));
        for (uint32_t i = 0; i < F::kKeyFieldCount; ++i)
            F::WriteF32(p + 4 * i, f[i]);
        p += 4 * F::kKeyFieldCount;
    }
    FinishBlock(block, F::kKeyScaleMagic);
    return block;
}

// A voicing: the character values of a profile, expanded into its tables.
struct SProfile
{
    double mRatioScale;         // stretches the upper mode series
    double mUpperLevel;         // overall upper-mode amplitude
    double mUpperTilt;          // amplitude roll-off per mode
    double mUpperDecay;         // T60 of the upper modes at mid keyboard
    double mFundDecay;          // T60 of the first mode at mid keyboard
    double mDetune;             // tonebar detune multiplier
    double mTonebarDecay;       // tonebar T60 relative to the tine
    double mC3, mFieldExponent; // pickup flux asymmetry and field fall-off
    double mOffsetMin, mOffsetMax, mSensitivity;
    double mContact, mStiff1, mStiff2, mStiff3, mDrive, mNoise;
    float mValues[8]; // indices 1, 2, 3, 6, 12, 14, 31, 34
};

const SProfile kProfiles[8] = {
    {1.00,
     1.10,
     0.78,
     0.30,
     5.0,
     1.0,
     2.6,
     0.15,
     1.60,
     0.10,
     0.62,
     1.75,
     1.0,
     3.0,
     1.5,
     1.0,
     0.22,
     1.0,
     {1.0f, 1.0f, 0.50f, 1.00f, 0.5f, 0.5f, 0.5f, 1.0f}},
    {1.04,
     0.75,
     0.70,
     0.22,
     4.0,
     1.3,
     2.2,
     -0.08,
     1.36,
     0.16,
     0.72,
     1.58,
     0.9,
     3.5,
     1.8,
     1.2,
     0.25,
     1.3,
     {0.9f, 0.8f, 0.40f, 1.20f, 0.7f, 0.6f, 0.6f, 1.2f}},
    {0.97,
     1.40,
     0.85,
     0.40,
     6.0,
     0.8,
     3.0,
     0.12,
     1.76,
     0.07,
     0.50,
     1.24,
     1.2,
     2.5,
     1.2,
     0.8,
     0.18,
     0.8,
     {1.2f, 1.2f, 0.60f, 0.85f, 0.3f, 0.4f, 0.4f, 0.8f}},
    {1.02,
     0.55,
     0.65,
     0.18,
     3.5,
     1.5,
     2.0,
     0.00,
     1.80,
     0.22,
     0.75,
     1.75,
     0.8,
     4.0,
     2.0,
     1.5,
     0.30,
     1.5,
     {0.8f, 0.6f, 0.35f, 1.35f, 0.9f, 0.8f, 0.7f, 1.4f}},
    {1.00,
     1.00,
     0.75,
     0.28,
     5.5,
     1.0,
     2.5,
     0.03,
     1.56,
     0.12,
     0.65,
     1.35,
     1.0,
     3.0,
     1.5,
     1.0,
     0.22,
     1.0,
     {1.0f, 1.0f, 0.50f, 1.00f, 0.5f, 0.5f, 0.5f, 1.0f}},
    {0.95,
     1.60,
     0.90,
     0.50,
     7.0,
     0.6,
     3.4,
     0.18,
     1.44,
     0.05,
     0.45,
     1.12,
     1.3,
     2.2,
     1.0,
     0.7,
     0.15,
     0.6,
     {1.3f, 1.4f, 0.70f, 0.75f, 0.2f, 0.3f, 0.3f, 0.6f}},
    {1.06,
     0.90,
     0.72,
     0.25,
     4.5,
     1.8,
     1.8,
     -0.15,
     1.70,
     0.14,
     0.68,
     1.62,
     1.1,
     3.2,
     1.6,
     1.3,
     0.20,
     1.1,
     {1.1f, 0.9f, 0.45f, 1.25f, 0.6f, 0.7f, 0.8f, 1.1f}},
    {0.99,
     1.25,
     0.80,
     0.35,
     5.0,
     1.2,
     2.8,
     0.08,
     1.30,
     0.09,
     0.58,
     1.48,
     0.95,
     2.8,
     1.4,
     1.1,
     0.26,
     0.9,
     {1.0f, 1.3f, 0.55f, 1.10f, 0.4f, 0.5f, 0.6f, 0.9f}},
};

// Mode series of a cantilever tine with a tuning spring near its tip,
// relative to the first mode.
// Least-squares fit over |u| <= 2.2 of an 8th-order polynomial (no constant)
// to the flux of a magnet seen by the coil: a smooth bump
// (1 + u^2)^-exponent, made a little lopsided by asym.
std::vector<double> FitPickup(double exponent, double asym)
{
    constexpr int n = 8;
    double ata[n][n + 1] = {};
    for (int s = -440; s <= 440; ++s)
    {
        const double u = s / 200.0;
        const double target =
            std::pow(1.0 + u * u, -exponent) - 1.0 + asym * u * std::pow(1.0 + u * u, -exponent - 0.5);
        double basis[n];
        double power = u;
        for (int k = 0; k < n; ++k, power *= u)
            basis[k] = power;
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
                ata[i][j] += basis[i] * basis[j];
            ata[i][n] += basis[i] * target;
        }
    }
    for (int i = 0; i < n; ++i)
    {
        int pivot = i;
        for (int r = i + 1; r < n; ++r)
            if (std::fabs(ata[r][i]) > std::fabs(ata[pivot][i]))
                pivot = r;
        for (int c = 0; c <= n; ++c)
            std::swap(ata[i][c], ata[pivot][c]);
        for (int r = 0; r < n; ++r)
        {
            if (r == i)
                continue;
            const double f = ata[r][i] / ata[i][i];
            for (int c = i; c <= n; ++c)
                ata[r][c] -= f * ata[i][c];
        }
    }
    std::vector<double> c(n);
    for (int i = 0; i < n; ++i)
        c[i] = ata[i][n] / ata[i][i];
    return c;
}

const double kBaseRatios[11] = {2.73, 5.41, 6.27, 9.85, 13.2, 17.55, 22.1, 28.4, 34.39, 46.0, 56.9};
const double kRegionNotes[8] = {21, 33, 45, 57, 69, 81, 93, 105};
// The tonebar is tuned to its tine: the coupled pair then shares the note's
// frequency and sustains without beating (index 4 can still detune it).
const double kRegionDetune[8] = {0, 0, 0, 0, 0, 0, 0, 0};
// The bell: the tine's first bending overtone. The tuning spring sits
// further from the tip on the short upper tines, which lowers its ratio to
// the first mode; it stays clear of the 6th and 7th harmonics. Its level
// per region (dB) evens out what the hammer contact and the strike
// position let through.
constexpr uint32_t kBellMode = 2;
// Per profile and region, so that every voicing's bell sits in the same range.
const double kBellTrimDb[8][8] = {
    {8.5, 4.2, 1.9, 0.3, -3.3, -2.8, 3.2, 19.2},     {9.6, 15, 10.7, 7, 1.1, -0.6, 5, 21},
    {-5.2, -7.5, -6.9, -6.4, -7.2, -4.1, 3.9, 13.9}, {16.1, 19.7, 20.7, 15.3, 7.6, 4.9, 11.1, 25},
    {8.7, 4.4, 2.2, 0.2, -3, -3.2, 3, 19},           {-12.1, -12.2, -8.3, -6.7, -5.5, -0.1, -4.3, 5.7},
    {5.3, 7, 3.7, 1.2, -3.6, -3.1, 2.1, 18.1},       {0.4, -4.5, -5.2, -6.2, -8.2, -7.3, -0.1, 15.9}};

double BellRatio(double note, int profile)
{
    const double k = std::fmin(1.0, std::fmax(0.0, (note - 21.0) / 87.0));
    return 6.8 - 0.6 * std::pow(k, 0.8 + 0.1 * (profile % 4));
}

std::vector<uint8_t> MakeState(int id)
{
    using Vantrel::ToneEngine::kParamInfo;
    const SProfile& pr = kProfiles[id];
    const uint32_t regions = 8, modes = 11;
    std::vector<uint8_t> s(F::StateSize(regions, modes));
    std::memcpy(s.data(), F::kStateMagic, 4);
    F::WriteU16(s.data() + 4, F::kStateVersion);
    F::WriteU16(s.data() + 6, uint16_t(id));
    F::WriteU32(s.data() + 8, uint32_t(s.size()));
    F::WriteU16(s.data() + 12, uint16_t(regions));
    F::WriteU16(s.data() + 14, uint16_t(modes));

    float values[46];
    uint64_t mask = 0;
    for (int i = 0; i < 46; ++i)
    {
        values[i] = kParamInfo[i].mDefault;
        const auto kind = kParamInfo[i].mKind;
        if (kind == Vantrel::ToneEngine::ParamKind::kState || kind == Vantrel::ToneEngine::ParamKind::kUser)
            mask |= uint64_t(1) << i;
    }
    const int characterIndex[8] = {1, 2, 3, 6, 12, 14, 31, 34};
    for (int i = 0; i < 8; ++i)
        values[characterIndex[i]] = pr.mValues[i];
    values[22] = float(3.5 + id * 0.5);
    values[32] = float(0.9 + 0.05 * (id % 4));
    values[11] = float(-0.2 + 0.06 * id);
    F::WriteU64(s.data() + 16, mask);
    for (int i = 0; i < 46; ++i)
        F::WriteF32(s.data() + F::kStateValuesOffset + 4 * i, values[i]);

    uint8_t* p = s.data() + F::kStateTablesOffset;
    auto put = [&p](double v)
    {
        F::WriteF32(p, float(v));
        p += 4;
    };
    for (uint32_t r = 0; r < regions; ++r)
    {
        const double note = kRegionNotes[r];
        const double key = (note - 60) / 48.0;
        put(note);
        put(pr.mFundDecay * std::pow(2.0, -key * 1.4));
        put(kRegionDetune[r] * pr.mDetune);
        put(pr.mFundDecay * pr.mTonebarDecay * std::pow(2.0, -key * 1.2));
        for (uint32_t m = 0; m < modes; ++m)
        {
            // Each profile bends the series a little differently.
            const double bend = 1.0 + 0.012 * std::sin(1.7 * (m + 1) + id) * (1.0 + key * 0.3);
            double ratio = 1.0 + (kBaseRatios[m] * pr.mRatioScale - 1.0) * bend;
            double amp = pr.mUpperLevel * 0.3 * std::pow(pr.mUpperTilt, double(m)) / std::sqrt(ratio) *
                         (1.0 + 0.3 * std::cos(m * 2.1 + id));
            if (m == kBellMode)
            {
                // Every voicing rings its bell, some a little more.
                ratio = BellRatio(note, id);
                amp = 0.36 / std::sqrt(ratio) * std::pow(10.0, kBellTrimDb[id][r] / 20.0);
            }
            else if (m < kBellMode)
                amp *= 0.08; // the low torsional partials stay below the bell
            else
                amp *= 0.6; // and so do the higher bending modes
            // The long bass tines ring their bell longest; the short upper
            // ones still ring theirs for more than a few periods.
            const double slope = m != kBellMode ? 1.6 : key < 0.0 ? 3.0 : 0.8;
            const double t60 = pr.mUpperDecay * std::pow(2.0, -key * slope) / std::pow(1.0 + m, 0.55);
            put(ratio);
            put(amp);
            put(t60);
        }
    }
    for (double c : FitPickup(pr.mFieldExponent, pr.mC3))
        put(c);
    put(pr.mOffsetMin);
    put(pr.mOffsetMax);
    put(pr.mSensitivity);
    put(pr.mContact);
    put(pr.mStiff1);
    put(pr.mStiff2);
    put(pr.mStiff3);
    put(pr.mDrive);
    put(pr.mNoise);
    F::WriteU32(p, F::Crc32(s.data(), s.size() - 4));
    return s;
}

void WriteArray(FILE* out, const char* name, const std::vector<uint8_t>& bytes, bool exported)
{
    std::fprintf(out, "%sconst unsigned char %s[%zu] = {", exported ? "" : "", name, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(out, "%s%u,", (i % 24) == 0 ? "\n" : "", unsigned(bytes[i]));
    std::fprintf(out, "\n};\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string tmp = path + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out)
    {
        std::perror(tmp.c_str());
        return 1;
    }
    std::fprintf(out, "// Generated by tone_data_generator. Do not edit.\n#include \"tone_engine_data.h\"\n\n"
                      "extern \"C\" {\n");
    const auto excitation = MakeExcitationBlock();
    const auto keys = MakeKeyScaleBlock();
    WriteArray(out, "reverb", excitation, true);
    std::fprintf(out, "const int32_t reverb_nb_bytes = %zu;\n", excitation.size());
    WriteArray(out, "tone_keyscale_block", keys, false);
    std::fprintf(out, "const int32_t tone_keyscale_block_nb_bytes = %zu;\n", keys.size());
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "tone_model_state_" + std::to_string(i);
        WriteArray(out, name.c_str(), MakeState(i), false);
    }
    std::fprintf(out, "const unsigned char* const tone_model_states[TONE_STATE_COUNT] = {");
    for (int i = 0; i < 8; ++i)
        std::fprintf(out, "tone_model_state_%d,", i);
    std::fprintf(out, "};\nconst int32_t tone_model_state_sizes[TONE_STATE_COUNT] = {");
    for (int i = 0; i < 8; ++i)
        std::fprintf(out, "%zu,", MakeState(i).size());
    std::fprintf(out, "};\n}\n");
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0)
    {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}

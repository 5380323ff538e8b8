/*
 * Shifts the frequencies of a signal by an amount in hertz: two all-pass filter chains feed a pair
 * of oscillator products that are added for one output and subtracted for the other. Step gathers
 * the connected audio and modulation, ShiftFrequency turns base and modulation into a shift, and
 * ProcessBlock renders the block. Filter memory and oscillator state live in the module between
 * blocks, so Create has to run before the first Step.
 */
#include "AudioFramework/Common/SynthModules/FrequencyShifter.h"

namespace Vantrel::FrequencyShifter
{

using namespace KindCommon;

namespace
{
constexpr float kP[5] = {0.99817383f, 0.9833371f, 0.91392684f, 0.6156687f, -0.15356608f};
constexpr float kQ[5] = {-0.67135006f, 0.28765342f, 0.81266415f, 0.96167177f, 0.9932025f};

inline float SineSeries(float x)
{
    const float x2 = x * x;
    return x * (1.0f - x2 * (1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 / 5040.0f)));
}

// Runs one sample through five first-order all-pass sections in series, which change phase but not
// level. Each section needs its own last input and output, so the two chains must use separate
// halves of the ten-entry state arrays.
inline float Chain(const float* a, float* out, float* in, float x)
{
    for (int i = 0; i < 5; ++i)
    {
        const float y = a[i] * (x + out[i]) - in[i];
        in[i] = x;
        out[i] = Flush(y);
        x = out[i];
    }
    return x;
}
} // namespace

void Create(SFrequencyShifterModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // A retriggered module keeps its base, mixture, filter memory and oscillator state.
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    m->mBase = ParamF(m, 2);
    m->mMixture = ParamF(m, 3);
    for (int i = 0; i < 10; ++i)
    {
        m->mSectionOut[i] = 0.0f;
        m->mSectionIn[i] = 0.0f;
    }
    // The oscillator only rotates this starting point, so 0.5 fixes its amplitude; with both
    // values at zero it would stay silent.
    m->mCosine = 0.5f;
    m->mSine = 0.0f;
}

float ShiftFrequency(float base, int32_t range, float m)
{
    base = Clamp(base, -5000.0f, 5000.0f, 0.0f);
    m = Clamp(m, -16.0f, 16.0f, 0.0f);
    float f;
    switch (range < 0 ? 0 : range)
    {
    case 0:
        // Range 0 multiplies, the others add: a base of 100 with m = 0.1 gives 200, while a base
        // of 0 stays 0 whatever m is.
        f = base * std::pow(1024.0f, m);
        break;
    case 1:
        f = base + 5.0f * m;
        break;
    case 2:
        f = base + 50.0f * m;
        break;
    case 3:
        f = base + 500.0f * m;
        break;
    default:
        // Ranges above 4 are taken as range 4.
        f = base + 5000.0f * m;
        break;
    }
    return Clamp(f, -5000.0f, 5000.0f, 0.0f);
}

void ProcessBlock(SFrequencyShifterModule* m, const float* in, float shift, float* up, float* down,
                  float* mix)
{
    const float v = 2.0f * SineSeries(3.14159265f * shift / SampleRateOf(m->mGlobals));
    const float k = Clamp(m->mMixture, 0.0f, 1.0f, 0.0f);
    float c = m->mCosine;
    float s = m->mSine;
    for (int n = 0; n < kBlock; ++n)
    {
        // The sine update must use the new cosine. With the old one the amplitude would grow at
        // each sample. A negative shift makes v negative and turns the rotation round.
        c = c - v * s;
        s = s + v * c;
        const float x = Finite(in[n]);
        const float p = Chain(kP, m->mSectionOut, m->mSectionIn, x);
        const float q = Chain(kQ, m->mSectionOut + 5, m->mSectionIn + 5, x);
        const float u = p * c + q * s;
        const float d = p * c - q * s;
        if (up != nullptr)
            up[n] = u;
        if (down != nullptr)
            down[n] = d;
        // A mixture of 0 gives u alone and 1 gives d alone; 0.25 gives a quarter of d and three
        // quarters of u.
        if (mix != nullptr)
            mix[n] = d * k + u * (1.0f - k);
    }
    m->mCosine = c;
    m->mSine = s;
}

void Step(SFrequencyShifterModule* m, const SConnectionRecord* connections, AnalogBuffer* const* sources,
          const int32_t* counts)
{
    float* outs[3] = {WritableBlock(m->mOutputs[0]), WritableBlock(m->mOutputs[1]),
                      WritableBlock(m->mOutputs[2])};
    // With no audio connected the filters and oscillator are not advanced, so they resume from
    // their old state.
    if (counts == nullptr || counts[0] <= 0 || connections == nullptr || sources == nullptr)
    {
        for (float* out : outs)
            ClearSamples(out);
        return;
    }
    const AnalogBuffer* source = sources[0];
    const float amount = static_cast<float>(connections[0].GetAmountValue()) * kAmountScale;
    float audio[kBlock];
    for (int n = 0; n < kBlock; ++n)
    {
        float x = 0.0f;
        if (source != nullptr)
            x = source->GetSizeCode() == AnalogBuffer::kSizeCodeLarge ? source->Samples()[n]
                                                                      : source->Samples()[0];
        audio[n] = x * amount;
    }
    float sums[2][4];
    const int first = counts[0];
    const int summed =
        SumModulationInputs(m, connections + first, sources + first, counts + 1, 2, sums, false);
    float shift = Clamp(m->mBase, -5000.0f, 5000.0f, 0.0f);
    if (summed > 0)
    {
        float mod = 0.0f;
        if (counts[1] > 0 && counts[2] > 0)
        {
            // Connections lie in groups by input, and the depth is the first of the third group:
            // counts of 1, 2, 1 put it at index 3.
            const SConnectionRecord& depth = connections[first + counts[1]];
            mod = static_cast<float>(depth.GetAmountValue()) * kAmountScale * sums[0][0];
        }
        shift = ShiftFrequency(m->mBase, ParamI(m, 0), mod);
    }
    ProcessBlock(m, audio, shift, outs[0], outs[1], outs[2]);
}

} // namespace Vantrel::FrequencyShifter

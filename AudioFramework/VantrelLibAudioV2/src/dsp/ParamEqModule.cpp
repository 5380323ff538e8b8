/*
 * Stereo equaliser that runs each channel through a low shelf, kBands peaking bands and a high
 * shelf. Process polls the parameters once per block and calls UpdateCoefficients at intervals
 * inside it. That method tapers changed controls into targets, slews the current positions towards
 * them and recomputes only the filters that moved. SetSampleRate sets the slew step and angle
 * scale that these calculations need, so it has to run before audio is processed.
 */
#include "AudioFramework/dsp/ParamEqModule.h"

#include <cmath>

namespace Vantrel::dsp
{

template <int kBands> ParamEqModule<kBands>::ParamEqModule()
{
    // A usable configuration: a control crosses its range in a fifth of a
    // second, gains span +-18 dB, frequencies 20 Hz..20 kHz, band Q 10..0.5.
    slewRate = 32.0f;
    // Used as a bit mask, so it must be a power of two minus one; 31 means an update every 32
    // samples. The glide time depends on it, because each update moves a control by one slewStep.
    updateMask = 31;
    SetGainRange(18.0f);
    SetMinFrequency(20.0f);
    SetMaxFrequency(20000.0f);
    SetBandwidthBottom(10.0f);
    SetBandwidthTop(0.5f);
}

// Maps a 0..1 control to a 0..1 position with fine resolution at the low end. The end points stay
// at 0 and 1, while 0.5 gives 0.1, which is about 2018 Hz on a 20 Hz to 20 kHz range.
template <int kBands> float ParamEqModule<kBands>::FrequencyTaper(float x)
{
    return ((((1.92725f * x - 2.4292266f) * x + 1.5810138f) * x - 0.1339677f) * x + 0.054930616f) * x;
}

// Mirror image of FrequencyTaper: 0.5 gives 0.9, so with Q running from 10 to 0.5 the middle of
// the control is a Q of 1.45.
template <int kBands> float ParamEqModule<kBands>::BandwidthTaper(float x)
{
    return ((((1.92725f * x - 7.207023f) * x + 11.136607f) * x - 9.306213f) * x + 4.44938f) * x;
}

template <int kBands> void ParamEqModule<kBands>::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    low.cutoff = low.gain = 0.0f;
    high.cutoff = high.gain = 0.0f;
}

template <int kBands> void ParamEqModule<kBands>::Reset()
{
    for (float& s : low.s)
        s = 0.0f;
    for (float& s : high.s)
        s = 0.0f;
    for (Band& b : bands)
        b.s1L = b.s2L = b.s1R = b.s2R = 0.0f;
    // Forcing recomputes every filter, but Slew still limits the move to one step, so a control
    // far from its target goes on gliding in Process.
    UpdateCoefficients(true);
}

template <int kBands> void ParamEqModule<kBands>::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    sampleRate = fs;
    // At 48 kHz the step is 32 / 9600 = 0.00333, so a full sweep takes 300 updates of 32 samples,
    // or 0.2 s.
    slewStep = slewRate / ((fs + fs) * 0.1f);
    piOverRate = 3.1415927f / fs;
    for (float& s : low.s)
        s = 0.0f;
    for (float& s : high.s)
        s = 0.0f;
    for (Band& b : bands)
        b.s1L = b.s2L = b.s1R = b.s2R = 0.0f;
    UpdateCoefficients(true);
    UpdateCoefficients(true);
}

template <int kBands> float ParamEqModule<kBands>::Slew(float value, float target) const
{
    // Landing exactly on the target matters: callers compare position and target for equality to
    // decide whether coefficients still need work.
    if (std::fabs(target - value) <= slewStep)
        return target;
    return target > value ? value + slewStep : value - slewStep;
}

// Caps the frequency relative to the sample rate, since the tangent used for the shelves has a
// pole at half that rate.
template <int kBands> float ParamEqModule<kBands>::LimitFrequency(float f) const
{
    const float limit = kMaxFrequencyRatio * sampleRate;
    return f > limit ? limit : f;
}

// Advances one shelf's cutoff and gain and returns true when its coefficients must be rebuilt. The
// raw control values are remembered so that the taper runs only after a change.
template <int kBands>
bool ParamEqModule<kBands>::UpdateShelfPositions(Shelf& s, int cutoffIndex, int gainIndex, float minF,
                                                 float span, bool forced)
{
    const float* v = mParams.values;
    if (forced || v[cutoffIndex] != s.lastCutoff)
    {
        s.lastCutoff = v[cutoffIndex];
        s.targetCutoff = FrequencyTaper(v[cutoffIndex]);
    }
    if (forced || v[gainIndex] != s.lastGain)
    {
        s.lastGain = v[gainIndex];
        s.targetGain = v[gainIndex];
    }
    bool moved = false;
    if (forced || s.cutoff != s.targetCutoff)
    {
        s.cutoff = Slew(s.cutoff, s.targetCutoff);
        s.frequency = LimitFrequency(minF + span * s.cutoff);
        moved = true;
    }
    if (forced || s.gain != s.targetGain)
    {
        s.gain = Slew(s.gain, s.targetGain);
        // The exponential gives 10^(dB/40) and the root makes it 10^(dB/80). A shelf section has a
        // gain of n squared and two run in series, so the total is n^4: at +18 dB, n is 1.679 and
        // n^4 is 7.94.
        s.n = std::sqrt(std::exp((s.gain * (gainMax - gainMin) + gainMin) * 0.057564627f));
        moved = true;
    }
    return moved;
}

template <int kBands> void ParamEqModule<kBands>::UpdateCoefficients(bool forced)
{
    ++coefficientUpdates;
    const float* v = mParams.values;
    const float gainSpan = gainMax - gainMin;
    const float bandSpan = bandMax - bandMin;
    const float bandwidthSpan = bandwidthTop - bandwidthBottom;

    if (UpdateShelfPositions(low, kLsCutoff, kLsGain, lsMin, lsMax - lsMin, forced))
    {
        const float f = low.frequency;
        const float N = low.n;
        const float K = static_cast<float>(std::tan(static_cast<double>(f) * piOverRate));
        // This first-order section has gain N squared at 0 Hz and 1 at half the sample rate.
        const float d = 1.0f / (f + (f / N) * K);
        low.a1 = ((f / N) * K - f) * d;
        low.b0 = ((f * N) * K + f) * d;
        low.b1 = ((f * N) * K - f) * d;
    }

    for (int k = 0; k < kBands; ++k)
    {
        Band& b = bands[k];
        if (forced || v[Cutoff(k)] != b.lastCutoff)
        {
            b.lastCutoff = v[Cutoff(k)];
            b.targetCutoff = FrequencyTaper(v[Cutoff(k)]);
        }
        if (forced || v[Gain(k)] != b.lastGain)
        {
            b.lastGain = v[Gain(k)];
            b.targetGain = v[Gain(k)];
        }
        if (forced || v[Bandwidth(k)] != b.lastBandwidth)
        {
            b.lastBandwidth = v[Bandwidth(k)];
            b.targetBandwidth = BandwidthTaper(v[Bandwidth(k)]);
        }
        bool shape = false;
        bool any = false;
        if (forced || b.cutoff != b.targetCutoff)
        {
            b.cutoff = Slew(b.cutoff, b.targetCutoff);
            b.halfAngle = LimitFrequency(b.cutoff * bandSpan + bandMin) * piOverRate;
            b.cosOmega = std::cos(2.0f * b.halfAngle);
            shape = true;
        }
        if (forced || b.bandwidth != b.targetBandwidth)
        {
            b.bandwidth = Slew(b.bandwidth, b.targetBandwidth);
            b.bandwidthValue = b.bandwidth * bandwidthSpan + bandwidthBottom;
            shape = true;
        }
        // t depends on both frequency and Q, so a move of either one rebuilds it.
        if (shape)
        {
            b.t = std::tan(b.halfAngle / b.bandwidthValue);
            any = true;
        }
        if (forced || b.gain != b.targetGain)
        {
            b.gain = Slew(b.gain, b.targetGain);
            b.g = std::exp((b.gain * gainSpan + gainMin) * 0.11512925f);
            // m is 1 for boosts and g for cuts, which makes a cut the exact inverse of the equal
            // boost. With g = 2, c0 is (1 + 2t) / (1 + t); with g = 0.5 it is (1 + t) / (1 + 2t).
            b.m = b.g < 1.0f ? b.g : 1.0f;
            any = true;
        }
        if (any)
        {
            // The resulting biquad has gain g at the centre frequency and 1 at 0 Hz and half the
            // sample rate.
            const float r = 1.0f / (b.t + b.m);
            const float e = b.m * r;
            b.c0 = e + b.g * r * b.t;
            b.c1 = -(2.0f * e * b.cosOmega);
            b.c2 = e - b.g * r * b.t;
            b.c3 = e - r * b.t;
        }
    }

    if (UpdateShelfPositions(high, kHsCutoff, kHsGain, hsMin, hsMax - hsMin, forced))
    {
        const float f = high.frequency;
        const float N = high.n;
        const float K = static_cast<float>(std::tan(static_cast<double>(f) * piOverRate));
        const float X = K * (f * N);
        // W reduces to f times N squared, giving the opposite of the low shelf: gain 1 at 0 Hz and
        // N squared at half the sample rate.
        const float W = (f * N * f) / (f / N);
        const float d = 1.0f / (f + X);
        high.a1 = (X - f) * d;
        high.b0 = (W + X) * d;
        high.b1 = (X - W) * d;
    }
}

template <int kBands>
int32_t ParamEqModule<kBands>::Process(float* const* in, int32_t, float* const* out, int32_t,
                                       const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // The count restarts with each block, so a block always begins with an update; one of 48
        // samples updates at 0 and 32.
        if ((i & updateMask) == 0)
            UpdateCoefficients(false);
        for (int ch = 0; ch < 2; ++ch)
        {
            float x = in[ch][i];
            for (int sec = 0; sec < 2; ++sec)
            {
                // Shelf states are laid out as left and right of the first section, then left and
                // right of the second.
                float& s = low.s[sec * 2 + ch];
                const float y = low.b0 * x + s;
                s = low.b1 * x - low.a1 * y;
                x = y;
            }
            for (Band& b : bands)
            {
                float& s1 = ch == 0 ? b.s1L : b.s1R;
                float& s2 = ch == 0 ? b.s2L : b.s2R;
                const float u = b.c0 * x + s1;
                // c1 serves both numerator and denominator, hence the single product with x - u.
                s1 = s2 + b.c1 * (x - u);
                s2 = b.c2 * x - b.c3 * u;
                x = u;
            }
            for (int sec = 0; sec < 2; ++sec)
            {
                float& s = high.s[sec * 2 + ch];
                const float y = high.b0 * x + s;
                s = high.b1 * x - high.a1 * y;
                x = y;
            }
            out[ch][i] = x;
        }
    }
    // States that have decayed far below audibility are cleared, so that the
    // sections never run on subnormal values.
    auto flush = [](float& v)
    {
        if (std::fabs(v) < 1e-20f)
            v = 0.0f;
    };
    for (float& s : low.s)
        flush(s);
    for (float& s : high.s)
        flush(s);
    for (Band& b : bands)
    {
        flush(b.s1L);
        flush(b.s2L);
        flush(b.s1R);
        flush(b.s2R);
    }
    return 0;
}

// The member definitions live in this source file, so another band count needs its own
// instantiation here.
template class ParamEqModule<2>;
template class ParamEqModule<3>;

} // namespace Vantrel::dsp

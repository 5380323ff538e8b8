#include "VoicingMeasures.h"

#include "audioanalysis/AudioAnalysis.h"
#include "tone_engine_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::ToneEngine::Voicing
{
namespace A = TestSupport::Analysis;

Probe::Probe(ToneCallbackFn entry, int state, int rate) : mEntry(entry), mRate(rate)
{
    ToneBlock block{};
    block.a = const_cast<char*>("Vantrel");
    block.b = const_cast<char*>("Corvana");
    block.c = const_cast<char*>("1.0.0");
    block.i0 = 4;
    block.i1 = TONE_PARAM_COUNT;
    block.i2 = 60;
    Op(TONE_OP_START, &block);
    block.a = const_cast<unsigned char*>(reverb);
    block.i0 = reverb_nb_bytes;
    Op(TONE_OP_LOAD_DATA, &block);
    block.a = const_cast<unsigned char*>(tone_keyscale_block);
    block.i0 = tone_keyscale_block_nb_bytes;
    Op(TONE_OP_LOAD_DATA, &block);
    block = ToneBlock{};
    Op(TONE_OP_CREATE, &block);
    mHandle = block.a;
    block = ToneBlock{};
    block.a = const_cast<unsigned char*>(tone_model_states[state]);
    block.i0 = tone_model_state_sizes[state];
    Op(TONE_OP_LOAD_STATE, &block);
    block = ToneBlock{};
    block.i0 = rate;
    block.i1 = 2;
    block.i3 = 32;
    Op(TONE_OP_PREPARE, &block);
}

Probe::~Probe()
{
    mEntry(TONE_OP_DESTROY, mHandle, nullptr);
    mEntry(TONE_OP_SHUTDOWN, nullptr, nullptr);
}

int64_t Probe::Op(int32_t op, ToneBlock* block)
{
    return mEntry(op,
                  op == TONE_OP_START || op == TONE_OP_LOAD_DATA || op == TONE_OP_CREATE ? nullptr : mHandle,
                  block);
}

void Probe::Set(int index, float value)
{
    ToneBlock block{};
    block.i0 = index;
    block.f = value;
    Op(TONE_OP_SET_PARAM, &block);
}

float Probe::Get(int index)
{
    ToneBlock block{};
    block.i0 = index;
    Op(TONE_OP_GET_PARAM, &block);
    return block.f;
}

void Probe::NoteOn(int note, float velocity)
{
    ToneBlock block{};
    block.i0 = note;
    block.f = velocity;
    Op(TONE_OP_NOTE_ON, &block);
}

void Probe::NoteOff(int note, float velocity)
{
    ToneBlock block{};
    block.i0 = note;
    block.f = velocity;
    Op(TONE_OP_NOTE_OFF, &block);
}

void Probe::Render(std::vector<float>& mono, size_t frames)
{
    float left[32], right[32];
    float* buffers[2] = {left, right};
    for (size_t done = 0; done < frames;)
    {
        const int n = int(std::min<size_t>(32, frames - done));
        std::memset(left, 0, sizeof left);
        std::memset(right, 0, sizeof right);
        ToneBlock block{};
        block.a = buffers;
        block.i0 = n;
        block.i1 = 1;
        Op(TONE_OP_RENDER, &block);
        const size_t at = mono.size();
        mono.resize(at + size_t(n));
        for (int i = 0; i < n; ++i)
            mono[at + size_t(i)] = 0.5f * (left[i] + right[i]);
        done += size_t(n);
    }
}

double NoteHz(int note)
{
    return 440.0 * std::exp2((note - 69) / 12.0);
}

std::vector<float> HeldNote(ToneCallbackFn entry, int state, int note, float velocity, double seconds,
                            float tonebarResonance)
{
    Probe probe(entry, state);
    if (tonebarResonance > 0.0f)
        probe.Set(TONE_PARAM_TONEBAR_RESONANCE, tonebarResonance);
    std::vector<float> x;
    probe.Render(x, 1024); // lets glides settle before the strike
    x.clear();
    probe.NoteOn(note, velocity);
    probe.Render(x, size_t(seconds * probe.Rate()));
    return x;
}

namespace
{
// The RMS residual in dB of an envelope (frames of `frame` s) about the
// closest A e^-at + B e^-bt in power, A, B >= 0. For given rates the
// amplitudes follow by least squares on the relative error (about the
// error in dB); the rates are searched on a grid, then refined.
double TwoSlopeResidualDb(const std::vector<double>& envelopeDb, double frame)
{
    const size_t n = envelopeDb.size();
    if (n < 4)
        return 0.0;
    std::vector<double> power(n);
    for (size_t i = 0; i < n; ++i)
        power[i] = std::pow(10.0, envelopeDb[i] / 10.0);
    // Rates in dB/s of the envelope, as their logarithm.
    auto residual = [&](double logA, double logB)
    {
        const double a = std::exp(logA) * std::log(10.0) / 10.0, b = std::exp(logB) * std::log(10.0) / 10.0;
        double uu = 0, uv = 0, vv = 0, u1 = 0, v1 = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const double t = (double(i) + 0.5) * frame;
            const double u = std::exp(-a * t) / power[i], v = std::exp(-b * t) / power[i];
            uu += u * u;
            uv += u * v;
            vv += v * v;
            u1 += u;
            v1 += v;
        }
        const double det = uu * vv - uv * uv;
        double ca = (u1 * vv - v1 * uv) / det, cb = (v1 * uu - u1 * uv) / det;
        if (!(det > 0.0) || ca < 0.0 || cb < 0.0)
        {
            // One exponential: the better of the two alone.
            const double ea = u1 / uu, eb = v1 / vv;
            const bool first = u1 * ea >= v1 * eb; // the larger explained share
            ca = first ? ea : 0.0;
            cb = first ? 0.0 : eb;
        }
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double t = (double(i) + 0.5) * frame;
            const double fit = ca * std::exp(-a * t) + cb * std::exp(-b * t);
            const double e = 10.0 * std::log10(std::max(fit, 1e-300)) - envelopeDb[i];
            sum += e * e;
        }
        return std::sqrt(sum / double(n));
    };
    const double lo = std::log(0.3), hi = std::log(3000.0);
    const int steps = 40;
    double bestA = lo, bestB = lo, best = 1e300;
    for (int i = 0; i <= steps; ++i)
        for (int j = i; j <= steps; ++j)
        {
            const double la = lo + (hi - lo) * i / steps, lb = lo + (hi - lo) * j / steps;
            const double r = residual(la, lb);
            if (r < best)
            {
                best = r;
                bestA = la;
                bestB = lb;
            }
        }
    for (double step = (hi - lo) / steps; step > 1e-4; step *= 0.5)
        for (bool moved = true; moved;)
        {
            moved = false;
            const double moves[4][2] = {{step, 0.0}, {-step, 0.0}, {0.0, step}, {0.0, -step}};
            for (const auto& d : moves)
            {
                const double r = residual(bestA + d[0], bestB + d[1]);
                if (r < best)
                {
                    best = r;
                    bestA += d[0];
                    bestB += d[1];
                    moved = true;
                }
            }
        }
    return best;
}
} // namespace

SDecay Decay(ToneCallbackFn entry, int state, int note, float tonebarResonance)
{
    const double fs = 48000.0, f0 = NoteHz(note);
    const auto x = HeldNote(entry, state, note, 80.0f / 127.0f, 8.0, tonebarResonance);
    // Whole periods, so that a steady tone gives a steady RMS.
    const size_t frame = size_t(std::lround(std::ceil(0.020 * f0) * fs / f0));
    const size_t skip = size_t(0.050 * fs);
    auto envelope = A::RmsEnvelopeDb(x.data() + skip, x.size() - skip, frame);
    const double top = *std::max_element(envelope.begin(), envelope.end());
    // Far below the strike only the float floor is left to measure.
    const auto end =
        std::find_if(envelope.begin(), envelope.end(), [top](double v) { return v < top - 90.0; });
    envelope.erase(end, envelope.end());
    SDecay decay;
    decay.mNotchDb = A::NotchDepthDb(envelope);
    decay.mBeatDb = TwoSlopeResidualDb(envelope, double(frame) / fs);
    decay.mT60 = A::T60(x.data(), x.size(), fs, f0);
    return decay;
}

SPitch Pitch(ToneCallbackFn entry, int state, int note)
{
    const double fs = 48000.0, f0 = NoteHz(note);
    const auto x = HeldNote(entry, state, note, 0.8f, 3.0);
    auto measure = [&](double from, double to)
    {
        const size_t a = size_t(from * fs), n = size_t((to - from) * fs);
        return A::Fundamental(x.data() + a, n, fs, f0 * 0.97, f0 * 1.03);
    };
    const double early = measure(0.1, 1.0), late = measure(1.0, 3.0);
    SPitch pitch;
    pitch.mCents = A::Cents(early, f0);
    pitch.mDrift = A::Cents(late, early);
    return pitch;
}

SDynamics Dynamics(ToneCallbackFn entry, int state, int note)
{
    SDynamics result;
    double previous = 0.0, first = 0.0;
    result.mMinStepDb = 1e9;
    for (int velocity = 1; velocity <= 127; ++velocity)
    {
        const auto x = HeldNote(entry, state, note, velocity / 127.0f, 0.2);
        const double level = 20.0 * std::log10(A::Rms(x.data(), x.size()) + 1e-30);
        if (velocity == 1)
            first = level;
        else
        {
            const double step = level - previous;
            result.mIncreasing = result.mIncreasing && step > 0.0;
            result.mMinStepDb = std::min(result.mMinStepDb, step);
            result.mMaxStepDb = std::max(result.mMaxStepDb, step);
        }
        previous = level;
    }
    result.mSpanDb = previous - first;
    return result;
}

const char* StealPathName(StealPath path)
{
    switch (path)
    {
    case StealPath::kLimit:
        return "limit";
    case StealPath::kLowered:
        return "lowered";
    case StealPath::kRestrike:
        return "restrike";
    case StealPath::kStorm:
        return "storm";
    }
    return "?";
}

namespace
{
// Renders a steal scenario; `stolen` false plays only what survives it.
std::vector<float> StealScenario(ToneCallbackFn entry, int state, StealPath path, int note, bool stolen,
                                 size_t& at)
{
    Probe probe(entry, state);
    probe.Set(TONE_PARAM_HAMMER_NOISE, 0.0f); // no seeded noise: both renders line up sample for sample
    const float velocity = 0.8f;
    const size_t held = size_t(0.5 * probe.Rate()), after = size_t(0.2 * probe.Rate());
    std::vector<float> x;
    switch (path)
    {
    case StealPath::kLimit:
    case StealPath::kStorm:
        probe.Set(TONE_PARAM_POLYPHONY, 1.0f);
        if (stolen)
            probe.NoteOn(note, velocity);
        probe.Render(x, held);
        at = x.size();
        if (stolen && path == StealPath::kStorm)
            for (int i = 0; i < 256; ++i)
                probe.NoteOn((note + 20 + 37 * i) % 128, velocity);
        probe.NoteOn(note + 7, 1.0f); // louder than what it steals: its own steps bound the output's
        break;
    case StealPath::kLowered:
    {
        probe.Set(TONE_PARAM_POLYPHONY, 16.0f);
        const int offsets[8] = {0, 4, 7, 12, 16, 19, 24, 28};
        for (int i = stolen ? 0 : 4; i < 8; ++i)
            probe.NoteOn(note + offsets[i], velocity);
        probe.Render(x, held);
        at = x.size();
        if (stolen)
            probe.Set(TONE_PARAM_POLYPHONY, 4.0f);
        break;
    }
    case StealPath::kRestrike:
        // The key sounds, is stolen, and is struck again 30 ms later (while
        // a low key's old voice still fades): the new voice steals the one
        // that took over.
        probe.Set(TONE_PARAM_POLYPHONY, 1.0f);
        if (stolen)
            probe.NoteOn(note, velocity);
        probe.Render(x, held);
        if (stolen)
            probe.NoteOn(note + 7, velocity);
        probe.Render(x, size_t(0.030 * probe.Rate()));
        at = x.size();
        probe.NoteOn(note, velocity);
        break;
    }
    probe.Render(x, after);
    return x;
}
} // namespace

SSteal Steal(ToneCallbackFn entry, int state, StealPath path, int note)
{
    size_t at = 0;
    const auto played = StealScenario(entry, state, path, note, true, at);
    const auto survivors = StealScenario(entry, state, path, note, false, at);
    std::vector<float> stolen(played.size());
    for (size_t i = 0; i < played.size(); ++i)
        stolen[i] = played[i] - survivors[i];
    // Before the steal: the 20 ms before it, and for a re-strike everything
    // since 20 ms before the first steal (the stolen note's own strike).
    const size_t from = at - size_t((path == StealPath::kRestrike ? 0.050 : 0.020) * 48000.0);
    SSteal result;
    const double step = A::MaxStep(stolen.data(), from, at + 1);
    const double curvature = A::MaxCurvature(stolen.data(), from, at + 1);
    result.mStepRatio = A::MaxStep(stolen.data(), at - 1, stolen.size()) / std::max(step, 1e-12);
    result.mCurvatureRatio =
        A::MaxCurvature(stolen.data(), at - 1, stolen.size()) / std::max(curvature, 1e-12);
    // The whole output around the steal against what survives it alone.
    const size_t end = std::min(played.size(), at + size_t(0.020 * 48000.0));
    result.mOutputStepRatio =
        A::MaxStep(played.data(), at - 1, end) / std::max(A::MaxStep(survivors.data(), at - 1, end), 1e-12);
    result.mOutputCurvatureRatio = A::MaxCurvature(played.data(), at - 1, end) /
                                   std::max(A::MaxCurvature(survivors.data(), at - 1, end), 1e-12);
    const double level = A::Peak(stolen.data() + from, at - from);
    size_t last = at;
    for (size_t i = at; i < stolen.size(); ++i)
        if (std::fabs(stolen[i]) > 1e-3 * level)
            last = i;
    result.mFadeMs = double(last - at) * 1000.0 / 48000.0;
    return result;
}

SBell Bell(ToneCallbackFn entry, int state, int note)
{
    const double fs = 48000.0, f0 = NoteHz(note);
    const double seconds = std::max(0.030, 20.0 / f0);
    const auto x = HeldNote(entry, state, note, 100.0f / 127.0f, seconds);
    SBell bell;
    const auto partial =
        A::StrongestInharmonicPartial(x.data(), x.size(), fs, f0, 1.5 * f0, 0.45 * fs, 0.015);
    bell.mLevelDb = partial.mLevelDb;
    bell.mRatio = partial.mHz / f0;
    bell.mAudible = partial.mHz > 0.0;
    return bell;
}

const char* KnobName(Knob knob)
{
    switch (knob)
    {
    case Knob::kPickupDistance:
        return "Pickup Distance";
    case Knob::kPickupAlignment:
        return "Pickup Alignment";
    case Knob::kTonebarResonance:
        return "Tonebar Resonance";
    case Knob::kDamperDistance:
        return "Damper Distance";
    case Knob::kDynamics:
        return "Dynamics";
    case Knob::kHammerHardness:
        return "Hammer Hardness";
    case Knob::kHammerNoise:
        return "Hammer Noise";
    }
    return "?";
}

void SetKnob(Probe& probe, Knob knob, double travel)
{
    auto range = [travel](double lo, double hi) { return float(lo + (hi - lo) * travel); };
    switch (knob)
    {
    case Knob::kPickupDistance:
        probe.Set(TONE_PARAM_PICKUP_DISTANCE, range(0.2, 2.0));
        break;
    case Knob::kPickupAlignment:
        probe.Set(TONE_PARAM_PICKUP_ALIGNMENT, range(0.0, 1.0));
        break;
    case Knob::kTonebarResonance:
        probe.Set(TONE_PARAM_TONEBAR_RESONANCE, range(0.3, 1.245));
        break;
    case Knob::kDamperDistance:
        probe.Set(TONE_PARAM_DAMPER_DISTANCE, range(0.0, 1.0));
        break;
    case Knob::kDynamics:
        probe.Set(TONE_PARAM_DYNAMICS, range(1.0, 80.0));
        break;
    case Knob::kHammerHardness:
    {
        const double h = 2.0 * travel;
        probe.Set(TONE_PARAM_FELT_C1, float(h * 0.13 / 1.22));
        probe.Set(TONE_PARAM_FELT_C2, float(h * 0.59 / 1.22));
        probe.Set(TONE_PARAM_FELT_C3, float(h));
        break;
    }
    case Knob::kHammerNoise:
        probe.Set(TONE_PARAM_HAMMER_NOISE, range(0.2, 1.88));
        break;
    }
}

namespace
{
// Seconds until the envelope (frames of `seconds`) last lies within `db` of its peak.
double SecondsToFall(const std::vector<float>& x, double fs, double db, double seconds)
{
    const size_t frame = size_t(seconds * fs);
    const auto envelope = A::RmsEnvelopeDb(x.data(), x.size(), frame);
    if (envelope.empty())
        return 0.0;
    const double peak = *std::max_element(envelope.begin(), envelope.end());
    size_t last = 0;
    for (size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] >= peak - db)
            last = i;
    return double(last + 1) * double(frame) / fs;
}

double PowerDb(double sum)
{
    return 10.0 * std::log10(sum + 1e-300);
}
} // namespace

SKnobNote KnobNote(ToneCallbackFn entry, int state, Knob knob, double travel, int note, float velocity)
{
    const double fs = 48000.0, f0 = NoteHz(note);
    SKnobNote result;
    {
        // Held long enough for the bass's sustain to fall 20 dB.
        Probe probe(entry, state);
        SetKnob(probe, knob, travel);
        std::vector<float> x;
        probe.Render(x, 1024); // lets glides settle before the strike
        x.clear();
        probe.NoteOn(note, velocity);
        probe.Render(x, size_t(24.0 * fs));
        const size_t early = size_t(0.300 * fs);
        const auto harmonics = A::HarmonicLevels(x.data(), early, fs, f0, 12);
        double upper = 0.0;
        for (int h = 2; h <= 6; ++h)
            upper += std::pow(10.0, harmonics[h - 1] / 10.0);
        result.mPartialsDb = PowerDb(upper) - harmonics[0];
        const double strongest = *std::max_element(harmonics.begin(), harmonics.end());
        for (double level : harmonics)
            result.mHarmonicsDb.push_back(level - strongest);
        result.mLevelDb = 20.0 * std::log10(A::Rms(x.data(), early) + 1e-30);
        result.mDecay20 = SecondsToFall(x, fs, 20.0, 0.020);
        result.mAttackDb = PowerDb(A::BandEnergy(x.data(), size_t(0.030 * fs), fs, 4000.0, fs / 2));
    }
    {
        Probe probe(entry, state);
        SetKnob(probe, knob, travel);
        std::vector<float> x;
        probe.Render(x, 1024);
        probe.NoteOn(note, velocity);
        probe.Render(x, size_t(0.5 * fs));
        probe.NoteOff(note);
        x.clear();
        probe.Render(x, size_t(4.0 * fs));
        result.mRelease = SecondsToFall(x, fs, 40.0, 0.002);
    }
    return result;
}

SKnobChange KnobChange(ToneCallbackFn entry, int state, Knob knob, int note, float velocity)
{
    const SKnobNote a = KnobNote(entry, state, knob, 0.0, note, velocity);
    const SKnobNote b = KnobNote(entry, state, knob, 1.0, note, velocity);
    auto ratio = [](double x, double y) { return std::max(x, y) / std::max(1e-9, std::min(x, y)); };
    SKnobChange change;
    change.mPartialsDb = std::fabs(b.mPartialsDb - a.mPartialsDb);
    change.mLevelDb = std::fabs(b.mLevelDb - a.mLevelDb);
    change.mDecayRatio = ratio(a.mDecay20, b.mDecay20);
    change.mAttackDb = std::fabs(b.mAttackDb - a.mAttackDb);
    change.mReleaseRatio = ratio(a.mRelease, b.mRelease);
    for (size_t h = 0; h < a.mHarmonicsDb.size(); ++h)
        if (std::max(a.mHarmonicsDb[h], b.mHarmonicsDb[h]) >= -40.0)
            change.mLoudPartialDb =
                std::max(change.mLoudPartialDb, std::fabs(b.mHarmonicsDb[h] - a.mHarmonicsDb[h]));
    return change;
}

} // namespace Vantrel::ToneEngine::Voicing

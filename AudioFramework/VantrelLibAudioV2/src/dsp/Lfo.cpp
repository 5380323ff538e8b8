/*
 * Generates one waveform value per frame, either from a free-running sample counter or, when
 * synced, from a position in beats. UpdateControls turns changed parameters into the period, the
 * phase offset and a rescaled counter; Process does not call it and works from the results it
 * left. Process carries lastPosition, counter and cycleCount across blocks, and the random
 * waveform draws a new value only where the trigger is set.
 */
#include "AudioFramework/dsp/Lfo.h"

#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Whole part of a cycle figure, kept in a range where integer arithmetic on
// the cycle count cannot overflow.
int32_t WholeCycles(double x)
{
    // NaN fails this test as well and gives 0.
    if (!(x >= 0.0))
        return 0;
    if (x > 1.0e9)
        return 1000000000;
    return static_cast<int32_t>(x);
}
} // namespace

void Lfo::Reset()
{
    randomA = 0x67452301u;
    randomB = 0xEFCDAB89u;
    std::memcpy(&heldValue, &kHeldStartBits, sizeof heldValue);
    counter = 0.0f;
    cycleCount = 0;
    // Zeroed copies make nonzero controls count as changed at the next poll that reports a change.
    lastRate = lastSync = lastPhase = lastSyncRate = 0.0f;
}

float Lfo::PeriodFor() const
{
    const float* v = mParams.values;
    // At 120 beats a minute, 48000 Hz and a sync rate of 1, the period is 24000 samples.
    if (v[kSync] >= 0.5f)
        return 60.0f / tempo * sampleRate * v[kSyncRate];
    return sampleRate / v[kRate];
}

void Lfo::SetSampleRate(float rate)
{
    sampleRate = ClampSampleRate(rate);
    period = PeriodFor();
    beatsPerSampleFactor = 1.0f / (sampleRate * 60.0f);
    Reset();
}

void Lfo::Restart()
{
    counter = 0.0f;
    cycleCount = 0;
    lastPosition = 0.0;
}

void Lfo::UpdateControls(const float* tempoField)
{
    const float* v = mParams.values;
    const float t = tempoField != nullptr ? *tempoField : tempo;
    // A tempo that is not a positive number would poison the period.
    if (t != tempo && std::isfinite(t) && t > 0.0f)
    {
        if (v[kSync] >= 0.5f)
        {
            // Scaling both by one ratio keeps counter / period, so the phase does not jump: going
            // from 120 to 60 doubles both.
            period *= tempo / t;
            counter *= tempo / t;
        }
        tempo = t;
    }
    if (!PollParameters())
        return;
    if (v[kPhase] != lastPhase)
    {
        lastPhase = v[kPhase];
        phaseOffset = v[kPhase] * 0.0027777778f;
    }
    if (v[kSync] != lastSync)
    {
        lastSync = v[kSync];
        period = PeriodFor();
    }
    if (v[kSyncRate] != lastSyncRate && v[kSync] >= 0.5f)
    {
        // Elapsed beats measured in the new cycle length: three and a half cycles at rate 1 become
        // x = 1.75 at rate 2, so one whole cycle and a counter at three quarters of the new
        // period.
        const double x = static_cast<double>(lastSyncRate) *
                         (static_cast<double>(counter) / period + cycleCount) / v[kSyncRate];
        period = 60.0f / tempo * sampleRate * v[kSyncRate];
        cycleCount = WholeCycles(x);
        counter = static_cast<float>((x - std::trunc(x)) * period);
        if (!std::isfinite(counter))
            counter = 0.0f;
        lastSyncRate = v[kSyncRate];
    }
    if (v[kRate] != lastRate && v[kSync] < 0.5f)
    {
        lastRate = v[kRate];
        period = sampleRate / v[kRate];
    }
}

int32_t Lfo::Process(float* const*, int32_t, float* const* out, int32_t, const ModuleProcessInfo& info)
{
    const float* v = mParams.values;
    const double inc = static_cast<double>(tempo * beatsPerSampleFactor);
    double position = followSongPosition != 0 ? static_cast<double>(songPosition) : lastPosition + inc;
    const float syncRate = v[kSyncRate];
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    float* y = out[0];
    const double wave = v[kWaveform];
    const int w = wave >= 0.0 && wave < 6.0 ? static_cast<int>(wave) : -1;
    // At a sync rate of 4 the limit is 12 cycles, and a count of 13 goes back to 1.
    const int32_t limit = WholeCycles(std::trunc(48.0 / syncRate));
    for (int32_t i = 0; i < n; ++i)
    {
        if (syncRate == 0.0f || period == 0.0f)
        {
            y[i] = 0.0f;
            continue;
        }
        bool trigger = false;
        double g;
        if (v[kSync] > 0.0f)
        {
            // Comparing whole cycles with those at lastPosition finds a boundary even between two
            // blocks or where the song position jumps to another cycle.
            const double a = std::trunc((position + phaseOffset) / syncRate);
            const double b = std::trunc((lastPosition + phaseOffset) / syncRate);
            if (a != b)
            {
                ++cycleCount;
                trigger = true;
            }
            g = std::fmod(position, static_cast<double>(syncRate)) / syncRate;
        }
        else
        {
            if (counter >= period)
            {
                counter -= period;
                ++cycleCount;
                trigger = phaseOffset == 0.0f;
            }
            g = static_cast<double>(counter) / period;
            counter += 1.0f;
        }
        if (counter >= period)
        {
            // Subtracting keeps the remainder, so a period of 100.5 samples wraps 101 to 0.5 and
            // holds its average length.
            counter -= period;
            ++cycleCount;
            trigger = phaseOffset == 0.0f;
        }
        if (cycleCount > limit)
            cycleCount -= limit;
        double o = g + phaseOffset;
        if (o >= 1.0)
        {
            o -= 1.0;
            if (v[kSync] == 0.0f && counter / period >= phaseOffset)
                trigger = true;
        }
        switch (w)
        {
        case 0:
            y[i] = static_cast<float>(std::sin(kTwoPi * o));
            break;
        case 1:
            y[i] = static_cast<float>(o < 0.5 ? 4.0 * o - 1.0 : 3.0 - 4.0 * o);
            break;
        case 2:
            y[i] = static_cast<float>(1.0 - 2.0 * o);
            break;
        case 3:
            y[i] = static_cast<float>(2.0 * o - 1.0);
            break;
        case 4:
            y[i] = o < 0.5 ? 1.0f : -1.0f;
            break;
        case 5:
            if (trigger)
            {
                randomA ^= randomB;
                // Read as signed and scaled by two to the power -31, the 32 bits give a value from
                // -1 to 1, held until the next trigger.
                heldValue = static_cast<float>(static_cast<int32_t>(randomB)) * 4.656612873077393e-10f;
                randomB += randomA;
            }
            y[i] = heldValue;
            break;
        default:
            break;
        }
        lastPosition = position;
        position += inc;
    }
    return 0;
}

} // namespace Vantrel::dsp

/*
 * Four stereo effects, a flanger, a dub delay, a detuner and a rotary speaker, each built on a
 * circular buffer read at a moving, fractional position. Create sets up the state that Process
 * then carries from block to block, while parameters are read afresh at the start of each block.
 * The dub delay borrows its line from a shared pool and must hand it back through Release. The
 * rotary speaker also relies on RateUpdate to fit its parameters to the sample rate.
 */
#include "AudioFramework/Common/SynthModules/MDAModules.h"

#include <cstring>

#include "AudioFramework/Common/DSPUtilities/MemoryLinePool.h"

namespace Vantrel
{

using namespace KindCommon;

namespace
{
constexpr float kTwoPi = 6.2831855f;

// Reads between two neighbouring samples of a circular line, counting back from the write index.
// With size 2048, write 1 and delay 2.25, it takes 0.75 of entry 2047 and 0.25 of entry 2046. The
// delay must not be negative and must stay below size - 1, or the older neighbour wraps round onto
// the newest sample.
inline float ReadLinear(const float* line, int32_t size, int32_t write, float delay)
{
    const int32_t i = static_cast<int32_t>(delay);
    const float f = delay - static_cast<float>(i);
    int32_t a = write - i;
    while (a < 0)
        a += size;
    int32_t b = a - 1;
    if (b < 0)
        b += size;
    return line[a] * (1.0f - f) + line[b] * f;
}
} // namespace

// Flanger ----------------------------------------------------------------------

void MDAFlanger::Create(SMDAFlangerModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
                        KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    std::memset(m->mLines, 0, sizeof(m->mLines));
    m->mWrite = 0;
    m->mPhase = 0.0f;
    m->mPrevious[0] = m->mPrevious[1] = 0.0f;
}

void MDAFlanger::Process(SMDAFlangerModule* m, const SStereoIO& io)
{
    const float fs = SampleRateOf(m->mGlobals);
    const float rate = Clamp(ParamF(m, 0), 0.0f, 100.0f, 0.0f);
    const float range = Clamp(ParamF(m, 1), 0.0f, 2040.0f, 0.0f);
    // Maps 0..1 to -0.95..0.95, with 0.5 meaning no feedback. The magnitude stays below one so
    // that the loop dies away.
    const float feedback = 1.9f * Clamp(ParamF(m, 2), 0.0f, 1.0f, 0.5f) - 0.95f;
    const float depth = Clamp(ParamF(m, 3), 0.0f, 1.0f, 0.0f);
    const float* in[2] = {io.mInL, io.mInR};
    float* out[2] = {io.mOutL, io.mOutR};
    for (int n = 0; n < kBlock; ++n)
    {
        if (rate < 0.01f)
        {
            m->mPhase = 0.0f;
        }
        else
        {
            // The phase runs from -1 to 1, a span of 2, so one sweep lasts 2 / rate seconds.
            m->mPhase += rate / fs;
            if (m->mPhase > 1.0f)
                m->mPhase -= 2.0f;
        }
        const float u = m->mPhase;
        // This equals range * (1 - depth * u * u): range 1000, depth 0.5 and u = 0.5 give 875
        // samples. The limit of 2045 leaves room for the second sample that ReadLinear fetches.
        const float delay = Clamp((1.0f - u * u) * range * depth + (1.0f - depth) * range, 0.0f, 2045.0f);
        for (int ch = 0; ch < 2; ++ch)
        {
            // The input is written before the read, so a delay of 0 returns the current sample.
            m->mLines[ch][m->mWrite] = Finite(in[ch][n]) + feedback * m->mPrevious[ch];
            const float y = -ReadLinear(m->mLines[ch], 2048, m->mWrite, delay);
            m->mPrevious[ch] = std::fabs(y) < 1e-10f ? 0.0f : y;
            out[ch][n] = y;
        }
        // The mask works as a wrap because the line length, 2048, is a power of two.
        m->mWrite = (m->mWrite + 1) & 2047;
    }
}

// Dub delay --------------------------------------------------------------------

void MDADubDelay::Create(SMDADubDelayModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
                         KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // Returning before the allocation matters here: the module still holds its line, and a new
    // pointer would overwrite the only reference to it.
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    MemoryLinePool* pool = globals != nullptr ? globals->mMemoryLinePool : nullptr;
    m->mLine = pool != nullptr ? pool->Allocate(SMDADubDelayModule::kLineFloats) : nullptr;
    m->mWrite = 0;
    m->mPhase = 0.0f;
    const float start = Clamp(ParamF(m, 1), 0.0f, 16.0f, 0.0f) * SampleRateOf(globals);
    // Target and delay start at the same value, so the first notes do not glide in from another
    // delay time.
    m->mTarget = m->mDelay = Clamp(start, 1.0f, 767990.0f);
    m->mDelayStep = 0.0f;
    m->mCountdown = 0;
    m->mTone = 0.0f;
    m->mLimiter = 0.0f;
}

void MDADubDelay::Release(SMDADubDelayModule* m)
{
    MemoryLinePool* pool = m->mGlobals != nullptr ? m->mGlobals->mMemoryLinePool : nullptr;
    if (pool != nullptr && m->mLine != nullptr)
        pool->Release(m->mLine, SMDADubDelayModule::kLineFloats);
    // Clearing the pointer makes a second Release harmless to the pool and leaves Process passing
    // only the dry signal.
    m->mLine = nullptr;
}

void MDADubDelay::Process(SMDADubDelayModule* m, const SStereoIO& io)
{
    const float fs = SampleRateOf(m->mGlobals);
    const float level = Clamp(ParamF(m, 0), 0.0f, 16.0f, 0.0f);
    const float time = Clamp(ParamF(m, 1), 0.0f, 767990.0f / fs, 0.0f);
    const float feedback = Clamp(ParamF(m, 2), -1.5f, 1.5f, 0.0f);
    const float tone = Clamp(ParamF(m, 3), 0.0f, 1.0f, 0.0f);
    const float depth = Clamp(ParamF(m, 4), 0.0f, 1.0f, 0.0f);
    const float lfoRate = Clamp(ParamF(m, 5), 0.0f, 100.0f, 0.0f);
    const float mix = Clamp(ParamF(m, 6), 0.0f, 1.0f, 0.0f);
    const float release = Clamp(ParamF(m, 7), 0.0f, 1.0f, 0.0f);
    const float blend1 = Clamp(ParamF(m, 8), -16.0f, 16.0f, 0.0f);
    const float blend2 = Clamp(ParamF(m, 9), -16.0f, 16.0f, 0.0f);
    // At mix 0 the dry gain is twice the level and the wet gain is 0; at 0.5 they are 1.5 and 0.75
    // times the level; at 1 only the wet signal remains, at the level itself.
    const float dry = (1.0f - mix * mix) * 2.0f * level;
    const float wet = (1.0f - (1.0f - mix) * (1.0f - mix)) * level;
    constexpr int32_t size = SMDADubDelayModule::kLineFloats;
    for (int n = 0; n < kBlock; ++n)
    {
        // Modulation is worked out once in 100 samples, which is why the phase advances by 100
        // samples' worth below.
        if (--m->mCountdown < 0)
        {
            m->mCountdown = 99;
            m->mPhase = std::fmod(m->mPhase + kTwoPi * lfoRate * 100.0f / fs, kTwoPi);
            // The LFO only shortens the delay, by up to 9.8 percent at full depth: 0.5 s at 48000
            // Hz swings between 24000 and 21648 samples.
            const float target = time * fs - depth * 0.049f * time * fs * (1.0f + std::sin(m->mPhase));
            m->mTarget += 0.01f * (target - m->mTarget);
            // A hundredth of the remaining distance per sample brings the delay to the smoothed
            // target just as the next update falls due, so the read position glides instead of
            // jumping.
            m->mDelayStep = (Clamp(m->mTarget, 1.0f, 767990.0f) - m->mDelay) * 0.01f;
        }
        m->mDelay = Clamp(m->mDelay + m->mDelayStep, 1.0f, 767990.0f);
        const float inL = Finite(io.mInL[n]);
        const float inR = Finite(io.mInR[n]);
        float read = 0.0f;
        if (m->mLine != nullptr)
        {
            if (++m->mWrite >= size)
                m->mWrite = 0;
            // The slot at mWrite still holds the oldest sample until the end of this pass. The
            // minimum delay of 1 keeps it out of the interpolation.
            read = ReadLinear(m->mLine, size, m->mWrite, m->mDelay);
            // Only the left input feeds the line, and both outputs receive the same echo.
            const float h = feedback * read + inL;
            m->mTone = (m->mTone - h) * tone + h;
            float k = m->mTone * blend2 + h * blend1;
            // A peak follower that rises at once and falls by the release factor per sample.
            // Dividing by it above 1 holds what is written within -1..1, so feedback of up to 1.5
            // cannot run away.
            m->mLimiter = std::fmax(std::fabs(k), m->mLimiter * release);
            if (m->mLimiter > 1.0f)
                k /= m->mLimiter;
            if (std::fabs(m->mTone) < 1e-10f)
                m->mTone = m->mLimiter = 0.0f;
            m->mLine[m->mWrite] = Flush(k);
        }
        io.mOutL[n] = inL * dry + read * wet;
        io.mOutR[n] = inR * dry + read * wet;
    }
}

// Detune ------------------------------------------------------------------------

int32_t MDADetune::WindowLength(float window)
{
    // The factor 4.9 keeps the exponent within 8..12, so lengths run from 256 to 4096 in powers of
    // two; a setting of 0.5 gives 1024.
    const float e = std::floor(4.9f * Clamp(window, 0.0f, 1.0f, 1.0f)) + 8.0f;
    const int32_t length = 1 << static_cast<int32_t>(e);
    return length >= 256 && length <= 4096 ? length : 4096;
}

void MDADetune::Create(SMDADetuneModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
                       KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    std::memset(m->mBuffer, 0, sizeof(m->mBuffer));
    std::memset(m->mWindow, 0, sizeof(m->mWindow));
    // Zero matches no real length, so the first Process is forced to build the window.
    m->mWindowLength = 0;
    m->mWrite = 0;
    m->mPositionUp = m->mPositionDown = 0.0f;
}

void MDADetune::Process(SMDADetuneModule* m, const SStereoIO& io)
{
    const float r = Clamp(ParamF(m, 0), 0.01f, 100.0f, 1.0f);
    const float mix = Clamp(ParamF(m, 1), 0.0f, 1.0f, 0.0f);
    const float level = Clamp(ParamF(m, 2), 0.0f, 16.0f, 0.0f);
    const int32_t length = WindowLength(ParamF(m, 3));
    if (length != m->mWindowLength)
    {
        m->mWindowLength = length;
        // A raised cosine, 0 at the start and 1 in the middle. Two entries half a length apart add
        // up to 1, which blend relies on for a steady level.
        for (int32_t i = 0; i < length; ++i)
            m->mWindow[i] =
                0.5f - 0.5f * std::cos(kTwoPi * static_cast<float>(i) / static_cast<float>(length));
    }
    const float L = static_cast<float>(length);
    const float half = L * 0.5f;
    const float wetGain = mix * (2.0f * level - level * mix);
    const float dryGain = level - mix * level * mix;
    auto wrap = [L](float p)
    {
        // fmod keeps the sign, so negative results need L added. A tiny negative value can round
        // up to L itself, which the modulo in sample and blend brings back to index 0.
        p = std::fmod(p, L);
        return p < 0.0f ? p + L : p;
    };
    auto sample = [m, length](float p)
    {
        const int32_t i = static_cast<int32_t>(p);
        const float f = p - static_cast<float>(i);
        return m->mBuffer[i % length] * (1.0f - f) + m->mBuffer[(i + 1) % length] * f;
    };
    // Mixes two taps half a buffer apart, weighted by their distance from the write index. A tap's
    // weight reaches zero as it meets the write index, which hides the jump between new and old
    // audio there. At a distance of 256 in a length of 1024 both taps weigh 0.5.
    auto blend = [&](float p)
    {
        const float distance = wrap(static_cast<float>(m->mWrite) - p);
        const int32_t w0 = static_cast<int32_t>(distance) % length;
        const int32_t w1 = (w0 + length / 2) % length;
        return sample(p) * m->mWindow[w0] + sample(wrap(p + half)) * m->mWindow[w1];
    };
    for (int n = 0; n < kBlock; ++n)
    {
        const float inL = Finite(io.mInL[n]);
        const float inR = Finite(io.mInR[n]);
        m->mWrite = (m->mWrite + 1) % length;
        m->mBuffer[m->mWrite] = (inL + inR) * wetGain;
        // The write index moves one sample at a time while these move by r and 1 / r, and the
        // difference in speed is what changes the pitch.
        m->mPositionUp = wrap(m->mPositionUp + r);
        m->mPositionDown = wrap(m->mPositionDown + 1.0f / r);
        io.mOutL[n] = blend(m->mPositionDown) + dryGain * inL;
        io.mOutR[n] = blend(m->mPositionUp) + dryGain * inR;
    }
}

// Rotary speaker ----------------------------------------------------------------

void MDALeslie::Create(SMDALeslieModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
                       KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    m->mOutputs[2] = m->mOutputs[3] = nullptr;
    m->mDrumSpeed = m->mHornSpeed = 0.0f;
    m->mDrumPhase = 0.0f;
    m->mHornPhase = 1.6f;
    // The stored values must match the starting phases, as the first block ramps from them.
    const float c = std::cos(m->mHornPhase);
    m->mHornCos3 = c * c * c;
    m->mDrumCos = 1.0f;
    m->mHornSin = std::sin(m->mHornPhase);
    m->mDrumSin = 0.0f;
    m->mLow1 = m->mLow2 = 0.0f;
    std::memset(m->mLine, 0, sizeof(m->mLine));
    m->mWrite = 0;
    m->mSamplePeriod = 0.0f;
}

void MDALeslie::RateUpdate(SMDALeslieModule* m)
{
    const float fs = SampleRateOf(m->mGlobals);
    const float period = 1.0f / fs;
    // A period of zero means no earlier rate is known, so the first call rescales nothing and just
    // records the period.
    if (m->mSamplePeriod > 0.0f && m->mParameters != nullptr)
    {
        const float q = period / m->mSamplePeriod;
        // Inertia is a decay factor and takes a power, while speeds scale linearly. Going from
        // 48000 to 96000 Hz gives q = 0.5: inertia 0.81 becomes 0.9 and a speed of 0.002 becomes
        // 0.001. The results overwrite the parameters, so mSamplePeriod must always match the rate
        // they are stored for.
        SetParamF(m, 3, std::pow(Clamp(ParamF(m, 3), 0.0f, 1.0f, 0.0f), q));
        SetParamF(m, 4, std::pow(Clamp(ParamF(m, 4), 0.0f, 1.0f, 0.0f), q));
        SetParamF(m, 1, Finite(ParamF(m, 1)) * q);
        SetParamF(m, 2, Finite(ParamF(m, 2)) * q);
    }
    const float setting = Finite(ParamF(m, 11));
    SetParamF(m, 10, setting * setting * fs * 0.00131578953f);
    m->mSamplePeriod = period;
}

void MDALeslie::Process(SMDALeslieModule* m, const SStereoIO& io)
{
    const float crossover = Clamp(ParamF(m, 0), 0.0f, 1.0f, 0.0f);
    const float drumTarget = Clamp(ParamF(m, 1), 0.0f, 1.0f, 0.0f);
    const float hornTarget = Clamp(ParamF(m, 2), 0.0f, 1.0f, 0.0f);
    const float drumInertia = Clamp(ParamF(m, 3), 0.0f, 1.0f, 1.0f);
    const float hornInertia = Clamp(ParamF(m, 4), 0.0f, 1.0f, 1.0f);
    const float level = Clamp(ParamF(m, 5), 0.0f, 16.0f, 0.0f);
    const float drumWidth = Clamp(ParamF(m, 6), -4.0f, 4.0f, 0.0f);
    const float hornWidth = Clamp(ParamF(m, 7), -4.0f, 4.0f, 0.0f);
    const float drumAm = Clamp(ParamF(m, 8), -16.0f, 16.0f, 0.0f);
    const float hornAm = Clamp(ParamF(m, 9), -16.0f, 16.0f, 0.0f);
    // The Doppler read must stay inside the 201-sample line.
    const float doppler = Clamp(ParamF(m, 10), 0.0f, kMaxDopplerDepth, 0.0f);

    m->mDrumSpeed = m->mDrumSpeed * drumInertia + (1.0f - drumInertia) * drumTarget;
    m->mHornSpeed = m->mHornSpeed * hornInertia + (1.0f - hornInertia) * hornTarget;
    // Speeds are in radians per sample. The 32 here and the 0.03125 below both rest on a block of
    // 32 samples.
    m->mDrumPhase = std::fmod(m->mDrumPhase + 32.0f * m->mDrumSpeed, kTwoPi);
    m->mHornPhase = std::fmod(m->mHornPhase + 32.0f * m->mHornSpeed, kTwoPi);
    const float hc = std::cos(m->mHornPhase);
    const float targets[4] = {hc * hc * hc, std::cos(m->mDrumPhase), std::sin(m->mHornPhase),
                              std::sin(m->mDrumPhase)};
    float values[4] = {m->mHornCos3, m->mDrumCos, m->mHornSin, m->mDrumSin};
    float steps[4];
    // Sine and cosine are computed once per block and approached in straight lines, which avoids
    // steps in gain and delay.
    for (int i = 0; i < 4; ++i)
        steps[i] = (targets[i] - values[i]) * 0.03125f;

    for (int n = 0; n < kBlock; ++n)
    {
        for (int i = 0; i < 4; ++i)
            values[i] += steps[i];
        const float cos3 = values[0], drumCos = values[1], hornSin = values[2], drumSin = values[3];
        const float mono = Finite(io.mInL[n]) + Finite(io.mInR[n]);
        // Two one-pole low-passes in series give the drum its band; the horn gets whatever they
        // leave of the mono sum.
        m->mLow1 = Flush(m->mLow1 + crossover * (mono - m->mLow1));
        m->mLow2 = Flush(m->mLow2 + crossover * (m->mLow1 - m->mLow2));
        const float low = m->mLow2;
        float horn = (mono - low) * (level - hornAm * cos3);
        m->mLine[m->mWrite] = horn;
        // The swinging cosine moves the delay between 0 and twice the doppler depth, which bends
        // the pitch. The limit of 199 keeps both interpolated samples inside the 201-entry line.
        horn += ReadLinear(m->mLine, 201, m->mWrite, Clamp((cos3 + 1.0f) * doppler, 0.0f, 199.0f, 0.0f));
        if (++m->mWrite >= 201)
            m->mWrite = 0;
        const float drum = (level - drumAm * drumCos) * low;
        const float K = hornSin * hornWidth * horn;
        const float M = drumSin * drumWidth * drum;
        // The width terms enter the two sides with opposite signs, so they cancel when left and
        // right are summed.
        io.mOutL[n] = K - M + drum + horn;
        io.mOutR[n] = M - K + drum + horn;
    }
    // Storing the exact targets keeps rounding in the ramps from building up over blocks.
    m->mHornCos3 = targets[0];
    m->mDrumCos = targets[1];
    m->mHornSin = targets[2];
    m->mDrumSin = targets[3];
}

} // namespace Vantrel

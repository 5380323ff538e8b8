/*
 * Two-channel delay whose long lines live in FX memory. Create opens a line per channel, Process
 * reads a short window from each, mixes input and feedback, filters and saturates the sum and
 * writes it back, and Release closes the lines. The integer delay published through each handle at
 * the end of a block is the base for reading in the next one. Step clears the outputs when nothing
 * is connected.
 */
#include "AudioFramework/Common/SynthModules/StereoDelay.h"

#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"

namespace Vantrel::StereoDelay
{

using namespace KindCommon;

namespace
{

float ClampDelay(float samples)
{
    return Clamp(samples, kMinDelay, kMaxDelay, kMinDelay);
}

void OpenLine(SDelayModule* m, FXMemoryMgr* fx, int i)
{
    m->mLines[i] = SFXLineHandle{};
    // The handle stays empty without FX memory; Process then outputs silence.
    if (fx == nullptr)
        return;
    // Each slot's region holds two long lines; a second delay takes slot 1.
    for (int slot = 0; slot < 2 && m->mLines[i].mIndex < 0; ++slot)
        if (fx->GetBlockCount(2, slot) < FXMemoryMgr::BlocksInRegion(2))
            fx->Open(m->mLines[i], 2, slot, 0);
}

} // namespace

void Create(SDelayModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind, KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // A retrigger keeps the open lines, the delay positions and the filter states, so the echoes
    // continue.
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    FXMemoryMgr* fx = globals != nullptr ? globals->mFXMemoryMgr : nullptr;
    for (int i = 0; i < 2; ++i)
    {
        OpenLine(m, fx, i);
        m->mDelay[i] = m->mTargetDelay[i] = Clamp(ParamF(m, i), kMinDelay, 480000.0f, kMinDelay);
        m->mSmoothedTempo[i] = 120.0f;
        m->mFeedback[i] = 0.0f;
        m->mBand[i] = m->mLow[i] = 0.0f;
        m->mActive[i] = 1;
        if (m->mLines[i].mDelay != nullptr)
            *m->mLines[i].mDelay = static_cast<int32_t>(m->mDelay[i]);
    }
    m->mPreviousFeedR = 0.0f;
}

void Release(SDelayModule* m)
{
    for (SFXLineHandle& line : m->mLines)
        if (line.mManager != nullptr)
            line.mManager->Close(line);
}

void Step(SDelayModule* m, const int32_t* counts)
{
    // With a connection on either input the outputs are left alone; null counts are treated as
    // nothing connected.
    if (counts != nullptr && (counts[0] > 0 || counts[1] > 0))
        return;
    for (AnalogBuffer* out : m->mOutputs)
        ClearSamples(WritableBlock(out));
}

void Process(SDelayModule* m, const SStereoIO& io)
{
    KernelGlobals* globals = m->mGlobals;
    const float fs = SampleRateOf(globals);
    const float tempo = globals != nullptr ? Clamp(globals->mTempo, 1.0f, 999.0f, 120.0f) : 120.0f;
    // Two one-pole stages in series, each moving 0.1 percent of its gap per block, turn a tempo
    // jump into a slow glide of the synced delay.
    m->mSmoothedTempo[0] += (tempo - m->mSmoothedTempo[0]) * 0.001f;
    m->mSmoothedTempo[1] += (m->mSmoothedTempo[0] - m->mSmoothedTempo[1]) * 0.001f;

    const bool link = ParamI(m, 9) != 0;
    const bool sync = ParamI(m, 10) != 0;
    const float p = ParamI(m, 11) != 0 ? 1.0f : 0.0f;
    float target[2];
    float feedback[2];
    for (int i = 0; i < 2; ++i)
    {
        const int src = link ? 0 : i;
        if (sync)
        {
            // Rate is in repeats per second: a parameter of 2 at tempo 120 gives 4, so 48000 / 4 =
            // 12000 samples. A rate of 0 divides to infinity, which ClampDelay then bounds.
            const float rate = ParamF(m, 2 + src) * m->mSmoothedTempo[1] / 60.0f;
            const float limit = 480000000.0f / fs;
            target[i] = fs / (rate < limit ? rate : limit);
        }
        else
        {
            target[i] = ParamF(m, src);
        }
        target[i] = ClampDelay(target[i]);
        feedback[i] = Clamp(ParamF(m, 4 + (link ? 0 : i)) * 1.6f, -1.6f, 1.6f, 0.0f);
        m->mTargetDelay[i] = target[i];
    }
    const float k = Clamp(ParamF(m, 8), 0.0f, 1.0f, 0.0f);
    const float g = p != 0.0f ? 0.0375f : 0.25f;
    if (g == 0.0f)
    {
        if (globals != nullptr)
            globals->ReportError(26, 59);
        return;
    }
    // Coefficient of a state-variable filter tuned to 300 Hz, about 0.0393 at 48000 Hz.
    const float f = 2.0f * std::sin(3.14159265f * 300.0f / fs);

    SFXLineHandle* lines = m->mLines;
    const bool ready = lines[0].mInput != nullptr && lines[1].mInput != nullptr;
    float base[2];
    // Taken once before the loop, since the read window belongs to this integer delay while mDelay
    // moves on with every sample.
    for (int i = 0; i < 2; ++i)
        base[i] = lines[i].mDelay != nullptr ? static_cast<float>(*lines[i].mDelay) : m->mDelay[i];

    for (int n = 0; n < kBlock; ++n)
    {
        float read[2];
        for (int i = 0; i < 2; ++i)
        {
            // Delay 1000.25 with base 1000 at n = 0 gives position 1.75, so entries 1 and 2 are
            // mixed with weights 0.25 and 0.75. The upper limit keeps j + 1 within 63.
            float position = static_cast<float>(n) + base[i] + 2.0f - m->mDelay[i];
            position = Clamp(position, 0.0f, 62.999f, 0.0f);
            const int j = static_cast<int>(position);
            const float frac = position - static_cast<float>(j);
            read[i] = ready ? lines[i].mOutput[j] * (1.0f - frac) + lines[i].mOutput[j + 1] * frac : 0.0f;
            // The delay glides toward its target by 0.5 percent of the gap per sample. The limits
            // keep the read position near the window: going from 1000 to 2000 asks for 5 samples
            // per step but gets 0.492.
            const float offset = Clamp((m->mDelay[i] - target[i]) * 0.005f, -0.49206346f, 0.96875f, 0.0f);
            m->mDelay[i] = ClampDelay(m->mDelay[i] - offset);
        }
        const float ramp = static_cast<float>(n) * 0.03125f;
        // The gain moves in a straight line from the last block's value over 32 samples, which
        // avoids clicks when the parameter changes.
        const float fbL = m->mFeedback[0] + (feedback[0] - m->mFeedback[0]) * ramp;
        const float fbR = m->mFeedback[1] + (feedback[1] - m->mFeedback[1]) * ramp;
        const float inL = Finite(io.mInL[n]);
        const float inR = Finite(io.mInR[n]);
        const float feedL = 0.6f * (fbL * read[0] + inL + p * inR);
        const float feedR = 0.6f * (fbR * read[1] + (1.0f - p) * inR);
        float v[2];
        // With p = 0 each side feeds its own line. With p = 1 both inputs enter through feedL,
        // which goes to the right line, and the previous sample's feedR goes to the left, so
        // echoes alternate.
        v[0] = p * 0.6f * m->mPreviousFeedR + (1.0f - p) * 0.5f * feedL;
        v[1] = p * 0.6f * feedL + (1.0f - p) * 0.5f * feedR;
        m->mPreviousFeedR = feedR;
        for (int i = 0; i < 2; ++i)
        {
            m->mLow[i] = Flush(m->mLow[i] + f * m->mBand[i]);
            const float high = v[i] - m->mBand[i] - m->mLow[i];
            m->mBand[i] = Flush(m->mBand[i] + f * high);
            // k blends from the plain signal at 0 to a version with the band around 300 Hz
            // emphasised at 1.
            const float y = (0.5f * v[i] + m->mBand[i]) * 0.9f * k + (1.0f - k) * v[i];
            if (ready)
                lines[i].mInput[n] = Flush(std::tanh(y * g) * 2.0f / g);
        }
        if (io.mOutL != nullptr)
            io.mOutL[n] = read[0];
        if (io.mOutR != nullptr)
            io.mOutR[n] = read[1];
    }
    for (int i = 0; i < 2; ++i)
    {
        m->mFeedback[i] = feedback[i];
        if (lines[i].mWritePosition != nullptr && lines[i].mManager != nullptr)
        {
            const FXMemoryMgr::SLine* line = lines[i].mManager->GetLine(lines[i].mIndex);
            // The write position wraps at the line's own size, with 480000 as the fallback when no
            // size is known.
            const int32_t size = line != nullptr && line->mSize > 0 ? line->mSize : 480000;
            *lines[i].mWritePosition = (*lines[i].mWritePosition + kBlock) % size;
            *lines[i].mDelay = static_cast<int32_t>(m->mDelay[i]);
        }
    }
}

} // namespace Vantrel::StereoDelay

/*
 * Turns controller messages into smoothed control signals for modulation and pitch. The setters
 * store targets, the touch functions drive a small state machine, and ControlStep plays the ramp
 * after a release. Update then eases the smoothed fields toward their targets, writes the outputs
 * and, for program slot 0, puts pitch values into the program chunk. Touch state, event flag and
 * ribbon note share mStatusWord, so each writer masks its own byte. Create has to run first,
 * because the later calls build on the fields it fills.
 */
#include "ProgInputs.h"

#include <cmath>
#include <cstring>

#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Common/SynthModules/KindCommon.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel::ProgInputs
{

namespace
{

using KindCommon::IsWritable;

uint32_t ModeWord(const SProgInputsModule* m)
{
    // Without a parameter area the word reads as 0: latch off, release mode 0, and inputs taken
    // from the setters.
    return m->mParameters != nullptr ? LoadAt<uint32_t>(m->mParameters, 16) : 0;
}

uint32_t LatchMode(uint32_t word)
{
    // The state machine compares this two-bit field with 1, so 0, 2 and 3 all count as no latch.
    return (word >> 19) & 3u;
}

uint32_t ReleaseMode(uint32_t word)
{
    return (word >> 21) & 3u;
}

void SetState(SProgInputsModule* m, uint32_t state)
{
    // Bits 16-23 hold the state; the note in bits 0-7, the event flag in bits 8-15 and the top
    // byte must survive the write.
    m->mStatusWord = (m->mStatusWord & ~0x00FF0000u) | ((state & 0xFFu) << 16);
}

void SetEventFlag(SProgInputsModule* m, uint32_t flag)
{
    m->mStatusWord = (m->mStatusWord & ~0x0000FF00u) | ((flag & 0xFFu) << 8);
}

float ClampTouch(float v)
{
    // The gain lets the touch reach full scale just before the end of its travel: 0.49 becomes
    // 0.5096 and is cut to 0.5.
    return KindCommon::Clamp(v * 1.04f, -0.5f, 0.5f, 0.0f);
}

void WriteOutput(SProgInputsModule* m, int index, float value)
{
    AnalogBuffer* out = m->mOutputs[index];
    if (IsWritable(out))
        out->Samples()[0] = value;
}

float BlockRate(const SProgInputsModule* m)
{
    // One step per 32 samples, so 48000 Hz gives 1500 steps per second.
    return KindCommon::SampleRateOf(m->mGlobals) / 32.0f;
}

// Values from the area are any bit pattern: keep them in the control range.
float AreaControl(const SProgInputsModule* m, size_t offset, float rest)
{
    return KindCommon::Clamp(LoadAt<float>(m->mParameters, offset), -0.5f, 0.5f, rest);
}

} // namespace

bool UsesParameterSources(const SProgInputsModule* module)
{
    return (ModeWord(module) & 0x80000000u) != 0;
}

void Create(SProgInputsModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // A retrigger keeps controller positions, smoothing and touch state, so held controls do not
    // jump back to rest.
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    if (globals != nullptr)
    {
        const int voices = globals->mVoiceCount < kMaxVoices ? globals->mVoiceCount : kMaxVoices;
        for (int v = 0; v < voices; ++v)
        {
            // -0.5 is the rest value; SumModulationInputs takes it to mean that the voice has no
            // pressure of its own.
            if (globals->mPerVoicePressure != nullptr)
                globals->mPerVoicePressure[v] = -0.5f;
            if (globals->mPerVoiceControlValues != nullptr)
                globals->mPerVoiceControlValues[v] = -0.5f;
        }
    }
    for (int o = 0; o < 5; ++o)
        WriteOutput(m, o, -0.5f);
    m->mBendInput = 0.0f;
    m->mPressureInput = -0.5f;
    m->mWheelInput = -0.5f;
    m->mFootInput = -0.5f;
    m->mTouchOffset = 0.0f;
    m->mSmoothedBend = 0.0f;
    m->mSmoothedPressure = -0.5f;
    m->mSmoothedWheel = -0.5f;
    m->mSmoothedFoot = -0.5f;
    m->mSmoothedTouch = 0.0f;
    m->mHeldValue = 0.0f;
    m->mStatusWord = (m->mStatusWord & 0xFF000000u) | (kIdle << 16);
    m->mTouchRamp = GlideRamp{};
}

void SetBend(SProgInputsModule* module, float value)
{
    // While the parameter area drives the inputs, Update overwrites this field every block, so a
    // value set here is dropped.
    if (module != nullptr && !UsesParameterSources(module))
        module->mBendInput = value;
}

void SetPressure(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mPressureInput = value;
}

void SetWheel(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mWheelInput = value;
}

void SetFoot(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mFootInput = value;
}

uint32_t GetTouchState(const SProgInputsModule* module)
{
    return (module->mStatusWord >> 16) & 0xFFu;
}

void SetTouchValue(SProgInputsModule* m, float v)
{
    if (m == nullptr)
        return;
    const uint32_t word = ModeWord(m);
    switch (GetTouchState(m))
    {
    case kFollowing:
        // The offset is relative to the held origin: held 0.2 and v 0.25 give 0.26 - 0.2 = 0.06.
        // With origin and touch at opposite ends it reaches -1 or 1.
        m->mTouchOffset = ClampTouch(v) - m->mHeldValue;
        break;
    case kWaitingForValue:
        if (LatchMode(word) == 1)
        {
            // The first value after the press becomes the origin, so the offset starts at 0
            // wherever the touch lands.
            m->mHeldValue = ClampTouch(v);
            m->mTouchOffset = 0.0f;
            if ((word & 7u) == 2)
                SetEventFlag(m, 1);
            SetState(m, kFollowing);
        }
        else
        {
            // The wait is entered with latch on, so getting here means the mode word has changed
            // since; the touch is abandoned.
            m->mHeldValue = 0.0f;
            m->mTouchOffset = 0.0f;
            SetEventFlag(m, 0);
            SetState(m, kIdle);
        }
        break;
    case kIdle:
        SetEventFlag(m, 0);
        break;
    default:
        break;
    }
}

void SetTouchSwitch(SProgInputsModule* m, int n)
{
    if (m == nullptr)
        return;
    const uint32_t word = ModeWord(m);
    const bool down = n >= 64;
    const bool latch = LatchMode(word) == 1;
    switch (GetTouchState(m))
    {
    case kFollowing:
        if (down)
            break;
        switch (ReleaseMode(word))
        {
        case 1:
            // At 48000 Hz the third argument is 1500 * 0.18 / 3 = 90. ControlStep plays the ramp
            // from the present offset down to 0.
            m->mTouchRamp.Restart(m->mTouchOffset, 0.0f, BlockRate(m) * 0.18f / 3.0f, 3.0f);
            SetEventFlag(m, 2);
            SetState(m, kReturning);
            break;
        case 2:
            m->mTouchRamp.Restart(m->mTouchOffset, 0.0f, BlockRate(m) * 0.5f / 3.0f, 3.0f);
            SetEventFlag(m, 2);
            SetState(m, kReturning);
            break;
        case 3:
            // The offset stays where the touch left it, and Update keeps smoothing toward it.
            SetEventFlag(m, 2);
            SetState(m, kIdle);
            break;
        default:
            m->mTouchOffset = 0.0f;
            SetEventFlag(m, 2);
            SetState(m, kIdle);
            break;
        }
        break;
    case kReturning:
        // A new press abandons the ramp midway; the offset keeps its last value until the next
        // touch value is accepted.
        if (down)
            SetState(m, latch ? kWaitingForValue : kFollowing);
        break;
    case kWaitingForValue:
        // Any switch message ends the wait, whatever the value of n.
        m->mHeldValue = 0.0f;
        m->mTouchOffset = 0.0f;
        SetEventFlag(m, 0);
        SetState(m, kIdle);
        break;
    case kIdle:
        SetEventFlag(m, 0);
        if (down)
        {
            // Without latch the origin is the centre, so the touch position itself is the offset;
            // with latch, SetTouchValue picks the origin.
            if (!latch)
                m->mHeldValue = 0.0f;
            SetState(m, latch ? kWaitingForValue : kFollowing);
        }
        break;
    default:
        break;
    }
}

void ControlStep(SProgInputsModule* m)
{
    if (m == nullptr || GetTouchState(m) != kReturning)
        return;
    // On arrival the ramp's last value stays in mTouchOffset, and the idle state stops further
    // steps.
    m->mTouchOffset = m->mTouchRamp.Step();
    if (m->mTouchRamp.HasArrived())
        SetState(m, kIdle);
}

void Update(SProgInputsModule* m)
{
    if (m == nullptr || m->mParameters == nullptr)
        return;
    KernelGlobals* globals = m->mGlobals;
    const uint32_t word = ModeWord(m);
    // Byte 15 is a one-based program number: 0 gives p = -1, which selects neither a chunk nor a
    // kernel block entry.
    const int p = static_cast<int>(m->mParameters[15]) - 1;
    ProgramDataBanks* banks = globals != nullptr ? globals->mProgramDataBanks : nullptr;
    uint8_t* chunk = banks != nullptr && p == 0 ? banks->GetProgramChunk(p) : nullptr;

    if (word & 0x80000000u)
    {
        m->mBendInput = AreaControl(m, 24, 0.0f);
        m->mPressureInput = AreaControl(m, 28, -0.5f);
        m->mWheelInput = AreaControl(m, 20, -0.5f);
        m->mFootInput = AreaControl(m, 32, -0.5f);
    }
    using KindCommon::Flush;
    // Each block closes a tenth of the remaining gap: from 0 toward 0.5 the value goes to 0.05,
    // then 0.095.
    m->mSmoothedBend = Flush(m->mSmoothedBend + 0.1f * (m->mBendInput - m->mSmoothedBend));
    m->mSmoothedPressure = Flush(m->mSmoothedPressure + 0.1f * (m->mPressureInput - m->mSmoothedPressure));
    m->mSmoothedWheel = Flush(m->mSmoothedWheel + 0.1f * (m->mWheelInput - m->mSmoothedWheel));
    m->mSmoothedFoot = Flush(m->mSmoothedFoot + 0.1f * (m->mFootInput - m->mSmoothedFoot));
    m->mSmoothedTouch = Flush(m->mSmoothedTouch + 0.1f * (m->mTouchOffset - m->mSmoothedTouch));

    uint32_t multi = 0;
    if (globals != nullptr && p >= 0 && p < kTotalProgNumber)
        if (const uint8_t* block = globals->GetWorkingKernelBlock())
            multi = LoadAt<uint32_t>(block, 68 + 32 * static_cast<size_t>(p));
    // Bit 24 enables bend and the top seven bits give its range: range 12 with input 0.25 gives 12
    // * 0.5 = 6. This path uses the unsmoothed input, while output 0 carries the smoothed one.
    const float b = (multi & (1u << 24)) != 0 ? 2.0f * m->mBendInput : 0.0f;
    const float bendPitch = static_cast<float>(multi >> 25) * b;

    const float R = static_cast<float>((word >> 24) & 0x7Fu);
    const uint32_t mode = word & 7u;
    // Modes 4 to 7 leave output 4 and both chunk values as they were.
    if (mode <= 3)
    {
        float pitch = bendPitch;
        float second = 0.0f;
        // -2 lies outside the touch range of -1 to 1 and marks the ribbon as inactive;
        // SumModulationInputs skips connections that read it.
        float ribbon = -2.0f;
        switch (mode)
        {
        case 0:
        {
            // Range 12 and a smoothed touch of 0.25 give 12 * 2 * 0.25 = 6; bit 23 rounds the
            // result to whole steps.
            float t = R * 2.0f * m->mSmoothedTouch;
            if (word & (1u << 23))
                t = std::floor(t + 0.5f);
            pitch = bendPitch + t;
            break;
        }
        case 1:
            ribbon = m->mSmoothedTouch;
            break;
        case 2:
        {
            const float r = R * 2.0f;
            const float step = std::floor(KindCommon::Clamp(m->mHeldValue, -0.5f, 0.5f, 0.0f) * r + 0.5f);
            // With range 12, held value 0.25 and a base of 60 in bits 11-18 the note is 60 + 6 =
            // 66. A negative step wraps in unsigned arithmetic and the mask brings it back, so -6
            // gives 54. The mask also removes the mode bits above the base.
            const uint32_t note = ((word >> 11) + static_cast<uint32_t>(static_cast<int32_t>(step))) & 0xFFu;
            m->mStatusWord = (m->mStatusWord & ~0xFFu) | note;
            second = r * m->mSmoothedTouch;
            break;
        }
        default:
            break;
        }
        WriteOutput(m, 4, ribbon);
        if (chunk != nullptr)
        {
            StoreAt<float>(chunk, kBendPitchOffset, pitch);
            StoreAt<float>(chunk, kTouchResultOffset, second);
        }
    }
    WriteOutput(m, 0, m->mSmoothedBend);
    WriteOutput(m, 1, m->mSmoothedPressure);
    WriteOutput(m, 2, m->mSmoothedWheel);
    WriteOutput(m, 3, m->mSmoothedFoot);

    if (globals != nullptr && globals->mPerVoicePressure != nullptr &&
        globals->mPerVoiceControlValues != nullptr)
    {
        const int voices = globals->mVoiceCount < kMaxVoices ? globals->mVoiceCount : kMaxVoices;
        for (int v = 0; v < voices; ++v)
        {
            const float target = globals->mPerVoicePressure[v];
            float& smoothed = globals->mPerVoiceControlValues[v];
            // The weight is on the other side here: nine tenths of the gap closes per block, so
            // -0.5 toward 0.5 gives 0.4, then 0.49.
            smoothed = Flush(target + 0.1f * (smoothed - target));
        }
    }
}

float GetOutput(const SProgInputsModule* module, int k)
{
    // k counts from 1, so k = 5 reads mOutputs[4], the ribbon.
    if (module == nullptr || k < 1 || k > 5 || module->mOutputs[k - 1] == nullptr)
        return 0.0f;
    return module->mOutputs[k - 1]->Samples()[0];
}

void QueryStatus(SProgInputsModule* module, int& note, int& velocity, int& event)
{
    note = static_cast<int>(module->mStatusWord & 0xFFu);
    velocity = static_cast<int>((ModeWord(module) >> 3) & 0xFFu);
    event = static_cast<int>((module->mStatusWord >> 8) & 0xFFu);
    // Reading consumes the event, so a second query before the next touch change reports 0.
    SetEventFlag(module, 0);
}

void SnapshotOutputs(const SProgInputsModule* module, uint32_t words[10])
{
    for (int o = 0; o < 5; ++o)
    {
        const AnalogBuffer* out = module->mOutputs[o];
        float v = out != nullptr ? out->Samples()[0] : 0.0f;
        // Each output takes two words, the bits of its first sample and then its flags; copying
        // the bits keeps the value exact for RestoreOutputs.
        std::memcpy(&words[2 * o], &v, 4);
        words[2 * o + 1] = out != nullptr ? out->mFlags : 0;
    }
}

void RestoreOutputs(SProgInputsModule* module, const uint32_t words[10])
{
    for (int o = 0; o < 5; ++o)
    {
        AnalogBuffer* out = module->mOutputs[o];
        if (!IsWritable(out))
            continue;
        float v;
        std::memcpy(&v, &words[2 * o], 4);
        // Fills a whole group of four, whereas WriteOutput sets sample 0 alone.
        for (int q = 0; q < 4; ++q)
            out->Samples()[q] = v;
        out->mFlags = words[2 * o + 1];
    }
}

} // namespace Vantrel::ProgInputs

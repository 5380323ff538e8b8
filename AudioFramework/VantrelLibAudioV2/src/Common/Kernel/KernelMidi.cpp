/*
 * Turns incoming MIDI and command bytes into kernel actions. FeedBytes splits words into bytes for
 * FeedByte, a state machine that applies notes at once and puts other finished commands into
 * mCommandFifo. ExecuteMidiCommand takes one packed MIDI word and passes it to the note,
 * controller, pressure, pitch bend or transport code, which acts on program slot 0. Clock messages
 * reach ClockTick, which measures the tempo, and RunClockFollower then steers the internal clock
 * towards the received one. The two share the tick counters and mTickUsed, which allows one
 * correction per received tick.
 */
#include "AudioFramework/Common/Kernel/KernelBase.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Common/Kernel/HostTime.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel
{

namespace
{
constexpr float kFollowK = -0.0833332986f;

// MIDI status nibbles and system real-time messages.
constexpr int kNoteOff = 0x8;
constexpr int kNoteOn = 0x9;
constexpr int kPolyPressure = 0xA;
constexpr int kControlChange = 0xB;
constexpr int kChannelPressure = 0xD;
constexpr int kPitchBend = 0xE;
constexpr int kSystemMessage = 0xF;
constexpr int kTimingClock = 0xF8;
constexpr int kStart = 0xFA;
constexpr int kContinue = 0xFB;
constexpr int kStop = 0xFC;

// The controllers a program reads: three 14-bit pairs (most significant
// byte, then least) and the event code.
constexpr int kModulationWheel = 1;
constexpr int kFootController = 4;
constexpr int kGeneralPurpose1 = 16;
constexpr int kModulationWheelLsb = 33;
constexpr int kFootControllerLsb = 36;
constexpr int kGeneralPurpose1Lsb = 48;
constexpr int kEventCodeController = 49;

// The byte-stream assembler's states.
enum : int32_t
{
    kAwaitOpcode = 1,
    kAwaitCommandWord = 2,
    kAwaitLength = 3,
    kAwaitOperands = 4
};
} // namespace

void KernelBase::ClockTick()
{
    // MIDI clock sends 24 ticks per quarter note, so the counter holds the position within one
    // quarter.
    mReceivedTicks = (mReceivedTicks + 1) % 24;
    mTickUsed = 0;
    for (int i = 0; i < 3; ++i)
        mClockWindow[i] = mClockWindow[i + 1];
    mClockWindow[3] = mRunningInterval;
    mRunningInterval = 0.0f;
    const float mean = (mClockWindow[0] + mClockWindow[1] + mClockWindow[2] + mClockWindow[3]) * 0.25f;
    const float period = mGlobals->mSamplePeriod;
    if (mean > 0.0f && period > 0.0f)
    {
        // The interval is counted in runs of RunClockFollower, each worth 32 samples. At 48 kHz a
        // mean of 31.25 runs is 1000 samples per tick, or 0.5 s per quarter, which gives 120.
        const float tempo = 60.0f / (mean * 24.0f * 32.0f * period);
        mMeasuredTempo[0] = mMeasuredTempo[1] = tempo;
    }
}

void KernelBase::RunClockFollower()
{
    mRunningInterval += 1.0f;
    if (mRunningInterval >= 500.0f)
        mTickUsed = 1;
    // Phase falls by the fraction of a tick that 32 samples last: at 48 kHz and tempo 120 that is
    // 0.032, so a tick comes about every 31 runs.
    mClockPhase += -(32.0f * mGlobals->mSamplePeriod * mGlobals->mTempo * 24.0f / 60.0f);
    if (mClockPhase < -0.5f)
    {
        mClockPhase += 1.0f;
        mInternalTicks = (mInternalTicks + 1) % 24;
        // A clock message goes out only when the kernel is not following an external tempo, and a
        // failed allocation just skips this one.
        if (mClockOutput && GetExternalTempoSync() == 0 && mGlobals->mKernelMode == 1)
            if (uint8_t* m = AllocOutgoingMessage(4))
                StoreAt<uint32_t>(m, 0, 0x00FF0634u);
    }
    if (mTickUsed == 0)
    {
        // The distance is folded into -12 to 12 because both counters wrap at 24: internal 23
        // against received 1 gives 22, which becomes -2, two ticks behind.
        int d = mInternalTicks - mReceivedTicks;
        while (d > 12)
            d -= 24;
        while (d < -12)
            d += 24;
        // Being behind speeds the clock up and being ahead slows it down. For d = -2 the factor is
        // about 1.167, cubed about 1.59; for d = 12 it is almost 0.
        const float f = 1.0f + static_cast<float>(d) * kFollowK;
        float tempo = f * f * f * mMeasuredTempo[1];
        // Written as a negated comparison so that a NaN tempo also ends up at the lower limit.
        if (!(tempo >= 0.1f))
            tempo = 0.1f;
        if (tempo > 350.0f)
            tempo = 350.0f;
        mFollowedTempo = tempo;
        // mTempo drives the phase step above, so this assignment closes the control loop; without
        // external sync only mFollowedTempo changes.
        if (GetExternalTempoSync() == 1)
            mGlobals->mTempo = tempo;
        mTickUsed = 1;
    }
}

void KernelBase::HandleController(int mask, int controller, int value)
{
    Program* program = mPrograms[0];
    const bool slot1 = (mask & 1) != 0;
    // Sustain is handled before the running check below, so the pedal state is kept up to date
    // even when the slot is not running. Any value above 0 counts as pressed.
    if (controller == 64)
    {
        if (slot1)
            SetSustain(0, value > 0 ? 1 : 0);
        return;
    }
    // These two reset the slot whatever the mask says.
    if (controller == 120 || controller == 123)
    {
        ResetSlot();
        return;
    }
    if (!slot1 || program == nullptr || GetSlotStateValue() != SlotState::kRunningState)
        return;
    const uint8_t v = static_cast<uint8_t>(value & 0x7F);
    switch (controller)
    {
    case kModulationWheel:
        program->SetControllerAHigh(v);
        break;
    case kModulationWheelLsb:
        program->SetControllerALow(v);
        break;
    case kFootController:
        program->SetControllerBHigh(v);
        break;
    case kFootControllerLsb:
        program->SetControllerBLow(v);
        break;
    case kGeneralPurpose1:
        program->SetControllerCHigh(v);
        break;
    case kGeneralPurpose1Lsb:
        program->SetControllerCLow(v);
        break;
    case kEventCodeController:
        program->SendEventCode(v);
        break;
    default:
        break;
    }
}

void KernelBase::HandlePolyPressure(int mask, int key, int value)
{
    // Maps 0..127 onto -0.5..0.5, so an untouched key sits at -0.5 and not at 0.
    if ((mask & 1) && IsSlotRunning() && mPrograms[0] != nullptr)
        mPrograms[0]->SetPolyPressure(key, static_cast<float>(value) / 127.0f - 0.5f);
}

void KernelBase::HandleChannelPressure(int mask, int value)
{
    const float v = static_cast<float>(value) / 127.0f - 0.5f;
    Program* program = mPrograms[0];
    if (program == nullptr || GetSlotStateValue() != SlotState::kRunningState)
        return;
    const uint8_t* chunk = program->GetChunk();
    const bool takesPressure = chunk != nullptr && (chunk[kPressureFlagByteOffset] & 0x08u) != 0;
    if ((mask & 1) && takesPressure && mGlobals->mPerVoicePressure != nullptr)
    {
        const int mode = GetPlayMode();
        // Modes 2 to 5 compare against the last note, the others against the reference note; only
        // voices playing that note get the per-voice value. The module value further down is set
        // regardless of the chunk flag.
        const int note = (mode >= 2 && mode <= 5) ? mLastNote : mReferenceNote;
        for (int i = 0; i < kMaxVoices; ++i)
            if (mVoices[i] != nullptr && mVoices[i]->GetProgramSlot() == 0 && mVoices[i]->GetNote() == note)
                mGlobals->mPerVoicePressure[i] = v;
    }
    if (mask & 1)
        program->SetModulePressureValue(v);
}

void KernelBase::HandlePitchBend(int mask, int value14)
{
    // The centre 8192 becomes 0, the lowest value 0 becomes -0.5 and the highest, 16383, just
    // under 0.5.
    if ((mask & 1) && GetSlotStateValue() == SlotState::kRunningState && mPrograms[0] != nullptr)
        mPrograms[0]->SetModuleFloatValue(static_cast<float>(value14 - 8192) / 16384.0f);
}

void KernelBase::ExecuteMidiCommand(uint32_t word, bool withNotes)
{
    // The lowest byte is the opcode, followed by status, data 1 and data 2.
    const int status = static_cast<int>((word >> 8) & 0xFFu);
    const int data1 = static_cast<int>((word >> 16) & 0xFFu);
    const int data2 = static_cast<int>((word >> 24) & 0xFFu);
    const int high = status >> 4;
    // For the handlers below, the low nibble of the status serves as a slot mask in which only bit
    // 0 is tested.
    const int n = status & 0xF;
    if (withNotes && (high == kNoteOff || high == kNoteOn))
    {
        FilterNoteEvent(word);
        if (high == kNoteOn)
            mHeldNotes.Push(static_cast<uint32_t>(data1));
        else
            mHeldNotes.Pop(static_cast<uint32_t>(data1));
        UpdateReferenceNote();
    }
    switch (high)
    {
    case kPolyPressure:
        HandlePolyPressure(n, data1, data2);
        break;
    case kControlChange:
        HandleController(n, data1, data2);
        break;
    case kChannelPressure:
        HandleChannelPressure(n, data1);
        break;
    case kPitchBend:
        HandlePitchBend(n, data1 | (data2 << 7));
        break;
    case kSystemMessage:
        switch (status)
        {
        case kTimingClock:
            ClockTick();
            break;
        case kStart:
            mTransportRunning = 1;
            break;
        case kContinue:
            OnTransportContinue();
            break;
        case kStop:
            mTransportRunning = 0;
            OnTransportStop();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

int KernelBase::FeedBytes(const uint32_t* words, int byteCount)
{
    int result = 0;
    for (int i = 0; i < byteCount; ++i)
    {
        // Bytes are taken from the low end of each word: byte 5 is bits 8 to 15 of words[1].
        const uint8_t b = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
        result = FeedByte(b);
        if (result == -1)
            return -1;
        // An unknown opcode means the packet boundaries are lost, so the queued commands are
        // dropped too. After -1 the queue is left as it is.
        if (result == -2)
        {
            mCommandFifo.Reset();
            return -2;
        }
    }
    return result;
}

// Returns 0 while a command is incomplete, 1 once it has been handled or queued, -1 if the buffer
// overflows and -2 for an unknown opcode; if the queue refuses a command, the result of
// ReportError is passed on. The reset lambda must run on each way out of a command, or the next
// byte would not be read as an opcode.
int KernelBase::FeedByte(uint8_t b)
{
    const auto reset = [this]()
    {
        mAsmState = kAwaitOpcode;
        mAsmCount = 0;
        mAsmTotalLength = 0;
        mAsmReceived = 0;
        mAsmBytesLeft = 4;
        mAsmWord = 0;
    };
    const auto append = [this, &reset](uint32_t w)
    {
        if (mAsmCount >= 256)
        {
            reset();
            mGlobals->ReportError(54, 77);
            return -1;
        }
        mAsmBuffer[mAsmCount++] = w;
        return 0;
    };
    // New bytes enter at the top and push older ones down, so after 42 01 3C 00 (hex) the word is
    // 0x003C0142.
    mAsmWord = (mAsmWord >> 8) | (static_cast<uint32_t>(b) << 24);
    ++mAsmReceived;
    switch (mAsmState)
    {
    case kAwaitOpcode:
        mAsmOpcode = b & 0x7F;
        mAsmCount = 0;
        mAsmState = kAwaitCommandWord;
        --mAsmBytesLeft;
        return 0;
    case kAwaitCommandWord:
    {
        if (--mAsmBytesLeft > 0)
            return 0;
        const uint32_t word = mAsmWord;
        mAsmBytesLeft = 4;
        std::printf("PARSING: cmd 0x%08x\n", word);
        // Bit 7 of the first byte separates packets with operands from commands that are complete
        // in this one word.
        if (!(word & 0x80u))
        {
            const uint32_t opcode = KernelOp::OpcodeOf(word);
            const int high = static_cast<int>((word >> 12) & 0xFu);
            if (opcode == KernelOp::kMidiMessage || opcode == KernelOp::kChildMidiMessage ||
                opcode == KernelOp::kSequencerMidiMessage)
            {
                PreMidiEvent(static_cast<int>((word >> 8) & 0xFF), static_cast<int>((word >> 16) & 0xFF),
                             static_cast<int>((word >> 24) & 0xFF), static_cast<int>(opcode));
                // Notes change the keyboard state right here and are not queued; other MIDI words
                // go through the FIFO below.
                if (high == kNoteOff || high == kNoteOn)
                {
                    FilterNoteEvent(word);
                    const uint32_t note = (word >> 16) & 0xFFu;
                    if (high == kNoteOn)
                        mHeldNotes.Push(note);
                    else
                        mHeldNotes.Pop(note);
                    UpdateReferenceNote();
                    reset();
                    return 1;
                }
            }
            const bool stored = mCommandFifo.RequeueAtTail(word);
            mCommandFifo.Commit();
            reset();
            if (!stored)
                return mGlobals->ReportError(54, 3);
            return 1;
        }
        if (append(word) < 0)
            return -1;
        switch (mAsmOpcode)
        {
        case KernelOp::kSetModuleParameter:
        case KernelOp::kSetControllerPair:
        case KernelOp::kChangeProgram:
            // Totals are in bytes and include the command word, as mAsmReceived counts from the
            // opcode byte on.
            mAsmTotalLength = 8;
            break;
        case KernelOp::kConnectionAmount:
        case KernelOp::kConnectionAmountHigh:
        case KernelOp::kConnectionMode:
        case KernelOp::kSetGlobalValue:
            mAsmTotalLength = 6;
            break;
        case KernelOp::kAddConnection:
            mAsmTotalLength = 48;
            break;
        case KernelOp::kRemoveConnection:
            mAsmTotalLength = 32;
            break;
        case KernelOp::kModuleLookup:
            mAsmTotalLength = 5;
            break;
        case KernelOp::kReserved46:
        case KernelOp::kReserved47:
        case KernelOp::kReserved48:
            mAsmTotalLength = 88;
            break;
        case KernelOp::kSoftwareCommand:
            // The upper half of the word is the total itself. A value of 4 or less completes the
            // packet in the check at the end of this same call.
            mAsmTotalLength = static_cast<int32_t>(word >> 16);
            break;
        case KernelOp::kSetModuleParameters:
            // The top byte is a count of 32-bit items behind 12 fixed bytes: 3 items make 24
            // bytes.
            mAsmTotalLength = static_cast<int32_t>((word >> 24) * 4 + 12);
            break;
        case KernelOp::kModuleValues:
        case KernelOp::kAddModule:
        case KernelOp::kLoadModuleData:
        case KernelOp::kLoadModuleDataCopyOnly:
            mAsmState = kAwaitLength;
            return 0;
        default:
            reset();
            mGlobals->ReportError(54, 70);
            return -2;
        }
        mAsmState = kAwaitOperands;
        break;
    }
    case kAwaitLength:
        --mAsmBytesLeft;
        // The sixth byte is the packet length in 16-bit words, the byte the chunk messages fill
        // in: 7 words make 14 bytes.
        if (mAsmReceived == 6)
        {
            mAsmTotalLength = 2 * b;
            mAsmState = kAwaitOperands;
        }
        if (mAsmBytesLeft == 0)
        {
            if (append(mAsmWord) < 0)
                return -1;
            mAsmBytesLeft = 4;
        }
        break;
    case kAwaitOperands:
        if (--mAsmBytesLeft == 0)
        {
            if (append(mAsmWord) < 0)
                return -1;
            mAsmBytesLeft = 4;
        }
        break;
    default:
        reset();
        return -2;
    }
    if (mAsmState == kAwaitOperands && mAsmReceived >= mAsmTotalLength)
    {
        // A packet need not end on a word boundary. After 14 bytes two are still missing from the
        // last word, so it is shifted down by 16 to bring the received bytes to the low end.
        if (mAsmBytesLeft != 4)
            if (append(mAsmWord >> (8 * mAsmBytesLeft)) < 0)
                return -1;
        const bool stored = mCommandFifo.Write(mAsmBuffer, static_cast<uint32_t>(mAsmCount) * 4u);
        reset();
        if (!stored)
            return mGlobals->ReportError(54, 3);
        return 1;
    }
    return 0;
}

} // namespace Vantrel

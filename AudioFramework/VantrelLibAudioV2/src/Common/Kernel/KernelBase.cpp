/*
 * Carries out the kernel's command stream and holds the state that the commands change. Parse
 * takes words from the command FIFO, lets FilterCommand judge them and passes accepted ones to
 * ExecuteCommand, which reads fixed operands and picks a connection, voice, slot or control
 * handler. The handlers change voices, the program and module memory, and some push a follow-up
 * command to the head of the FIFO. PostConstruct must run first, since it creates the modules and
 * the program. Operands must be consumed even when a command is refused, or the next one is read
 * as an opcode.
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
#include "Common/Kernel/ModuleKinds.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/KernelBase";

// Operands of the commands whose count is fixed by the command table.
int FixedOperandCount(uint32_t opcode)
{
    switch (opcode)
    {
    case KernelOp::kSetModuleParameter:
    case KernelOp::kConnectionAmount:
    case KernelOp::kConnectionAmountHigh:
    case KernelOp::kConnectionMode:
    case KernelOp::kStartVoices:
    case KernelOp::kRetriggerVoices:
    case KernelOp::kReassignVoices:
    case KernelOp::kRetuneVoices:
    case KernelOp::kReleaseVoices:
    case KernelOp::kModuleLookup:
    case KernelOp::kChangeProgram:
    case KernelOp::kSetControllerPair:
    case KernelOp::kSetGlobalValue:
    case KernelOp::kSetVoiceCost:
    case KernelOp::kSetVoiceMask:
        return 1;
    // Four words of packed connection, the cost word and six words of resource counts: 4 + 1 + 6.
    // Removal needs the last seven, and insertion takes a two-word record and its amount.
    case KernelOp::kAddConnection:
        return 11;
    case KernelOp::kRemoveConnection:
        return 7;
    case KernelOp::kInsertConnection:
        return 3;
    // Covers commands without operands and those whose length depends on their own words;
    // OperandCountFor works out the latter.
    default:
        return 0;
    }
}
} // namespace

KernelBase::KernelBase(int32_t selfId, KernelGlobals* globals, KernelPools* pools)
    : mSelfId(selfId), mGlobals(globals), mPools(pools)
{
    mSlotState[0] = SlotState::kEmpty | SlotState::kCleared;
    mOutputBus[0] = mOutputBus[1] = KernelGlobals::GetSilentLargeBuffer();
    mOutputSamples[0] = mOutputSamples[1] = KernelGlobals::GetSilentLargeBuffer()->Samples();
}

KernelBase::~KernelBase() = default;

// Builds an eight-byte header and returns a pointer to the payload behind it, for which length
// bytes are reserved. The stored length leaves out the header. Three of the four bytes are used,
// as fifth takes the place after them. Returns null when no buffer could be allocated.
uint8_t* KernelBase::BeginOutgoingMessage(uint8_t type, const uint8_t bytes[4], uint8_t fifth,
                                          uint16_t length)
{
    uint8_t* buffer = AllocOutgoingMessage(length + 8);
    if (buffer == nullptr)
        return nullptr;
    buffer[0] = 38;
    buffer[1] = type;
    std::memcpy(buffer + 2, bytes, 3);
    buffer[5] = fifth;
    StoreAt<uint16_t>(buffer, 6, length);
    (void)bytes[3];
    return buffer + 8;
}

// Returns the module's area in the working block, or null for an id outside the kernel range.
// Callers rely on this check before they use the same id in the size and kind tables.
uint8_t* KernelBase::GetKernelModuleMemory(int moduleId) const
{
    uint8_t* block = mGlobals != nullptr ? mGlobals->GetWorkingKernelBlock() : nullptr;
    if (block == nullptr || moduleId < kFirstKernelModuleId || moduleId > kLastKernelModuleId)
        return nullptr;
    return block + kModuleIdAreaOffset[moduleId];
}

uint8_t* KernelBase::GetProgramModuleMemory(int moduleId) const
{
    if (mGlobals == nullptr || mGlobals->mProgramDataBanks == nullptr || moduleId < 0 ||
        moduleId > kLastProgramModuleId)
        return nullptr;
    return mGlobals->mProgramDataBanks->GetProgramChunk(0) + kModuleIdAreaOffset[moduleId];
}

void KernelBase::PostConstruct()
{
    mGlobals->mStartHostTime = GetCurrentHostTime();
    if (uint8_t* block = mGlobals->GetWorkingKernelBlock())
    {
        StoreAt<float>(block, 132, 0.0f);
        StoreAt<float>(block, 136, 1.0f);
        StoreAt<float>(block, 140, 1.0f);
        StoreAt<float>(block, 144, 120.0f);
        StoreAt<float>(block, 148, 1.0f);
        for (int offset = 152; offset < 176; offset += 4)
            StoreAt<uint32_t>(block, offset, 0);
    }
    mOutputBus[0] = mOutputBus[1] = KernelGlobals::GetSilentLargeBuffer();
    mOutputSamples[0] = mOutputSamples[1] = KernelGlobals::GetSilentLargeBuffer()->Samples();
    mGlobals->mBaseKernel = this;
    CreateKernelModules();
    if (mSelfId == 1)
    {
        // The free counts are taken after the kernel modules are created and before the programs
        // are, so they show what is left at that point. Entry 5 is not counted by the snapshot and
        // starts at 0.
        RefreshResourceSnapshot();
        mFreeResources = mResourceSnapshot[0];
        mFreeResources.Set(5, 0);
    }
    CreatePrograms();
    mSustain[0] = 0;
    for (SSynthModule*& m : mArrays.mProgramModules)
        m = nullptr;
    if (Program* program = mPrograms[0])
        program->Setup(0, mVoices, mArrays.mProgramModules, mValueList, mGlobals, mPools, &mArrays);
    for (int i = 0; i < mGlobals->mVoiceCount && i < kMaxVoices; ++i)
        if (mVoices[i] != nullptr)
            mVoices[i]->Init(i, mArrays.mVoiceModules[i], mArrays.mVoiceSources[i], mGlobals, mPools);
}

void KernelBase::SetSampleRate(float rate)
{
    // The negated test also turns away NaN, for which rate <= 0 would be false.
    if (!(rate > 0.0f) || mGlobals == nullptr || rate == mGlobals->mSampleRate)
        return;
    mGlobals->SetSampleRate(rate);
    for (int i = 0; i < kNumModuleIds; ++i)
        if (SSynthModule* m = GetKernelModule(i))
            SetModuleSampleRate(m);
    if (Program* program = mPrograms[0])
        for (int i = 0; i < kNumModuleIds; ++i)
            if (SSynthModule* m = program->GetProgramModule(i))
                SetModuleSampleRate(m);
}

// Leaves mSavedTempo alone, so a tempo set while external sync is on is replaced by the saved one
// when sync goes off.
void KernelBase::SetTempo(float bpm)
{
    if (mGlobals != nullptr)
        mGlobals->mTempo = bpm;
}

float KernelBase::GetTempo() const
{
    return mGlobals != nullptr ? mGlobals->mTempo : 0.0f;
}

void KernelBase::SetExternalTempoSync(int v)
{
    // A nonzero v saves the current tempo and zero puts it back. A second nonzero call saves
    // again, so the tempo then in force becomes the one restored.
    if (v != 0)
        mSavedTempo = mGlobals->mTempo;
    else
        mGlobals->mTempo = mSavedTempo;
    if (uint8_t* block = mGlobals->GetWorkingKernelBlock())
        StoreAt<int32_t>(block, 160, v);
}

int KernelBase::GetExternalTempoSync() const
{
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    return block != nullptr ? LoadAt<int32_t>(block, 160) : 0;
}

void KernelBase::SetTuning(int v)
{
    // Maps 0 to 16256 onto 420 to 460, so 8128 gives 440. The input is not clamped, and values
    // outside that range give results outside 420 to 460.
    if (uint8_t* block = mGlobals->GetWorkingKernelBlock())
        StoreAt<float>(block, 148, static_cast<float>(v) / 16256.0f * 40.0f + 420.0f);
}

float KernelBase::GetTuning() const
{
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    return block != nullptr ? LoadAt<float>(block, 148) : 0.0f;
}

void KernelBase::SetFurtherSetting(uint32_t value)
{
    if (uint8_t* block = mGlobals->GetWorkingKernelBlock())
        StoreAt<uint32_t>(block, 156, value);
}

uint32_t KernelBase::GetFurtherSetting() const
{
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    return block != nullptr ? LoadAt<uint32_t>(block, 156) : 0;
}

// Counts records that break the list's rules: value B above 7, no program slot while not free, or
// a state outside 1 to 13. It reports an error per bad record and changes none of them; without a
// list it returns 0.
int KernelBase::CheckVoiceInfoList() const
{
    const VoiceInfoList* list = mGlobals->mVoiceInfoList;
    if (list == nullptr)
        return 0;
    int bad = 0;
    for (int32_t v = 0; v < list->mRecordCount; ++v)
    {
        const SVoiceInfoRecord& r = list->mRecords[v];
        const uint32_t state = r.GetState();
        if (r.GetValueB() > 7 || (r.GetProgramSlot() == kNoProgramSlot && !r.IsFree()) || state < 1 ||
            state > 13)
        {
            mGlobals->ReportError(1, 2);
            ++bad;
        }
    }
    return bad;
}

void KernelBase::SetSustain(int slot, int value)
{
    if (slot < 0 || slot >= kTotalProgNumber)
        return;
    const int v = value & 0xFF;
    if (mSustain[slot] != v)
        mSustainChanged[slot] = 1;
    // Worked out from the old value before it is overwritten. The new value is stored ahead of the
    // replay, so the deferred note-offs run with sustain already released.
    const bool released = mSustain[slot] != 0 && v == 0;
    mSustain[slot] = v;
    if (released)
        ReplayDeferredNoteOffs(slot);
}

int KernelBase::GetSustain(int slot) const
{
    return slot >= 0 && slot < kTotalProgNumber ? mSustain[slot] : 0;
}

// Entries 0 and 1 hold the free large and medium buffers and 2 to 4 the free counts of three
// pools; a missing pool counts as 0. Parse calls this after each executed command, so the snapshot
// follows what the command took or returned.
void KernelBase::RefreshResourceSnapshot()
{
    SResourceVector& v = mResourceSnapshot[0];
    AnalogBufferPool* pool = mGlobals != nullptr ? mGlobals->mAnalogBufferPool : nullptr;
    v.Set(0, pool != nullptr ? static_cast<uint32_t>(pool->GetLargeFreeCount()) : 0u);
    v.Set(1, pool != nullptr ? static_cast<uint32_t>(pool->GetMediumFreeCount()) : 0u);
    for (int i = 0; i < 3; ++i)
        v.Set(2 + i, mPools != nullptr ? static_cast<uint32_t>(mPools->GetFreeCount(i)) : 0u);
}

int KernelBase::GetPlayMode() const
{
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    // Play mode and polyphony share the word at byte 64: bits 24 to 27 here, bits 17 to 23 in
    // GetPolyphony.
    return block != nullptr ? static_cast<int>((LoadAt<uint32_t>(block, 48 + 16) >> 24) & 0xFu) : 0;
}

int KernelBase::GetPolyphony() const
{
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    return block != nullptr ? static_cast<int>((LoadAt<uint32_t>(block, 48 + 16) >> 17) & 0x7Fu) : 0;
}

int KernelBase::NotePriority() const
{
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    return block != nullptr ? LoadAt<int32_t>(block, kKernelSettingsNotePriorityOffset) : 0;
}

// A negative answer from GetNewest leaves mLastNote as it was, so with newest-note priority the
// reference stays on the last note. The lowest and highest modes take the answer of the held notes
// as it is, with no such fallback.
void KernelBase::UpdateReferenceNote()
{
    const int newest = mHeldNotes.GetNewest();
    if (newest >= 0)
        mLastNote = newest;
    // The kernel settings' note priority: 0 the newest note, 1 the lowest,
    // 2 the highest.
    constexpr int kLowestNote = 1;
    constexpr int kHighestNote = 2;
    switch (NotePriority())
    {
    case kHighestNote:
        mReferenceNote = mHeldNotes.GetHighest();
        break;
    case kLowestNote:
        mReferenceNote = mHeldNotes.GetLowest();
        break;
    default:
        mReferenceNote = mLastNote;
        break;
    }
}

void KernelBase::SetVoiceCosts(int slotIndex, uint32_t costWord)
{
    if (slotIndex < 0 || slotIndex >= kTotalProgNumber)
        return;
    // Each half of the word is scaled by 256: 0x00020003 gives a primary cost of 768 and a
    // secondary cost of 512.
    mPrimaryCost[slotIndex] = static_cast<int32_t>((costWord & 0xFFFFu) * 256u);
    mSecondaryCost[slotIndex] = static_cast<int32_t>((costWord >> 8) & 0xFFFF00u);
}

// Gives either n whole operands or false with out unwritten, so a caller must not use out after a
// false.
bool KernelBase::TakeOperands(uint32_t* out, int n)
{
    if (mCommandFifo.mReadableWords < n)
    {
        // A short command is dropped with the words that are there.
        mCommandFifo.Skip(mCommandFifo.mReadableWords);
        mGlobals->ReportError(4, 18);
        return false;
    }
    mCommandFifo.Read(out, n, false);
    return true;
}

// Tells how many words follow a command word that has already left the FIFO. Lengths that depend
// on operands are found by peeking, so nothing is consumed. If the deciding word has not arrived,
// the count covers just the words up to it.
int KernelBase::OperandCountFor(uint32_t word)
{
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    uint32_t peek[2] = {};
    switch (opcode)
    {
    case KernelOp::kSoftwareCommand:
    {
        const uint32_t type = (word >> 8) & 0xFFu;
        return type == 1 ? 2 : (type == 0 ? 3 : 0);
    }
    case KernelOp::kSetModuleParameters:
        // An index word, the values and a cost word: two values make four operands.
        return 1 + static_cast<int>((word >> 24) & 0xFFu) + 1;
    case KernelOp::kLoadModuleState:
        if (mCommandFifo.Read(peek, 2, true) < 2)
            return 2;
        // The second operand is a length in bytes: 40 gives 2 + 10 words.
        return 2 + static_cast<int>(peek[1] / 4);
    case KernelOp::kLoadModuleData:
    case KernelOp::kLoadModuleDataCopyOnly:
    {
        if (mCommandFifo.Read(peek, 1, true) < 1)
            return 1;
        const int length = static_cast<int>((peek[0] >> 8) & 0xFFu);
        // The length counts 16-bit units, of which the first four are not data. A length of 7
        // leaves three units, rounded up to two words.
        const int data = length >= 4 ? (length - 4 + (length & 1)) / 2 : 0;
        return 1 + data;
    }
    default:
        return FixedOperandCount(opcode);
    }
}

// Expects that the command word itself has been read; the skip then puts the next command at the
// read position.
void KernelBase::DropCommand(uint32_t word)
{
    const int n = OperandCountFor(word);
    mCommandFifo.Skip(n);
    ++mDroppedCommands;
}

// FilterCommand judges a word that is only peeked: a negative answer leaves it in the FIFO for a
// later call and returns -2, a positive one drops the command with its operands, and 0 runs it. A
// stop or the abort flag returns -1. These early exits leave mLastParseResult unchanged. Otherwise
// the result is that of the last command that produced one, or 0.
int KernelBase::Parse()
{
    int result = 0;
    while (mCommandFifo.mReadableWords > 0)
    {
        const uint32_t peek = mCommandFifo.PeekWord();
        const int answer = FilterCommand(peek);
        if (answer < 0)
            return -2;
        uint32_t word = 0;
        mCommandFifo.ReadWord(word);
        if (answer > 0)
        {
            DropCommand(word);
            continue;
        }
        bool stop = false;
        int commandResult = 0;
        if (ExecuteCommand(word, commandResult, stop))
            result = commandResult;
        if (stop)
            return -1;
        if (mGlobals->mAbortFlag != 0)
            return -1;
        RefreshResourceSnapshot();
    }
    mLastParseResult = result;
    return result;
}

// Returns true when the command has set result; false means that it has none, whether it was
// carried out or refused. Fixed operands are read here, ahead of the handlers' own checks, so a
// refused command still leaves the FIFO at the next command word.
bool KernelBase::ExecuteCommand(uint32_t word, int& result, bool& stop)
{
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    uint32_t ops[16] = {};
    const int fixed = FixedOperandCount(opcode);
    if (fixed > 0 && opcode != KernelOp::kSetModuleParameters && !TakeOperands(ops, fixed))
        return false;
    switch (opcode)
    {
    case KernelOp::kConnectionAmount:
    case KernelOp::kConnectionAmountHigh:
    case KernelOp::kConnectionMode:
    case KernelOp::kAddConnection:
    case KernelOp::kInsertConnection:
    case KernelOp::kRemoveConnection:
        return ExecuteConnectionCommand(word, ops, result, stop);
    case KernelOp::kStartVoices:
    case KernelOp::kRetriggerVoices:
    case KernelOp::kReassignVoices:
    case KernelOp::kRetuneVoices:
    case KernelOp::kReleaseVoices:
    case KernelOp::kReleaseAllVoices:
    case KernelOp::kKillVoice:
    case KernelOp::kFreeVoice:
        return ExecuteVoiceCommand(word, ops, result);
    case KernelOp::kDisableSlot:
    case KernelOp::kEnableSlot:
    case KernelOp::kActivateSlot:
    case KernelOp::kChangeProgram:
    case KernelOp::kResetSlot:
    case KernelOp::kProgramHook:
    case KernelOp::kClearSlot:
    case KernelOp::kUnloadProgram:
    case KernelOp::kSetSustain:
    case KernelOp::kProgramLoaded:
    case KernelOp::kSetVoiceMask:
    case KernelOp::kAllocateVoices:
        return ExecuteSlotCommand(word, ops, result, stop);
    default:
        return ExecuteControlCommand(word, ops, result);
    }
}

// The connection commands: amounts and modes, adding, inserting and removing.
bool KernelBase::ExecuteConnectionCommand(uint32_t word, uint32_t* ops, int& result, bool& stop)
{
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte3 = static_cast<int>((word >> 24) & 0xFFu);
    Program* program = mPrograms[0];
    // Byte 1 counts slots from 1 here, so 1 names mPrograms[0].
    const bool slotOk = byte1 == 1 && program != nullptr;

    switch (opcode)
    {
    case KernelOp::kConnectionAmount:
    case KernelOp::kConnectionAmountHigh:
    case KernelOp::kConnectionMode:
        if (slotOk && IsSlotRunning())
        {
            ModuleManager& m = program->GetManager();
            if (opcode == KernelOp::kConnectionAmount)
                m.SetAmount(byte3, static_cast<int>(ops[0]));
            else if (opcode == KernelOp::kConnectionAmountHigh)
                m.SetAmountHigh(byte3, static_cast<int>(ops[0]));
            else
                m.SetMode(byte3, static_cast<int>(ops[0]));
            result = 0;
            return true;
        }
        return false;
    case KernelOp::kAddConnection:
    {
        const int r = ExecuteAddConnection(word, ops);
        // Only -1 stops the parser. The -3 of a refused connection gives no result and the stream
        // goes on.
        if (r == -1)
            stop = true;
        result = r;
        return r >= 0;
    }
    case KernelOp::kInsertConnection:
    {
        const int r = ExecuteInsertConnection(word, ops);
        if (r < 0 && r != -3)
        {
            stop = r == -1;
            return false;
        }
        if (r >= 0)
        {
            result = r;
            return true;
        }
        return false;
    }
    case KernelOp::kRemoveConnection:
        ExecuteRemoveConnection(word, ops);
        return false;
    default:
        return false;
    }
}

// The voice commands: starts, retunes, releases, kills and frees.
bool KernelBase::ExecuteVoiceCommand(uint32_t word, uint32_t* ops, int& result)
{
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte2 = static_cast<int>((word >> 16) & 0xFFu);
    const int byte3 = static_cast<int>((word >> 24) & 0xFFu);

    switch (opcode)
    {
    case KernelOp::kStartVoices:
    case KernelOp::kRetriggerVoices:
    case KernelOp::kReassignVoices:
        // The low four bits name the slot, counted from 0 here; another slot is answered with 0
        // and starts nothing.
        if ((byte1 & 0xF) != 0)
        {
            result = 0;
            return true;
        }
        ExecuteVoiceStart(word, ops[0]);
        result = mGlobals->mAbortFlag != 0 ? -1 : 0;
        return true;
    // Bit v of the mask stands for voice v, so 0x5 retunes voices 0 and 2. Unlike a release, this
    // does not call SetNoteState.
    case KernelOp::kRetuneVoices:
        if ((byte1 & 0xF) == 0)
            for (int v = 0; v < kMaxVoices; ++v)
                if ((ops[0] >> v) & 1u)
                    if (mVoices[v] != nullptr)
                    {
                        mVoices[v]->SetNote(byte2 & 0x7F);
                        mVoices[v]->SetVelocity(byte3 & 0x7F);
                    }
        result = 0;
        return true;
    case KernelOp::kReleaseVoices:
    {
        const uint32_t mask = SelectUnless(mSelfId != 1, ops[0]);
        if ((byte1 & 0xF) == 0 && GetSlotStateValue() == SlotState::kRunningState && mask != 0)
        {
            MarkModulesChanged();
            for (int v = 0; v < kMaxVoices; ++v)
                if (((mask >> v) & 1u) && mVoices[v] != nullptr)
                {
                    mVoices[v]->SetNoteState(0);
                    mVoices[v]->SetNote(byte2 & 0x7F);
                }
            // 1 tells that a release was carried out; 0 covers another slot, a slot that is not
            // running and an empty mask.
            result = 1;
        }
        else
        {
            result = 0;
        }
        return true;
    }
    case KernelOp::kReleaseAllVoices:
        for (Voice* v : mVoices)
            if (v != nullptr && !v->IsFreedBitSet())
                v->SetNoteState(0);
        return false;
    case KernelOp::kKillVoice:
    case KernelOp::kFreeVoice:
        if (byte1 == mSelfId && byte2 < kMaxVoices && mVoices[byte2] != nullptr)
        {
            Voice* v = mVoices[byte2];
            // Read before Free so that the record below is judged by the state the voice had when
            // the command came.
            const uint32_t state = v->GetState();
            // kFreeVoice acts in every state, while kKillVoice passes over voices that are
            // assigned or already free.
            if (opcode == KernelOp::kFreeVoice || (state != Voice::kAssigned && state != Voice::kFree))
            {
                MarkModulesChanged();
                v->Free(1);
                // A kill marks the record with 6 for a started voice whose bit 51 is clear,
                // otherwise with 7.
                if (opcode == KernelOp::kKillVoice && mGlobals->mVoiceInfoList != nullptr)
                    if (SVoiceInfoRecord* r =
                            mGlobals->mVoiceInfoList->GetRecord(static_cast<uint32_t>(byte2)))
                        r->SetField(40, 0xFF, (state == Voice::kStarted && !((r->mWord >> 51) & 1u)) ? 6 : 7);
            }
        }
        return false;
    default:
        return false;
    }
}

// The slot commands: enabling, activation, program changes and loads, resets, clearing, sustain and voice
// masks.
bool KernelBase::ExecuteSlotCommand(uint32_t word, uint32_t* ops, int& result, bool& stop)
{
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte2 = static_cast<int>((word >> 16) & 0xFFu);
    Program* program = mPrograms[0];
    const bool slotOk = byte1 == 1 && program != nullptr;

    switch (opcode)
    {
    case KernelOp::kDisableSlot:
        if (slotOk)
            SlotWord() &= ~SlotState::kEnabled;
        return false;
    case KernelOp::kEnableSlot:
        if (slotOk)
            SlotWord() |= SlotState::kEnabled;
        return false;
    case KernelOp::kActivateSlot:
        if (Activate(word) < 0)
            stop = true;
        return false;
    case KernelOp::kChangeProgram:
    {
        // Byte 1 carries two things: its low seven bits are the slot, counted from 1, and its top
        // bit is a flag. 0x81 is slot 1 with the flag set. Slot 0 has no cost entry, hence the
        // test before slot - 1 is used.
        const int slot = byte1 & 0x7F;
        ChangeProgram(slot, (word >> 15) & 1);
        if (slot != 0)
            SetVoiceCosts(slot - 1, ops[0]);
        return false;
    }
    case KernelOp::kResetSlot:
        ResetSlot();
        return false;
    case KernelOp::kProgramHook:
        if ((byte1 & 0xF) == 0 && GetSlotStateValue() == SlotState::kRunningState && program != nullptr)
            program->OnReset(byte2);
        result = 0;
        return true;
    case KernelOp::kClearSlot:
        if (slotOk)
            ClearSlot(1);
        return false;
    case KernelOp::kUnloadProgram:
        if (slotOk)
            UnloadProgram(1);
        return false;
    case KernelOp::kSetSustain:
        if (slotOk)
            SetSustain(0, byte2 != 0 ? 1 : 0);
        return false;
    case KernelOp::kProgramLoaded:
        if (byte2 == 1)
            ProgramLoaded(1);
        return false;
    case KernelOp::kSetVoiceMask:
        // The slot counts from 0 here, unlike in slotOk. The number of set bits becomes the count
        // of pending starts, so a mask of 0x7 stores 3; the field has four bits and holds up to
        // 15.
        if (byte1 == 0)
        {
            mSlotVoiceMask[0] = ops[0];
            SlotWord() =
                (SlotWord() & ~(0xFu << SlotState::kPendingStartsShift)) |
                ((static_cast<uint32_t>(CountBits(ops[0])) & 0xFu) << SlotState::kPendingStartsShift) |
                SlotState::kMaskValid;
        }
        return false;
    case KernelOp::kAllocateVoices:
        if (slotOk)
            AllocateVoicesAtLoad(0);
        return false;
    default:
        return false;
    }
}

// Every other command: parameters, MIDI, module states and data, controllers, clocks, costs, module
// parameters; unknown opcodes go to ParseSoftwareCommand.
bool KernelBase::ExecuteControlCommand(uint32_t word, uint32_t* ops, int& result)
{
    const uint32_t opcode = KernelOp::OpcodeOf(word);
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte2 = static_cast<int>((word >> 16) & 0xFFu);
    const int byte3 = static_cast<int>((word >> 24) & 0xFFu);
    Program* program = mPrograms[0];
    const bool slotOk = byte1 == 1 && program != nullptr;

    switch (opcode)
    {
    case KernelOp::kSetModuleParameter:
    {
        float v;
        // The operand carries the bits of a float, so they are copied and not converted.
        std::memcpy(&v, &ops[0], 4);
        SetModuleParameter(word >> 8, v);
        return false;
    }
    case KernelOp::kMidiMessage:
    case KernelOp::kChildMidiMessage:
    case KernelOp::kSequencerMidiMessage:
        ExecuteMidiCommand(word, true);
        return false;
    case KernelOp::kMidiMessageWithoutNotes:
        ExecuteMidiCommand(word, false);
        return false;
    case KernelOp::kLoadModuleState:
        ExecuteLoadModuleState(word);
        return false;
    case KernelOp::kModuleLookup:
        return false;
    case KernelOp::kSetControllerPair:
        if (slotOk && byte2 <= 2)
        {
            // Each half covers 0 to 16256 and maps to -0.5 to 0.5, with 8128 in the middle at 0.
            mGlobals->mJoystickX[byte2] = static_cast<float>(ops[0] & 0xFFFFu) / 16256.0f - 0.5f;
            mGlobals->mJoystickY[byte2] = static_cast<float>(ops[0] >> 16) / 16256.0f - 0.5f;
        }
        return false;
    case KernelOp::kClearCpuStats:
    case KernelOp::kClearNoteHistory:
    case KernelOp::kClearCommandHistory:
    case KernelOp::kNoteEvent:
    case KernelOp::kNoteOn:
        return false;
    case KernelOp::kClockOutput:
        mClockOutput = byte1 != 0 ? 1 : 0;
        return false;
    case KernelOp::kSetGlobalValue:
        mGlobals->mExpressionPedalValue = static_cast<float>(static_cast<int32_t>(ops[0])) / 16256.0f - 0.5f;
        return false;
    case KernelOp::kLoadModuleData:
    case KernelOp::kLoadModuleDataCopyOnly:
        ExecuteModuleData(word, opcode == KernelOp::kLoadModuleDataCopyOnly);
        return false;
    case KernelOp::kSetVoiceCost:
        SetVoiceCosts(byte1, ops[0]);
        return false;
    case KernelOp::kSetModuleParameters:
    {
        const int n = byte3;
        if (!TakeOperands(ops, 1))
            return false;
        uint32_t values[8] = {};
        const int count = n <= 4 ? n : 4;
        if (n > 4)
        {
            // More values than the index word can name: consumed, nothing stored.
            uint32_t skip[256];
            // n comes from one byte, so n + 1 is at most 256 and fits the array; the extra word is
            // the cost word.
            TakeOperands(skip, n + 1 > 256 ? 256 : n + 1);
            result = 0;
            return true;
        }
        if (!TakeOperands(values, count + 1))
            return false;
        ops[1] = values[0];
        // Afterwards ops holds the index word, the values and the cost word in a row, as
        // ExecuteModuleParameters expects: with two values the cost is ops[3].
        for (int j = 0; j < count + 1; ++j)
            ops[1 + j] = values[j];
        result = ExecuteModuleParameters(word, ops, count);
        return true;
    }
    default:
    {
        // A negative answer is reported and handed on as the result, but it does not set stop.
        const int r = ParseSoftwareCommand(word);
        if (r < 0)
            mGlobals->ReportError(4, 23);
        result = r;
        return true;
    }
    }
}

// Stores up to four words in a module's area, each at its own index, then updates what the module
// kind derives from them. Target 0 is the kernel level and 1 the program. For a nonzero target the
// voice costs are set even when the module is then not found. An index beyond the area is skipped.
int KernelBase::ExecuteModuleParameters(uint32_t word, const uint32_t* ops, int n)
{
    const int target = static_cast<int>((word >> 8) & 0xFFu);
    const int moduleId = static_cast<int>((word >> 16) & 0xFFu);
    const uint32_t indexWord = ops[0];
    const uint32_t costWord = ops[1 + n];
    if (target != 0)
        SetVoiceCosts(target - 1, costWord);
    uint8_t* area = nullptr;
    if (target == 1)
        area = GetProgramModuleMemory(moduleId);
    else if (target == 0)
        area = GetKernelModuleMemory(moduleId);
    if (area == nullptr)
    {
        mGlobals->ReportError(0, 0);
        return 0;
    }
    const int areaSize = kModuleIdAreaSize[moduleId];
    const uint32_t kind = kModuleIdKind[moduleId];
    for (int j = 0; j < n; ++j)
    {
        // Byte j of the index word names the place of value j: 0x0804 with two values writes the
        // words at bytes 16 and 32 of the area.
        const int index = static_cast<int>((indexWord >> (8 * j)) & 0xFFu);
        if (4 * index + 4 > areaSize)
            continue;
        StoreAt<uint32_t>(area, static_cast<size_t>(4 * index), ops[1 + j]);
        uint8_t* block = mGlobals->GetWorkingKernelBlock();
        switch (kind)
        {
        case ModuleKind::kZonesConfig:
            // The upper seven bits form a signed number: 0xFF gives -1 and 0x7F gives 63.
            if (block[16] == 1)
                mGlobals->mKeyboardRangeValue = static_cast<int8_t>(block[24] & 0xFEu) >> 1;
            // When the low byte at 16 is 1, the two middle bytes of that word are taken from the
            // word at 24 and the word at 20 becomes 1; otherwise the word at 20 becomes 0.
            if ((LoadAt<uint32_t>(area, 16) & 0xFFu) == 1)
            {
                StoreAt<uint32_t>(area, 20, 1);
                const uint32_t w4 = LoadAt<uint32_t>(area, 16);
                const uint32_t w6 = LoadAt<uint32_t>(area, 24);
                StoreAt<uint32_t>(area, 16, (w4 & ~0x00FFFF00u) | (w6 & 0x00FFFF00u));
            }
            else
            {
                StoreAt<uint32_t>(area, 20, 0);
            }
            // Index 4 is the word at byte 16. The reset is pushed to the head so that it runs
            // before the commands already waiting.
            if (index == 4 && !mCommandFifo.PushWordToHead(KernelOp::kResetSlot | 1u << 8))
                return mGlobals->ReportError(71, 3);
            break;
        case ModuleKind::kMulti:
        {
            mGlobals->mSlotTransposeValue = static_cast<int8_t>(block[70]);
            break;
        }
        case ModuleKind::kProgInputs:
        {
            const uint32_t w4 = LoadAt<uint32_t>(area, 16);
            if ((w4 & 7u) == 2)
                StoreAt<uint32_t>(area, 16, (w4 & ~(3u << 19)) | (1u << 19));
            break;
        }
        case ModuleKind::kGlobalKernelSettings:
            if (index == 4)
            {
                // The tempo becomes the saved one as well, so that a later end of external sync
                // does not bring back an older value.
                float tempo;
                std::memcpy(&tempo, &ops[1 + j], 4);
                mSavedTempo = tempo;
                mGlobals->mTempo = tempo;
            }
            else if (index == 8)
            {
                if (ops[1 + j] != 0)
                    mSavedTempo = mGlobals->mTempo;
                else
                    mGlobals->mTempo = mSavedTempo;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

// Loads a module's area from its first byte in pieces of up to 512 words, then rebuilds the
// header. Data beyond the end of the area is read from the FIFO but not stored, and so is the
// whole load when the module is not found.
int KernelBase::ExecuteLoadModuleState(uint32_t word)
{
    uint32_t head[2];
    if (!TakeOperands(head, 2))
        return -1;
    const int moduleIndex = static_cast<int>(head[0]);
    const int words = static_cast<int>(head[1] / 4);
    uint8_t* area = nullptr;
    const uint32_t selector = word >> 16;
    if (selector == 1)
        area = GetProgramModuleMemory(moduleIndex);
    else if (selector == 0)
        area = GetKernelModuleMemory(moduleIndex);
    uint32_t data[512];
    int taken = 0;
    // Every operand is consumed before the module is touched.
    while (taken < words)
    {
        const int n = words - taken > 512 ? 512 : words - taken;
        if (!TakeOperands(data, n))
            return -1;
        if (area != nullptr)
        {
            const int areaSize = kModuleIdAreaSize[moduleIndex];
            // With an area of 3000 bytes and 1000 words, the second piece would end at 4000, so
            // 3000 - 2048 = 952 bytes are copied. A piece that lies wholly beyond the end gives
            // zero or less and is not copied.
            const int bytes = (taken + n) * 4 <= areaSize ? n * 4 : areaSize - taken * 4;
            if (bytes > 0)
                std::memcpy(area + taken * 4, data, static_cast<size_t>(bytes));
        }
        taken += n;
    }
    if (area == nullptr)
        return 0;
    // The loaded data also covered the header. The pointer must be to this kernel's globals, and
    // the ids come from the module tables; of word 8 the low 12 bits stay as loaded.
    StoreAt<uint64_t>(area, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mGlobals)));
    const uint32_t low = LoadAt<uint32_t>(area, 8) & 0xFFFu;
    StoreAt<uint32_t>(area, 8,
                      low + (static_cast<uint32_t>(kModuleIdInstance[moduleIndex]) << 12) +
                          (static_cast<uint32_t>(kModuleIdKind[moduleIndex]) << 16));
    StoreAt<uint32_t>(area, 12,
                      1u + (static_cast<uint32_t>(kModuleIdLevel[moduleIndex]) << 8) +
                          ((static_cast<uint32_t>(moduleIndex) & 0xFFu) << 16) +
                          (((word >> 16) & 0xFFu) << 24));
    return 0;
}

// Loads one piece of a module's data or of the connection list. The operands are read before the
// checks, so a refused piece leaves the FIFO at the next command. The largest length, 255, needs
// 126 data words, which fit the array. Module data goes behind the 16-byte header and is cut to
// the area.
int KernelBase::ExecuteModuleData(uint32_t word, bool copyOnly)
{
    uint32_t w1;
    if (!TakeOperands(&w1, 1))
        return -1;
    const int length = static_cast<int>((w1 >> 8) & 0xFFu);
    const int dataWords = length >= 4 ? (length - 4 + (length & 1)) / 2 : 0;
    uint32_t data[128];
    if (!TakeOperands(data, dataWords))
        return -1;
    // Byte 1 selects the program (1) or the kernel level (0); the module is
    // looked up by (byte 2, byte 3, the sub-index): its level, kind and instance.
    const int level = static_cast<int>((word >> 8) & 0xFFu);
    const int kind = static_cast<int>((word >> 24) & 0xFFu);
    const int instance = static_cast<int>((w1 >> 24) & 0xFFu);
    if (level > 1 || kind == 69)
        return 0;
    const int moduleIndex =
        GetModuleId(static_cast<int>((word >> 16) & 0xFFu), kind, static_cast<int>(w1 & 0xFFu));
    if (!IsValidModuleId(moduleIndex) || (level == 1) != (kModuleIdLevel[moduleIndex] != kModuleLevelKernel))
        return 0;
    uint8_t* area = level == 1 ? GetProgramModuleMemory(moduleIndex) : GetKernelModuleMemory(moduleIndex);
    if (area == nullptr)
        return 0;
    const uint32_t keptLow = LoadAt<uint32_t>(area, 8) & 0xFFFu;
    // Negative for a length below 4, which makes copy negative and skips the memcpy.
    const int bytes = 2 * length - 8;
    if (kind == 50 && level == 1)
    {
        Program* program = mPrograms[0];
        if (program == nullptr)
            return 0;
        ModuleManager& m = program->GetManager();
        m.SetProgramSlot(program->GetSlotField(), static_cast<int>(mGlobals->mKernelMode));
        const uint16_t* packed = reinterpret_cast<const uint16_t*>(data);
        // A connection takes eight 16-bit units. Part 0 has three more units in front: length 23
        // gives (23 - 7) / 8 = 2 connections, starting at unit 3.
        const int first = instance == 0 ? 3 : 0;
        const int count = instance == 0 ? (length - 7) / 8 : (length - 4) / 8;
        // Words from the first operand word on; the packed connections follow the header words.
        uint16_t stream[256];
        std::memcpy(stream, data,
                    sizeof(uint16_t) * static_cast<size_t>(dataWords * 2 > 256 ? 256 : dataWords * 2));
        (void)packed;
        const bool last = ((w1 >> 16) & 0xFFu) != 0;
        m.LoadConnections(stream, count > 0 ? count : 0, last, first, program->GetConnectionStorage());
        // Counted once the last piece is in, when the list is complete.
        if (last)
            program->CountConnections();
        return 0;
    }
    if (instance == 0)
    {
        StoreAt<uint64_t>(area, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mGlobals)));
        StoreAt<uint32_t>(area, 8,
                          (static_cast<uint32_t>(kModuleIdKind[moduleIndex]) << 16) +
                              (static_cast<uint32_t>(kModuleIdInstance[moduleIndex]) << 12));
        StoreAt<uint32_t>(
            area, 12, 1u + (static_cast<uint32_t>(moduleIndex) << 16) + (static_cast<uint32_t>(level) << 24));
    }
    const int areaSize = kModuleIdAreaSize[moduleIndex];
    const int copy = bytes < areaSize - 16 ? bytes : areaSize - 16;
    if (copy > 0)
        std::memcpy(area + 16, data, static_cast<size_t>(copy));
    // The header write above cleared these 12 bits. They get their old value back, except after a
    // copy-only load, which leaves them 0.
    if (instance == 0 && !copyOnly)
        StoreAt<uint32_t>(area, 8, (LoadAt<uint32_t>(area, 8) & ~0xFFFu) | keptLow);
    return 0;
}

// Decodes eight packed units into a record, charges the slot for it and pushes the insertion to
// the head of the FIFO, where it comes next. A refused connection returns -3 before it is charged.
// The charge can take voices away, and this happens before the connection goes in.
int KernelBase::ExecuteAddConnection(uint32_t word, const uint32_t* ops)
{
    Program* program = mPrograms[0];
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte3 = static_cast<int>((word >> 24) & 0xFFu);
    SConnectionRecord record{};
    record.mDescriptor = 0xFC000000u;
    record.mReserved = 0xFFFF;
    uint16_t packed[8];
    std::memcpy(packed, ops, sizeof(packed));
    const bool decoded = DecodeConnection(record, packed, 0);
    if (byte1 != 1 || program == nullptr || !IsSlotRunning() || !decoded)
        return -3;
    AccountConnection(false, ops[4], ops + 5);
    uint32_t words[4] = {95u + (static_cast<uint32_t>(byte1) << 8) + (static_cast<uint32_t>(byte3) << 24), 0,
                         0, 0};
    std::memcpy(&words[1], &record, 8);
    // The halves are swapped here and swapped back by ExecuteInsertConnection: 0x12345678 travels
    // as 0x56781234.
    words[3] = (record.mAmount >> 16) | (record.mAmount << 16);
    if (!mCommandFifo.PushToHead(words, 4))
        return mGlobals->ReportError(72, 3);
    return 0;
}

int KernelBase::ExecuteInsertConnection(uint32_t word, const uint32_t* ops)
{
    Program* program = mPrograms[0];
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte3 = static_cast<int>((word >> 24) & 0xFFu);
    if (byte1 != 1 || program == nullptr || !IsSlotRunning())
        return -3;
    SConnectionRecord record{};
    std::memcpy(&record, &ops[0], 8);
    record.mAmount = (ops[2] >> 16) | (ops[2] << 16);
    ModuleManager& m = program->GetManager();
    // UpdateProgramBuffers is given the flag from before and after the change, so this read cannot
    // move below AddConnectionLive.
    const bool before = m.GetOutputBufferFlag();
    m.AddConnectionLive(byte3, record);
    const int r = UpdateProgramBuffers(m.GetOutputBufferFlag(), before);
    return r < 0 ? -1 : r;
}

void KernelBase::ExecuteRemoveConnection(uint32_t word, const uint32_t* ops)
{
    Program* program = mPrograms[0];
    const int byte1 = static_cast<int>((word >> 8) & 0xFFu);
    const int byte3 = static_cast<int>((word >> 24) & 0xFFu);
    if (byte1 != 1 || program == nullptr || !IsSlotRunning())
        return;
    ModuleManager& m = program->GetManager();
    if (byte3 >= m.mConnectionCount)
        return;
    const bool before = m.GetOutputBufferFlag();
    // The accounts are adjusted after a successful removal, so a failed one leaves them unchanged.
    if (m.RemoveConnectionLive(byte3) < 0)
        return;
    UpdateProgramBuffers(m.GetOutputBufferFlag(), before);
    AccountConnection(true, ops[0], ops + 1);
}

// Splits packed counts into what a connection needs once and what it needs per voice. Words 0 and
// 2 fill entries 2 to 5 of the two vectors, lowest byte first. Word 4 holds entries 0 and 1 of
// both: 0x04030201 gives 1 and 2 to own, 3 and 4 to perVoice. Words 1 and 3 are not read.
void KernelBase::UnpackConnectionVectors(const uint32_t* packed, SResourceVector& own,
                                         SResourceVector& perVoice, uint32_t& count)
{
    own.Clear();
    perVoice.Clear();
    for (int c = 0; c < 4; ++c)
    {
        own.Set(2 + c, (packed[0] >> (8 * c)) & 0xFFu);
        perVoice.Set(2 + c, (packed[2] >> (8 * c)) & 0xFFu);
    }
    own.Set(0, packed[4] & 0xFFu);
    own.Set(1, (packed[4] >> 8) & 0xFFu);
    perVoice.Set(0, (packed[4] >> 16) & 0xFFu);
    perVoice.Set(1, (packed[4] >> 24) & 0xFFu);
    count = packed[5];
}

// Counts the voice records of slot 0. With activeOnly it takes states 2 to 8 and 11, where 3 and 4
// count only if bit 51 is set.
int KernelBase::CountSlotRecords(bool activeOnly) const
{
    const VoiceInfoList* list = mGlobals->mVoiceInfoList;
    if (list == nullptr)
        return 0;
    int n = 0;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const SVoiceInfoRecord& r = list->mRecords[v];
        if (r.GetProgramSlot() != 0)
            continue;
        if (!activeOnly)
        {
            ++n;
            continue;
        }
        const uint32_t state = r.GetState();
        const bool keeps = (r.mWord >> 51) & 1u;
        if ((state >= 2 && state <= 8 && ((state != 3 && state != 4) || keeps)) || state == 11)
            ++n;
    }
    return n;
}

// Adjusts costs and resources for one connection added or removed. The cost word replaces the
// slot's costs, and the change in primary cost times the active voices is the change in load: from
// 768 to 1024 with three active voices is 768 more. Per-voice resources are multiplied by the
// number of the slot's records instead, active or not.
void KernelBase::AccountConnection(bool removing, uint32_t costWord, const uint32_t* packed)
{
    SResourceVector own, perVoice;
    uint32_t count = 0;
    UnpackConnectionVectors(packed, own, perVoice, count);
    const int32_t oldPrimary = mPrimaryCost[0];
    SetVoiceCosts(0, costWord);
    const int active = CountSlotRecords(true);
    const int records = CountSlotRecords(false);
    if (removing)
    {
        mUsedCost += (mPrimaryCost[0] - oldPrimary) * active;
        SResourceVector back = perVoice;
        back.Scale(static_cast<uint32_t>(records));
        mFreeResources.Add(back);
        // Adding put 2 * count into entry 0 of the request together with own, so removal takes
        // both out again.
        mRequested[0].Subtract(own);
        mRequested[0].Set(0, static_cast<uint32_t>(mRequested[0].Get(0)) - 2u * count);
        return;
    }
    // With a count of 2, a per-voice need of 1 in entry 1 becomes 3, and four records then need 12
    // of it.
    own.Set(0, static_cast<uint32_t>(own.Get(0)) + 2u * count);
    perVoice.Set(1, static_cast<uint32_t>(perVoice.Get(1)) + count);
    SResourceVector need = perVoice;
    need.Scale(static_cast<uint32_t>(records));
    need.Add(own);
    // Computed in 64 bits and limited to the range 0 to INT32_MAX, so an exceeded budget reads as
    // 0.
    const int64_t budget = static_cast<int64_t>(mCpuBudget) - mUsedCost;
    mFreeBudget = budget > 0 ? static_cast<int32_t>(budget < INT32_MAX ? budget : INT32_MAX) : 0;
    uint32_t assigned = 0, stolen = 0;
    const uint32_t modeBits = mGlobals->IsMonoPlayMode(0) ? 0x80u : 0u;
    // When this returns 0, the voices in stolen leave the slot: their per-voice resources go back
    // to the free ones and their bits are cleared in the voice mask.
    if (Allocate(0, 0, (mPrimaryCost[0] - oldPrimary) * active, need, assigned, stolen, 0, modeBits) == 0)
    {
        SResourceVector back = perVoice;
        back.Scale(static_cast<uint32_t>(CountBits(stolen)));
        mFreeResources.Add(back);
        mSlotVoiceMask[0] &= ~stolen;
    }
    mRequested[0].Add(own);
}

// Fills note and velocity where the pointers are not null. A voice that is out of range or absent
// returns -1 and writes neither.
int KernelBase::GetVoiceNoteAndVelocity(int voice, int* note, int* velocity) const
{
    VANTREL_AF_ASSERT(((unsigned)voice) < (unsigned)mMaxVoiceNumber[0], kSource);
    if (voice < 0 || voice >= kMaxVoices || mVoices[voice] == nullptr)
        return -1;
    if (note != nullptr)
        *note = mVoices[voice]->GetNote();
    if (velocity != nullptr)
        *velocity = mVoices[voice]->GetVelocity();
    return 0;
}

int KernelBase::GetVoiceState(int voice) const
{
    if (voice < 0 || voice >= kMaxVoices || mVoices[voice] == nullptr)
        return -1;
    return static_cast<int>(mVoices[voice]->GetState());
}

int KernelBase::GetVoiceFlag(int voice) const
{
    if (voice < 0 || voice >= kMaxVoices || mVoices[voice] == nullptr)
        return -1;
    return mVoices[voice]->GetFlag() ? 1 : 0;
}

} // namespace Vantrel

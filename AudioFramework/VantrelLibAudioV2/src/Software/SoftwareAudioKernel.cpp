/*
 * Runs a software synthesizer kernel in blocks of 32 samples: queued MIDI becomes notes and
 * commands, modules and voices render, and two channels are copied to the caller. Process is the
 * audio path; a null frame takes the ControlStep path, which advances slot state and parses
 * commands without rendering. Both hold the kernel lock while they step the slot state machine and
 * call Parse. InstallGlobals must run before PostConstruct, which builds the pools, voices and
 * voice list that PreDestruct later takes down. SoftwareProgram::Start prepares a program's sorted
 * connection list before the base class starts it.
 */
#include "AudioFramework/Software/SoftwareAudioKernel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <xmmintrin.h>

#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"
#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Software/SoftwareAudioKernel";
// MXCSR bits 15 (flush-to-zero) and 6 (denormals-are-zero); both must be set for the mode to count
// as already on.
constexpr unsigned int kFlushDenormals = 0x8040u;
} // namespace

// Writing MXCSR stalls the pipeline: a caller that already flushes (the
// processor sets the mode around every block) keeps its register untouched.
ScopedDenormalMode::ScopedDenormalMode() : mSaved(_mm_getcsr())
{
    if ((mSaved & kFlushDenormals) != kFlushDenormals)
        _mm_setcsr(mSaved | kFlushDenormals);
}

ScopedDenormalMode::~ScopedDenormalMode()
{
    // Tests the saved value, not the current register, so it writes back exactly when the
    // constructor changed the mode. Nested scopes therefore leave the outer one's setting alone.
    if ((mSaved & kFlushDenormals) != kFlushDenormals)
        _mm_setcsr(mSaved);
}

SoftwareAudioKernel::SoftwareAudioKernel(AudioThreadIOCommunicator* communicator)
    : KernelBase(1, nullptr, nullptr), mCommunicator(communicator)
{
    mMemoryLinePool.Init();
    // The communicator borrows the address of a member, so the destructor has to withdraw it
    // before the kernel goes away.
    if (mCommunicator != nullptr)
        mCommunicator->mKernel = &mCommandFifo;
}

SoftwareAudioKernel::~SoftwareAudioKernel()
{
    // The derived kernel runs PreDestruct (it owns the voices); whatever a
    // failed construction left behind is freed here.
    if (mBufferPoolBlock != nullptr)
    {
        // The pool was built with placement new in aligned_alloc memory, so it needs an explicit
        // destructor call followed by free; delete would not match the allocation.
        static_cast<AnalogBufferPool*>(mBufferPoolBlock)->~AnalogBufferPool();
        std::free(mBufferPoolBlock);
    }
    delete[] mVoiceInfoRecords;
    delete mVoiceInfoList;
    delete mFXMemoryMgr;
    delete mPools;
    delete mGlobals;
    mMemoryLinePool.Free();
    // Clears the link only if it still points at this kernel's queue, so a communicator that has
    // since been attached elsewhere is not disconnected.
    if (mCommunicator != nullptr && mCommunicator->mKernel == &mCommandFifo)
        mCommunicator->mKernel = nullptr;
}

void SoftwareAudioKernel::InstallGlobals(KernelGlobals* globals)
{
    // Takes ownership: the destructor deletes this object. PostConstruct writes through the
    // pointer without a null check, so it must be installed first.
    mGlobals = globals;
    mGlobals->mKernel = this;
}

void SoftwareAudioKernel::PostConstruct()
{
    try
    {
        mGlobals->mMessageChannel = mCommunicator;
        mBufferPoolBlock = std::aligned_alloc(16, sizeof(AnalogBufferPool));
        if (mBufferPoolBlock == nullptr)
            throw std::bad_alloc();
        auto* pool = new (mBufferPoolBlock) AnalogBufferPool();
        pool->Init(mGlobals);
        pool->RelinkFreeLists();
        // The pool is published in the globals before CreateVoices runs, so voice construction can
        // already find it there.
        mGlobals->mAnalogBufferPool = pool;
        CreateVoices();
        mVoiceInfoRecords = new SVoiceInfoRecord[kMaxVoices];
        mVoiceInfoList = new VoiceInfoList();
        // The list is set up over the record array, but the kernel keeps both pointers and frees
        // them separately.
        mVoiceInfoList->Init(0, mVoiceInfoRecords, kMaxVoices, mGlobals);
        mGlobals->mVoiceCount = kMaxVoices;
        mGlobals->mVoiceInfoList = mVoiceInfoList;
        mPools = new KernelPools();
        mGlobals->mKernelMode = 1;
        mGlobals->mBlockDurationUs = 0;
        mGlobals->mTempo = 120.0f;
        mGlobals->mModeWord = 1;
        mFXMemoryMgr = new FXMemoryMgr();
        mFXMemoryMgr->Initialise(mGlobals);
        mGlobals->mFXMemoryMgr = mFXMemoryMgr;
        mGlobals->mMemoryLinePool = &mMemoryLinePool;
        for (int v = 0; v < kMaxVoices; ++v)
            mPerVoicePressure[v] = mPerVoiceControl[v] = -0.5f;
        mGlobals->SetPerVoiceArrays(mPerVoicePressure, mPerVoiceControl);
        KernelBase::PostConstruct();
        mGlobals->mProgramTable = mPrograms;
    }
    catch (const std::bad_alloc&)
    {
        // Each handler logs, asserts and rethrows the same exception, so the caller still sees the
        // failure and the members assigned so far remain for the destructor to free.
        std::fputs("Bad alloc in SoftwareAudioKernel PostConstruct", stdout);
        std::fflush(stdout);
        AudioFrameworkAssert("0", kSource, __LINE__);
        throw;
    }
    catch (const std::out_of_range&)
    {
        std::fputs("out of range in SoftwareAudioKernel PostConstruct", stdout);
        std::fflush(stdout);
        AudioFrameworkAssert("0", kSource, __LINE__);
        throw;
    }
    catch (...)
    {
        std::fputs("Unknown error in SoftwareAudioKernel PostConstruct", stdout);
        std::fflush(stdout);
        AudioFrameworkAssert("0", kSource, __LINE__);
        throw;
    }
}

void SoftwareAudioKernel::PreDestruct()
{
    if (mPreDestructed)
        return;
    // Set before any work, so a second call returns at once, even if the first one threw. What a
    // throw leaves unfreed among the pools and lists is then picked up by the destructor.
    mPreDestructed = true;
    try
    {
        OnPreDestruct();
        if (mBufferPoolBlock != nullptr)
        {
            static_cast<AnalogBufferPool*>(mBufferPoolBlock)->~AnalogBufferPool();
            std::free(mBufferPoolBlock);
            mBufferPoolBlock = nullptr;
            if (mGlobals != nullptr)
                mGlobals->mAnalogBufferPool = nullptr;
        }
        DestroyVoices();
    }
    catch (...)
    {
        AudioFrameworkAssert("0", kSource, __LINE__);
        throw std::runtime_error("Unknown error in SoftwareAudioKernel PreDestruct");
    }
    delete[] mVoiceInfoRecords;
    mVoiceInfoRecords = nullptr;
    delete mVoiceInfoList;
    mVoiceInfoList = nullptr;
    delete mPools;
    mPools = nullptr;
    delete mFXMemoryMgr;
    mFXMemoryMgr = nullptr;
    // The globals outlive this call, so their pointers to the objects just freed are cleared as
    // well.
    if (mGlobals != nullptr)
    {
        mGlobals->mVoiceInfoList = nullptr;
        mGlobals->mFXMemoryMgr = nullptr;
        mGlobals->SetPerVoiceArrays(nullptr, nullptr);
    }
    KernelBase::PreDestruct();
}

int SoftwareAudioKernel::ChangeProgram(int slot, int flag)
{
    // Slots count from 1 up to and including kTotalProgNumber; anything outside returns 0 without
    // touching the banks.
    VANTREL_AF_ASSERT(slot > 0, kSource);
    if (slot <= 0 || slot > kTotalProgNumber)
        return 0;
    ProgramDataBanks* banks = mGlobals->mProgramDataBanks;
    // The first load while the kernel is busy commits bank 0 and creates the kernel modules, once;
    // the flag then sends later changes to the plain commit of their own slot until RearmFirstLoad
    // sets it again.
    if (mFirstLoadPending && mKernelBusy != 0)
    {
        banks->Commit(0);
        CreateKernelModules();
        mFirstLoadPending = false;
    }
    else
    {
        banks->Commit(slot);
    }
    return KernelBase::ChangeProgram(slot, flag);
}

void SoftwareAudioKernel::BeginBlock(int64_t)
{
    mMidiInputRing.Commit();
    uint32_t word;
    while (mMidiInputRing.ReadWord(word))
    {
        // Bits 12 to 15 hold the upper half of the MIDI status byte: 8 is note-off, 9 is note-on.
        // Bits 16 to 23 hold the note number.
        const uint32_t nibble = (word >> 12) & 0xFu;
        if (nibble == 8 || nibble == 9)
        {
            FilterNoteEvent(word);
            const uint32_t note = (word >> 16) & 0xFFu;
            if (nibble == 9)
                mHeldNotes.Push(note);
            else
                mHeldNotes.Pop(note);
            // Runs after the held-note list has changed, once per note word, so the reference
            // follows every press and release in order.
            UpdateReferenceNote();
        }
        else if (!mCommandFifo.RequeueAtTail(word))
        {
            mGlobals->ReportError(78, 3);
        }
    }
    // Comes after the loop so that the commit covers every word requeued above.
    mCommandFifo.Commit();
}

int SoftwareAudioKernel::ParseSoftwareCommand(uint32_t word)
{
    // Only the software-format opcode carries typed operands; any other
    // unknown opcode takes none, so it cannot swallow the commands behind it.
    if (KernelOp::OpcodeOf(word) != KernelOp::kSoftwareCommand)
        return 0;
    const uint32_t type = (word >> 8) & 0xFFu;
    if (type == KernelOp::kSoftwareInternalValue)
    {
        uint32_t ops[2];
        // Operands are taken before anything is applied, so a command whose operands cannot be had
        // changes nothing.
        if (!TakeOperands(ops, 2))
            return 0;
        SetInternalParameter(static_cast<int32_t>(ops[0]), ops[1]);
        return 0;
    }
    if (type != KernelOp::kSoftwareProgramModule)
        return 0;
    uint32_t ops[3];
    if (!TakeOperands(ops, 3))
        return 0;
    const uint32_t program = ops[0] & 0xFFu;
    const uint32_t action = (ops[0] >> 8) & 0xFFu;
    // The subtraction is unsigned, so program 0 wraps to a huge value and fails the same single
    // comparison as one that is too large.
    VANTREL_AF_ASSERT(program - 1 < static_cast<uint32_t>(kTotalProgNumber), kSource);
    if (program != 1 || mPrograms[0] == nullptr)
        return 0;
    const uint32_t a = ops[1];
    // Each 12-bit half of the key is built from two bytes as low * 16 + high. With ops[1] =
    // 0x02010302 and a low nibble of 5 in ops[2], first is 0x023, second is 0x012 and the key is
    // 0x00125023. The mask matters because large bytes can sum past 12 bits and would spill into
    // the nibble at bit 12.
    const uint32_t first = ((a & 0xFFu) * 16u + ((a >> 8) & 0xFFu)) & 0xFFFu;
    const uint32_t second = (((a >> 16) & 0xFFu) * 16u + ((a >> 24) & 0xFFu)) & 0xFFFu;
    const uint32_t key = first | ((ops[2] & 0xFu) << 12) | (second << 16);
    ModuleManager& m = mPrograms[0]->GetManager();
    const int index = m.IndexOfKey(key);
    // An unknown key is quietly ignored for actions 0 to 2; only an action outside that range
    // asserts.
    if (index < 0)
    {
        if (action > 2)
            AudioFrameworkAssert("0", kSource, __LINE__);
        return 0;
    }
    if (!IsSlotRunning())
        return 0;
    switch (action)
    {
    case 0:
    {
        // The flag is read before the removal because removing a connection can change it;
        // UpdateProgramBuffers needs both the new and the old value.
        const bool before = m.GetOutputBufferFlag();
        if (m.RemoveConnectionLive(index) == 0)
            UpdateProgramBuffers(m.GetOutputBufferFlag(), before);
        MarkModulesChanged();
        break;
    }
    case 1:
        // The low nibble of ops[2] already went into the key, so the value starts at bit 8: 16
        // bits for an amount, 2 bits for a mode. An ops[2] of 0x00123405 gives amount 0x1234.
        m.SetAmount(index, static_cast<int>((ops[2] >> 8) & 0xFFFFu));
        break;
    case 2:
        m.SetMode(index, static_cast<int>((ops[2] >> 8) & 3u));
        break;
    default:
        break;
    }
    return 0;
}

void SoftwareAudioKernel::RearmFirstLoad()
{
    // Rearming waits until the kernel is idle and the slot is settled, either empty or running, so
    // a load in progress cannot set off a second first load.
    const uint32_t state = GetSlotStateValue();
    if (mKernelBusy == 0 && !mFirstLoadPending &&
        (state == SlotState::kEmpty || state == SlotState::kRunningState))
        mFirstLoadPending = true;
}

bool SoftwareAudioKernel::ForwardIOMessage()
{
    return mCommunicator != nullptr && mCommunicator->ForwardIOMessage();
}

int SoftwareAudioKernel::ControlStep()
{
    Lock();
    bool changed = false;
    bool becameActive = false;
    int32_t message = 0;
    StepSlotStateMachine(changed, message, becameActive);
    if (message != 0)
        if (uint8_t* m = AllocOutgoingMessage(12))
        {
            StoreAt<uint32_t>(m, 0, 0x000801DBu);
            StoreAt<uint32_t>(m, 4, mGlobals->mBlockCounter);
            StoreAt<int32_t>(m, 8, message);
        }
    if (becameActive)
    {
        const uint32_t state = GetSlotStateValue();
        if (state == SlotState::kEmpty || state == SlotState::kRunningState)
        {
            // Must be cleared before RearmFirstLoad below, which does nothing while the kernel is
            // busy.
            mKernelBusy = 0;
            if (uint8_t* m = AllocOutgoingMessage(8))
            {
                StoreAt<uint32_t>(m, 0, 0x000402DBu);
                StoreAt<uint32_t>(m, 4, mGlobals->mBlockCounter);
            }
        }
        RearmFirstLoad();
    }
    const int result = Parse();
    Unlock();
    return result;
}

int SoftwareAudioKernel::Process(KernelProcessFrame* frame)
{
    // Declared first so the mode covers both paths and is restored on every return.
    ScopedDenormalMode denormals;
    if (frame == nullptr)
        return ControlStep();

    // Runs before BeginBlock so that notes arriving with this frame are filtered before the input
    // ring is committed and drained.
    ProcessMidiEventList(frame->mMidiEvents);
    Lock();
    // Milliseconds per sample times 32 samples times 1000, truncated to whole microseconds: at 48
    // kHz this is 666.
    mGlobals->mBlockDurationUs = static_cast<int64_t>(mGlobals->mMsPerSample * 32.0f * 1000.0f);
    ++mGlobals->mBlockCounter;
    BeginBlock(mGlobals->mBlockDurationUs);
    if (IsSlotRunning())
        KeyboardEventsToVoiceCommands();
    // Muting skips rendering and the output copy, but the slot state machine, command parsing and
    // voice cleanup below still run.
    if (!mMute)
    {
        PreRenderHook();
        // Level 0 modules run before the voices and level 1 modules after them, so level 1 can
        // work on this block's finished voice output.
        RunProgram(0);
        for (int i = 0; i < 2; ++i)
            if (mOutputBus[i] != KernelGlobals::GetSilentLargeBuffer())
                std::memset(mOutputSamples[i], 0, sizeof(float) * 32);
        RunVoices();
        RunProgram(1);
        PostRenderHook();
        CopyOutputs(frame);
    }
    bool changed = false;
    bool becameActive = false;
    int32_t message = 0;
    StepSlotStateMachine(changed, message, becameActive);
    if (becameActive)
    {
        const uint32_t state = GetSlotStateValue();
        if (state == SlotState::kEmpty || state == SlotState::kRunningState)
            mKernelBusy = 0;
    }
    const int result = Parse();
    if (result == -1)
        AudioFrameworkAssert("0", kSource, __LINE__);
    SettleVoiceStates();
    CleanUpEndedVoices();
    if (mFXMemoryMgr != nullptr)
        mFXMemoryMgr->Transfer();
    Unlock();
    return result;
}

void SoftwareAudioKernel::RunVoices()
{
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    Program* program = mPrograms[0];
    if (list == nullptr || program == nullptr || !IsSlotRunning())
        return;
    uint32_t v = list->GetHead();
    // The index selects both the list record and the voice. The step limit ends the walk after
    // kMaxVoices entries even if the links form a loop.
    for (int steps = 0; v != kNoVoiceRecord && steps < kMaxVoices; ++steps)
    {
        const SVoiceInfoRecord* r = list->GetRecord(v);
        if (r == nullptr)
            break;
        Voice* voice = mVoices[v];
        if (voice != nullptr)
        {
            const uint32_t state = voice->GetState();
            const int slot = voice->GetProgramSlot();
            if (state >= Voice::kNoteOn && state <= Voice::kRestarting && (slot == 0 || slot == 1))
                voice->Process(mOutputSamples[0], mOutputSamples[1]);
        }
        // The link is read after the voice has run, so a change made to it during processing is
        // followed.
        v = r->GetNext();
    }
}

void SoftwareAudioKernel::RunProgram(int level)
{
    if (IsSlotRunning() && mPrograms[0] != nullptr)
        mPrograms[0]->ProcessModulesAtLevel(level, mArrays.mProgramSources);
}

void SoftwareAudioKernel::CopyOutputs(KernelProcessFrame* frame)
{
    VANTREL_AF_ASSERT(frame != 0, kSource);
    if (frame == nullptr)
        return;
    // At most 32 outputs are touched. All of them are zeroed first, so outputs beyond the first
    // two, and channels with no source, end up silent.
    const int outputs = frame->mOutputCount < 32 ? frame->mOutputCount : 32;
    for (int i = 0; i < outputs; ++i)
        if (frame->mOutputs[i] != nullptr)
            std::memset(frame->mOutputs[i], 0, sizeof(float) * 32);
    for (int ch = 0; ch < 2 && ch < outputs; ++ch)
    {
        const float* source = GetOutputBuffer(ch);
        float* out = frame->mOutputs[ch];
        if (source == nullptr || out == nullptr)
            continue;
        for (int n = 0; n < 32; ++n)
            out[n] = std::isfinite(source[n]) ? source[n] : 0.0f;
    }
}

void SoftwareAudioKernel::ProcessMidiEventList(MidiEventList* list)
{
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        const MidiEvent* e = list->GetEvent(i);
        if (e == nullptr)
            break;
        if (e->mKind == kMidiEventKindMessage)
            HandleMidiEvent(*e);
        else
            AudioFrameworkAssert("0", kSource, __LINE__);
    }
    // Reached even when a null event ends the loop early, so no event is handled again if the
    // caller reuses the list.
    list->Clear();
}

void SoftwareAudioKernel::HandleMidiEvent(const MidiEvent& event)
{
    const int status = event.mData[0];
    // Status bytes from 0xF0 up are system messages, whose low nibble is not a channel, so they
    // must leave before the channel test.
    if (status > 0xEF)
        return;
    // Channel 0 accepts everything; otherwise channels count from 1, so a setting of 3 accepts
    // status 0x92 but not 0x93.
    if (mMidiChannel != 0 && (status & 0x0F) != mMidiChannel - 1)
        return;
    const int d1 = event.mData[1];
    const int d2 = event.mData[2];
    switch (status & 0xF0)
    {
    case 0x80:
    case 0x90:
        // Packs the event in the word layout BeginBlock decodes: kind in the low byte, then
        // status, note and velocity. Note 60 at velocity 100 on channel 1 gives 0x643C9000 plus
        // the kind.
        FilterNoteEvent(static_cast<uint32_t>(event.mKind) | (static_cast<uint32_t>(status) << 8) |
                        (static_cast<uint32_t>(d1) << 16) | (static_cast<uint32_t>(d2) << 24));
        break;
    case 0xA0:
        HandlePolyPressure(0xFF, d1, d2);
        break;
    case 0xB0:
        // Controllers 1 and 33 are the coarse and fine modulation wheel. 120 (all sound off) and
        // 123 (all notes off) restart the program; other controllers are ignored.
        if (d1 == 1 || d1 == 33)
            HandleController(0xFF, d1, d2);
        else if (d1 == 120 || d1 == 123)
            RestartProgram(0);
        break;
    case 0xD0:
        HandleChannelPressure(0xFF, d1);
        break;
    case 0xE0:
        // Joins two 7-bit halves into a 14-bit value: the centre position, d2 = 64 and d1 = 0,
        // gives 8192.
        HandlePitchBend(0xFF, d2 * 128 + d1);
        break;
    default:
        AudioFrameworkAssert("0", kSource, __LINE__);
        break;
    }
}

int SoftwareProgram::Start(void** values, AnalogBuffer** sources)
{
    PrepareChunk(values, sources);
    OnPrepared();
    const int n = GetConnectionCount();
    VANTREL_AF_ASSERT(n >= 0 && n < MAX_CONNECTIONS_PER_VOICE,
                      "AudioFramework/VantrelLibAudioV2/src/Software/SoftwareProgram");
    // Returning here, before Stop, leaves an already running program untouched when the new
    // connection data is unusable.
    if (n < 0 || n >= MAX_CONNECTIONS_PER_VOICE)
        return -1;
    uint8_t* chunk = GetChunk();
    if (chunk == nullptr)
        return -1;
    // The running program must stop before its connection storage is overwritten below.
    if (IsRunning())
        Stop(0);
    std::memcpy(static_cast<void*>(mConnectionStorage), chunk + kConnectionSlotsOffset,
                sizeof(SConnectionRecord) * static_cast<size_t>(n));
    // Sorting works on the program's own copy, so the order inside the chunk is unchanged. The
    // manager gets the list only once it is sorted, and Rebuild then works from it.
    ConnectionManager::SortConnections(mConnectionStorage, n);
    mManager.SetConnectionList(mConnectionStorage, n);
    mConnectionCount = n;
    // A failed rebuild returns before the base class starts, so a program that was running stays
    // stopped.
    if (mManager.Rebuild(nullptr) != 0)
        return -1;
    CountConnections();
    return Program::Start(values, sources);
}

} // namespace Vantrel

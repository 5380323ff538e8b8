/*
 * Runs one program and its voices: it creates their modules through a ModuleManager, binds their
 * sources and processes them block by block. Setup comes first, LoadConnectionWords fills the
 * connection list, and Start builds the program's modules; a Voice needs Init before Start. Both
 * classes find module parameters through the offset table at the head of the shared program chunk.
 * CountConnections writes usage counts there, and Voice::Process reads them to skip modules that
 * feed nothing. Controller calls are turned into floats and handed to the program's inputs module.
 */
#include "AudioFramework/Common/Kernel/Program.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Kernel/ModuleKinds.h"
#include "Common/SynthModules/ProgInputs.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel
{

namespace
{
// Maps two 7-bit halves to the range from -0.5 to just under 0.5. High 64 and low 0 give 8192 /
// 16384 - 0.5 = 0, and 127 with 127 gives about 0.49994.
float PairValue(uint8_t high, uint8_t low)
{
    return static_cast<float>(high * 128 + low) * (1.0f / 16384.0f) - 0.5f;
}

// The chunk begins with one 64-bit offset per module. Null stands for no chunk, an index outside
// the table or an offset outside the chunk.
uint8_t* AreaOf(uint8_t* chunk, int moduleIndex)
{
    if (chunk == nullptr || moduleIndex < 0 || moduleIndex >= kChunkOffsetTableEntries)
        return nullptr;
    const int64_t offset = LoadAt<int64_t>(chunk, 8 * moduleIndex);
    // Sixteen bytes must fit, which covers the words at offsets 8 and 12 that this code reads from
    // an area.
    if (offset < 0 || offset + 16 > kProgramChunkSize)
        return nullptr;
    return chunk + offset;
}
} // namespace

Program::Program()
{
    mFlags = static_cast<uint16_t>(15u | kRunStateStopped);
}

uint8_t* Program::GetChunk() const
{
    return mGlobals != nullptr && mGlobals->mProgramDataBanks != nullptr
               ? mGlobals->mProgramDataBanks->GetProgramChunk(0)
               : nullptr;
}

// The globals go in first because GetChunk reaches the chunk through them. Without a chunk the
// header writes are skipped and the rest still runs.
void Program::Setup(int slot, Voice** voices, SSynthModule** moduleTable, void** valueList,
                    KernelGlobals* globals, KernelPools* pools, SModuleArrays* arrays)
{
    mGlobals = globals;
    mPools = pools;
    mArrays = arrays;
    SetSlotField(slot);
    if (uint8_t* chunk = GetChunk())
    {
        // The chunk keeps this object's raw address, which goes stale if the program is moved or
        // destroyed.
        StoreAt<uint64_t>(chunk, 8 * 74, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)));
        uint32_t w = LoadAt<uint32_t>(chunk, kProgramHeaderWordOffset);
        // Replaces the seven-bit field at bits 3 to 9 with 32 and keeps the other header bits.
        w = (w & ~(0x7Fu << 3)) | (32u << 3);
        StoreAt<uint32_t>(chunk, kProgramHeaderWordOffset, w);
    }
    mFlags &= static_cast<uint16_t>(~kFlagFading);
    mFadeGain = 1.0f;
    if (globals != nullptr && globals->mKernelMode == 1)
        mFlags |= kFlagModeOne;
    else
        mFlags &= static_cast<uint16_t>(~kFlagModeOne);
    mKeyboardEvents.Reset();
    mKeyboardEvents.SetOwnerSlot(static_cast<uint32_t>(slot));
    mVoices = voices;
    mModuleTable = moduleTable;
    mValueList = valueList;
    mManager.Attach(globals, pools, arrays, slot);
    mManager.SetProgramSlot(slot, globals != nullptr ? static_cast<int>(globals->mKernelMode) : 1);
    OnSetup();
}

// Returns 0 when running, otherwise -1 or the result of ReportError. The run state is set last, so
// IsRunning does not turn true for a start that failed on the way.
int Program::Start(void** values, AnalogBuffer** sources)
{
    // A program that still runs gives its modules back first, so that no pool
    // slot is lost to a second start.
    if (IsRunning())
        Stop(0);
    mFlags &= static_cast<uint16_t>(~(kFlagFading | kFlagPairCLow | kFlagPairCHigh));
    mFadeGain = 1.0f;
    uint8_t* chunk = GetChunk();
    if (chunk != nullptr)
    {
        StoreAt<uint32_t>(chunk, 4 * 132, 0);
        StoreAt<uint32_t>(chunk, 4 * 133, 0);
    }
    // Together with the two pair flags cleared above, this drops controller bytes of an earlier
    // run, so a half pair from then cannot join a new one.
    std::memset(mPairs, 0, sizeof(mPairs));
    std::memset(mPairC, 0, sizeof(mPairC));
    mStartValues = values;
    if (mModuleTable != nullptr)
        for (int i = 0; i < kProgramModuleSlots; ++i)
            mModuleTable[i] = nullptr;
    if (mModuleTable == nullptr || mGlobals == nullptr)
        return -1;
    if (mManager.CreateModules(1, mModuleTable) < 0)
        return mGlobals->ReportError(5, 8);
    mManager.CollectTopModules(mArrays != nullptr ? mArrays->mTopModules : nullptr, mModuleTable);
    // The incoming list ends at its first null, which is not copied; mValueList needs room for the
    // entries before it.
    if (mValueList != nullptr && values != nullptr)
        for (int i = 0; values[i] != nullptr; ++i)
            mValueList[i] = values[i];
    if (mManager.BindSources(1, nullptr, mModuleTable, sources) < 0)
        return mGlobals->ReportError(5, 9);

    for (int p = 0; p < mManager.mNumProgModules; ++p)
    {
        SSynthModule* module = mModuleTable[p];
        // mModuleOrder lists the voice modules first and the program modules after them. With 12
        // voice modules, program module 2 has its id in entry 14.
        const int index = mManager.mModuleOrder[mManager.mNumVoiceModules + p];
        const uint32_t kind = kModuleIdKind[index];
        if (module == nullptr)
            continue;
        // Mixer and effect modules are set up here only by a kernel in mode 1; otherwise they keep
        // their place in the table without being initialised.
        if ((kind == ModuleKind::kFxMixer || kind == ModuleKind::kEffect) && !(mFlags & kFlagModeOne))
            continue;
        module->mFlags &= static_cast<uint8_t>(~kModuleFlagRetrigger);
        InitModuleByKind(module, kind, AreaOf(chunk, index), 0, mGlobals);
    }
    OnStarted();
    if (mGlobals->mAbortFlag != 0)
        return -1;
    mFlags = static_cast<uint16_t>((mFlags & ~0x300u) | kRunStateRunning);
    mKeyboardEvents.Reset();
    mKeyboardEvents.SetOwnerSlot(static_cast<uint32_t>(GetSlotField()));
    return 0;
}

// Does nothing unless the program runs, so a repeated call is harmless. Sources are unbound while
// the module table still holds its pointers, and only then do the modules go back.
void Program::Stop(int arg)
{
    if (!IsRunning())
        return;
    OnStop(arg);
    if (mArrays != nullptr)
        mManager.UnbindSources(1, nullptr, mModuleTable, mArrays->mProgramSources);
    if (mModuleTable != nullptr)
        mManager.ReleaseModules(mModuleTable, 1, 1);
    mManager.Clear();
    mManager.SetProgramSlot(GetSlotField(),
                            mGlobals != nullptr ? static_cast<int>(mGlobals->mKernelMode) : 1);
    // Leaves the manager with an empty connection list; LoadConnectionWords fills it again.
    mManager.SetConnectionList(mConnectionStorage, 0);
    mKeyboardEvents.Reset();
    mKeyboardEvents.SetOwnerSlot(static_cast<uint32_t>(GetSlotField()));
    mFlags = static_cast<uint16_t>((mFlags & ~(0x300u | kFlagFading)) | kRunStateStopped);
}

void Program::StopFade()
{
    mFlags &= static_cast<uint16_t>(~kFlagFading);
    mFadeGain = 1.0f;
}

// Lowers the gain by 1/128 per sample, which makes 0.25 per block of 32: a fade from 1.0 reaches
// zero after four blocks. Both channels use the same gain for a given sample.
void Program::ApplyFadeOut()
{
    if (!IsFading())
        return;
    float* left = nullptr;
    float* right = nullptr;
    GetOutputs(&left, &right);
    // The shared silent buffer is never written: it is read by every kernel.
    float* silent = KernelGlobals::GetSilentLargeBuffer()->Samples();
    if (left == silent)
        left = nullptr;
    if (right == silent)
        right = nullptr;
    float g = mFadeGain;
    for (int n = 0; n < 32; ++n)
    {
        g -= 0.0078125f;
        if (left != nullptr)
            left[n] *= g;
        if (right != nullptr)
            right[n] *= g;
    }
    // Carried over so that the next block continues the ramp without a step.
    mFadeGain = g;
}

// Runs the modules whose pass number equals the level. A null module ends the level with an error,
// so later modules of that level are not processed.
int Program::ProcessModulesAtLevel(int level, AnalogBuffer** sources)
{
    uint8_t* chunk = GetChunk();
    for (int p = 0; p < mManager.mNumProgModules; ++p)
    {
        SSynthModule* module = mModuleTable != nullptr ? mModuleTable[p] : nullptr;
        if (module == nullptr)
            return mGlobals != nullptr ? mGlobals->ReportError(8, 11) : -1;
        const int index = mManager.mModuleOrder[mManager.mNumVoiceModules + p];
        const uint8_t* area = AreaOf(chunk, index);
        // The pass number sits in bits 1 to 7 of the area's word at offset 12. A module without an
        // area gets -1, which matches no level from 0 up.
        const int pass = area != nullptr ? static_cast<int>((LoadAt<uint32_t>(area, 12) >> 1) & 0x7Fu) : -1;
        if (pass != level)
            continue;
        // Connections and sources run in parallel, so one start index serves both: 5 means records
        // from mConnections[5] and buffers from sources[5]. A negative index means none, and null
        // pointers are passed instead.
        const int g = mManager.mFirstConnection[index];
        const int base = kModuleIdInputBase[index];
        const SConnectionRecord* records = g >= 0 ? mManager.mConnections + g : nullptr;
        AnalogBuffer* const* src = g >= 0 && sources != nullptr ? sources + g : nullptr;
        const int32_t* counts = g >= 0 && base >= 0 ? mManager.mFanIn + base : nullptr;
        ProcessModule(module, records, src, counts);
    }
    if (level == 0)
    {
        if (SSynthModule* inputs = GetProgramModule(kModuleIdProgInputs))
        {
            ProcessModule(inputs, nullptr, nullptr, nullptr);
            // The touch strip's return ramp advances once per block.
            ControlStepModule(inputs);
        }
    }
    else if (level == 1 && IsFading())
    {
        // Comes after the module loop, so the fade acts on what this level has just written.
        ApplyFadeOut();
    }
    return 0;
}

// Accepts the connection area in consecutive pieces: first rewinds the write position, last turns
// the bytes into records. Earlier pieces return 0, the last one returns the result of
// CountConnections, and a piece that would overrun the area gives -1 with nothing copied.
int Program::LoadConnectionWords(const uint32_t* words, int count, bool first, bool last)
{
    uint8_t* chunk = GetChunk();
    if (chunk == nullptr || words == nullptr || count < 0)
        return -1;
    if (first)
        mConnectionWordPosition = 0;
    const int64_t areaOffset = LoadAt<int64_t>(chunk, 8 * kModuleIdConnections);
    const int areaWords = kModuleIdAreaSize[kModuleIdConnections] / 4;
    // The final copy reads from the fixed kConnectionSlotsOffset, so the area has to lie exactly
    // where that constant expects it.
    if (areaOffset != kConnectionsAreaOffset || mConnectionWordPosition + count > areaWords)
        return -1;
    std::memcpy(chunk + areaOffset + 4 * mConnectionWordPosition, words, static_cast<size_t>(count) * 4);
    mConnectionWordPosition += count;
    if (!last)
        return 0;
    // The area holds 24 bytes of header and then 24 bytes per record. 126 words are 504 bytes, and
    // (504 - 24) / 24 gives 20 records; no words at all give -1, which is raised to 0.
    int n = (mConnectionWordPosition * 4 - 24) / 24;
    if (n < 0)
        n = 0;
    if (n > kConnectionSlots)
        n = kConnectionSlots;
    std::memcpy(static_cast<void*>(mConnectionStorage), chunk + kConnectionSlotsOffset,
                static_cast<size_t>(n) * sizeof(SConnectionRecord));
    // The manager works on the program's own copy, so the next load can overwrite the chunk piece
    // by piece without changing the records in use.
    mManager.SetConnectionList(mConnectionStorage, n);
    mConnectionCount = n;
    mManager.Update();
    return CountConnections();
}

// Recounts each module's connections into its area's word at offset 8: bits 0 to 5 count those
// arriving, bits 6 to 11 those leaving. Both are six bits wide and go from 63 back to 0.
int Program::CountConnections()
{
    uint8_t* chunk = GetChunk();
    if (chunk == nullptr)
        return -1;
    for (int m = 0; m <= kLastProgramModuleId; ++m)
    {
        uint8_t* area = AreaOf(chunk, m);
        // Both counts are zeroed first, so that repeated calls do not add up.
        if (area != nullptr)
            StoreAt<uint32_t>(area, 8, LoadAt<uint32_t>(area, 8) & ~0xFFFu);
    }
    for (int i = 0; i < mManager.mConnectionCount; ++i)
    {
        const SConnectionRecord& r = mManager.mConnections[i];
        const int s = static_cast<int>(r.GetSourceModule());
        const int d = r.mDestModule;
        // A destination must be a program module, while a source may also be a kernel module with
        // a higher id. An error leaves the counts made so far.
        if (d > kLastProgramModuleId || s > kLastKernelModuleId)
            return mGlobals != nullptr ? mGlobals->ReportError(7, 24) : -1;
        if (uint8_t* area = AreaOf(chunk, d))
        {
            const uint32_t w = LoadAt<uint32_t>(area, 8);
            StoreAt<uint32_t>(area, 8, (w & ~0x3Fu) | (((w & 0x3Fu) + 1) & 0x3Fu));
        }
        // Kernel-level sources are not counted.
        if (s <= kLastProgramModuleId)
            if (uint8_t* area = AreaOf(chunk, s))
            {
                const uint32_t w = LoadAt<uint32_t>(area, 8);
                StoreAt<uint32_t>(area, 8, (w & ~(0x3Fu << 6)) | ((((w >> 6) & 0x3Fu) + 1) & 0x3Fu) << 6);
            }
    }
    return 0;
}

// The kind check guards the downcast to SProgInputsModule in the controller methods, which pass
// null on when the module is absent or of another kind.
SSynthModule* Program::ProgInputsModule()
{
    SSynthModule* m = GetProgramModule(kModuleIdProgInputs);
    return m != nullptr && m->GetKind() == 47 ? m : nullptr;
}

// Each half takes effect at once, joined with the last value of the other half. High 64 followed
// by low 64 sends 0 and then about 0.0039, if low was 0 before.
void Program::SetControllerAHigh(uint8_t b)
{
    mPairs[0] = b;
    ProgInputs::SetWheel(static_cast<SProgInputsModule*>(ProgInputsModule()),
                         PairValue(mPairs[0], mPairs[1]));
}

void Program::SetControllerALow(uint8_t b)
{
    mPairs[1] = b;
    ProgInputs::SetWheel(static_cast<SProgInputsModule*>(ProgInputsModule()),
                         PairValue(mPairs[0], mPairs[1]));
}

void Program::SetControllerBHigh(uint8_t b)
{
    mPairs[2] = b;
    ProgInputs::SetFoot(static_cast<SProgInputsModule*>(ProgInputsModule()), PairValue(mPairs[2], mPairs[3]));
}

void Program::SetControllerBLow(uint8_t b)
{
    mPairs[3] = b;
    ProgInputs::SetFoot(static_cast<SProgInputsModule*>(ProgInputsModule()), PairValue(mPairs[2], mPairs[3]));
}

// Unlike pairs A and B, waits until both halves have arrived, in either order, and then sends one
// value. High 96 alone only sets its flag; low 0 after it sends 12288 / 16384 - 0.5 = 0.25. A half
// repeated before its partner comes replaces the earlier byte.
void Program::SetControllerCHigh(uint8_t b)
{
    mPairC[0] = b;
    if (mFlags & kFlagPairCLow)
    {
        ProgInputs::SetTouchValue(static_cast<SProgInputsModule*>(ProgInputsModule()),
                                  PairValue(mPairC[0], mPairC[1]));
        mFlags &= static_cast<uint16_t>(~(kFlagPairCLow | kFlagPairCHigh));
    }
    else
    {
        mFlags |= kFlagPairCHigh;
    }
}

void Program::SetControllerCLow(uint8_t b)
{
    mPairC[1] = b;
    if (mFlags & kFlagPairCHigh)
    {
        ProgInputs::SetTouchValue(static_cast<SProgInputsModule*>(ProgInputsModule()),
                                  PairValue(mPairC[0], mPairC[1]));
        // Clearing both flags makes the next value wait for two fresh halves again.
        mFlags &= static_cast<uint16_t>(~(kFlagPairCLow | kFlagPairCHigh));
    }
    else
    {
        mFlags |= kFlagPairCLow;
    }
}

void Program::SendEventCode(int code)
{
    ProgInputs::SetTouchSwitch(static_cast<SProgInputsModule*>(ProgInputsModule()), code);
}

void Program::SetModuleFloatValue(float x)
{
    ProgInputs::SetBend(static_cast<SProgInputsModule*>(ProgInputsModule()), x);
}

void Program::SetModulePressureValue(float x)
{
    mModulePressureValue = x;
    ProgInputs::SetPressure(static_cast<SProgInputsModule*>(ProgInputsModule()), x);
}

// Several voices can sound the same note, so the loop goes on after a match. The slot test keeps
// out voices of other programs, as the voice array may be shared.
void Program::SetPolyPressure(int note, float value)
{
    if (mVoices == nullptr || mGlobals == nullptr || mGlobals->mPerVoicePressure == nullptr)
        return;
    for (int v = 0; v < kMaxVoices; ++v)
        if (mVoices[v] != nullptr && mVoices[v]->GetProgramSlot() == GetSlotField() &&
            mVoices[v]->GetNote() == note)
            mGlobals->mPerVoicePressure[v] = value;
}

// Also writes the slot into the keyboard event list, so this getter is not free of side effects.
int Program::GetSlot()
{
    mKeyboardEvents.SetOwnerSlot(static_cast<uint32_t>(GetSlotField()));
    return GetSlotField();
}

// Returns the index found for the key; a negative one means that no amount was changed.
int Program::SetConnectionAmount(uint32_t key, int amount)
{
    const int index = mManager.IndexOfKey(key);
    if (index >= 0)
        mManager.SetAmount(index, amount);
    return index;
}

// Writes the slot twice: its low five bits into bits 19 to 23 of the state word, and the full
// value into the table shared by the kernel. Slot 3 adds 0x180000 to the word.
void Voice::SetProgramSlot(int slot)
{
    mStateWord = (mStateWord & ~(0x1Fu << 19)) | ((static_cast<uint32_t>(slot) & 0x1Fu) << 19);
    const int number = GetNumber();
    if (mGlobals != nullptr && number < kMaxVoices)
        mGlobals->mVoiceProgramTable[number] = slot;
}

void Voice::Init(int number, SSynthModule** modules, AnalogBuffer** sources, KernelGlobals* globals,
                 KernelPools* pools)
{
    mGlobals = globals;
    mPools = pools;
    mModules = modules;
    mSources = sources;
    mManager = nullptr;
    mProgramModules = nullptr;
    // The plain assignment wipes the whole word, so it must come before the slot and state are
    // set. Five bits hold voice numbers 0 to 31.
    mStateWord = static_cast<uint32_t>(number) & 0x1Fu;
    SetProgramSlot(kNoProgramSlot);
    SetState(kAssigned);
    mStateWord |= 1u << 24;
    mBlockCount = 0;
}

// Requires Init, since errors are reported through mGlobals. The voice carries no program slot
// until its modules exist and are bound, so a failed start leaves it unattached in kAssigned, a
// state that Process skips.
int Voice::Start(ModuleManager* manager, SSynthModule** programModules, int note, int velocity, int slot,
                 bool oneShot, int valueE)
{
    mRestartPending = 0;
    mBlockCount = 0;
    SetNote(note);
    SetVelocity(velocity);
    SetProgramSlot(kNoProgramSlot);
    SetState(kAssigned);
    // Bit 16 marks a one-shot note and bits 17 to 24 hold valueE; the low 16 bits are left for the
    // note and velocity of a queued restart.
    mPendingWord = (oneShot ? 1u << 16 : 0u) | ((static_cast<uint32_t>(valueE) & 0xFFu) << 17);
    mManager = manager;
    mProgramModules = programModules;
    for (int i = 0; i < kVoiceModuleSlots; ++i)
        mModules[i] = nullptr;
    if (manager == nullptr || manager->CreateModules(0, mModules) < 0)
        return mGlobals->ReportError(15, 8);
    if (manager->BindSources(0, mModules, programModules, mSources) < 0)
        return mGlobals->ReportError(15, 9);
    // Must come before InitModules, which publishes the slot again.
    SetProgramSlot(slot);
    InitModules();
    // Process still skips this state; the voice begins to run once SetNoteState(1) moves it to
    // kNoteOn.
    SetState(kStarted);
    return 0;
}

// Reuses the modules that the voice already holds instead of creating and binding new ones, and
// keeps valueE from the last Start.
int Voice::Retrigger(int note, int velocity, int slot, bool oneShot)
{
    mBlockCount = 0;
    mPendingWord = (mPendingWord & ~(1u << 16)) | (oneShot ? 1u << 16 : 0u);
    SetNote(note);
    SetVelocity(velocity);
    SetProgramSlot(slot);
    if (mManager == nullptr)
        return 0;
    for (int p = 0; p < mManager->mNumVoiceModules; ++p)
    {
        if (mModules[p] == nullptr)
            return mGlobals->ReportError(16, 11);
        mModules[p]->mFlags |= kModuleFlagRetrigger;
    }
    return InitModules();
}

int Voice::InitModules()
{
    // Storing the slot over itself looks idle but refreshes this voice's entry in the kernel's
    // voice table.
    SetProgramSlot(GetProgramSlot());
    if (mManager == nullptr)
        return 0;
    uint8_t* chunk = mGlobals->mProgramDataBanks->GetProgramChunk(0);
    for (int p = 0; p < mManager->mNumVoiceModules; ++p)
    {
        SSynthModule* module = mModules[p];
        const int index = mManager->mModuleOrder[p];
        uint8_t* area = AreaOf(chunk, index);
        if (module == nullptr || area == nullptr)
            return mGlobals->ReportError(0, 0);
        module->mFlags &= static_cast<uint8_t>(~kModuleFlagRetrigger);
        InitModuleByKind(module, kModuleIdKind[index], area, static_cast<uint32_t>(GetNumber()), mGlobals);
        // Initialisation must leave the module pointing at its own area in the chunk; any other
        // address counts as a failure.
        if (module->mParameters != area)
            return mGlobals->ReportError(0, 0);
    }
    return 0;
}

// Only notes the request; Process carries it out over later blocks. Bits 16 and up of the pending
// word stay as they are, so a one-shot mark survives.
void Voice::QueueRestart(int note, int velocity)
{
    mRestartPending = 1;
    SetState(kRestartRequested);
    mPendingWord = (mPendingWord & ~0xFFFFu) | (static_cast<uint32_t>(note) & 0xFFu) |
                   ((static_cast<uint32_t>(velocity) & 0xFFu) << 8);
}

// Values other than 0 and 1 are ignored.
void Voice::SetNoteState(int on)
{
    if (on == 1)
        SetState(kNoteOn);
    else if (on == 0)
        SetState(kNoteOff);
}

// Unbinding and releasing need the module and source pointers, so those arrays are cleared
// afterwards. The manager goes to null last, which makes a second call skip the release.
void Voice::Free(int)
{
    if (mManager != nullptr && mModules != nullptr)
    {
        mManager->UnbindSources(0, mModules, mProgramModules, mSources);
        mManager->ReleaseModules(mModules, 0, 1);
    }
    SetProgramSlot(kNoProgramSlot);
    SetState(kFree);
    SetNote(0);
    mStateWord |= 1u << 24;
    if (mModules != nullptr)
        for (int i = 0; i < kVoiceModuleSlots; ++i)
            mModules[i] = nullptr;
    if (mSources != nullptr)
        for (int i = 0; i < kConnectionSlots; ++i)
            mSources[i] = nullptr;
    mManager = nullptr;
}

// Runs the voice's modules for one block and then moves its state on. A one-shot note goes from
// kNoteOn to kSustaining in its first block and to kReleasing in the second, if nothing else
// changes its state.
int Voice::Process(float*, float*)
{
    // Bit 31 freezes the voice: neither the modules nor the state nor the block count advance.
    if (mStateWord & (1u << 31))
        return 0;
    const uint32_t state = GetState();
    if (state == kAssigned || state == kStarted)
        return 0;
    // This block only loads the queued note and sets the modules up again; they are processed from
    // the next block on.
    if (state == kRestarting)
    {
        SetNote(static_cast<int>(mPendingWord & 0xFFu));
        SetVelocity(static_cast<int>((mPendingWord >> 8) & 0xFFu));
        SetState(kNoteOn);
        InitModules();
        return 0;
    }
    ++mBlockCount;
    if (mManager != nullptr)
    {
        uint8_t* chunk = mGlobals->mProgramDataBanks->GetProgramChunk(0);
        for (int p = 0; p < mManager->mNumVoiceModules; ++p)
        {
            SSynthModule* module = mModules[p];
            const int index = mManager->mModuleOrder[p];
            uint8_t* area = AreaOf(chunk, index);
            if (module == nullptr || area == nullptr)
                return mGlobals->ReportError(0, 0);
            // Bits 6 to 11 hold the number of outgoing connections from CountConnections. At zero
            // nothing listens to the module, and its work is saved.
            if (((LoadAt<uint32_t>(area, 8) >> 6) & 0x3Fu) == 0)
                continue;
            const int g = mManager->mFirstConnection[index];
            const int base = kModuleIdInputBase[index];
            ProcessModule(module, g >= 0 ? mManager->mConnections + g : nullptr,
                          g >= 0 ? mSources + g : nullptr,
                          g >= 0 && base >= 0 ? mManager->mFanIn + base : nullptr);
            // Leaves before the state changes below, so an aborted block does not move the note
            // forward.
            if (mGlobals->mAbortFlag != 0)
                return -1;
        }
    }
    const uint32_t now = GetState();
    if (now == kNoteOff)
        SetState(kReleaseRequested);
    else if (now == kNoteOn)
        SetState(kSustaining);
    else if (mPendingWord & (1u << 16))
        SetState(kReleaseRequested);
    else if (now == kRestartRequested)
        SetState(kRestarting);
    // kReleaseRequested lasts no longer than this point, and a note-off thus reaches kReleasing
    // within one block. The block count restarts to measure the release.
    if (GetState() == kReleaseRequested)
    {
        SetState(kReleasing);
        mBlockCount = 0;
    }
    return 0;
}

} // namespace Vantrel

/*
 * Defines the kernel that turns a stream of 32-bit command words into changes of a loaded program,
 * its voices, connections and controllers. Words wait in the command FIFO until Parse drains it,
 * and ExecuteCommand hands them to a handler for their group. Loading, fading and unloading
 * advance separately, through StepSlotStateMachine and the packed slot word. Derived kernels
 * supply the lock, the outgoing message memory, the block hooks and the creation of programs and
 * modules. Sample rate and shared values live in KernelGlobals, so code holding the same globals
 * sees them too.
 */
#pragma once

#include <cstdint>

#include "AudioFramework/Common/Connections/ModuleManager.h"
#include "AudioFramework/Common/Kernel/DspCommandFifo_T.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/KernelOpcodes.h"
#include "AudioFramework/Common/Kernel/KeyboardEventList.h"
#include "AudioFramework/Common/Kernel/Program.h"
#include "AudioFramework/Common/Kernel/VoiceInfoList.h"

namespace Vantrel
{

class KernelPools;

// The base of the kernel; no state of its own.
class KernelMessenger
{
};

// Slot state word bits.
namespace SlotState
{
// The low four bits hold one state number, while the bits above them are independent flags and
// small counters. A change to one part has to leave the others as they are.
constexpr uint32_t kStateMask = 0xFu;
constexpr uint32_t kLoaded = 1u << 4;
constexpr uint32_t kUnloading = 1u << 5;
constexpr uint32_t kLoadFinished = 1u << 6;
constexpr uint32_t kCleared = 1u << 7;
constexpr uint32_t kEnabled = 1u << 8;
constexpr uint32_t kPendingStartsShift = 16;
// The countdown fills bits 20 to 23, between the pending starts below it and kMaskValid above it,
// so it can hold 0 to 15.
constexpr uint32_t kCountdownShift = 20;
constexpr uint32_t kMaskValid = 1u << 24;
// Both bits are needed, which is why IsSlotRunning compares with the whole mask 0x110. A word with
// only kLoaded, 0x010, does not count as running.
constexpr uint32_t kRunning = kLoaded | kEnabled;

enum : uint32_t
{
    // These are numbers, not flags: mask with kStateMask and compare for equality. A new state
    // must not exceed 15, or it would no longer fit its four bits.
    kEmpty = 1,
    kFadeBeforeChange = 2,
    kUnloadingState = 3,
    kAwaitingLoad = 4,
    kDrainingBeforeUnload = 6,
    kDrainingBeforeRestart = 7,
    kDrainingAfterReset = 8,
    kLoading = 9,
    kAllocatingVoices = 10,
    kRunningState = 11,
    kFadeBeforeRestart = 12,
    kFadeAfterReset = 14
};
} // namespace SlotState

// Answers of FilterCommand.
constexpr int kFilterAccept = 0;
constexpr int kFilterHold = -1;
// The command and its operands are consumed and counted, and the drain goes on.
constexpr int kFilterDrop = 1;

// The generic audio kernel: one program slot with its program, 32 voices, the
// command FIFO through which every change arrives, the slot state word, voice
// resources, tempo and sustain state.
class KernelBase : public KernelMessenger
{
public:
    KernelBase(int32_t selfId, KernelGlobals* globals, KernelPools* pools);
    // Derived parts are already destroyed when this body runs, so a virtual call from here cannot
    // reach their overrides. Cleanup that needs an override has to happen before destruction
    // starts.
    virtual ~KernelBase();
    KernelBase(const KernelBase&) = delete;
    KernelBase& operator=(const KernelBase&) = delete;

    // Virtual operations, in slot order after the destructors.
    virtual uint8_t* BeginOutgoingMessage(uint8_t type, const uint8_t bytes[4], uint8_t fifth,
                                          uint16_t length);
    virtual uint8_t* AllocOutgoingMessage(int32_t size) = 0;
    virtual void Unlock() = 0;
    virtual void Lock() = 0;
    // It does nothing but still takes a place in the virtual table. Removing it would shift the
    // operations declared after it, which matters to code compiled against the present order.
    virtual void ReservedA() {}
    virtual void PreDestruct() {}
    // A separate step from the constructor, because overrides of a derived kernel cannot be
    // reached while the base is still being constructed.
    virtual void PostConstruct();
    virtual int HandleKeyboardNote(uint32_t event, int slotIndex);
    virtual int FilterCommand(uint32_t word) { return (void)word, kFilterAccept; }
    virtual int ReservedB() { return 0; }
    virtual void OnSlotActivated(int, int, int) {}
    virtual int ChangeProgram(int slot, int flag);
    virtual int PreLoadModuleData() { return 0; }
    virtual void SetModuleParameter(uint32_t, float) {}
    // GetSampleRate reads the rate from the globals, so an override must keep that value current
    // or readers go on using the old rate.
    virtual void SetSampleRate(float rate);
    virtual void ReservedC() = 0;
    virtual void OnTransportStop() = 0;
    virtual void OnTransportContinue() = 0;
    virtual int FilterNoteEvent(uint32_t word);
    virtual void PreMidiEvent(int, int, int, int) {}
    virtual void BeginBlock(int64_t blockDuration) = 0;
    virtual int CreatePrograms() = 0;
    virtual void OnPreDestruct() = 0;
    virtual void PreRenderHook() = 0;
    virtual void PostRenderHook() = 0;
    virtual int CreateKernelModules() = 0;
    virtual SSynthModule* GetKernelModule(int index) = 0;
    virtual void ReservedD() {}
    virtual int ParseSoftwareCommand(uint32_t word) { return (void)word, -1; }

    // One drain of the command FIFO: 0 or the last command's result, -2 when a
    // command is held, -1 after an abort or a failed head push.
    int Parse();
    // One step of the slot state machine.
    void StepSlotStateMachine(bool& changed, int32_t& message, bool& becameActive);
    // The all-notes-off handler for a slot (0 and 1 both mean slot 1).
    int RestartProgram(int slot);

    // Without globals the rate reads as 0, so a caller that divides by it has to test for that
    // first.
    float GetSampleRate() const { return mGlobals != nullptr ? mGlobals->mSampleRate : 0.0f; }
    void SetTempo(float bpm);
    float GetTempo() const;
    void SetExternalTempoSync(int v);
    int GetExternalTempoSync() const;
    void SetTuning(int v);
    float GetTuning() const;
    void SetFurtherSetting(uint32_t value);
    uint32_t GetFurtherSetting() const;
    // Needs mGlobals to be set, as do the other shared value and shared word accessors below.
    void SetSharedValue(float value) { mGlobals->mSharedValue = value; }
    float GetSharedValue() const { return mGlobals->mSharedValue; }
    void SetSharedWords(uint32_t a, uint32_t b)
    {
        mGlobals->mSharedWordA = a;
        mGlobals->mSharedWordB = b;
    }
    uint32_t GetSharedWordA() const { return mGlobals->mSharedWordA; }
    uint32_t GetSharedWordB() const { return mGlobals->mSharedWordB; }
    void SetFlagBytes(uint8_t value)
    {
        // The marker is set even when value is 0, so a stored 0 can be told from a value that was
        // never given.
        mFlagByte = 1;
        mFlagByteValue = value;
    }
    // Kernel error (1, 2) for each record of the list that is not consistent.
    int CheckVoiceInfoList() const;
    void SetSustain(int slot, int value);
    int GetSustain(int slot) const;

    // Direct MIDI handlers; the mask's bit 0 stands for slot 1.
    void HandleController(int mask, int controller, int value);
    void HandlePolyPressure(int mask, int key, int value);
    void HandleChannelPressure(int mask, int value);
    // MIDI pitch bend has 14 bits: 0 to 16383, with 8192 as the centre.
    void HandlePitchBend(int mask, int value14);

    // Clock follower, once per block when a kernel runs it.
    void RunClockFollower();

    // Byte-stream command assembler.
    int FeedBytes(const uint32_t* words, int byteCount);
    int FeedByte(uint8_t byte);

    // The voice queries of the globals.
    int GetVoiceNoteAndVelocity(int voice, int* note, int* velocity) const;
    int GetVoiceState(int voice) const;
    int GetVoiceFlag(int voice) const;

    // Per-block voice steps of the software kernel.
    int KeyboardEventsToVoiceCommands();
    void SettleVoiceStates();
    void CleanUpEndedVoices();

    bool IsSlotRunning() const { return (mSlotState[0] & SlotState::kRunning) == SlotState::kRunning; }
    // For the slot word 0x11B this gives 11, kRunningState; the remaining 0x110 is kLoaded and
    // kEnabled.
    uint32_t GetSlotStateValue() const { return mSlotState[0] & SlotState::kStateMask; }
    uint32_t GetSlotStateWord() const { return mSlotState[0]; }
    KernelCommandFifo& GetCommandFifo() { return mCommandFifo; }
    MidiInputRing& GetMidiInputRing() { return mMidiInputRing; }
    KernelGlobals* GetGlobals() const { return mGlobals; }
    KernelPools* GetPools() const { return mPools; }
    // The array starts out null, so test the result before use.
    Program* GetProgram() const { return mPrograms[0]; }
    // Null has two meanings here: the index is out of range, or no voice has been stored at that
    // place yet.
    Voice* GetVoice(int i) const { return i >= 0 && i < kMaxVoices ? mVoices[i] : nullptr; }
    HeldNoteList& GetHeldNotes() { return mHeldNotes; }
    int GetLastNote() const { return mLastNote; }
    int GetReferenceNote() const { return mReferenceNote; }
    int32_t GetDroppedCommandCount() const { return mDroppedCommands; }
    int32_t GetFailedActivationCount() const { return mFailedActivations; }
    bool IsKernelBusy() const { return mKernelBusy != 0; }
    float GetFollowedTempo() const { return mFollowedTempo; }
    float GetMeasuredTempo() const { return mMeasuredTempo[1]; }
    int GetTransportRunning() const { return mTransportRunning; }
    SModuleArrays& GetModuleArrays() { return mArrays; }
    AnalogBuffer* GetOutputBus(int i) const { return i >= 0 && i < 2 ? mOutputBus[i] : nullptr; }
    float* GetOutputSamples(int i) const { return i >= 0 && i < 2 ? mOutputSamples[i] : nullptr; }
    uint8_t GetDirtyBits() const { return mDirtyBits; }
    uint32_t GetStatusWord() const { return mStatusWord; }
    SResourceVector& GetFreeResources() { return mFreeResources; }
    const SResourceVector& GetRequestedResources() const { return mRequested[0]; }
    uint32_t GetSlotVoiceMask() const { return mSlotVoiceMask[0]; }

    // The kernel-level module memory (ids 19-23) in the working kernel block.
    uint8_t* GetKernelModuleMemory(int moduleId) const;
    // The program module memory (ids 0-18) in the working program chunk.
    uint8_t* GetProgramModuleMemory(int moduleId) const;

protected:
    struct SNoteOffRing
    {
        uint32_t mHeader; // byte 0 count, byte 1 write, byte 2 read, byte 3 slot index
        // With 32 entries the write and read positions are equal both when the ring is empty and
        // when it is full. The count byte in the header tells the two apart.
        uint32_t mEntries[32];
    };

    // Commands.
    bool TakeOperands(uint32_t* out, int n);
    void DropCommand(uint32_t word);
    // The FIFO holds bare words with no mark between commands, so this count is what separates
    // them. A count that is one too small would make the last operand be taken for the next
    // command.
    int OperandCountFor(uint32_t word);
    bool ExecuteCommand(uint32_t word, int& result, bool& stop);
    // The command groups of ExecuteCommand, its operands already taken.
    bool ExecuteConnectionCommand(uint32_t word, uint32_t* ops, int& result, bool& stop);
    // This group and the control group get no stop argument, so unlike the connection and slot
    // groups they cannot ask for the drain to end that way.
    bool ExecuteVoiceCommand(uint32_t word, uint32_t* ops, int& result);
    bool ExecuteSlotCommand(uint32_t word, uint32_t* ops, int& result, bool& stop);
    bool ExecuteControlCommand(uint32_t word, uint32_t* ops, int& result);
    void ExecuteMidiCommand(uint32_t word, bool withNotes);
    void ExecuteVoiceStart(uint32_t word, uint32_t mask);
    int ExecuteModuleParameters(uint32_t word, const uint32_t* operands, int n);
    int ExecuteModuleData(uint32_t word, bool copyOnly);
    int ExecuteLoadModuleState(uint32_t word);
    int ExecuteAddConnection(uint32_t word, const uint32_t* operands);
    int ExecuteInsertConnection(uint32_t word, const uint32_t* operands);
    void ExecuteRemoveConnection(uint32_t word, const uint32_t* operands);
    // The resource accounting of a connection change (commands 15 and 16).
    void AccountConnection(bool removing, uint32_t costWord, const uint32_t* packedVectors);
    // Being static, it cannot touch the kernel's totals; it only fills the three references for
    // the caller to account with.
    static void UnpackConnectionVectors(const uint32_t* packed, SResourceVector& own,
                                        SResourceVector& perVoice, uint32_t& count);
    int CountSlotRecords(bool activeOnly) const;
    int Activate(uint32_t word);
    void ProgramLoaded(int slot);
    void UnloadProgram(int slot);
    void ClearSlot(int slot);
    void ResetSlot();
    void SetVoiceCosts(int slotIndex, uint32_t costWord);
    void RefreshResourceSnapshot();
    void ClockTick();
    int UpdateProgramBuffers(bool wanted, bool held);
    void KillSlotVoices(int slotIndex);
    // Slot numbers in commands count from 1, while the per-slot arrays are indexed from 0: slot 1
    // is entry 0.
    bool IsSlotCounted(int slot) const { return slot == 1; }
    uint32_t& SlotWord() { return mSlotState[0]; }
    void SetSlotStateValue(uint32_t state)
    {
        // Only the low four bits are replaced: storing 12 in 0x11B gives 0x11C, with the flags and
        // counters kept.
        mSlotState[0] = (mSlotState[0] & ~SlotState::kStateMask) | (state & SlotState::kStateMask);
    }
    void SetCountdown(uint32_t blocks)
    {
        // The old count is cleared before the new one is merged in; otherwise writing 5 over 2
        // would leave 7. Only four bits of blocks are kept, so 15 is the longest countdown and 16
        // would be stored as 0.
        mSlotState[0] = (mSlotState[0] & ~(0xFu << SlotState::kCountdownShift)) |
                        ((blocks & 0xFu) << SlotState::kCountdownShift);
    }
    int GetPlayMode() const;
    int GetPolyphony() const;
    int NotePriority() const;
    void UpdateReferenceNote();
    void ReplayDeferredNoteOffs(int slotIndex);
    void MarkModulesChanged() { mDirtyBits |= 2; }

    // The keyboard-event list's answer to a key in the poly modes and in the
    // monophonic modes.
    int HandlePolyKeyboardNote(KeyboardEventList& list, int mode, uint32_t note, uint32_t velocity,
                               bool source, bool off);
    int HandleMonoKeyboardNote(KeyboardEventList& list, int mode, uint32_t note, uint32_t velocity,
                               bool source, bool off);

    // Voice allocation.
    int Allocate(int slotIndex, int wanted, int cost, const SResourceVector& need, uint32_t& assigned,
                 uint32_t& stolen, int note, uint32_t modeBits);
    int AllocateVoicesAtLoad(int slotIndex);
    int ShareReservedVoices(KeyboardEventList& list);
    int AppendVoiceCommand(uint32_t opcode, int slotIndex, const SKeyboardEvent& event);
    void ReleaseEventVoices(SKeyboardEvent& event, uint32_t recordState);
    void EndVoiceRecord(int voice);

    int32_t mSelfId;
    KernelGlobals* mGlobals;
    KernelPools* mPools;
    Program* mPrograms[kTotalProgNumber] = {};
    Voice* mVoices[kMaxVoices] = {};
    int32_t mMaxVoiceNumber[1] = {kMaxVoices};

    int32_t mTransportRunning = 0;
    float mClockWindow[4] = {60.0f, 60.0f, 60.0f, 60.0f};
    float mRunningInterval = 0.0f;
    float mClockPhase = 0.5f;
    float mSavedTempo = 120.0f;
    // Starts at 120 like the saved tempo, so GetFollowedTempo has a usable answer before any clock
    // has arrived.
    float mFollowedTempo = 120.0f;
    float mMeasuredTempo[2] = {5.0f, 120.0f};
    int32_t mReceivedTicks = 0;
    int32_t mInternalTicks = 0;
    uint8_t mClockOutput = 0;
    int32_t mTickUsed = 0;

    int32_t mSustain[kTotalProgNumber] = {};
    uint8_t mSustainChanged[kTotalProgNumber] = {};
    SNoteOffRing mNoteOffRing[kTotalProgNumber] = {};

    // The assembler keeps its progress in members, so it lasts from one FeedByte call to the next.
    // Two byte streams fed alternately into one kernel would share it and mix their commands.
    int32_t mAsmState = 1;
    int32_t mAsmOpcode = 0;
    int32_t mAsmTotalLength = 0;
    int32_t mAsmReceived = 0;
    int32_t mAsmBytesLeft = 4;
    uint32_t mAsmWord = 0;
    // Room for 256 words, or 1024 bytes, which bounds what can be gathered here at one time.
    uint32_t mAsmBuffer[256] = {};
    int32_t mAsmCount = 0;

    // Its own ring of 32 words, so a burst of MIDI input takes no room from the command FIFO.
    MidiInputRing mMidiInputRing;
    // The ring is stored inside the object: 131072 words of 4 bytes make 524288 bytes. A kernel is
    // therefore too large for many thread stacks.
    KernelCommandFifo mCommandFifo;

    uint8_t mKernelBusy = 0;
    uint8_t mActivationPending = 0;
    int32_t mPendingSlot = 0;
    // There is no default here, unlike the voice masks below. The word has to be written before
    // anything reads it, since IsSlotRunning and the state queries use it directly.
    uint32_t mSlotState[kTotalProgNumber];
    uint32_t mSlotVoiceMask[kTotalProgNumber] = {};

    // Starts at the largest int32 value, which acts as no limit. Compare costs by subtracting from
    // it, because adding to it would overflow a signed integer.
    int32_t mCpuBudget = 0x7FFFFFFF;
    int32_t mUsedCost = 0;
    int32_t mFreeBudget = 0;
    SResourceVector mFreeResources;
    int32_t mPrimaryCost[kTotalProgNumber] = {};
    int32_t mSecondaryCost[kTotalProgNumber] = {};
    SResourceVector mRequested[kTotalProgNumber];
    SResourceVector mCommitted[kTotalProgNumber];
    SResourceVector mResourceSnapshot[1];

    HeldNoteList mHeldNotes;
    int32_t mLastNote = 0;
    int32_t mReferenceNote = 0;

    SModuleArrays mArrays = {};
    void* mValueList[2] = {};
    void* mStartValues[2] = {};

    // Neither this array nor the sample pointers below have a default. The getters check only the
    // index, so all four pointers must be set before a getter is used.
    AnalogBuffer* mOutputBus[2];
    float* mOutputSamples[2];

    // MarkModulesChanged sets bit 1 by OR, so the other bits and any earlier mark stay until the
    // byte is rewritten.
    uint8_t mDirtyBits = 0;
    uint32_t mStatusWord = 0;
    uint8_t mFlagByte = 0;
    uint8_t mFlagByteValue = 0;
    uint8_t mImmediateDrain = 0;

    // Per kernel, so that two kernels in one process never share them.
    int32_t mFailedActivations = 0;
    int32_t mDroppedCommands = 0;
    int32_t mLastParseResult = 0;
};

} // namespace Vantrel

/*
 * Defines the two levels at which a patch runs: an abstract Program, which owns the program-level
 * module manager, key events and fade state, and a Voice, which runs the modules of one sounding
 * note. Both start with null pointers and receive their tables, globals and pools through
 * Program::Setup and Voice::Init, so these calls come before any start. Voice::Start is then given
 * a module manager and the program's modules, which ties the voice to the program it plays. Each
 * class packs its slot and run state into one flag word.
 */
#pragma once

#include <cstdint>

#include "AudioFramework/Common/Connections/ModuleManager.h"
#include "AudioFramework/Common/Kernel/KeyboardEventList.h"

namespace Vantrel
{

class KernelPools;
class Voice;

// One playing patch of the kernel: its module manager with the program-level
// modules and connections, its keyboard events, fade state and controller pairs.
class Program
{
public:
    // The run state is a two-bit number in bits 8-9, not two separate flags. Changing it means
    // clearing both bits first: setting 2 on top of 1 would give 3, which is neither stopped nor
    // running.
    static constexpr uint16_t kRunStateStopped = 1u << 8;
    static constexpr uint16_t kRunStateRunning = 2u << 8;
    static constexpr uint16_t kFlagFading = 1u << 10;
    static constexpr uint16_t kFlagModeOne = 1u << 11;
    static constexpr uint16_t kFlagPairCLow = 1u << 12;
    static constexpr uint16_t kFlagPairCHigh = 1u << 13;

    Program();
    virtual ~Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    virtual void OnSetup() {}
    virtual int Start(void** values, AnalogBuffer** sources);
    virtual int OnStarted() = 0;
    virtual int OnStop(int arg) = 0;
    virtual void GetOutputBuffers(AnalogBuffer** left, AnalogBuffer** right) = 0;
    virtual void GetOutputs(float** left, float** right) = 0;
    virtual int OnBlockHook() { return 0; }
    virtual void OnProcessed() = 0;
    virtual int ProcessModulesAtLevel(int level, AnalogBuffer** sources);
    virtual void OnReset(int) {}
    virtual SSynthModule* GetProgramModule(int moduleIndex) = 0;

    void Setup(int slot, Voice** voices, SSynthModule** moduleTable, void** valueList, KernelGlobals* globals,
               KernelPools* pools, SModuleArrays* arrays);
    void Stop(int arg);
    // Raises the flag and leaves mFadeGain as it is, so a repeated call during a fade changes
    // nothing.
    void StartFadeOut() { mFlags |= kFlagFading; }
    void StopFade();
    void ApplyFadeOut();
    // The first and last flags let one connection list arrive over several calls;
    // mConnectionWordPosition keeps its value in the object between them.
    int LoadConnectionWords(const uint32_t* words, int count, bool first, bool last);
    int CountConnections();

    void SetControllerAHigh(uint8_t b);
    void SetControllerALow(uint8_t b);
    void SetControllerBHigh(uint8_t b);
    void SetControllerBLow(uint8_t b);
    void SetControllerCHigh(uint8_t b);
    void SetControllerCLow(uint8_t b);
    void SendEventCode(int code);
    void SetModuleFloatValue(float x);
    void SetModulePressureValue(float x);
    void SetPolyPressure(int note, float value);
    int GetSlot();
    int SetConnectionAmount(uint32_t key, int amount);

    int GetSlotField() const { return mFlags & 0xF; }
    // Four bits hold slots 0-15, one bit fewer than a voice's slot field. kNoProgramSlot (31)
    // would be stored here as 15 and could not be recognized afterwards.
    void SetSlotField(int slot) { mFlags = static_cast<uint16_t>((mFlags & ~0xFu) | (slot & 0xF)); }
    int GetMidiChannelSetting() const { return (mFlags >> 4) & 0xF; }
    // Compares both run-state bits, so the values 0 and 3 count as not running as well.
    bool IsRunning() const { return (mFlags & 0x300u) == kRunStateRunning; }
    bool IsFading() const { return (mFlags & kFlagFading) != 0; }
    int GetRunState() const { return (mFlags >> 8) & 3; }
    uint8_t* GetChunk() const;
    ModuleManager& GetManager() { return mManager; }
    KeyboardEventList& GetKeyboardEvents() { return mKeyboardEvents; }
    float GetFadeGain() const { return mFadeGain; }
    SSynthModule** GetModuleTable() const { return mModuleTable; }
    SConnectionRecord* GetConnectionStorage() { return mConnectionStorage; }

protected:
    SSynthModule* ProgInputsModule();

    // Bits 0-3 slot, 4-7 MIDI channel setting, 8-9 run state, 10 fading, 11 mode, 12-13 pair C. It
    // has no default initializer, so the constructor has to give it a value.
    uint16_t mFlags;
    Voice** mVoices = nullptr;
    SSynthModule** mModuleTable = nullptr;
    void** mValueList = nullptr;
    void** mStartValues = nullptr;
    // Held by value, while a Voice has a pointer to a ModuleManager. The program must therefore
    // stay alive and in place for as long as a voice points here; the deleted copy operations help
    // to keep that address stable.
    ModuleManager mManager;
    int32_t mConnectionCount = 0;
    SConnectionRecord* mConnectionRecords = nullptr;
    float mModulePressureValue = 0.0f;
    KeyboardEventList mKeyboardEvents;
    // 1.0 is unity gain, the level of a program that has not faded.
    float mFadeGain = 1.0f;
    KernelGlobals* mGlobals = nullptr;
    KernelPools* mPools = nullptr;
    SModuleArrays* mArrays = nullptr;
    uint8_t mPairs[4] = {};              // A high, A low, B high, B low
    uint8_t mPairC[2] = {};              // high, low
    int32_t mConnectionWordPosition = 0; // per program, never shared between kernels
    // The program's connection list; records are copied out of the chunk so
    // that they are never read through a type-punned pointer.
    SConnectionRecord mConnectionStorage[kConnectionSlots] = {};
};

// One of the kernel's 32 voices: it builds and runs the voice-level modules of
// the program that plays it.
class Voice
{
public:
    // bits 25-28 of the state word
    enum State : uint32_t
    {
        // Numbering starts at 1, so the zeroed state word of a new Voice matches none of these
        // states. The field is four bits wide, which leaves room for values up to 15.
        kAssigned = 1,
        kFree = 2,
        kStarted = 3,
        kReleasing = 4,
        kNoteOn = 5,
        kSustaining = 6,
        kNoteOff = 7,
        kReleaseRequested = 8,
        kRestartRequested = 9,
        kRestarting = 10
    };

    Voice() = default;
    virtual ~Voice() = default;
    virtual int Process(float* left, float* right);

    void Init(int number, SSynthModule** modules, AnalogBuffer** sources, KernelGlobals* globals,
              KernelPools* pools);
    int Start(ModuleManager* manager, SSynthModule** programModules, int note, int velocity, int slot,
              bool oneShot, int valueE);
    int Retrigger(int note, int velocity, int slot, bool oneShot);
    int InitModules();
    void QueueRestart(int note, int velocity);
    void SetNoteState(int on);
    void Free(int arg);

    uint32_t GetState() const { return (mStateWord >> 25) & 0xFu; }
    // kNoteOn (5) is stored as 5 << 25 = 0x0A000000; number, note, velocity, slot and the flag
    // bits keep their values.
    void SetState(uint32_t s) { mStateWord = (mStateWord & ~(0xFu << 25)) | ((s & 0xFu) << 25); }
    int GetNote() const { return static_cast<int>((mStateWord >> 5) & 0x7Fu); }
    void SetNote(int n)
    {
        // The cast to unsigned comes before the mask and shift so that negative input is well
        // defined. Seven bits are kept: 128 becomes 0 and -1 becomes 127.
        mStateWord = (mStateWord & ~(0x7Fu << 5)) | ((static_cast<uint32_t>(n) & 0x7Fu) << 5);
    }
    int GetVelocity() const { return static_cast<int>((mStateWord >> 12) & 0x7Fu); }
    void SetVelocity(int v)
    {
        mStateWord = (mStateWord & ~(0x7Fu << 12)) | ((static_cast<uint32_t>(v) & 0x7Fu) << 12);
    }
    // Five bits hold 0-31, so kNoProgramSlot (31) fits and stays distinct from slot 0.
    int GetProgramSlot() const { return static_cast<int>((mStateWord >> 19) & 0x1Fu); }
    bool GetFlag() const { return (mStateWord >> 29) & 1u; }
    void SetFlag(bool f) { mStateWord = f ? (mStateWord | (1u << 29)) : (mStateWord & ~(1u << 29)); }
    // Bit 24 lies just below the state field and is independent of it. SetState does not touch it,
    // so this can differ from a comparison with kFree.
    bool IsFreedBitSet() const { return (mStateWord >> 24) & 1u; }
    int GetBlockCount() const { return mBlockCount; }
    int GetNumber() const { return static_cast<int>(mStateWord & 0x1Fu); }

    KernelGlobals* mGlobals = nullptr;
    KernelPools* mPools = nullptr;
    // Bits 0-4 voice number, 5-11 note, 12-18 velocity, 19-23 program slot, 24 freed, 25-28 state,
    // 29 flag.
    uint32_t mStateWord = 0;
    uint32_t mPendingWord = 0;
    ModuleManager* mManager = nullptr;
    SSynthModule** mProgramModules = nullptr;
    SSynthModule** mModules = nullptr;
    AnalogBuffer** mSources = nullptr;
    int32_t mRestartPending = 0;
    int32_t mBlockCount = 0;

private:
    void SetProgramSlot(int slot);
};

} // namespace Vantrel

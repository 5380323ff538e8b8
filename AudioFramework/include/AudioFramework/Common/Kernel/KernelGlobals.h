#pragma once

#include <cstdint>

#include "AudioFramework/Common/Connections/AnalogBuffer.h"

namespace Vantrel
{

class AnalogBufferPool;
class AudioThreadIOCommunicator;
class FXMemoryMgr;
class KernelBase;
class LibAParamMappersMgr;
class MemoryLinePool;
class Program;
class ProgramDataBanks;
class VoiceInfoList;

constexpr int kMaxVoices = 32;
constexpr int kTotalProgNumber = 1; // TOTAL_PROG_NUMBER: program slots of this kernel
constexpr int kNoProgramSlot = 31;

// Kernel-wide state that every part of the kernel reaches: sample rate and its
// derived values, tempo, shared services, per-voice tables and the error report.
class KernelGlobals
{
public:
    KernelGlobals();
    virtual ~KernelGlobals();
    KernelGlobals(const KernelGlobals&) = delete;
    KernelGlobals& operator=(const KernelGlobals&) = delete;

    virtual float* GetSharedValueAddress() { return &mSharedValue; }
    virtual uint32_t* GetSharedWordAAddress() { return &mSharedWordA; }
    virtual uint32_t* GetSharedWordBAddress() { return &mSharedWordB; }

    void SetSampleRate(float rate);
    uint32_t LatchBlockCounter();
    void ResetVoiceTables();
    void SetPerVoiceArrays(float* pressure, float* control);

    AnalogBuffer* AllocateBuffer(int large);
    AnalogBuffer* AllocateLargeBuffer();
    AnalogBuffer* AllocateMediumBuffer();
    void ReleaseBuffer(AnalogBuffer* buffer);
    static AnalogBuffer* GetSilentLargeBuffer();
    static AnalogBuffer* GetSilentMediumBuffer();

    // Voice queries through the kernel's table of 32 voices; -1 without a kernel or voice.
    int GetVoiceNoteAndVelocity(int voice, int* note, int* velocity) const;
    int GetVoiceState(int voice) const;
    int GetVoiceFlag(int voice) const;

    bool IsMonoPlayMode(int slotIndex) const;
    bool GetProgramOption(int slotIndex) const;

    // Records (area << 16) | code. The flag lives in this object, so kernels of
    // two processors in one process never see each other's errors.
    int ReportError(uint32_t area, uint32_t code);
    bool HasKernelError() const { return mKernelErrorFlag != 0; }

    uint8_t* GetWorkingKernelBlock() const;

    AudioThreadIOCommunicator* mMessageChannel = nullptr;
    ProgramDataBanks* mProgramDataBanks = nullptr;
    int32_t mAbortFlag = 0;
    uint32_t mLastError = 0;
    float mSampleRate = 0.0f;
    float mSamplePeriod = 0.0f;
    float mMsPerSample = 0.0f;
    float mBlockDuration = 0.0f;
    float mBlockRate = 0.0f;
    float mTempo = 120.0f;
    uint32_t mBlockCounter = 0;
    uint64_t mStartHostTime = 0;
    double mHostClockFrequency = 0.0;
    KernelBase* mKernel = nullptr;
    KernelBase* mBaseKernel = nullptr;
    AnalogBufferPool* mAnalogBufferPool = nullptr;
    MemoryLinePool* mMemoryLinePool = nullptr;
    Program** mProgramTable = nullptr;
    FXMemoryMgr* mFXMemoryMgr = nullptr;
    int32_t mVoiceCount = 0;
    int32_t mSlotTransposeValue = 0;
    int32_t mKeyboardRangeValue = 0;
    uint32_t mLatchedBlockCounter = 0;
    uint32_t mKernelMode = 1;
    float mJoystickX[3 * kTotalProgNumber] = {};
    float mJoystickY[3 * kTotalProgNumber] = {};
    float mExpressionPedalValue = 0.0f;
    int64_t mBlockDurationUs = 0;
    VoiceInfoList* mVoiceInfoList = nullptr;
    int32_t mVoiceProgramTable[kMaxVoices];
    float* mPerVoiceControlValues = nullptr;
    float* mPerVoicePressure = nullptr;
    float mSharedValue = 0.0f;
    uint32_t mSharedWordA = 0;
    uint32_t mSharedWordB = 0;
    int32_t mModeWord = 1; // set to 1 by the constructor and again by the software kernel
    int32_t mVoiceTableA[kMaxVoices] = {};
    int32_t mVoiceTableB[kMaxVoices] = {};
    LibAParamMappersMgr* mParamMappersMgr = nullptr;
    uint8_t mKernelErrorFlag = 0;
};

// Sets the owning kernel's flag byte to 1 and the byte after it to value.
void SetKernelFlagByte(uint8_t value, KernelGlobals* globals);

// Kernel error names, for diagnostics only ("" outside 1..40 and 1..50).
const char* GetKernelErrorAreaName(uint32_t area);
const char* GetKernelErrorCodeName(uint32_t code);

// Settings records of the "Multi" area, offered to the settings mapping.
void UnpackSlotSettings(uint8_t* record, const uint16_t* words, int base);
void UnpackSlotFlags(uint32_t* flagsWord, int32_t* secondWord, const uint16_t* words, int base);

} // namespace Vantrel

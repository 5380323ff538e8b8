/*
 * Holds the state that the audio kernel's parts share: timing values derived from the sample rate,
 * voice tables, program data and the last error. Most methods are thin guards that forward to the
 * buffer pool, the program data banks or the base kernel, and return null, -1 or false when that
 * object is not set, so they can be called before everything is attached. Errors are packed into
 * one word as area and code, and two name tables turn those halves back into text. The free
 * functions at the end pack arrays of 16-bit parameters into the bit layout of slot records.
 */
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelBase.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "HostTime.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/KernelGlobals";

// Read-only after load: inputs without a connection and control outputs
// without a reader point here.
LargeAnalogBuffer gSilentLargeBuffer;
AnalogBuffer gSilentMediumBuffer;

// Indexed by the area number given to ReportError, so the order is part of the contract and new
// names belong at the end. UPDATE_FLASH stands at both 2 and 38, so a name cannot always be mapped
// back to one number.
const char* const kAreaNames[41] = {"",
                                    "RUN_LOOP",
                                    "UPDATE_FLASH",
                                    "MAP_TO_VOICE",
                                    "PROCESS_CMD",
                                    "PROG_CONFIG",
                                    "PROG_PRESET_CHUNK",
                                    "PROG_UPDATE_IO_COUNT",
                                    "PROG_PROCESS_PROG_MODULES",
                                    "PROG_UPDATE_PROG_MODULE",
                                    "PROG_UPDATE_TOP_MODULE",
                                    "PROG_VOICE_ON",
                                    "PROG_ADD_PROG_CONN",
                                    "PROG_ADD_TOP_CONN",
                                    "VOICE_CONFIG",
                                    "VOICE_RECONFIG",
                                    "VOICE_ADD_CONN",
                                    "VOICE_FAST_RELEASE",
                                    "VOICE_RELEASE_MODULE",
                                    "VOICE_AMPLITUDE",
                                    "VOICE_RENDER",
                                    "PROCESS_TRIGG",
                                    "FILTER_PROCESS",
                                    "FADER_PROCESS",
                                    "CHORUS_PROCESS",
                                    "DELAY_PROCESS",
                                    "REVERB_PROCESS",
                                    "RINGMOD_PROCESS",
                                    "WAVEOSC_PROCESS",
                                    "EFFECT_CONFIG",
                                    "DUALPHASER_PROCESS",
                                    "MIXER_PROCESS",
                                    "JOYMIXER_PROCESS",
                                    "MULTI_PROCESS",
                                    "FXMEMMGR_CREATE_LINE",
                                    "FXMEMMGR_WALKTHRU_TCBS",
                                    "FXMEMMGR_MOVE_MEMORY",
                                    "FXMEMMGR_GET_WAVE_TABLE",
                                    "UPDATE_FLASH",
                                    "VOICE_LIST",
                                    "VOICE_INFO"};

// Indexed by the low 16 bits of the packed error word. The size must stay in step with the limit
// in GetKernelErrorCodeName.
const char* const kCodeNames[51] = {"",
                                    "GLOBAL_FLAG",
                                    "HARDWARE_ERROR",
                                    "CMD_FIFO_OVERFLOW",
                                    "VOICE_CONFIG",
                                    "VOICE_DEADLINE",
                                    "COMMAND_DEADLINE",
                                    "RELEASE_VOICES_DEADLINE",
                                    "ALLOC_MODULES",
                                    "CONNECT_MODULES",
                                    "CONFIG_MODULES",
                                    "NULL_MODULE",
                                    "NULL_SRC_MODULE",
                                    "NULL_DST_MODULE",
                                    "NULL_ANALBUF",
                                    "NULL_BUFFER",
                                    "FX_NULL_ANALBUF",
                                    "FX_NULL_BUFFER",
                                    "PARSE_MSG",
                                    "FXMIX_TIME_OUT",
                                    "DSP2_STATUS_TIME_OUT",
                                    "VCA_SUBMIX_TIME_OUT",
                                    "INVALID_EVENT_STATE",
                                    "INVALID_COMMAND_CODE",
                                    "INVALID_MODULE_ID",
                                    "NULL_ENV",
                                    "NULL_VCA",
                                    "NON_CONSISTENT_LINKS",
                                    "INVALID_LINE_NUM",
                                    "NON_CONSISTENT_DMA_SIZES",
                                    "INVALID_DMA_SIZE",
                                    "INVALID_DMA_SRC_ADDRESS",
                                    "INVALID_DMA_DST_ADDRESS",
                                    "OUT_OF_RANGE_DMA_SRC_ADDRESS",
                                    "OUT_OF_RANGE_DMA_DST_ADDRESS",
                                    "NOT_A_NUMBER",
                                    "INVALID_PROG_NUM",
                                    "VOICE_LIST_OUT_OF_RANGE_ADD_INDEX",
                                    "VOICE_LIST_OUT_OF_RANGE_REMOVE_INDEX",
                                    "VOICE_LIST_DOUBLE_ADD",
                                    "VOICE_LIST_DOUBLE_FREE",
                                    "VOICE_LIST_INVALID_PREV_NEXT_INDEX",
                                    "VOICE_LIST_OUT_OF_RANGE_NEXT_INDEX",
                                    "VOICE_LIST_OUT_OF_RANGE_PREV_INDEX",
                                    "VOICE_INFO_OUT_OF_RANGE_ADD_INDEX",
                                    "VOICE_INFO_OUT_OF_RANGE_REMOVE_INDEX",
                                    "VOICE_INFO_DOUBLE_ADD",
                                    "VOICE_INFO_DOUBLE_FREE",
                                    "VOICE_INFO_INVALID_PREV_NEXT_INDEX",
                                    "VOICE_INFO_OUT_OF_RANGE_NEXT_INDEX",
                                    "VOICE_INFO_OUT_OF_RANGE_PREV_INDEX"};
} // namespace

// Every voice starts without a program slot. The data banks are created here and belong to this
// object until the destructor deletes them.
KernelGlobals::KernelGlobals()
{
    mHostClockFrequency = GetHostClockFrequency();
    for (int32_t& slot : mVoiceProgramTable)
        slot = kNoProgramSlot;
    mProgramDataBanks = new ProgramDataBanks();
}

KernelGlobals::~KernelGlobals()
{
    delete mProgramDataBanks;
}

// The rate must be non-zero because everything else is derived from its reciprocal. A block is 32
// samples: at 48000 Hz a sample lasts about 0.0208 ms, a block about 0.667 ms, and the block rate
// is 1500 per second.
void KernelGlobals::SetSampleRate(float rate)
{
    mSampleRate = rate;
    mSamplePeriod = 1.0f / rate;
    mMsPerSample = 1000.0f * mSamplePeriod;
    mBlockDuration = 32.0f * mSamplePeriod;
    mBlockRate = 1.0f / (32.0f * mSamplePeriod);
}

// Brings the latched copy up to date with the running counter, writing only when the two differ.
// The returned value equals the latched one.
uint32_t KernelGlobals::LatchBlockCounter()
{
    if (mLatchedBlockCounter != mBlockCounter)
        mLatchedBlockCounter = mBlockCounter;
    return mBlockCounter;
}

// Drops the pointer to the voice info list without freeing it, and puts the program table back to
// its constructed state. The per-voice arrays stay attached.
void KernelGlobals::ResetVoiceTables()
{
    mVoiceInfoList = nullptr;
    for (int32_t& slot : mVoiceProgramTable)
        slot = kNoProgramSlot;
}

// Keeps only the pointers, so both arrays must outlive their use through this object.
void KernelGlobals::SetPerVoiceArrays(float* pressure, float* control)
{
    mPerVoicePressure = pressure;
    mPerVoiceControlValues = control;
}

// Any non-zero argument asks for a large buffer. Null comes back when no pool is attached, so
// callers have to check the result.
AnalogBuffer* KernelGlobals::AllocateBuffer(int large)
{
    return mAnalogBufferPool != nullptr ? mAnalogBufferPool->Allocate(large != 0) : nullptr;
}

AnalogBuffer* KernelGlobals::AllocateLargeBuffer()
{
    return mAnalogBufferPool != nullptr ? mAnalogBufferPool->AllocateLarge() : nullptr;
}

AnalogBuffer* KernelGlobals::AllocateMediumBuffer()
{
    return mAnalogBufferPool != nullptr ? mAnalogBufferPool->AllocateMedium() : nullptr;
}

void KernelGlobals::ReleaseBuffer(AnalogBuffer* buffer)
{
    if (mAnalogBufferPool != nullptr)
        mAnalogBufferPool->Release(buffer);
}

// Every call returns the same static object, which does not come from the pool and is shared by
// all its users.
AnalogBuffer* KernelGlobals::GetSilentLargeBuffer()
{
    return &gSilentLargeBuffer;
}

AnalogBuffer* KernelGlobals::GetSilentMediumBuffer()
{
    return &gSilentMediumBuffer;
}

uint8_t* KernelGlobals::GetWorkingKernelBlock() const
{
    return mProgramDataBanks != nullptr ? mProgramDataBanks->WorkingKernelBlock() : nullptr;
}

// Without a base kernel the result is -1 and neither note nor velocity is written.
int KernelGlobals::GetVoiceNoteAndVelocity(int voice, int* note, int* velocity) const
{
    return mBaseKernel != nullptr ? mBaseKernel->GetVoiceNoteAndVelocity(voice, note, velocity) : -1;
}

int KernelGlobals::GetVoiceState(int voice) const
{
    return mBaseKernel != nullptr ? mBaseKernel->GetVoiceState(voice) : -1;
}

int KernelGlobals::GetVoiceFlag(int voice) const
{
    return mBaseKernel != nullptr ? mBaseKernel->GetVoiceFlag(voice) : -1;
}

// An absent kernel block or a slot outside 0 to kTotalProgNumber - 1 counts as not mono.
bool KernelGlobals::IsMonoPlayMode(int slotIndex) const
{
    const uint8_t* block = GetWorkingKernelBlock();
    if (block == nullptr || slotIndex < 0 || slotIndex >= kTotalProgNumber)
        return false;
    // Slot records are 32 bytes each and start 48 bytes into the block; the word wanted is 16
    // bytes into the record. Slot 2 is therefore read at 48 + 64 + 16 = 128.
    const uint32_t word = LoadAt<uint32_t>(block, 48 + 32 * slotIndex + 16);
    // The mode sits in bits 24 to 27, where UnpackSlotSettings puts e[12] in its word at offset
    // 16. A word of 0x03000000 gives mode 3, which is in the mono range of 2 to 6.
    const uint32_t mode = (word >> 24) & 0xFu;
    return mode >= 2 && mode <= 6;
}

// Tests bit 2 of byte 514 in the program's chunk. Missing banks or a null chunk read as the option
// being off.
bool KernelGlobals::GetProgramOption(int slotIndex) const
{
    if (mProgramDataBanks == nullptr)
        return false;
    const uint8_t* chunk = mProgramDataBanks->GetProgramChunk(slotIndex);
    return chunk != nullptr && (chunk[514] & 0x4u) != 0;
}

// Packs the area into the high half and the code into the low half: area 20 (VOICE_RENDER) with
// code 5 (VOICE_DEADLINE) gives 0x00140005. Each call overwrites the previous error, while the
// flag stays set. The constant -1 lets a caller report and return failure in one statement.
int KernelGlobals::ReportError(uint32_t area, uint32_t code)
{
    mLastError = (area << 16) | (code & 0xFFFFu);
    AudioFrameworkAssert("0", kSource, 284);
    mKernelErrorFlag = 1;
    return -1;
}

// The value is dropped silently when there are no globals or no base kernel yet.
void SetKernelFlagByte(uint8_t value, KernelGlobals* globals)
{
    if (globals != nullptr && globals->mBaseKernel != nullptr)
        globals->mBaseKernel->SetFlagBytes(value);
}

// Expects the area alone, meaning the packed error word shifted right by 16. Numbers above 40, the
// last index of the table, give an empty string.
const char* GetKernelErrorAreaName(uint32_t area)
{
    return area <= 40 ? kAreaNames[area] : "";
}

const char* GetKernelErrorCodeName(uint32_t code)
{
    return code <= 50 ? kCodeNames[code] : "";
}

// Packs sixteen-bit parameters, starting at words[base], into bytes 16 to 27 of a record. Each
// field is masked to its width before shifting, so an oversized value loses its high bits instead
// of spilling into its neighbour.
void UnpackSlotSettings(uint8_t* record, const uint16_t* words, int base)
{
    const uint16_t* e = words + base;
    // The top four bits hold e[10] minus one, so 1 is stored as 0, and 0 wraps to 15.
    const uint32_t wordA = (e[2] & 0xFu) | ((e[8] & 0xFu) << 4) | ((e[4] & 0xFFu) << 8) |
                           ((e[13] & 1u) << 16) | ((e[5] & 0x7Fu) << 17) | ((e[12] & 0xFu) << 24) |
                           ((static_cast<uint32_t>(e[10] - 1) & 0xFu) << 28);
    const uint32_t wordB = (e[11] & 0xFFu) | ((e[9] & 0xFFu) << 8) | ((e[7] & 0xFFu) << 16) |
                           ((e[14] & 1u) << 24) | ((e[15] & 0x7Fu) << 25);
    StoreAt<uint32_t>(record, 16, wordA);
    StoreAt<uint32_t>(record, 20, wordB);
    // The cast to int16_t restores the sign before scaling: 16256 becomes 1.0, 8128 becomes 0.5,
    // and 0xFFFF becomes a tiny negative number.
    StoreAt<float>(record, 24, static_cast<float>(static_cast<int16_t>(e[6])) * (1.0f / 16256.0f));
}

// Fills all 32 bits of the flags word. The sources are not in bit order: e[12] goes to bit 28 and
// e[11] to bit 29. The second word is e[2] read as signed, minus one, so 1 becomes index 0 and 0
// becomes -1.
void UnpackSlotFlags(uint32_t* flagsWord, int32_t* secondWord, const uint16_t* words, int base)
{
    const uint16_t* e = words + base;
    *flagsWord = (e[3] & 1u) | ((e[6] & 0x7Fu) << 1) | ((e[4] & 0xFFu) << 8) | ((e[5] & 0xFFu) << 16) |
                 ((e[7] & 1u) << 24) | ((e[8] & 1u) << 25) | ((e[9] & 1u) << 26) | ((e[10] & 1u) << 27) |
                 ((e[12] & 1u) << 28) | ((e[11] & 1u) << 29) | ((e[13] & 3u) << 30);
    *secondWord = static_cast<int32_t>(static_cast<int16_t>(e[2])) - 1;
}

} // namespace Vantrel

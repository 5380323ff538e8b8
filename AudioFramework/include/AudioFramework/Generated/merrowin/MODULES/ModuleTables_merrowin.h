#pragma once

#include <cstdint>

// The module set of this engine: 24 module ids (level, kind, instance), the
// names of the 101 module kinds with their inputs, outputs and parameters, the
// parameter areas and the layout of the program chunk and kernel-level block.
namespace Vantrel
{

constexpr int kNumModuleIds = 24;
constexpr int kMaxModuleKind = 101; // MAX_MODULE_KIND
constexpr int kNumModuleLevels = 3; // LEVEL_FXMIX
constexpr int kNumInputSlots = 52;
constexpr int kNumTargetNames = 8;

constexpr int kModuleLevelVoice = 0;
constexpr int kModuleLevelProgram = 1;
constexpr int kModuleLevelKernel = 2;

constexpr int kFirstProgramModuleId = 1;
constexpr int kLastProgramModuleId = 18;
constexpr int kFirstKernelModuleId = 19;
constexpr int kLastKernelModuleId = 23;

// Module ids named by the kernel.
constexpr int kModuleIdProgramHeader = 7;
constexpr int kModuleIdProgInputs = 8;
constexpr int kModuleIdConnections = 9;

// Program chunk and kernel-level block layout.
constexpr int kProgramChunkSize = 3000;
constexpr int kKernelBlockSize = 176;
constexpr int kChunkOffsetTableEntries = 19;
constexpr int kConnectionsAreaOffset = 576;
constexpr int kConnectionsOwnerOffset = 592;
constexpr int kConnectionSlotsOffset = 600;
constexpr int kConnectionSlotCount = 80;
constexpr int kConnectionSlotSize = 24;
constexpr int kProgramHeaderWordOffset = 512;
constexpr int kProgramOptionByteOffset = 514;
constexpr int kPressureFlagByteOffset = 515;
constexpr int kBendPitchOffset = 528;
constexpr int kTouchResultOffset = 532;
constexpr int kMultiSlotRecordOffset = 48; // slot records of the "Multi" area
constexpr int kMultiSlotRecordSize = 32;
constexpr int kKernelSettingsNotePriorityOffset = 172;

constexpr uint8_t kModulePoolNone = 255;
constexpr int kModulePoolId_MAX_ID = 3;

extern const uint8_t kModuleIdKind[kNumModuleIds];
extern const uint8_t kModuleIdLevel[kNumModuleIds];
extern const uint8_t kModuleIdInstance[kNumModuleIds];
extern const int16_t kModuleIdInputBase[kNumModuleIds];
// Byte offset of each module's parameter area: in the program chunk for
// levels 0 and 1, in the kernel-level block for level 2.
extern const uint16_t kModuleIdAreaOffset[kNumModuleIds];
extern const uint16_t kModuleIdAreaSize[kNumModuleIds];

// Per kind (0..100).
extern const uint8_t kModulePoolIdByKind[kMaxModuleKind];
extern const int32_t kModuleOutputCount[kMaxModuleKind];
extern const uint32_t kModuleOutputTypes[kMaxModuleKind][4];

inline bool IsValidModuleId(int id)
{
    return id >= 0 && id < kNumModuleIds;
}

inline bool IsValidModuleKind(int kind)
{
    return kind >= 0 && kind < kMaxModuleKind;
}

// The module id of (level, kind, instance), or -1 when this engine has no such module.
int GetModuleId(int level, int kind, int instance);

// Low two bits of the type code of output `output` of `kind` (1 = audio rate); 0 out of range.
int GetModuleOutputType(int kind, int output);
int GetModuleOutputCount(int kind);
int GetModulePoolId(int kind); // kModulePoolNone when the kind has no pool

const char* GetModuleKindNameById(int id);
const char* GetModuleInstanceNameById(int id);
const char* GetModuleKindLongName(int kind);
const char* GetModuleKindShortName(int kind);
const char* GetTargetName(int index);
int GetParameterAreaSize(int kind);
int GetSynthTypeCount(int kind);

// Parameter ids start at 3; null (or -1) for an unknown kind or synth type.
const char* GetParameterName(int kind, int synthType, int parameterId);
int GetParameterCount(int kind, int synthType);
// Display names with blanks exist for kinds 10 and 15 only (index from 0).
const char* GetParameterDisplayName(int kind, int index);

const char* GetOutputConnectionName(int synthType, int kind, int index);
const char* GetInputConnectionName(int synthType, int kind, int index);
int FindOutputConnectionIndex(int synthType, int kind, const char* name);
int FindInputConnectionIndex(int synthType, int kind, const char* name);
const char* GetInputDisplayName(int kind, int index);
const char* GetOutputDisplayName(int kind, int index);

// Writes the nineteen area offsets and marks the 80 connection slots empty.
void FormatProgramChunk(uint8_t* chunk);

} // namespace Vantrel

#pragma once

#include <cstdint>

namespace Vantrel
{

// The opcodes of the kernel command word (bits 0-6). Opcodes not named here
// go to the kernel's ParseSoftwareCommand.
namespace KernelOp
{
// Set by some producers on the command word; the dispatcher ignores it.
constexpr uint32_t kExtensionFlag = 0x80u;
constexpr uint32_t kOpcodeMask = 0x7Fu;

enum : uint32_t
{
    kSetModuleParameter = 12,
    kConnectionAmount = 13,
    kConnectionAmountHigh = 14,
    kAddConnection = 15,
    kRemoveConnection = 16,
    kReplaceConnection = 17,
    kMidiMessage = 18,
    kDisableSlot = 20,
    kEnableSlot = 21,
    kModuleValues = 22,
    kLoadModuleState = 25,
    kStartVoices = 26,
    kReleaseVoices = 27,
    kActivateSlot = 33,
    kModuleLookup = 34,
    kChangeProgram = 35,
    kSetControllerPair = 36,
    kConnectionMode = 44,
    kResetSlot = 45,
    kReserved46 = 46,
    kReserved47 = 47,
    kReserved48 = 48,
    kReleaseAllVoices = 49,
    kRetriggerVoices = 51,
    kClearCpuStats = 59,
    kProgramHook = 66,
    kClearNoteHistory = 67,
    kClearCommandHistory = 68,
    kSetGlobalValue = 69,
    kAddModule = 70,
    kLoadModuleData = 71,
    kLoadModuleDataCopyOnly = 72,
    kClearSlot = 74,
    kNoteEvent = 75,
    kKillVoice = 76,
    kUnloadProgram = 77,
    kReassignVoices = 78,
    kFreeVoice = 80,
    kNoteOn = 81,
    kSetVoiceCost = 82,
    kSoftwareCommand = 83,
    kSetModuleParameters = 84,
    kSetSustain = 85,
    kClockOutput = 90,
    kProgramLoaded = 94,
    kInsertConnection = 95,
    kChildMidiMessage = 96,
    kSequencerMidiMessage = 97,
    kSetVoiceMask = 98,
    kRetuneVoices = 99,
    kAllocateVoices = 100,
    kMidiMessageWithoutNotes = 101
};

// Byte 1 of a software-format command: its type.
constexpr uint32_t kSoftwareProgramModule = 0;
constexpr uint32_t kSoftwareInternalValue = 1;

// The opcode of a command word.
constexpr uint32_t OpcodeOf(uint32_t word)
{
    return word & kOpcodeMask;
}
} // namespace KernelOp

} // namespace Vantrel

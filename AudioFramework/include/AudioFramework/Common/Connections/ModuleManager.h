#pragma once

#include <cstdint>

#include "AudioFramework/Common/Connections/ConnectionManager.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/SynthModules/SynthModule.h"

namespace Vantrel
{

class KernelPools;

constexpr int kVoiceModuleSlots = 20;
constexpr int kConnectionSlots = 80;
constexpr int kProgramModuleSlots = 24; // program-level, then top-level, then a terminating null
constexpr int kTopModuleSlots = 6;

// The kernel's module and buffer pointer arrays, lent to the program and voices.
struct SModuleArrays
{
    SSynthModule* mVoiceModules[kMaxVoices][kVoiceModuleSlots];
    AnalogBuffer* mVoiceSources[kMaxVoices][kConnectionSlots];
    SSynthModule* mProgramModules[kProgramModuleSlots];
    AnalogBuffer* mProgramSources[kConnectionSlots];
    SSynthModule* mTopModules[kTopModuleSlots];
};

// The connection manager of a program with the run-time side: module instances
// from the pools, connections bound to the buffers of their source outputs, and
// single connection changes while audio runs.
class ModuleManager : public ConnectionManager
{
public:
    ModuleManager() = default;
    ~ModuleManager() override = default;

    void Attach(KernelGlobals* globals, KernelPools* pools, SModuleArrays* arrays, int programSlotIndex);

    int Rebuild(int8_t* remap) override;

    SSynthModule* GetPooledModule(uint32_t kind);
    int CreateModules(int level, SSynthModule** array);
    int BindSources(int level, SSynthModule* const* voiceModules, SSynthModule* const* programModules,
                    AnalogBuffer** buffersOut);
    void ReleaseModule(SSynthModule* module, int cleanUp);
    void ReleaseModules(SSynthModule** array, int level, int cleanUp);
    // Gives back the buffer references that BindSources took for one level.
    void UnbindSources(int level, SSynthModule* const* voiceModules, SSynthModule* const* programModules,
                       AnalogBuffer** buffers);

    // Live changes check every resource they need (list room, pooled instances
    // and buffers for every voice of the program) before they change anything;
    // a failure reports its kernel error and leaves everything as it was.
    int AddConnectionLive(int position, const SConnectionRecord& record);
    int RemoveConnectionLive(int index);

    void RemapProgramModules(SSynthModule** array);
    void RemapVoiceModules(SSynthModule** array);
    void CollectTopModules(SSynthModule* const* list, SSynthModule** programArray);
    int ReportBindings(SSynthModule* const* array, int level, uint32_t* out) const;

    bool GetOutputBufferFlag() const { return mOutputBufferFlag; }
    SModuleArrays* GetArrays() const { return mArrays; }
    SSynthModule* FindProgramModule(int moduleIndex) const;

    KernelGlobals* mGlobals = nullptr;
    KernelPools* mPools = nullptr;
    SModuleArrays* mArrays = nullptr;

private:
    int LevelStart(int level) const;
    int LevelCount(int level) const;
    uint8_t* ModuleHead(int moduleIndex) const;
    void AddUseCounts(int source, int destination, int delta);
    int SourceUseCount(int moduleIndex) const;
    bool OutputHasReader(int source, int output, int except) const;
    bool PlaysThisProgram(int voice) const;
    int CountPlayingVoices() const;
    void ResetOutput(SSynthModule* module, int output, AnalogBuffer* buffer);

    bool mOutputBufferFlag = false;
    int mProgramSlotIndex = 0;
    int8_t mRemap[kModuleOrderSize];
};

} // namespace Vantrel

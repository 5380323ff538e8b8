#pragma once

#include <cstdint>

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

constexpr int MAX_CONNECTIONS_PER_VOICE = 80;
constexpr int MAX_VOICE_MODULES = 20;
constexpr int MAX_PROG_MODULES = 13;
constexpr int MAX_TOP_MODULES = 4;
constexpr int kModuleOrderSize = MAX_VOICE_MODULES + MAX_PROG_MODULES + MAX_TOP_MODULES;

// A program's module connections, kept sorted by destination, and everything
// derived from them: source-module order by level, first connection and
// fan-in per input, and the buffers and pooled modules a voice and a program need.
class ConnectionManager
{
public:
    ConnectionManager();
    virtual ~ConnectionManager() = default;

    virtual int Update();
    virtual int LoadConnections(const uint16_t* words, int count, bool last, int wordIndex,
                                SConnectionRecord* storage);
    // -1 when a level has more source modules than its limit; the derived
    // tables are then incomplete and must not be used to build modules.
    virtual int Rebuild(int8_t* remap);
    virtual int AddConnection(int type, int sourceModule, int sourceOutput, int qualifier,
                              int destinationModule, int destinationInput, int amount, int amountHigh,
                              int mode);
    virtual int RemoveConnection(int sourceModule, int sourceOutput, int qualifier, int destinationModule,
                                 int destinationInput);
    virtual bool InsertConnection(int& position, const SConnectionRecord& record, int8_t* remap);
    virtual int RemoveConnectionAt(int index, int8_t* remap);
    virtual void SetAmount(int index, int value);
    virtual void SetMode(int index, int mode);
    virtual void SetAmountHigh(int index, int value);
    virtual int SetConnection(int sourceModule, int sourceOutput, int qualifier, int destinationModule,
                              int destinationInput, int amount, int amountHigh, int mode);

    void Clear();
    void SetProgramSlot(int slot, int kernelMode);
    // The list lives in storage that the program owns (80 records).
    void SetConnectionList(SConnectionRecord* list, int count);

    int FindConnection(int sourceModule, int sourceOutput, int qualifier, int destinationModule,
                       int destinationInput) const;
    const SConnectionRecord* FindByKey(uint32_t key) const;
    int IndexOfKey(uint32_t key) const;
    int InsertPosition(const SConnectionRecord& record) const;
    void RemoveModuleConnections(int module);
    static bool ClearQualifiers(SConnectionRecord* records, int n);
    void RecountInputs();
    static void SortConnections(SConnectionRecord* records, int n);

    // Five words per connection / per module of the module order; returns the count written.
    int ReportConnections(uint32_t* out) const;
    int ReportModules(uint32_t* out) const;

    static bool IsRecordInRange(const SConnectionRecord& record);

    int8_t mKernelModeCopy = 1;
    int8_t mProgramSlot = 0;
    int8_t mModuleTotal = 0;
    int8_t mNumVoiceModules = 0;
    int8_t mNumProgModules = 0;
    int8_t mNumTopModules = 0;
    int8_t mVoiceDestinationCount = 0;
    int8_t mLowDestinationCount = 0;
    bool mModeOne = true;
    int32_t mConnectionCount = 0;
    int8_t mFirstConnection[kNumModuleIds];
    int8_t mModuleOrder[kModuleOrderSize];
    int8_t mModulePlace[kNumModuleIds];
    SConnectionRecord* mConnections = nullptr;
    int32_t mPendingCount = 0;
    int32_t mFanIn[kNumInputSlots];
    int8_t* mRemapOutput = nullptr;
    int32_t mPreviousVoiceCount = 0;
    uint32_t mVoiceResources[3];
    uint32_t mProgramResources[3];

private:
    bool Matches(const SConnectionRecord& r, int sourceModule, int sourceOutput, int qualifier,
                 int destinationModule, int destinationInput) const;
};

} // namespace Vantrel

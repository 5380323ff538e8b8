#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::TestSupport
{

// A small host of the processor interface: opens a processor library, runs
// the lifecycle and the version-4 block protocol as the plug-in does, and
// closes it again. Steady-state calls allocate nothing.
class ProcessorCaller
{
public:
    static constexpr uint32_t kMaxHostFrames = 4096;

    class Handler : public Vantrel::Processor::IProcessorHandler
    {
    public:
        void Log(const char*, int32_t) override { ++mLogs; }
        void DumpData(const void*, size_t) override {}
        int mLogs = 0;
    };

    ProcessorCaller() = default;
    ~ProcessorCaller();
    ProcessorCaller(const ProcessorCaller&) = delete;
    ProcessorCaller& operator=(const ProcessorCaller&) = delete;

    // Opens the library, creates the factory and one processor, initialises it
    // and sets it up for the rate. Returns false with Error() set on failure.
    bool Load(const std::string& libraryPath, float sampleRate = 48000.0f);
    // A second processor from the same factory, set up like the first.
    Vantrel::Processor::IProcessor_V4* CreateAnother();
    void DestroyAnother(Vantrel::Processor::IProcessor_V4* processor);
    // Deletes the first processor; the library stays open.
    void DestroyFirst();
    void Unload();

    // One host block; packets and MIDI carry sample offsets within it.
    bool RunHostBlock(uint32_t frames, const Vantrel::Processor::ParameterPacket* packets,
                      uint32_t packetCount, const Vantrel::Processor::MIDIPacket* midi, uint32_t midiCount,
                      const Vantrel::Processor::DataMessage* messages = nullptr, uint32_t messageCount = 0);

    Vantrel::Processor::IProcessor_V4* Processor() const { return mProcessor; }
    Vantrel::Processor::IProcessorFactory* Factory() const { return mFactory; }
    Vantrel::Processor::GetProcessorFactoryFunction Entry() const { return mEntry; }
    Handler& GetHandler() { return mHandler; }
    const std::string& Error() const { return mError; }
    const float* Left() const { return mLeft.data(); }
    const float* Right() const { return mRight.data(); }
    const Vantrel::Processor::ProcessData& LastHostData() const { return mHostData; }
    int32_t BlockSize() const { return mBlockSize; }
    const std::vector<Vantrel::Processor::ParamInfo>& ParameterInfos() const { return mInfos; }
    uint32_t FailedBlocks() const { return mFailedBlocks; }
    void SetTempo(float tempo) { mTempo = tempo; }

private:
    bool SetUp(Vantrel::Processor::IProcessor_V4* processor);

    void* mLibrary = nullptr;
    Vantrel::Processor::GetProcessorFactoryFunction mEntry = nullptr;
    Vantrel::Processor::IProcessorFactory* mFactory = nullptr;
    Vantrel::Processor::IProcessor_V4* mProcessor = nullptr;
    Handler mHandler;
    std::string mError;
    float mSampleRate = 48000.0f;
    float mTempo = 120.0f;
    int32_t mBlockSize = 32;
    uint32_t mFailedBlocks = 0;
    std::vector<Vantrel::Processor::ParamInfo> mInfos;
    std::vector<float> mLeft = std::vector<float>(kMaxHostFrames);
    std::vector<float> mRight = std::vector<float>(kMaxHostFrames);
    Vantrel::Processor::ProcessData mHostData{};
};

} // namespace Vantrel::TestSupport

#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Render
{

struct SBlockEvents;

// Loads a processor library and drives one of its processors through the
// version-4 block protocol, the way the plug-in's bridge does.
class ProcessorHost
{
public:
    static constexpr int kHostBlock = 4096;
    static constexpr int kMaxPacketsPerBlock = 1024;

    ProcessorHost() = default;
    ~ProcessorHost();
    ProcessorHost(const ProcessorHost&) = delete;
    ProcessorHost& operator=(const ProcessorHost&) = delete;

    // Every step returns false with Error() set on failure.
    bool Load(const std::string& libraryPath);
    bool Start(double sampleRate, bool realtime);

    const std::vector<Processor::ParamInfo>& ParamInfos() const { return mInfos; }
    const std::vector<int32_t>& ParamIds() const { return mIds; }
    const std::string& FactoryName() const { return mFactoryName; }
    int BlockSize() const { return mBlockSize; }
    Processor::IProcessor_V4* Get() const { return mProcessor; }

    // Events of one host block, by frame within it.
    void AddParameter(int frame, uint32_t id, float value);
    void AddMidi(int frame, uint8_t status, uint8_t data1, uint8_t data2);

    // Renders `frames` (at most kHostBlock) into left/right, consuming the
    // events added since the last call. Returns false if the processor failed.
    bool RenderHostBlock(float* left, float* right, int frames);

    // Measures the wall time of every processor block into `times` and the
    // calling thread's CPU time into `cpuTimes` (seconds; the caller reserves
    // room, so that measuring never allocates; either may be null). Paced, a
    // block starts no earlier than its place on the audio clock, as a host's
    // audio callback would call it. `events` (may be null) gets what the
    // system did to the thread during each block.
    void MeasureBlocks(std::vector<double>* times, std::vector<double>* cpuTimes, bool paced,
                       std::vector<SBlockEvents>* events = nullptr);

    int64_t OutgoingParameterPackets() const { return mOutgoing; }
    const std::string& Error() const { return mError; }

    void Stop();

private:
    struct SParamEvent
    {
        int mFrame;
        Processor::ParameterPacket mPacket;
    };
    struct SMidiEvent
    {
        int mFrame;
        Processor::MIDIPacket mPacket;
    };

    void* mLibrary = nullptr;
    Processor::IProcessorFactory* mFactory = nullptr;
    Processor::IProcessor_V4* mProcessor = nullptr;
    bool mInitialized = false;
    std::string mFactoryName;
    std::vector<Processor::ParamInfo> mInfos;
    std::vector<int32_t> mIds;
    int mBlockSize = 32;
    float mSampleRate = 48000.0f;
    bool mRealtime = false;
    std::vector<SParamEvent> mParams;
    std::vector<SMidiEvent> mMidi;
    std::vector<float> mBlockLeft, mBlockRight;
    int64_t mOutgoing = 0;
    std::vector<double>* mBlockTimes = nullptr;
    std::vector<double>* mBlockCpuTimes = nullptr;
    std::vector<SBlockEvents>* mBlockEvents = nullptr;
    bool mPaced = false;
    int64_t mBlocksDone = 0;
    int64_t mClockStart = 0; // ns of CLOCK_MONOTONIC at the first paced block
    std::string mError;
};

} // namespace Vantrel::Render

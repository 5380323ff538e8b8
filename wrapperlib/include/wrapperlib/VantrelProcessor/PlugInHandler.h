#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"
#include "wrapperlib/VantrelProcessor/Rebufferizer.h"

#include "wrapperlib/Params/ParameterDescriptors.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// The plug-in side of one processor instance: creates it through the
// factory, owns it, initialises it, reads its description, and drives it
// block by block (through the rebufferizer for interface versions 3 and 4).
class PlugInHandler : public Processor::IProcessorHandler
{
public:
    static constexpr uint32_t kFeedbackStreamFrames = 4096;
    using FeedbackBuffer = std::array<float, kFeedbackStreamFrames>;

    PlugInHandler(const std::string& name, Processor::IProcessorFactory* factory);
    PlugInHandler(PlugInHandler&& other) noexcept;
    PlugInHandler& operator=(PlugInHandler&& other) noexcept;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    void Log(const char* text, int32_t severity) override;
    void DumpData(const void* bytes, size_t length) override;

    virtual ~PlugInHandler();
    virtual bool Process(Processor::ProcessData* data);
    virtual bool SetUpProcessing(float* sampleRate);
    virtual bool Initialize(bool forceVersion1);
    virtual bool Terminate();
    virtual bool SetState(const char* data, size_t length);
    virtual bool GetState(void** buffer, size_t* length);
    virtual bool SetParameter(uint32_t id, float value);
    virtual bool GetParameter(uint32_t id, float* value);
    virtual bool SetParameterData(uint32_t id, const void* data, const uint32_t* size);
    virtual bool GetParameterData(uint32_t id, float value);
    virtual const Processor::ProcessorInfo* GetProcessorInfo() const { return &mInfo; }

    bool CreateProcessor(Processor::IProcessorFactory* factory);
    // The forwarders under the processing mutex, for callers on another thread
    // while blocks may run (before the first processed block).
    bool SetParameterLocked(uint32_t id, float value);
    bool SetParameterDataLocked(uint32_t id, const void* data, const uint32_t* size);
    // The processor's own reset of a host's reset (IProcessor::ResetSound)
    // under the processing mutex; false when it has none. With settleNow (a
    // set-up thread) it waits for the mutex. Without (it may be the audio
    // thread) it never waits: when the mutex is held, a processor known to
    // have a reset of its own gets it before its next block, else false.
    bool ResetSoundLocked(bool settleNow);

    int32_t GetLatency();
    // The processor's tail in frames at its rate (IProcessor::GetTailFrames):
    // 0 when it cannot tell or is not initialised. Off the audio thread.
    int64_t GetTailFrames();
    int32_t GetFeedbackStreamCount() const { return mInfo.mFeedbackStreams; }
    float** GetFeedbackStreamBuffers() { return mFeedbackStreamPointers.data(); }
    void ResetRebufferizer() { mRebufferizer.Reset(); }
    bool FindProcessorParamId(const std::string& name, uint32_t* id) const;
    bool IsInitialized() const { return mInitialized.load(std::memory_order_acquire); }
    const std::string& GetProcessorName() const { return mProcessorName; }
    Processor::IProcessor* GetProcessor() const { return mProcessor.get(); }
    const Rebufferizer& GetRebufferizer() const { return mRebufferizer; }
    const std::map<uint32_t, Processor::ParamInfo>& GetParamInfos() const { return mParamInfos; }

    bool CreateParameterPacket(const SParamDescriptor& descriptor, Processor::ParameterPacket& packet,
                               float value) const;
    bool ScaleParamValueToIProcessor(const SParamDescriptor& descriptor, const Processor::ParamInfo& info,
                                     float& result, float value) const;
    float ScaleIProcessorValueToParam(const SParamDescriptor& descriptor, float value) const;

    static bool ProcessBlockV4(void* context, Processor::ProcessData* block);
    static bool ProcessBlockV3(void* context, Processor::ProcessData* block);

private:
    bool ProcessRebuffered(Processor::ProcessData* data, Rebufferizer::ProcessBlockCallback callback);
    void ResizeFeedbackStreams();
    void CopyInfo(bool forceVersion1);

    std::unique_ptr<Processor::IProcessor> mProcessor;
    std::mutex mMutex;
    std::string mProcessorName;
    std::map<uint32_t, Processor::ParamInfo> mParamInfos;
    std::map<std::string, int32_t> mParamIdsByName;
    std::atomic<bool> mInitialized{false};
    // The processor answered a reset as its own; a reset waits for the next
    // block.
    std::atomic<bool> mOwnReset{false};
    std::atomic<bool> mResetPending{false};
    Processor::ProcessorInfo mInfo{};
    Rebufferizer mRebufferizer;
    std::vector<FeedbackBuffer> mFeedbackStreamBuffers;
    std::vector<float*> mFeedbackStreamPointers;
};

// "SatJun609:05:032026.dumplog" for 09:05:03 on Saturday 6 June 2026.
std::string MakeDumpFileName(std::time_t when);

} // namespace Vantrel::WrapperLib

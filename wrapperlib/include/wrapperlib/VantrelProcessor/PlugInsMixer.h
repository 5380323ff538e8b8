#pragma once

#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include "wrapperlib/VantrelProcessor/RateConverter.h"

#include "basictools/BackgroundPages.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

class InnerChanges;
class InnerEvents;
class OutputChanges;
class PlugInsManager;
class ProcessDataManager;
struct SInnerWindow;

// Drives every processor slot for one host block, last slot first; secondary
// slots render into the mixer's buffers, which become slot 0's inputs.
// Host blocks above 4,096 frames, or with more events than a slot takes in
// one block, are run in parts (at most 4,096 frames and a slot's events
// each), with event and parameter-point offsets re-based, so that no event is
// dropped, and the points they report back at the host block's frames.
// Nothing is allocated.
// At a host rate outside the processors' range they run at an inner rate
// inside it (SInnerRate), on a timeline of their own: each host block's
// frames, events and points are brought to it, and their output back to the
// host's rate by a RateConverter. In range the stage is skipped.
class PlugInsMixer
{
public:
    static constexpr uint32_t kMaxFrames = 4096;
    static constexpr uint32_t kMaxChunkQueues = 1024;
    static constexpr int32_t kMaxBusChannels = 8;

    PlugInsMixer();
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    bool SetProcessDataManager(ProcessDataManager* manager);
    void SetPlugInsManager(PlugInsManager* manager);
    // Set-up thread, before the first block; also waits for the pages of the
    // mixer's part views, made present off the constructing thread.
    // The processors run at `rate`, as the host does.
    void SetSampleRate(float rate);
    // Set-up thread: the processors set up at the inner rate of hostRate,
    // the converter's buffers and filter made.
    void SetHostSampleRate(double hostRate);
    // The processors' rate.
    float GetSampleRate() const { return mSampleRate; }
    const SInnerRate& GetInnerRate() const { return mConverter.Rate(); }
    // The converter's history back to silence: at each reset of the sound.
    void ResetRateStage() { mConverter.Reset(); }
    // A count of the processors' frames (a latency, a tail) in host frames,
    // with the converter's delay.
    int64_t ToHostFrames(int64_t innerFrames) const;
    bool Process(const Steinberg::Vst::ProcessData& data);

    float GetCpuLoad() const { return mCpuLoad; }

private:
    class ChunkQueue;
    class ChunkChanges;
    class ChunkEvents;

    bool ProcessChunk(const Steinberg::Vst::ProcessData& data);
    // A block on the processors' timeline, cut in parts when it is long.
    void ProcessInner(const Steinberg::Vst::ProcessData& data);
    bool ProcessResampled(const Steinberg::Vst::ProcessData& data);
    // One call of a piece of a host block: its inner frames, or the points
    // and events just past them; false when it had nothing to do.
    bool ProcessInnerCall(const Steinberg::Vst::ProcessData& data, const SInnerWindow& window);
    void ProcessInParts(const Steinberg::Vst::ProcessData& data, int32_t eventCount);
    // Frames [offset, offset + length) of the host block; with firstEvent >= 0
    // the host events firstEvent .. firstEvent + events - 1, else those whose
    // offsets fall in the frames.
    void ProcessPart(const Steinberg::Vst::ProcessData& data, int32_t offset, int32_t length,
                     int32_t firstEvent, int32_t events);

    ProcessDataManager* mProcessDataManager = nullptr;
    PlugInsManager* mPlugInsManager = nullptr;
    std::array<std::array<std::array<float, kMaxFrames>, 2>, 2> mSecondaryBuffers{};
    std::array<float*, 2> mOutputList{};
    std::array<float*, 4> mInputList{};
    std::array<float*, 2> mSidechainList{};
    float mCpuLoad = 0.0f;
    float mFramesSinceReport = 0.0f;
    // steady_clock nanoseconds: no calibration needed.
    double mTicksPerMicrosecond = 1000.0;
    float mSampleRate = 44100.0f;
    double mHostRate = 44100.0;
    RateConverter mConverter;
    std::unique_ptr<InnerEvents> mInnerEvents;
    std::unique_ptr<InnerChanges> mInnerChanges;
    std::unique_ptr<OutputChanges> mOutputChanges;
    std::unique_ptr<OutputChanges> mPartOutputChanges;
    Steinberg::Vst::ProcessContext mInnerContext{};
    Steinberg::Vst::AudioBusBuffers mInnerBus{};
    std::array<float*, RateConverter::kChannels> mInnerChannels{};
    Processor::ParameterPacket mCpuLoadPacket{0x80000005u, 0, 0.0f};
    std::unique_ptr<ChunkChanges> mChunkChanges;
    std::unique_ptr<ChunkEvents> mChunkEvents;
    // Last, so that its thread is joined before the views are freed.
    BackgroundPages mPages;
};

} // namespace Vantrel::WrapperLib

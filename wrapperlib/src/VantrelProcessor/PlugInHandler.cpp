/*
 * Wraps one audio processor from a plug-in library: starts it, feeds it blocks and parameter
 * changes, and stops it. Initialize has to succeed before blocks, parameters or state reach the
 * processor; it caches the parameter tables and fixes the interface version that later decides how
 * Process calls the processor. From version 3 on, blocks pass through mRebufferizer, which calls
 * back into ProcessBlockV3 or ProcessBlockV4. mMutex separates Process from Terminate and the
 * Locked calls, and Process gives up a block rather than wait for it. Two scaling methods
 * translate between plug-in parameter values and the processor's own discrete values.
 */
#include "wrapperlib/VantrelProcessor/PlugInHandler.h"

#include "VantrelProcessor/ScopedProcessorFloatEnv.h"
#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>

namespace Vantrel::WrapperLib
{
namespace
{

constexpr const char* kSourceName = "PlugInHandler.cpp";
constexpr const char* kDump = "\n[LOG] ## ";

// Index of a value among count evenly spread values; NaN gives 0.
int32_t IndexOf(float value, int32_t count)
{
    if (count <= 0 || !(value == value))
    {
        return 0;
    }
    // With count 4, the value 0.5 gives product 2 and index 2, while 1.0 gives product 4 and the
    // last index, 3. Comparing as float first also keeps values too large for an int32_t away from
    // the cast, where the result would be undefined.
    const float product = static_cast<float>(count) * value;
    int32_t index;
    if (product >= static_cast<float>(count))
    {
        index = count - 1;
    }
    else if (product <= 0.0f)
    {
        index = 0;
    }
    else
    {
        index = static_cast<int32_t>(product);
    }
    return std::clamp(index, 0, count - 1);
}

std::string NameOf(const Processor::ParamInfo& info)
{
    return std::string(info.mName, strnlen(info.mName, sizeof(info.mName)));
}

} // namespace

// Drops the spaces and the newline from the asctime text, leaving weekday, month, day, time with
// its colons and year run together. The resolution is one second, so two dumps within the same
// second share a name and the later one replaces the earlier.
std::string MakeDumpFileName(std::time_t when)
{
    char buffer[64] = {};
    std::tm local{};
    localtime_r(&when, &local);
    asctime_r(&local, buffer);
    std::string name;
    for (const char* c = buffer; *c != '\0'; ++c)
    {
        if (*c != ' ' && *c != '\n')
        {
            name += *c;
        }
    }
    return name + ".dumplog";
}

PlugInHandler::PlugInHandler(const std::string& name, Processor::IProcessorFactory* factory)
    : mProcessorName(name)
{
    if (factory != nullptr)
    {
        mProcessor.reset(factory->CreateProcessor());
    }
}

PlugInHandler::PlugInHandler(PlugInHandler&& other) noexcept
    : mProcessor(std::move(other.mProcessor)), mProcessorName(other.mProcessorName),
      mParamInfos(other.mParamInfos), mParamIdsByName(other.mParamIdsByName),
      mInitialized(other.mInitialized.load()), mInfo(other.mInfo)
{
}

PlugInHandler& PlugInHandler::operator=(PlugInHandler&& other) noexcept
{
    if (this != &other)
    {
        mProcessor.reset();
        mProcessor = std::move(other.mProcessor);
        mProcessorName = other.mProcessorName;
        mParamInfos = other.mParamInfos;
        mParamIdsByName = other.mParamIdsByName;
        mInitialized.store(other.mInitialized.load());
        mInfo = other.mInfo;
    }
    return *this;
}

PlugInHandler::~PlugInHandler()
{
    try
    {
        if (mInitialized.load())
        {
            // Terminate needs the live processor and the rebufferizer, so it runs before any
            // member is released. The surrounding catch is needed because an exception leaving a
            // destructor would end the program.
            Terminate();
            CLog::GetInstance()->Log("process", 1, "Dtor (call terminate) for plugins ", mProcessorName,
                                     "...");
        }
    }
    catch (...)
    {
    }
    mFeedbackStreamPointers.clear();
    mFeedbackStreamBuffers.clear();
    mParamIdsByName.clear();
    mParamInfos.clear();
    mProcessor.reset();
}

bool PlugInHandler::CreateProcessor(Processor::IProcessorFactory* factory)
{
    if (mInitialized.load())
    {
        Terminate();
    }
    Processor::IProcessor* created = factory ? factory->CreateProcessor() : nullptr;
    mProcessor.reset(created);
    return mProcessor != nullptr;
}

void PlugInHandler::Log(const char* text, int32_t severity)
{
    const int level = severity == 2 ? 4 : (severity == 1 ? 3 : 2);
    CLog::GetInstance()->Log("external", level, text ? text : "");
}

void PlugInHandler::DumpData(const void* bytes, size_t length)
{
    CLog* log = CLog::GetInstance();
    // Dumps go to the per-user log folder, never into the host's current folder.
    const std::string folder = UserFolders::GetLogFolder();
    const std::string name = MakeDumpFileName(std::time(nullptr));
    log->Log("external", 2, "Dump data in file ", name);
    if (folder.empty() || !UserFolders::CreateFolders(folder))
    {
        log->Log("external", 4, "File failed to open", name);
        return;
    }
    std::ofstream file(folder + name, std::ios::out | std::ios::trunc);
    if (!file.is_open())
    {
        log->Log("external", 4, "File failed to open", name);
        return;
    }
    const char* text = static_cast<const char*>(bytes);
    // The bytes are treated as text: writing ends at the first zero byte or at length, whichever
    // comes first, so five bytes holding a, b, zero, c, d put two in the file. A null pointer
    // writes nothing.
    const size_t textLength = text ? strnlen(text, length) : 0;
    file.write(text, static_cast<std::streamsize>(textLength));
}

void PlugInHandler::CopyInfo(bool forceVersion1)
{
    // Starting from defaults keeps values of an earlier processor from surviving, and is also the
    // result when the processor gives no info.
    mInfo = Processor::ProcessorInfo{};
    const Processor::ProcessorInfo* info = mProcessor->GetInfo();
    if (info == nullptr)
    {
        return;
    }
    mInfo.mParameterNumber = info->mParameterNumber;
    mInfo.mOutputChannels = info->mOutputChannels;
    mInfo.mInputChannels = info->mInputChannels;
    // The processor's own version answer stands in for the dynamic type test:
    // nothing crosses the library boundary by RTTI.
    if (forceVersion1 || info->mInterfaceVersion < 2)
    {
        // The reported version is not copied on this path, so the version checks elsewhere see the
        // default in mInfo and not what the processor claims.
        return;
    }
    mInfo.mFeedbackStreams = info->mFeedbackStreams;
    mInfo.mBlockSize = info->mBlockSize;
    mInfo.mInterfaceVersion = info->mInterfaceVersion;
    if (info->mInterfaceVersion >= 4)
    {
        mInfo.mAuxInputChannels = info->mAuxInputChannels;
    }
}

void PlugInHandler::ResizeFeedbackStreams()
{
    const size_t count = static_cast<size_t>(std::max(0, mInfo.mFeedbackStreams));
    mFeedbackStreamBuffers.resize(count, FeedbackBuffer{});
    mFeedbackStreamPointers.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Resizing may move the buffers, so every pointer is taken again afterwards.
        mFeedbackStreamPointers[i] = mFeedbackStreamBuffers[i].data();
    }
}

// Runs the processor's own Initialize first, then reads parameters and info, sizes the feedback
// streams and sets up the rebufferizer. A failed step returns before mInitialized is set, so on a
// new handler Process and the parameter calls stay closed.
bool PlugInHandler::Initialize(bool forceVersion1)
{
    CLog* log = CLog::GetInstance();
    if (!mProcessor)
    {
        log->Log("process", 4, "Processor has not been initialized");
        return false;
    }
    if (!mProcessor->Initialize(this))
    {
        log->Log("process", 4, "Processor init failed");
        return false;
    }
    mParamIdsByName.clear();
    mParamInfos.clear();
    for (uint32_t i = 0; mProcessor->GetInfo() != nullptr &&
                         i < static_cast<uint32_t>(mProcessor->GetInfo()->mParameterNumber);
         ++i)
    {
        int32_t id = -1;
        Processor::ParamInfo info{};
        info.mMaxValue = 1.0f;
        info.mType = Processor::kType_Float;
        if (!mProcessor->GetParameterInfoByIndex(i, &id, &info))
        {
            log->Log("process", 4, "ERROR : Processor Parameters info can not be accessed for idx ", i);
            return false;
        }
        // When two parameters share a name, the later id replaces the earlier one in the name
        // table, while mParamInfos keeps its records by id.
        mParamIdsByName[NameOf(info)] = id;
        mParamInfos[static_cast<uint32_t>(id)] = info;
    }
    if (mProcessor->GetInfo() == nullptr || mProcessor->GetInfo()->mParameterNumber == 0)
    {
        log->SoftAssert(false, "mProcessor->GetInfo().mParameterNumber!=0", __LINE__, kSourceName, "process",
                        "ERROR : mProcessor->GetInfo().mParameterNumber empty !");
    }
    CopyInfo(forceVersion1);
    ResizeFeedbackStreams();
    if (mInfo.mInterfaceVersion >= 2 && !mRebufferizer.Init(mInfo))
    {
        log->Log("process", 4, "Rebufferizer init failed");
        return false;
    }
    // Set last and with release order, so a Process call that sees true also sees the filled
    // tables, mInfo and rebufferizer.
    mInitialized.store(true, std::memory_order_release);
    return true;
}

bool PlugInHandler::SetUpProcessing(float* sampleRate)
{
    CLog* log = CLog::GetInstance();
    if (!mInitialized.load())
    {
        log->Log("init", 4, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    if (mInfo.mInterfaceVersion >= 2)
    {
        auto* v2 = static_cast<Processor::IProcessor_V2*>(mProcessor.get());
        const int32_t blockSize = v2->GetBlockSize(*sampleRate);
        if (mInfo.mInterfaceVersion >= 4)
        {
            // The block size can follow the sample rate, so from version 4 on the new value goes
            // both into the handler's copy and into the processor's own info record.
            mInfo.mBlockSize = blockSize;
            if (Processor::ProcessorInfo* own = mProcessor->GetInfo())
            {
                *own = mInfo;
            }
        }
        // The sign is tested before the cast, since -1 would turn into 4294967295 as an unsigned
        // size.
        if (blockSize < 1 || !mRebufferizer.SetBlockSize(static_cast<uint32_t>(blockSize)))
        {
            if (blockSize < 1)
            {
                log->Log("process", 4, "New buffer size (", blockSize, ") is not allowed");
            }
            return false;
        }
        log->Log("process", 2, "Changed rebufferized buffer size to ", blockSize, " samples");
    }
    log->Log("process", 2, "SetUpProcessing to audio engine, samplerate=", *sampleRate);
    return mProcessor->SetSampleRate(sampleRate);
}

bool PlugInHandler::Process(Processor::ProcessData* data)
{
    if (!mInitialized.load(std::memory_order_acquire) || !mProcessor)
    {
        return false;
    }
    // The audio thread must not wait, so a held mutex costs this block: the event is counted and
    // false is returned.
    std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
    if (!lock.owns_lock())
    {
        CountAudioEvent(eAudioEvent::kProcessWhileTerminating);
        return false;
    }
    // Terminate may have finished between the first check and taking the lock, so the flag is read
    // again under it.
    if (!mInitialized.load(std::memory_order_acquire))
    {
        return false;
    }
    // The exchange takes the request left by ResetSoundLocked and clears it in one step, so it is
    // carried out once, before the block is rendered.
    if (mResetPending.exchange(false, std::memory_order_acq_rel))
    {
        mProcessor->ResetSound(0);
    }
    if (mInfo.mInterfaceVersion >= 4)
    {
        return ProcessRebuffered(data, &PlugInHandler::ProcessBlockV4);
    }
    if (mInfo.mInterfaceVersion == 3)
    {
        return ProcessRebuffered(data, &PlugInHandler::ProcessBlockV3);
    }
    // Version 2 ends up here as well: its rebufferizer is set up, but the host's block goes
    // straight to the processor.
    return mProcessor->ProcessV1(data);
}

bool PlugInHandler::ProcessRebuffered(Processor::ProcessData* data,
                                      Rebufferizer::ProcessBlockCallback callback)
{
    if (!mProcessor)
    {
        return false;
    }
    if (data->mOutputs == nullptr)
    {
        CountAudioEvent(eAudioEvent::kNoOutputChannelList);
        return false;
    }
    for (uint32_t i = 0; i < data->mOutputCount; ++i)
    {
        if (data->mOutputs[i] == nullptr)
        {
            CountAudioEvent(eAudioEvent::kOutputChannelEmpty, i, data->mOutputCount);
            return false;
        }
    }
    // Data messages are delivered once per host call, ahead of all internal blocks, whereas
    // parameters and MIDI are applied per block in RunBlock. A null list is skipped even if its
    // count is not zero.
    for (uint32_t i = 0; i < data->mDataMessageCount && data->mDataMessages != nullptr; ++i)
    {
        const Processor::DataMessage& message = data->mDataMessages[i];
        const uint32_t size = message.mSize;
        mProcessor->SetParameterData(message.mId, message.mData, &size);
    }
    const bool result = mRebufferizer.Process(*data, this, callback);
    void* pointer = nullptr;
    int32_t size = 0;
    // Outgoing data is collected after the blocks have run, even if they failed. The pointers are
    // handed on without a copy, so they refer to memory supplied by the processor, and fields with
    // no outgoing data keep what they held before.
    if (mProcessor->GetOutgoingParameters(&pointer, &size))
    {
        data->mOutParameterCount = size;
        data->mOutParameters = static_cast<Processor::ParameterPacket*>(pointer);
    }
    pointer = nullptr;
    size = 0;
    if (mProcessor->GetOutgoingMessages(&pointer, &size))
    {
        data->mOutMessageCount = size;
        data->mOutMessages = static_cast<Processor::DataMessage*>(pointer);
    }
    pointer = nullptr;
    size = 0;
    if (mProcessor->GetOutgoingMidiEvents(&pointer, &size))
    {
        data->mOutMidiEventCount = size;
        data->mOutMidiEvents = static_cast<Processor::MIDIPacket*>(pointer);
    }
    return result;
}

namespace
{

// Shared by both callbacks, which differ in the processor type and the entry point passed as run.
// Parameters are set between Begin and End, then MIDI is pushed, then the audio is processed, so a
// note in this block meets the new parameter values.
template <typename Run>
bool RunBlock(Processor::IProcessor* processor, Processor::ProcessData* block, Run run)
{
    // Lives until run has returned, so parameter changes, MIDI and processing all happen in the
    // same floating-point environment.
    ScopedProcessorFloatEnv environment;
    processor->BeginParameterChanges();
    for (uint32_t i = 0; i < block->mParameterPacketCount; ++i)
    {
        processor->SetParameter(block->mParameterPackets[i].mId, block->mParameterPackets[i].mValue);
    }
    processor->EndParameterChanges();
    for (uint32_t i = 0; i < block->mMidiPacketCount; ++i)
    {
        processor->PushMidiEvent(&block->mMidiPackets[i]);
    }
    return run(block);
}

} // namespace

bool PlugInHandler::ProcessBlockV4(void* context, Processor::ProcessData* block)
{
    auto* processor =
        static_cast<Processor::IProcessor_V4*>(static_cast<PlugInHandler*>(context)->mProcessor.get());
    return RunBlock(processor, block,
                    [processor](Processor::ProcessData* b) { return processor->Process(b); });
}

bool PlugInHandler::ProcessBlockV3(void* context, Processor::ProcessData* block)
{
    auto* processor =
        static_cast<Processor::IProcessor_V3*>(static_cast<PlugInHandler*>(context)->mProcessor.get());
    return RunBlock(processor, block,
                    [processor](Processor::ProcessData* b) { return processor->ProcessV3(b); });
}

bool PlugInHandler::Terminate()
{
    // Waits for a running block to finish, and makes Process give up its blocks meanwhile. The
    // mutex is not recursive, so Terminate must not be called by code that already holds it.
    std::lock_guard<std::mutex> lock(mMutex);
    CLog* log = CLog::GetInstance();
    if (!mInitialized.load())
    {
        log->Log("process", 4, "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    if (mInfo.mInterfaceVersion >= 2 && !mRebufferizer.Terminate())
    {
        log->Log("process", 4, "Rebufferizer Terminate failed");
    }
    if (mProcessor && !mProcessor->Terminate())
    {
        // The tables and mInitialized stay as they are, so the handler still counts as initialized
        // and Terminate can be called again.
        return false;
    }
    mParamIdsByName.clear();
    mParamInfos.clear();
    mInitialized.store(false, std::memory_order_release);
    return true;
}

int32_t PlugInHandler::GetLatency()
{
    if (mInfo.mInterfaceVersion >= 4 && mProcessor)
    {
        return static_cast<Processor::IProcessor_V4*>(mProcessor.get())->GetLatency();
    }
    return mInfo.mBlockSize;
}

int64_t PlugInHandler::GetTailFrames()
{
    if (!mInitialized.load() || !mProcessor)
        return 0;
    return std::max<int64_t>(0, mProcessor->GetTailFrames());
}

bool PlugInHandler::SetState(const char* data, size_t length)
{
    if (!mInitialized.load())
    {
        CLog::GetInstance()->Log("state", 4, "call SetState before plug engine initialization");
        return false;
    }
    return mProcessor->SetState(data, length);
}

bool PlugInHandler::GetState(void** buffer, size_t* length)
{
    if (!mInitialized.load())
    {
        CLog::GetInstance()->Log("state", 4, "call GetState before plug engine initialization");
        return false;
    }
    return mProcessor->GetState(*buffer, length);
}

bool PlugInHandler::SetParameter(uint32_t id, float value)
{
    return mInitialized.load() && mProcessor && mProcessor->SetParameter(id, value);
}

bool PlugInHandler::GetParameter(uint32_t id, float* value)
{
    return mInitialized.load() && mProcessor && mProcessor->GetParameter(id, value);
}

bool PlugInHandler::SetParameterData(uint32_t id, const void* data, const uint32_t* size)
{
    return mInitialized.load() && mProcessor && mProcessor->SetParameterData(id, data, size);
}

bool PlugInHandler::GetParameterData(uint32_t id, float value)
{
    return mInitialized.load() && mProcessor && mProcessor->Reserved9(id, value);
}

bool PlugInHandler::SetParameterLocked(uint32_t id, float value)
{
    // Blocks until a running Process call is done; a block that starts while the lock is held is
    // given up.
    std::lock_guard<std::mutex> lock(mMutex);
    return SetParameter(id, value);
}

bool PlugInHandler::SetParameterDataLocked(uint32_t id, const void* data, const uint32_t* size)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return SetParameterData(id, data, size);
}

// Returns whether the processor carries out the reset itself. With settleNow the call waits for
// the lock; without it, a busy lock turns the reset into a request for the next block.
bool PlugInHandler::ResetSoundLocked(bool settleNow)
{
    std::unique_lock<std::mutex> lock(mMutex, std::defer_lock);
    if (settleNow)
    {
        lock.lock();
    }
    else if (!lock.try_lock())
    {
        // A reset can be promised only if an earlier direct call showed that this processor
        // handles it; otherwise the caller gets false and nothing is queued.
        if (!mOwnReset.load(std::memory_order_acquire))
        {
            return false;
        }
        mResetPending.store(true, std::memory_order_release);
        return true;
    }
    if (!mInitialized.load() || !mProcessor)
    {
        return false;
    }
    // A direct reset covers an older request, which would otherwise reset the sound again in the
    // next block.
    mResetPending.store(false, std::memory_order_relaxed);
    const bool own = mProcessor->ResetSound(settleNow ? 1 : 0) != 0;
    mOwnReset.store(own, std::memory_order_release);
    return own;
}

bool PlugInHandler::FindProcessorParamId(const std::string& name, uint32_t* id) const
{
    auto found = mParamIdsByName.find(name);
    if (found == mParamIdsByName.end())
    {
        return false;
    }
    *id = static_cast<uint32_t>(found->second);
    return true;
}

// Maps a plug-in value to an item, the item to a processor value, and that to the 0 to 1 range.
// With three items, mDiscreteProcessorValues {0, 3, 4} and mValuesNb 5, the value 0.5 gives index
// 1, mapped value 3 and result 3 / 4 = 0.75. Continuous values pass unchanged.
bool PlugInHandler::ScaleParamValueToIProcessor(const SParamDescriptor& descriptor,
                                                const Processor::ParamInfo& info, float& result,
                                                float value) const
{
    if (!descriptor.mIsDiscrete)
    {
        result = value;
        return true;
    }
    const int32_t count = static_cast<int32_t>(descriptor.mItemNames.size());
    const int32_t index = IndexOf(value, count);
    const auto& values = descriptor.mDiscreteProcessorValues;
    // The value list may be shorter than the item list, and an empty item list still yields index
    // 0, so the index is checked before use.
    if (static_cast<size_t>(index) >= values.size())
    {
        CLog::GetInstance()->Log("parameters", 4, "wrong value to map", kDump, "_tmp = ", index, kDump,
                                 "desc.mDiscreteProcessorValues.size() = ", values.size());
        return false;
    }
    const int32_t nb = info.mValuesNb != 0 ? info.mValuesNb : count;
    const uint32_t mapped = values[static_cast<size_t>(index)];
    // A zero nb is stopped here too, since every mapped value is at least 0; nb 1 is handled
    // below, where nb - 1 would be a zero divisor.
    if (mapped >= static_cast<uint32_t>(nb))
    {
        CLog::GetInstance()->Log("parameters", 4, kSourceName, ":", __LINE__,
                                 " [ ScaleParamValueToIProcessor ] ", "wrong value to map", kDump,
                                 "desc.mName = ", descriptor.mName, kDump,
                                 "desc.mDiscreteProcessorValues.size() = ", values.size(), kDump,
                                 "_desc_value_mapped = ", static_cast<int32_t>(mapped), kDump,
                                 "paraminfo.mValuesNb = ", info.mValuesNb);
        return false;
    }
    result = nb == 1 ? 0.0f : static_cast<float>(mapped) / static_cast<float>(nb - 1);
    return true;
}

// The way back from ScaleParamValueToIProcessor: with the same three items, 0.75 times 5 is 3.75,
// cut to 3 and found at position 1, and 1 / 2 returns 0.5. Failures return 0.0f, which a caller
// cannot tell from the first item.
float PlugInHandler::ScaleIProcessorValueToParam(const SParamDescriptor& descriptor, float value) const
{
    if (!descriptor.mIsDiscrete)
    {
        return value;
    }
    auto found = mParamInfos.find(static_cast<uint32_t>(descriptor.mEngineParamIndex));
    if (found == mParamInfos.end())
    {
        CLog::GetInstance()->Log("internal", 4, kSourceName, ":", __LINE__,
                                 " [ ScaleIProcessorValueToParam ] ", "processor param id ",
                                 descriptor.mEngineParamIndex, " (", descriptor.mName,
                                 ") not found on audio engine");
        return 0.0f;
    }
    const int32_t count = static_cast<int32_t>(descriptor.mItemNames.size());
    const int32_t nb = found->second.mValuesNb != 0 ? found->second.mValuesNb : count;
    const int32_t processorInt = IndexOf(value, nb);
    const auto& values = descriptor.mDiscreteProcessorValues;
    // If several items share a processor value, the first one is returned.
    auto item = std::find(values.begin(), values.end(), static_cast<uint32_t>(processorInt));
    if (item == values.end())
    {
        CLog::GetInstance()->Log(
            "parameters", 4, kSourceName, ":", __LINE__, " [ ScaleIProcessorValueToParam ] ",
            "wrong value to map", kDump, "inDesc.mName = ", descriptor.mName, kDump,
            "inDesc.mDiscreteProcessorValues.size() = ", values.size(), kDump,
            "processor_int = ", processorInt, kDump, "info.mValuesNb = ", found->second.mValuesNb, kDump,
            "nb_processor_values = ", nb);
        return 0.0f;
    }
    const auto position = static_cast<int32_t>(item - values.begin());
    return count == 1 ? 0.0f : static_cast<float>(position) / static_cast<float>(count - 1);
}

bool PlugInHandler::CreateParameterPacket(const SParamDescriptor& descriptor,
                                          Processor::ParameterPacket& packet, float value) const
{
    packet.mId = static_cast<uint32_t>(descriptor.mEngineParamIndex);
    packet.mSampleOffset = 0;
    CLog* log = CLog::GetInstance();
    if (!mInitialized.load())
    {
        log->Log("internal", 4, " The Pluginhandler is not initialized ", kSourceName, ":", __LINE__,
                 " [ CreateParameterPacket ] ");
        return false;
    }
    auto found = mParamInfos.find(packet.mId);
    if (found == mParamInfos.end())
    {
        log->Log("internal", 4, kSourceName, ":", __LINE__, " [ CreateParameterPacket ] ",
                 "processor param id ", descriptor.mEngineParamIndex, " (", descriptor.mName,
                 ") not found on audio engine");
        return false;
    }
    const Processor::ParamInfo info = found->second;
    if (info.mName[0] == '\0')
    {
        log->Log("process", 4, kSourceName, ":", __LINE__, " [ CreateParameterPacket ] ",
                 "error paramid unknown");
        return false;
    }
    float scaled = -1.0f;
    if (!ScaleParamValueToIProcessor(descriptor, info, scaled, value))
    {
        log->Log("parameters", 4, kSourceName, ":", __LINE__, " [ CreateParameterPacket ] ", "couldnot map");
    }
    packet.mValue = scaled;
    return true;
}

} // namespace Vantrel::WrapperLib

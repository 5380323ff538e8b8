/*
 * Hosts a processor library for the tests: it opens the shared object, gets a factory and a
 * processor from it, and feeds that processor fixed-size blocks cut from larger host blocks. Load
 * must succeed before RunHostBlock can be used, and Unload releases what Load acquired in reverse
 * order. Processors that go through SetUp share the one handler, parameter table and block size
 * held here. Those from CreateAnother are not tracked, so their caller must hand them to
 * DestroyAnother before the library closes.
 */
#include "ProcessorCaller.h"

#include <exception>

#include "basictools/dsp/ScopedDenormalFlush.h"

#include <dlfcn.h>

#include <cstring>

namespace Vantrel::TestSupport
{

using namespace Vantrel::Processor;

ProcessorCaller::~ProcessorCaller()
{
    Unload();
}

bool ProcessorCaller::Load(const std::string& libraryPath, float sampleRate)
{
    mSampleRate = sampleRate;
    mLibrary = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mLibrary == nullptr)
    {
        mError = std::string("Library not loaded - Path = ") + libraryPath + " " + dlerror();
        return false;
    }
    mEntry = reinterpret_cast<GetProcessorFactoryFunction>(dlsym(mLibrary, "GetProcessorFactory"));
    // Failures from here on leave the library open; Unload, run by the destructor at the latest,
    // releases it together with any factory.
    mFactory = mEntry ? mEntry() : nullptr;
    if (mFactory == nullptr)
    {
        mError = "Factory Create Error : ";
        return false;
    }
    IProcessor* created = nullptr;
    try
    {
        created = mFactory->CreateProcessor();
    }
    catch (const std::exception& e)
    {
        mError = std::string("could not load the engine ") + e.what();
        return false;
    }
    // The plug-in's test for a version-2 object, then the version of its record.
    if (created == nullptr || created->GetInterfaceVersion() < 2 ||
        created->GetInfo()->mInterfaceVersion != 4)
    {
        delete created;
        mError = "could not load the engine ";
        return false;
    }
    // Stored before SetUp, so a processor whose setup fails is still terminated and deleted by
    // Unload.
    mProcessor = static_cast<IProcessor_V4*>(created);
    return SetUp(mProcessor);
}

bool ProcessorCaller::SetUp(IProcessor_V4* processor)
{
    if (!processor->Initialize(&mHandler))
        return false;
    ProcessorInfo info = *processor->GetInfo();
    mInfos.assign(static_cast<size_t>(info.mParameterNumber), ParamInfo{});
    for (int32_t i = 0; i < info.mParameterNumber; ++i)
    {
        ParamInfo& record = mInfos[i];
        // Defaults go in before the call, so a field the processor does not write reads as that of
        // a float parameter with maximum 1.0.
        std::memset(&record, 0, sizeof(record));
        record.mMaxValue = 1.0f;
        record.mType = kType_Float;
        int32_t id = -1;
        // Ids must equal indices, which lets mInfos be indexed by parameter id.
        if (!processor->GetParameterInfoByIndex(static_cast<uint32_t>(i), &id, &record) || id != i)
        {
            mError = "parameter information missing";
            return false;
        }
    }
    mBlockSize = processor->GetBlockSize(mSampleRate);
    // The block size must divide 4096: 32 gives 128 blocks, while 48 would leave 16 frames over.
    if (mBlockSize <= 0 || kMaxHostFrames % static_cast<uint32_t>(mBlockSize) != 0)
        return false;
    // The caller's copy of the version-4 record, with its block size.
    info.mBlockSize = mBlockSize;
    std::memcpy(reinterpret_cast<uint8_t*>(processor) + IProcessor::kInfoOffset, &info, sizeof(info));
    return processor->SetSampleRate(&mSampleRate);
}

IProcessor_V4* ProcessorCaller::CreateAnother()
{
    IProcessor* created = nullptr;
    try
    {
        created = mFactory ? mFactory->CreateProcessor() : nullptr;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    if (created == nullptr)
        return nullptr;
    auto* processor = static_cast<IProcessor_V4*>(created);
    if (!SetUp(processor))
    {
        DestroyAnother(processor);
        return nullptr;
    }
    return processor;
}

void ProcessorCaller::DestroyAnother(IProcessor_V4* processor)
{
    if (processor != nullptr)
    {
        processor->Terminate();
        delete processor;
    }
}

void ProcessorCaller::DestroyFirst()
{
    if (mProcessor != nullptr)
    {
        mProcessor->Terminate();
        delete mProcessor;
        mProcessor = nullptr;
    }
}

void ProcessorCaller::Unload()
{
    // The processor and the factory go before dlclose, because the code of their destructors lives
    // in the library.
    DestroyFirst();
    delete mFactory;
    mFactory = nullptr;
    if (mLibrary != nullptr)
    {
        dlclose(mLibrary);
        mLibrary = nullptr;
        mEntry = nullptr;
    }
}

bool ProcessorCaller::RunHostBlock(uint32_t frames, const ParameterPacket* packets, uint32_t packetCount,
                                   const MIDIPacket* midi, uint32_t midiCount, const DataMessage* messages,
                                   uint32_t messageCount)
{
    // Zero frames pass this check: no block runs, the result is true, and the outgoing queues are
    // still read.
    if (mProcessor == nullptr || frames > kMaxHostFrames || frames % static_cast<uint32_t>(mBlockSize) != 0)
        return false;
    for (uint32_t i = 0; i < messageCount; ++i)
        mProcessor->SetParameterData(messages[i].mId, messages[i].mData, &messages[i].mSize);

    bool allProcessed = true;
    for (uint32_t start = 0; start < frames; start += static_cast<uint32_t>(mBlockSize))
    {
        ScopedDenormalFlush flush;
        const int32_t end = static_cast<int32_t>(start) + mBlockSize;
        mProcessor->BeginParameterChanges();
        // A packet belongs to the half-open window [start, end): with blocks of 32, offset 31 goes
        // to the first block and 32 to the second. Offsets at or past frames are not delivered.
        for (uint32_t i = 0; i < packetCount; ++i)
            if (packets[i].mSampleOffset >= static_cast<int32_t>(start) && packets[i].mSampleOffset < end)
                mProcessor->SetParameter(packets[i].mId, packets[i].mValue);
        mProcessor->EndParameterChanges();
        // MIDI follows the parameter changes of the same block, and a packet keeps its offset
        // within the host block, not the processor block.
        for (uint32_t i = 0; i < midiCount; ++i)
            if (midi[i].mSampleOffset >= static_cast<int32_t>(start) && midi[i].mSampleOffset < end)
                mProcessor->PushMidiEvent(&midi[i]);

        float* outputs[2] = {mLeft.data() + start, mRight.data() + start};
        ProcessData block{};
        block.mTransport = {0, mSampleRate, mTempo, 1, {}};
        block.mTransportV3 = block.mTransport;
        block.mOutputs = outputs;
        block.mOutputCount = 2;
        block.mFrameCount = static_cast<uint32_t>(mBlockSize);
        if (!mProcessor->Process(&block))
        {
            // A failed block does not stop the loop; the later blocks still run, and the failure
            // shows in the return value and the running count.
            allProcessed = false;
            ++mFailedBlocks;
        }
    }

    // Cleared first, so a getter that returns false leaves a null pointer and a zero count. The
    // pointers are stored without copying the queues behind them.
    mHostData = ProcessData{};
    void* pointer = nullptr;
    int32_t count = 0;
    if (mProcessor->GetOutgoingParameters(&pointer, &count))
    {
        mHostData.mOutParameters = static_cast<ParameterPacket*>(pointer);
        mHostData.mOutParameterCount = count;
    }
    pointer = nullptr;
    count = 0;
    if (mProcessor->GetOutgoingMessages(&pointer, &count))
    {
        mHostData.mOutMessages = static_cast<DataMessage*>(pointer);
        mHostData.mOutMessageCount = count;
    }
    pointer = nullptr;
    count = 0;
    if (mProcessor->GetOutgoingMidiEvents(&pointer, &count))
    {
        mHostData.mOutMidiEvents = static_cast<MIDIPacket*>(pointer);
        mHostData.mOutMidiEventCount = count;
    }
    return allProcessed;
}

} // namespace Vantrel::TestSupport

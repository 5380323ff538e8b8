// The real processor library with the recording mock engine beside it: every
// engine operation the processor sends, in order.
#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include "tone_engine.h"
#include "tone_engine_mock.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::Processor;

namespace
{

struct SMock
{
    decltype(&tone_mock_trace_count) count = nullptr;
    decltype(&tone_mock_trace_get) get = nullptr;
    decltype(&tone_mock_trace_clear) clear = nullptr;
    decltype(&tone_mock_fail_op) fail = nullptr;
    decltype(&tone_mock_instance_count) instances = nullptr;
    decltype(&tone_mock_start_count) starts = nullptr;

    std::vector<ToneMockRecord> Trace(int op = -1) const
    {
        std::vector<ToneMockRecord> out;
        for (int32_t i = 0; i < count(); ++i)
        {
            ToneMockRecord r{};
            if (get(i, &r) == 0 && (op < 0 || r.op == op))
                out.push_back(r);
        }
        return out;
    }
};

// The processor library and the mock copied into one folder, opened by
// absolute path as the plug-in opens them.
class MockProcessorLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::copy_file(CORVANA_PROCESSOR_LIBRARY, mFolder / "libcorvanaProcessor.so");
        fs::copy_file(CORVANA_MOCK_ENGINE_LIBRARY, mFolder / "libtoneengine.so");
        mLibrary = dlopen((mFolder / "libcorvanaProcessor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mLibrary, nullptr) << dlerror();
        // The same file the processor library loaded: its handle, not a second copy.
        mEngine = dlopen((mFolder / "libtoneengine.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        ASSERT_NE(mEngine, nullptr) << dlerror();
        mMock.count = reinterpret_cast<decltype(mMock.count)>(dlsym(mEngine, "tone_mock_trace_count"));
        mMock.get = reinterpret_cast<decltype(mMock.get)>(dlsym(mEngine, "tone_mock_trace_get"));
        mMock.clear = reinterpret_cast<decltype(mMock.clear)>(dlsym(mEngine, "tone_mock_trace_clear"));
        mMock.fail = reinterpret_cast<decltype(mMock.fail)>(dlsym(mEngine, "tone_mock_fail_op"));
        mMock.instances =
            reinterpret_cast<decltype(mMock.instances)>(dlsym(mEngine, "tone_mock_instance_count"));
        mMock.starts = reinterpret_cast<decltype(mMock.starts)>(dlsym(mEngine, "tone_mock_start_count"));
        ASSERT_TRUE(mMock.count && mMock.get && mMock.clear && mMock.fail && mMock.instances && mMock.starts);
        auto entry = reinterpret_cast<GetProcessorFactoryFunction>(dlsym(mLibrary, "GetProcessorFactory"));
        ASSERT_NE(entry, nullptr);
        mFactory = entry();
        mMock.clear();
    }
    void TearDown() override
    {
        delete mFactory;
        if (mEngine != nullptr)
            dlclose(mEngine);
        if (mLibrary != nullptr)
            dlclose(mLibrary);
    }

    IProcessor_V4* Create()
    {
        auto* p = static_cast<IProcessor_V4*>(mFactory->CreateProcessor());
        p->Initialize(&mHandler);
        return p;
    }
    bool Block(IProcessor_V4* p, float rate = 48000.0f)
    {
        float* outputs[2] = {mLeft, mRight};
        ProcessData data{};
        data.mTransport = {1, rate, 120.0f, 1, {}};
        data.mTransportV3 = data.mTransport;
        data.mOutputs = outputs;
        data.mOutputCount = 2;
        data.mFrameCount = 32;
        return p->Process(&data);
    }

    struct SHandler : IProcessorHandler
    {
        void Log(const char*, int32_t) override {}
        void DumpData(const void*, size_t) override {}
    } mHandler;
    Vantrel::TestSupport::TempFolder mTemp;
    std::filesystem::path mFolder{mTemp.Path()};
    void* mLibrary = nullptr;
    void* mEngine = nullptr;
    IProcessorFactory* mFactory = nullptr;
    SMock mMock;
    float mLeft[32] = {};
    float mRight[32] = {};
};

TEST_F(MockProcessorLibrary, ConstructionAndDestruction)
{
    IProcessor_V4* p = Create();
    const auto trace = mMock.Trace();
    ASSERT_GE(trace.size(), 5u + 46u);
    EXPECT_EQ(trace[0].op, TONE_OP_START);
    EXPECT_STREQ(trace[0].texts[0], "Vantrel");
    EXPECT_STREQ(trace[0].texts[1], "Corvana");
    EXPECT_STREQ(trace[0].texts[2], "1.0.0");
    EXPECT_EQ(trace[0].i0, 4);
    EXPECT_EQ(trace[0].i1, 46);
    EXPECT_EQ(trace[0].i2, 60);
    EXPECT_TRUE(trace[0].fields & TONE_MOCK_HAS_CALLBACK);
    const auto* blockSize = static_cast<const int32_t*>(dlsym(mLibrary, "reverb_nb_bytes"));
    const auto* block1 = static_cast<const unsigned char*>(dlsym(mLibrary, "reverb"));
    ASSERT_NE(blockSize, nullptr);
    ASSERT_NE(block1, nullptr);
    EXPECT_EQ(trace[1].op, TONE_OP_LOAD_DATA);
    EXPECT_EQ(trace[1].i0, *blockSize);
    EXPECT_EQ(std::memcmp(trace[1].data, block1, 8), 0);
    EXPECT_EQ(trace[2].op, TONE_OP_LOAD_DATA);
    EXPECT_EQ(std::memcmp(trace[2].data, "TnKs", 4), 0);
    EXPECT_GT(trace[2].i0, 16);
    EXPECT_EQ(trace[3].op, TONE_OP_CREATE);
    EXPECT_EQ(trace[4].op, TONE_OP_LOAD_STATE);
    EXPECT_EQ(std::memcmp(trace[4].data, "CcnK", 4), 0);
    EXPECT_GT(trace[4].i0, 16);
    EXPECT_EQ(trace[4].i1, 0);
    for (int i = 0; i < 46; ++i)
    {
        EXPECT_EQ(trace[5 + i].op, TONE_OP_GET_PARAM);
        EXPECT_EQ(trace[5 + i].i0, i);
    }
    EXPECT_EQ(mMock.instances(), 1);

    // Latency, block size and the preset-loading answer.
    EXPECT_EQ(p->GetLatency(), 32);
    EXPECT_EQ(p->GetBlockSize(96000.0f), 32);
    EXPECT_TRUE(p->SetParameter(106, 1.0f));
    void* packets = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(p->GetOutgoingParameters(&packets, &count));
    ASSERT_EQ(count, 1);
    const auto* packet = static_cast<const ParameterPacket*>(packets);
    EXPECT_EQ(packet->mId, 0xFFFFFFFFu);
    EXPECT_EQ(packet->mSampleOffset, 0);
    EXPECT_EQ(packet->mValue, 0.0f);
    EXPECT_FALSE(p->GetOutgoingParameters(&packets, &count));

    mMock.clear();
    p->Terminate();
    delete p;
    const auto end = mMock.Trace();
    ASSERT_GE(end.size(), 2u);
    EXPECT_EQ(end[end.size() - 2].op, TONE_OP_DESTROY);
    EXPECT_EQ(end.back().op, TONE_OP_SHUTDOWN);
    EXPECT_EQ(mMock.instances(), 0);
    EXPECT_EQ(mMock.starts(), 0);
}

TEST_F(MockProcessorLibrary, SampleRates)
{
    IProcessor_V4* p = Create();
    auto rateTrace = [&]
    {
        std::vector<std::string> ops;
        for (const auto& r : mMock.Trace())
        {
            if (r.op == TONE_OP_SET_PARAM && r.i0 == 43)
                ops.push_back("50(43," + std::to_string(static_cast<int>(r.f)) + ")");
            else if (r.op == TONE_OP_PREPARE)
                ops.push_back("47(" + std::to_string(r.i0) + "," + std::to_string(r.i1) + "," +
                              std::to_string(r.i3) + ")");
            else if (r.op == TONE_OP_UNPREPARE)
                ops.push_back("48");
        }
        mMock.clear();
        return ops;
    };
    using V = std::vector<std::string>;
    const float r48 = 48000.0f, r96 = 96000.0f, low = 8000.0f, high = 250000.0f, fractional = 44100.5f;
    mMock.clear();
    ASSERT_TRUE(p->SetSampleRate(&r48));
    EXPECT_EQ(rateTrace(), (V{"50(43,48000)", "47(48000,2,32)"}));
    ASSERT_TRUE(p->SetSampleRate(&r48));
    EXPECT_EQ(rateTrace(), V{});
    ASSERT_TRUE(p->SetSampleRate(&r96));
    EXPECT_EQ(rateTrace(), (V{"50(43,96000)", "48", "47(96000,2,32)"}));
    ASSERT_TRUE(p->SetSampleRate(&low));
    EXPECT_EQ(rateTrace(), (V{"50(43,11025)", "48", "47(11025,2,32)"}));
    ASSERT_TRUE(p->SetSampleRate(&high));
    EXPECT_EQ(rateTrace(), (V{"50(43,192000)", "48", "47(192000,2,32)"}));
    // A fractional rate prepares once, at its whole part.
    ASSERT_TRUE(p->SetSampleRate(&fractional));
    EXPECT_EQ(rateTrace(), (V{"50(43,44100)", "48", "47(44100,2,32)"}));
    ASSERT_TRUE(p->SetSampleRate(&fractional));
    EXPECT_EQ(rateTrace(), V{});
    p->Terminate();
    delete p;
}

TEST_F(MockProcessorLibrary, NoteAndParameterOfOneBlock)
{
    IProcessor_V4* p = Create();
    const float rate = 48000.0f;
    ASSERT_TRUE(p->SetSampleRate(&rate));
    // A linear velocity curve first.
    const float curve[] = {1.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f, 0.75f};
    p->BeginParameterChanges();
    for (uint32_t i = 0; i < 9; ++i)
        p->SetParameter(97 + i, curve[i]);
    p->EndParameterChanges();
    ASSERT_TRUE(Block(p));
    mMock.clear();
    p->BeginParameterChanges();
    p->SetParameter(1, 0.3f);
    p->EndParameterChanges();
    MIDIPacket note{0x90u | 60u << 8 | 100u << 16, 0, 3, 0};
    p->PushMidiEvent(&note);
    ASSERT_TRUE(Block(p));
    std::vector<int> ops;
    for (const auto& r : mMock.Trace())
        if (r.op == TONE_OP_NOTE_ON || r.op == TONE_OP_NOTE_OFF || r.op == TONE_OP_SET_PARAM ||
            r.op == TONE_OP_RENDER)
            ops.push_back(r.op);
    // The block's parameter reaches the engine first (it was set before the
    // block), then the note, then the render.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0], TONE_OP_SET_PARAM);
    EXPECT_EQ(ops[1], TONE_OP_NOTE_ON);
    EXPECT_EQ(ops[2], TONE_OP_RENDER);
    // The kernel's note message reaches the processor and is accepted; an
    // unknown code is counted, never thrown.
    const uint32_t unknown[3] = {0x000C0007u, 0, 0};
    EXPECT_NO_THROW(p->OnIOMessage(unknown));
    ASSERT_TRUE(Block(p));
    p->Terminate();
    delete p;
}

TEST_F(MockProcessorLibrary, ShortRecordsLeaveTheRestOfTheBuffers)
{
    IProcessor_V4* p = Create();
    const float rate = 48000.0f;
    ASSERT_TRUE(p->SetSampleRate(&rate));
    float left[40], right[40];
    for (int i = 0; i < 40; ++i)
        left[i] = right[i] = 777.0f;
    float* outputs[2] = {left, right};
    ProcessData data{};
    data.mTransport = {1, rate, 120.0f, 1, {}};
    data.mTransportV3 = data.mTransport;
    data.mOutputs = outputs;
    data.mOutputCount = 2;
    data.mFrameCount = 16;
    p->Process(&data);
    for (int i = 16; i < 40; ++i)
    {
        EXPECT_EQ(left[i], 777.0f);
        EXPECT_EQ(right[i], 777.0f);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(left[i]));
    p->Terminate();
    delete p;
}

TEST_F(MockProcessorLibrary, AFailedInstanceUndoesTheStart)
{
    mMock.fail(TONE_OP_CREATE);
    try
    {
        mFactory->CreateProcessor();
        ADD_FAILURE() << "no failure reported";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "the tone engine could not create an instance");
    }
    mMock.fail(0);
    EXPECT_EQ(mMock.instances(), 0);
    EXPECT_EQ(mMock.starts(), 0);
    const auto trace = mMock.Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().op, TONE_OP_SHUTDOWN);
    for (const auto& r : trace)
        EXPECT_FALSE(r.op > TONE_OP_CREATE && r.op != TONE_OP_SHUTDOWN) << r.op;
    // The library still builds processors afterwards.
    IProcessor_V4* p = Create();
    ASSERT_NE(p, nullptr);
    delete p;
}

} // namespace

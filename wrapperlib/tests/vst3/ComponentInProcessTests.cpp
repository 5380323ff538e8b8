// The audio component in the test's own process, where the feedback-ring
// registry it hands tokens from can be asked: on the bridge's stub processor
// (one feedback stream) with a content description that has a stream
// parameter.

#include "BundleHost.h"

#include "Params/ControllerProcessorMessages.h"
#include "VST3/BaseProcessor.h"
#include "basictools/feedback/FeedbackStreamRing.h"
#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VST3/ControllerChannel.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/Resources.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace BundleTest;
using Vantrel::WrapperLib::BaseProcessor;
using Vantrel::WrapperLib::ResolveFeedbackRing;

namespace
{

const char* const kContent = R"(<?xml version="1.0"?>
<rootnode version="1.0.0">
<processor instance="Stub" libname="bridgestub" libpath="."/>
<vst>
<param name="Gain" processor_paramname="Gain" defaultvalnorm="0.5"/>
</vst>
<internal>
<param name="PluginEnabled" processor_paramname="DONT_TRANSMIT_TO_ENGINE"/>
<param name="MIDI Assign" processor_paramname="DONT_TRANSMIT_TO_ENGINE"/>
<param name="CurrentParamIdSelectedForMidiCCAssignment" processor_paramname="DONT_TRANSMIT_TO_ENGINE"/>
<param name="MIDI Channel" processor_paramname="DONT_TRANSMIT_TO_ENGINE"><item text="All"/><item from="1" to="16"/></param>
<param name="ParamIdMidiAssignmentChanged" processor_paramname="DONT_TRANSMIT_TO_ENGINE" datasize="24"/>
<param name="CPU" processor_paramname="DONT_TRANSMIT_TO_ENGINE"/>
<param name="Scope" processor_paramname="DONT_TRANSMIT_TO_ENGINE" datasize="8" stream="0"/>
</internal>
</rootnode>
)";

// The last 8-byte value the peer received for the parameter; 0 for none.
uint64_t LastToken(RecordingPeer& peer, uint32_t id)
{
    uint64_t token = 0;
    for (const auto& entry : peer.Received())
    {
        if (entry.mId == id && entry.mBytes.size() == 8)
        {
            std::memcpy(&token, entry.mBytes.data(), 8);
        }
    }
    return token;
}

// The stub processor and the content above in a folder of the test's own.
class StubFolder
{
public:
    // Each test starts from fresh descriptors: the process keeps them.
    StubFolder() : mUsers(mFolder.Path())
    {
        Vantrel::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        Vantrel::WrapperLib::ProcessorDescriptors::DestroyInstance();
#ifdef BRIDGE_STUB_LIBRARY
        setenv("BRIDGE_STUB_MODE", "feedback", 1);
        std::filesystem::copy_file(BRIDGE_STUB_LIBRARY, mFolder / "libbridgestub.so");
        mFolder.WriteFile("Fixture.xml", kContent);
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
#endif
    }
    ~StubFolder()
    {
        Vantrel::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        Vantrel::WrapperLib::ProcessorDescriptors::DestroyInstance();
        unsetenv("BRIDGE_STUB_MODE");
        unsetenv("XDG_CONFIG_HOME");
    }

private:
    Vantrel::TestSupport::TempFolder mFolder;
    const Vantrel::TestSupport::ScopedUserFolders mUsers;
};

// A controller as the channel sees it: what arrives, and on which thread.
class RecordingSink : public Vantrel::WrapperLib::IProcessorFeedbackSink
{
public:
    bool ReceiveFromProcessor(const void*, uint64_t, uint32_t id) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReceived.emplace_back(id, std::this_thread::get_id());
        return true;
    }
    std::vector<std::pair<uint32_t, std::thread::id>> Received()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived;
    }

private:
    std::mutex mMutex;
    std::vector<std::pair<uint32_t, std::thread::id>> mReceived;
};

// A component of the fixture's content, initialised and connected to a
// recording peer.
class ComponentInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef BRIDGE_STUB_LIBRARY
        GTEST_SKIP() << "the bridge's stub processor is not built";
#else
        mFolder = std::make_unique<StubFolder>();
        component = owned(new BaseProcessor);
        component->FindDescriptionFiles("Fixture.so");
        ASSERT_EQ(component->initialize(&host), kResultOk);
        ASSERT_EQ(component->connect(&peer), kResultOk);
#endif
    }
    void TearDown() override
    {
        if (component)
        {
            component->disconnect(&peer);
            component->terminate();
        }
        component = nullptr;
        mFolder.reset();
    }

    std::unique_ptr<StubFolder> mFolder;
    HostApplication host;
    RecordingPeer peer;
    IPtr<BaseProcessor> component;
};

} // namespace

TEST_F(ComponentInProcess, StreamParameterCarriesARegistryTokenThatGoesStaleWithItsRing)
{
    uint32_t scope = 0;
    ASSERT_TRUE(component->GetInstrumentParamDescProxy().FindParamIdByName(0, "Scope", scope));

    // The set-up sends every stream parameter's value to the controller.
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), kResultOk);
    const uint64_t token = LastToken(peer, scope);
    Vantrel::WrapperLib::FeedbackStreamRing* ring = ResolveFeedbackRing(token);
    ASSERT_NE(ring, nullptr);
    EXPECT_NE(token, reinterpret_cast<uint64_t>(ring)) << "an address, not a token";
    uint32_t size = 0;
    const void* stored = nullptr;
    component->GetInternalValue(scope, size, stored);
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(std::memcmp(stored, &token, 8), 0);

    // Values the controller sends back (an address, an unknown token) name
    // no ring, and the next set-up hands out the live token again.
    for (const uint64_t forged : {reinterpret_cast<uint64_t>(ring), token ^ (uint64_t{1} << 32), uint64_t{0}})
    {
        EXPECT_EQ(ResolveFeedbackRing(forged), nullptr) << forged;
        auto message = MakeParamMessage(host, scope, &forged, 8);
        component->notify(message);
        ASSERT_EQ(component->setupProcessing(setup), kResultOk);
        EXPECT_EQ(LastToken(peer, scope), token);
    }

    // Once the ring is gone its token is stale; a new set of rings gets new tokens.
    ASSERT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(ResolveFeedbackRing(token), nullptr);
    ASSERT_EQ(component->initialize(&host), kResultOk);
    ASSERT_EQ(component->connect(&peer), kResultOk);
    ASSERT_EQ(component->setupProcessing(setup), kResultOk);
    const uint64_t renewed = LastToken(peer, scope);
    EXPECT_NE(renewed, token);
    EXPECT_NE(ResolveFeedbackRing(renewed), nullptr);
    EXPECT_EQ(ResolveFeedbackRing(token), nullptr);
}

// What the component's timer sends goes to the controller through the
// in-process channel, never through the host's connection, and only to the
// controller that the token names.
TEST_F(ComponentInProcess, TimerTrafficReachesTheControllerThroughItsChannel)
{
    using Vantrel::WrapperLib::ControllerChannel;
    uint32_t cpu = 0;
    ASSERT_TRUE(component->GetInstrumentParamDescProxy().FindParamIdByName(0, "CPU", cpu));

    RecordingSink sink;
    RecordingSink other;
    const uint64_t token = ControllerChannel::Register(&sink);
    const uint64_t otherToken = ControllerChannel::Register(&other);
    EXPECT_NE(token, otherToken);
    IPtr<IMessage> address = owned(static_cast<IMessage*>(new HostMessage));
    ASSERT_TRUE(Vantrel::WrapperLib::SetControllerToProcessorMessageData(&token, address));
    ASSERT_EQ(component->notify(address), kResultOk);
    EXPECT_EQ(component->GetControllerAddress(), token);

    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(component->setProcessing(true), kResultOk);
    // The load report comes every half second of audio.
    Block block(512);
    auto reported = [&]
    {
        for (const auto& [id, thread] : sink.Received())
        {
            if (id == cpu)
            {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 400 && !reported(); ++i)
    {
        component->process(block.Data());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(reported());
    for (const auto& [id, thread] : sink.Received())
    {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    for (const auto& entry : peer.Received())
    {
        EXPECT_NE(entry.mId, cpu) << "the timer used the host's connection";
    }
    EXPECT_TRUE(other.Received().empty());

    // Tokens name registered controllers only.
    const float value = 0.5f;
    ControllerChannel::Unregister(token);
    EXPECT_FALSE(ControllerChannel::Deliver(token, &value, 4, cpu));
    EXPECT_FALSE(ControllerChannel::Deliver(0, &value, 4, cpu));
    EXPECT_TRUE(ControllerChannel::Deliver(otherToken, &value, 4, cpu));
    ControllerChannel::Unregister(otherToken);

    component->setProcessing(false);
    component->setActive(false);
    component->disconnect(&peer);
    EXPECT_EQ(component->GetControllerAddress(), 0u);
}

// A link changes by the edit controller's message of that one change. A
// state holds no assignment record, and one that an older version wrote is
// not read: it neither assigns nor takes away a link, so a restore never
// brings back a link changed since. A record of a bank select (controller 0
// or 32; the all-zero default is one) assigns nothing and drops no other
// assignment.
TEST_F(ComponentInProcess, AStatesRecordAndABankSelectRecordChangeNoLink)
{
    using Vantrel::JuceVantrelLib::MidiConfigManager;
    using Vantrel::JuceVantrelLib::SMidiAssignmentInfo;
    uint32_t gain = 0;
    ASSERT_TRUE(component->GetInstrumentParamDescProxy().FindParamIdByName(0, "Gain", gain));
    const auto told = [&](const SMidiAssignmentInfo& record)
    {
        EXPECT_EQ(component->notify(MakeParamMessage(host, BaseProcessor::kMidiAssignmentChangedId, &record,
                                                     sizeof(record))),
                  kResultOk);
    };
    const auto restore = [&](const SMidiAssignmentInfo& record)
    {
        Vantrel::JuceVantrelLib::PresetData state;
        state.mStringParams["ParamIdMidiAssignmentChanged"] =
            std::string(reinterpret_cast<const char*>(&record), sizeof(record));
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        EXPECT_TRUE(BaseProcessor::WritePresetDataToStream(stream, state));
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(component->setState(stream), kResultOk);
    };
    const auto assigned = [&](int32_t controller, int32_t channel)
    {
        int32_t paramId = -1;
        float minimum = 0.0f;
        float maximum = 1.0f;
        bool relative = false;
        int32_t mode = 0;
        component->GetAssignment(controller, channel, paramId, minimum, maximum, relative, mode, true);
        return paramId;
    };
    const auto record = [&](int32_t controller, int32_t channel, float maximum)
    {
        SMidiAssignmentInfo made{};
        if (maximum > 0.0f)
        {
            MidiConfigManager::MakeMidiAssignmentInfo(static_cast<int32_t>(gain), controller, channel, false,
                                                      false, made, 0.0f, maximum);
        }
        return made;
    };
    told(record(20, 0, 1.0f));
    ASSERT_EQ(assigned(20, 0), static_cast<int32_t>(gain));

    const struct
    {
        const char* mLabel;
        int32_t mController;
        int32_t mChannel;
        float mMaximum;
        bool mTold;
    } rows[] = {
        {"a state's learn on another controller", 21, 0, 1.0f, false},
        {"a state's removal", -1, -1, 1.0f, false},
        {"a state's all zero bytes", 0, 0, 0.0f, false},
        {"told all zero bytes", 0, 0, 0.0f, true},
        {"told bank select on channel 16", 0, 15, 1.0f, true},
        {"told its LSB on channel 4", 32, 3, 1.0f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        const SMidiAssignmentInfo made = record(row.mController, row.mChannel, row.mMaximum);
        row.mTold ? told(made) : restore(made);
        if (row.mController >= 0)
        {
            EXPECT_EQ(assigned(row.mController, row.mChannel), -1);
        }
        EXPECT_EQ(assigned(20, 0), static_cast<int32_t>(gain)) << "the learned controller was dropped";
    }

    // Nor does the component write one into its state.
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(component->getState(saved), kResultOk);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    Vantrel::JuceVantrelLib::PresetData state;
    BaseProcessor::ReadPresetDataFromStream(state, saved);
    EXPECT_EQ(state.mStringParams.count("ParamIdMidiAssignmentChanged"), 0u);
    EXPECT_EQ(state.mParamValues.count("Gain"), 1u);
}

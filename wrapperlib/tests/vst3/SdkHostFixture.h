/*
 * Loads the component and controller through a class factory, wires them to each other and warms
 * the processor up until it makes sound, so that tests start with audio running. Tests change
 * parameters through the controller and the process call together, render a held A4 to a plain
 * sample vector, and measure or compare the result. Saved states travel as memory streams that can
 * be turned into a preset record and back into bytes. The helpers share one component, controller
 * and title-keyed parameter table, so whatever one call leaves sounding or edited carries over
 * into the next within a test.
 */
#pragma once

// The built bundle's component and controller in the SDK host, connected
// through proxies bound to the host's thread, set up at 48 kHz and processing.
#include "SdkHost.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "audioanalysis/AudioAnalysis.h"

#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace SdkHostTest
{

using namespace BundleTest;

constexpr double kRate = 48000.0;
constexpr int32 kBlock = 512;
// -90 dBFS as a sample's magnitude.
constexpr float kMinus90dB = 3.1622777e-5f;

// The text stops at a terminator or after 128 units, so a full title with no terminator is not
// overrun. Anything outside ASCII becomes '?', so titles differing only in such characters give
// the same string.
inline std::string Narrow(const TChar* text)
{
    std::string narrow;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
    {
        narrow += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    }
    return narrow;
}

class SdkHostFixture : public BundleFixture
{
protected:
    // The ASSERT macros return only from the function they stand in, so the base set-up is wrapped
    // to stop this one too when it fails fatally.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BundleFixture::SetUp());
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
        // createInstance hands over a reference already counted, and owned adopts it without
        // adding another.
        mComponent = owned(static_cast<IComponent*>(obj));
        mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
        ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
        mController = owned(static_cast<IEditController*>(obj));
        ASSERT_EQ(mComponent->initialize(&mHost), kResultOk);
        ASSERT_EQ(mController->initialize(&mHost), kResultOk);
        ASSERT_EQ(mController->setComponentHandler(&mHandler), kResultOk);
        FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint(mController);
        mToController = std::make_unique<ThreadBoundConnection>(componentPoint);
        mToComponent = std::make_unique<ThreadBoundConnection>(controllerPoint);
        // Each proxy learns its destination before either side is given its peer, so a message
        // sent from within connect already has somewhere to go.
        mToController->connect(controllerPoint);
        mToComponent->connect(componentPoint);
        ASSERT_EQ(componentPoint->connect(mToController.get()), kResultOk);
        ASSERT_EQ(controllerPoint->connect(mToComponent.get()), kResultOk);
        ReadParameters();
        ProcessSetup setup{kRealtime, kSample32, 4096, kRate};
        ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
        Start();
        // The processor finishes its set-up for a rate on a worker of its own.
        float peak = 0.0f;
        // One block per turn with a 5 ms sleep gives the worker at least 2 s in all. A note struck
        // too early may stay silent, so a new one is sent every 50 blocks, at turns 0, 50, 100 and
        // so on.
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            peak = Peak(Render(1, i % 50 == 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(peak, 1e-3f) << "the processor never sounded";
        Stop();
        Start();
    }

    // GoogleTest runs this even when SetUp stopped at a fatal failure, hence the null checks. The
    // order undoes set-up: processing stops, the peers part, both are terminated, and their
    // references go before the base class tears down.
    void TearDown() override
    {
        Stop();
        FUnknownPtr<IConnectionPoint> componentPoint(mComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint(mController);
        if (componentPoint && controllerPoint)
        {
            controllerPoint->disconnect(mToComponent.get());
            componentPoint->disconnect(mToController.get());
        }
        if (mController)
        {
            mController->setComponentHandler(nullptr);
            mController->terminate();
        }
        if (mComponent)
        {
            mComponent->terminate();
        }
        mController = nullptr;
        mProcessor = nullptr;
        mComponent = nullptr;
        BundleFixture::TearDown();
        // Every message either component sent its peer came on this thread.
        if (mToController && mToComponent)
        {
            EXPECT_EQ(mToController->Refused(), 0);
            EXPECT_EQ(mToComponent->Refused(), 0);
        }
    }

    // VST3 wants the component active before processing is switched on; Stop goes the opposite
    // way.
    void Start()
    {
        ASSERT_EQ(mComponent->setActive(true), kResultOk);
        ASSERT_EQ(mProcessor->setProcessing(true), kResultOk);
    }
    void Stop()
    {
        if (mProcessor)
        {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
        }
    }

    void ReadParameters()
    {
        for (int32 i = 0; i < mController->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            ASSERT_EQ(mController->getParameterInfo(i, info), kResultOk);
            // A repeated title overwrites the earlier entry, leaving only the last parameter
            // reachable by that name.
            mInfos[Narrow(info.title)] = info;
        }
    }
    // An unknown title fails the test without ending it and yields 0, which may also be a real id,
    // so the recorded failure is what tells them apart.
    ParamID Id(const std::string& title)
    {
        const auto found = mInfos.find(title);
        EXPECT_NE(found, mInfos.end()) << title;
        return found != mInfos.end() ? found->second.id : 0;
    }
    // The parameters a host automates and stores.
    std::vector<ParamID> Automatable() const
    {
        std::vector<ParamID> ids;
        for (const auto& [title, info] : mInfos)
        {
            if ((info.flags & ParameterInfo::kCanAutomate) != 0 &&
                (info.flags & ParameterInfo::kIsReadOnly) == 0)
            {
                ids.push_back(info.id);
            }
        }
        return ids;
    }
    std::map<ParamID, double> Values()
    {
        std::map<ParamID, double> values;
        for (ParamID id : Automatable())
        {
            values[id] = mController->getParamNormalized(id);
        }
        return values;
    }

    // A host edit: the controller is told, the component hears it in a block.
    void Edit(const std::vector<std::pair<ParamID, double>>& edits, int32 frames = kBlock)
    {
        Block block(frames);
        for (const auto& [id, value] : edits)
        {
            mController->setParamNormalized(id, value);
            block.mChanges.Add(id, 0, value);
        }
        block.Mark(0.0f);
        EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
    }

    // Blocks of kBlock frames, the left channel, an A4 held from the first
    // block when asked.
    std::vector<float> Render(int blocks, bool noteOn, int noteOffBlock = -1)
    {
        std::vector<float> left;
        Block block(kBlock);
        for (int i = 0; i < blocks; ++i)
        {
            // The same block is reused, so without clearing, the note-on would be sent again each
            // time.
            block.mEvents.Clear();
            if (noteOn && i == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            if (i == noteOffBlock)
            {
                block.mEvents.AddNoteOff(0, 0, 69);
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            EXPECT_TRUE(block.AllFinite());
            left.insert(left.end(), block.Channel(0).begin(), block.Channel(0).begin() + kBlock);
        }
        return left;
    }
    static float Peak(const std::vector<float>& samples)
    {
        return static_cast<float>(Vantrel::TestSupport::Analysis::Peak(samples.data(), samples.size()));
    }
    // How many of the samples of `played` differ from the same samples of
    // `reference`.
    static size_t DifferingSamples(const std::vector<float>& played, const std::vector<float>& reference)
    {
        size_t differing = 0;
        for (size_t i = 0; i < played.size(); ++i)
        {
            differing += played[i] != reference[i] ? 1 : 0;
        }
        return differing;
    }
    // The parameter the host's MIDI mapping gives the controller on the
    // first channel.
    void MappedParameter(int16 controller, ParamID& id)
    {
        FUnknownPtr<IMidiMapping> mapping(mController);
        ASSERT_TRUE(mapping);
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, controller, id), kResultOk);
    }
    // A4's pitch in 0.34 s of a note from its start.
    double PitchOfA4()
    {
        // 40 blocks give 20480 samples. The window skips the first 2048, about 43 ms of onset, and
        // ends at 18432, before the note-off block starts at 39 * 512 = 19968. The 300 to 700 Hz
        // range holds 440 Hz but not its octaves at 220 and 880.
        const std::vector<float> note = Render(40, true, 39);
        return Vantrel::TestSupport::Analysis::Fundamental(note.data() + 2048, 16384, kRate, 300.0, 700.0);
    }

    IPtr<MemoryStream> ComponentState()
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        EXPECT_EQ(mComponent->getState(stream), kResultOk);
        // Writing leaves the position at the end, so it is rewound for whoever reads the state
        // next.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        return stream;
    }
    IPtr<MemoryStream> ControllerState()
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        EXPECT_EQ(mController->getState(stream), kResultOk);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        return stream;
    }
    // The preset record a state holds.
    static Vantrel::JuceVantrelLib::PresetData RecordOf(IPtr<MemoryStream> stream)
    {
        Vantrel::JuceVantrelLib::PresetData record;
        // The length is passed explicitly, so zero bytes inside the state do not cut it short.
        std::istringstream text(std::string(stream->getData(), static_cast<size_t>(stream->getSize())));
        Vantrel::JuceVantrelLib::ReadPresetArchive(record, text);
        return record;
    }
    // The record's bytes as a state holds them.
    static std::string ArchiveOf(const Vantrel::JuceVantrelLib::PresetData& record)
    {
        std::ostringstream archive;
        Vantrel::JuceVantrelLib::WritePresetArchive(archive, record);
        return archive.str();
    }
    // A fresh state holding the bytes, read from its start.
    static IPtr<MemoryStream> StateOf(const std::string& bytes)
    {
        IPtr<MemoryStream> state = owned(new MemoryStream);
        // IBStream::write takes a non-const pointer even though it only reads from it.
        state->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), nullptr);
        state->seek(0, IBStream::kIBSeekSet, nullptr);
        return state;
    }

    // Declared ahead of the controller, so it is destroyed after it and the handler pointer given
    // out in SetUp stays valid.
    ThreadRecordingHandler mHandler;
    IPtr<IComponent> mComponent;
    FUnknownPtr<IAudioProcessor> mProcessor;
    IPtr<IEditController> mController;
    std::unique_ptr<ThreadBoundConnection> mToController;
    std::unique_ptr<ThreadBoundConnection> mToComponent;
    std::map<std::string, ParameterInfo> mInfos;
};

} // namespace SdkHostTest

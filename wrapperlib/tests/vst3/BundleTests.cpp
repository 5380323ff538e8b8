#include "BundleHost.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/TextArchive.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "testsupport/AllocationCounter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace BundleTest;

namespace
{

BundleLibrary& Library()
{
    static BundleLibrary library;
    return library;
}

// The ids of the process's threads. Ids rather than a count: a thread that
// was just joined can still be listed for a moment.
std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
        {
            if (entry->d_name[0] != '.')
            {
                ids.insert(entry->d_name);
            }
        }
        closedir(tasks);
    }
    return ids;
}

// Parameter ids as the bundle's own reader assigns them, read here from the
// same content description.
const Vantrel::WrapperLib::InstrumentParamDesc* Content()
{
    static bool parsed = []
    {
        Vantrel::WrapperLib::ContentLoader loader(0, {});
        return loader.Init(CORVANA_CONTENT_XML, "") != 3;
    }();
    return parsed ? &Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0) : nullptr;
}

uint32_t ParamId(const std::string& name)
{
    uint32_t id = 0xFFFFFFFFu;
    if (Content() != nullptr)
    {
        Content()->FindParamIdByName(name, id);
    }
    return id;
}

// The host parameter through which a host's MIDI mapping delivers a
// controller to the component.
uint32_t ControllerHelperId(int32 controller, int32 channel)
{
    return Content()->GetFirstMIDICCHelperVstIndex() + static_cast<uint32_t>(channel * 130 + controller);
}

// The per-user configuration folder under a folder of the test's own, for
// as long as the object lives.
class ScopedConfigHome
{
public:
    ScopedConfigHome()
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        mHadPrevious = previous != nullptr;
        mPrevious = previous != nullptr ? previous : "";
        setenv("XDG_CONFIG_HOME", mFolder.Path().c_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (mHadPrevious)
        {
            setenv("XDG_CONFIG_HOME", mPrevious.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    // Where the components keep the user's files.
    std::string UserFolder() const { return mFolder / "Vantrel/Corvana"; }

private:
    Vantrel::TestSupport::TempFolder mFolder;
    bool mHadPrevious = false;
    std::string mPrevious;
};

// A MIDI-learn file with one configuration, selected, of the given
// (controller, channel, parameter id) assignments.
std::string MidiLearnFile(const std::string& config, const std::vector<std::array<int, 3>>& assignments)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n<defaultmidiconfig name=\"" +
                       config + "\"/>\n<midiconfig name=\"" + config + "\">\n";
    for (const auto& [controller, channel, param] : assignments)
    {
        text += "<assignment controller=\"" + std::to_string(controller) + "\" channel=\"" +
                std::to_string(channel) + "\" paramid=\"" + std::to_string(param) + "\"/>\n";
    }
    return text + "</midiconfig>\n</rootnode>\n";
}

// A controllers file naming one hardware controller whose configuration
// assigns the named parameters to controllers on channel 1.
std::string ControllersFile(const std::vector<std::pair<int, std::string>>& assignments)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
        "<defaultcontroller name=\"Test Pedalboard\"/>\n"
        "<controller name=\"Test Pedalboard\" midiname=\"Test Pedalboard Out\" openoutput=\"0\"/>\n"
        "<defaultmidiconfig name=\"Test Pedalboard\"/>\n<midiconfig name=\"Test Pedalboard\">\n";
    for (const auto& [controller, name] : assignments)
    {
        text += "<assignment controller=\"" + std::to_string(controller) + "\" channel=\"0\" param=\"" +
                name + "\"/>\n";
    }
    return text + "</midiconfig>\n</rootnode>\n";
}

void ExpectText(const char* field, size_t width, const char* text)
{
    const size_t length = std::strlen(text);
    EXPECT_EQ(std::string(field, length), text);
    for (size_t i = length; i < width; ++i)
    {
        ASSERT_EQ(field[i], 0) << text << " at " << i;
    }
}

class BundleFixture : public ::testing::Test
{
protected:
    // The components write their preferences and MIDI-learn copy at
    // terminate: not into the real user's folders.
    static void SetUpTestSuite() { Vantrel::TestSupport::UsePrivateUserFolders(); }
    void SetUp() override { Open(Library()); }
    void TearDown() override
    {
        mComponent = nullptr;
        mProcessor = nullptr;
        if (mFactory != nullptr)
        {
            mFactory->release();
            mFactory = nullptr;
        }
        if (mLibrary != nullptr)
        {
            mLibrary->Exit();
            mLibrary = nullptr;
        }
    }

    void Open(BundleLibrary& library)
    {
        ASSERT_TRUE(library.IsLoaded()) << dlerror();
        ASSERT_TRUE(library.Enter());
        mLibrary = &library;
        mFactory = library.Factory();
        ASSERT_NE(mFactory, nullptr);
    }

    // A component, initialised and ready at 48 kHz unless told otherwise.
    void MakeComponent(bool initialise = true, int32 maxBlock = 8192)
    {
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
        mComponent = owned(static_cast<IComponent*>(obj));
        mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
        ASSERT_TRUE(mProcessor);
        if (!initialise)
        {
            return;
        }
        ASSERT_EQ(mComponent->initialize(&mHost), kResultOk);
        Activate(maxBlock);
    }

    // Set-up at 48 kHz, then blocks until the processor sounds: it finishes
    // its set-up for a new rate on a worker of its own.
    void Activate(int32 maxBlock)
    {
        ProcessSetup setup{kRealtime, kSample32, maxBlock, 48000.0};
        ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(mComponent->setActive(true), kResultOk);
        ASSERT_EQ(mProcessor->setProcessing(true), kResultOk);
        Block block(256);
        float peak = 0.0f;
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            peak = Play(block, 1, i % 50 == 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(peak, 1e-3f) << "the processor never sounded";
        block.mEvents.Clear();
        block.mEvents.AddNoteOff(0, 0, 69);
        mProcessor->process(block.Data());
    }
    void Shutdown()
    {
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
        mComponent->terminate();
    }

    tresult Send(const std::string& name, float value)
    {
        auto message = MakeParamMessage(mHost, ParamId(name), &value, 4);
        FUnknownPtr<IConnectionPoint> point(mComponent);
        return point->notify(message);
    }

    // A MIDI controller as the host's MIDI mapping delivers it, in a block of its own.
    void Controller(int32 controller, int32 channel, double value)
    {
        Block block(64);
        block.mChanges.Add(ControllerHelperId(controller, channel), 0, value);
        EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
    }

    // A value as the component's state stores it; -1 when the state lacks it.
    float StateValue(const std::string& name)
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        EXPECT_EQ(mComponent->getState(stream), kResultOk);
        std::istringstream input(std::string(stream->getData(), static_cast<size_t>(stream->getSize())));
        Vantrel::JuceVantrelLib::PresetData preset;
        Vantrel::JuceVantrelLib::TextIArchive archive(input);
        Vantrel::JuceVantrelLib::Load(archive, preset);
        const auto found = preset.mParamValues.find(name);
        return found != preset.mParamValues.end() ? found->second : -1.0f;
    }

    // Whether moving the controller moves the parameter (to 0.2, then 0.9).
    ::testing::AssertionResult Follows(int32 controller, int32 channel, const std::string& name)
    {
        for (const float value : {0.2f, 0.9f})
        {
            Controller(controller, channel, value);
            const float stored = StateValue(name);
            if (std::fabs(stored - value) > 1e-6f)
            {
                return ::testing::AssertionFailure()
                       << name << " is " << stored << " after controller " << controller << " sent " << value;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The 24-byte MIDI-assignment record, as the edit controller sends it.
    tresult SendAssignment(uint32_t param, int32_t controller, int32_t channel, float minimum, float maximum)
    {
        uint8_t record[24] = {};
        const int32_t id = static_cast<int32_t>(param);
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, &controller, 4);
        std::memcpy(record + 8, &channel, 4);
        std::memcpy(record + 12, &minimum, 4);
        std::memcpy(record + 16, &maximum, 4);
        // Absolute, user list; the padding is never read.
        record[22] = 0xA5;
        record[23] = 0x5A;
        auto message = MakeParamMessage(mHost, ParamId("ParamIdMidiAssignmentChanged"), record, 24);
        FUnknownPtr<IConnectionPoint> point(mComponent);
        return point->notify(message);
    }

    // Peak of n blocks of the given size, the first with a held A4.
    float Play(Block& block, int blocks, bool noteOn)
    {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            block.mEvents.Clear();
            if (noteOn && i == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            EXPECT_TRUE(block.AllFinite());
            peak = std::max(peak, block.Peak());
        }
        return peak;
    }

    HostApplication mHost;
    BundleLibrary* mLibrary = nullptr;
    IPluginFactory* mFactory = nullptr;
    IPtr<IComponent> mComponent;
    FUnknownPtr<IAudioProcessor> mProcessor;
};

// A copy of the built bundle in a folder of its own, whose resources a test
// may change: the component finds its files beside its own binary.
class BundleCopyFixture : public BundleFixture
{
protected:
    void SetUp() override
    {
        mBundle = mFolder / "Corvana.vst3";
        std::filesystem::copy(CORVANA_BUNDLE_DIR, mBundle, std::filesystem::copy_options::recursive);
        mCopy = std::make_unique<BundleLibrary>(mBundle + "/Contents/x86_64-linux/Corvana.so");
        Open(*mCopy);
    }
    std::string ResourcePath(const std::string& relative) const
    {
        return mBundle + "/Contents/Resources/" + relative;
    }

    Vantrel::TestSupport::TempFolder mFolder;
    std::string mBundle;
    std::unique_ptr<BundleLibrary> mCopy;
};

} // namespace

TEST_F(BundleFixture, FactoryInformationAndBothClassRecordsByteForByte)
{
    PFactoryInfo info;
    ASSERT_EQ(mFactory->getFactoryInfo(&info), kResultOk);
    ExpectText(info.vendor, sizeof(info.vendor), "Vantrel");
    ExpectText(info.url, sizeof(info.url), "https://example.invalid/corvana");
    ExpectText(info.email, sizeof(info.email), "mailto:support@example.invalid");
    EXPECT_EQ(info.flags, 16);

    FUnknownPtr<IPluginFactory2> factory2(mFactory);
    ASSERT_TRUE(factory2);
    ASSERT_EQ(mFactory->countClasses(), 2);
    struct SExpected
    {
        const char* mCid;
        const char* mCategory;
        const char* mSubCategories;
    };
    const SExpected expected[2] = {{kProcessorCid, "Audio Module Class", "Instrument|Synth"},
                                   {kControllerCid, "Component Controller Class", ""}};
    for (int32 index = 0; index < 2; ++index)
    {
        PClassInfo2 record;
        ASSERT_EQ(factory2->getClassInfo2(index, &record), kResultOk);
        EXPECT_EQ(std::memcmp(record.cid, expected[index].mCid, 16), 0) << index;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.cid) + 8, 4), "Tovl");
        EXPECT_EQ(record.cardinality, 0x7FFFFFFF);
        ExpectText(record.category, sizeof(record.category), expected[index].mCategory);
        ExpectText(record.name, sizeof(record.name), "Corvana");
        // Never distributable: the component hands the controller in-process tokens.
        EXPECT_EQ(record.classFlags, 0u);
        ExpectText(record.subCategories, sizeof(record.subCategories), expected[index].mSubCategories);
        ExpectText(record.vendor, sizeof(record.vendor), "");
        ExpectText(record.version, sizeof(record.version), "1.2.0.1500");
        ExpectText(record.sdkVersion, sizeof(record.sdkVersion), "VST 3.5.2");
    }
    FUnknownPtr<IPluginFactory3> factory3(mFactory);
    ASSERT_TRUE(factory3);
    PClassInfoW wide;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(wide.name[0], u'C');
    EXPECT_EQ(wide.name[7], 0);
}

TEST_F(BundleFixture, SecondFactoryCallAddsAReferenceToTheSameFactory)
{
    IPluginFactory* second = Library().Factory();
    EXPECT_EQ(second, mFactory);
    // The second release leaves the first caller's reference.
    EXPECT_EQ(second->release(), 1u);
}

TEST_F(BundleFixture, ControllerClassIsReportedAndCreatable)
{
    MakeComponent();
    TUID controllerId;
    ASSERT_EQ(mComponent->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(std::memcmp(controllerId, kControllerCid, 16), 0);
    void* obj = nullptr;
    ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
    IPtr<IEditController> controller = owned(static_cast<IEditController*>(obj));
    EXPECT_EQ(controller->initialize(&mHost), kResultOk);
    EXPECT_GE(controller->getParameterCount(), 0);
    // Its preset browser opened the catalogue in the (private) presets folder.
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(data) + "/Vantrel/Presets/db.db3"));
    EXPECT_EQ(controller->terminate(), kResultOk);
    Shutdown();
}

TEST_F(BundleFixture, BusesAreStereoOutAndMidiInOnly)
{
    MakeComponent();
    ASSERT_EQ(mComponent->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(mComponent->getBusCount(kAudio, kInput), 0);
    ASSERT_EQ(mComponent->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(mComponent->getBusCount(kEvent, kOutput), 0);
    BusInfo bus;
    ASSERT_EQ(mComponent->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bus.name)), u"Stereo Out");
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    ASSERT_EQ(mComponent->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bus.name)), u"Midi In");

    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(mProcessor->setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);
    EXPECT_EQ(mProcessor->setBusArrangements(nullptr, 0, &stereo, 1), kResultOk);
    EXPECT_EQ(mProcessor->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(mProcessor->getLatencySamples(), 32u);
    Shutdown();
}

TEST_F(BundleFixture, SilentBeforeInitialiseThenRendersBlocksOfAnyLength)
{
    MakeComponent(false);
    Block block(512);
    block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
    block.Mark(0.5f);
    EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
    EXPECT_EQ(block.Peak(), 0.0f);

    ASSERT_EQ(mComponent->initialize(&mHost), kResultOk);
    Activate(8192);

    Block empty(0);
    EXPECT_EQ(mProcessor->process(empty.Data()), kResultOk);

    EXPECT_GT(Play(block, 20, true), 1e-3f);
    Block large(8192);
    EXPECT_GT(Play(large, 2, true), 1e-3f);
    Shutdown();
}

TEST_F(BundleFixture, HostParameterWithEightBytesIsRefused)
{
    MakeComponent();
    const uint32_t id = ParamId("Tuning");
    ASSERT_NE(id, 0xFFFFFFFFu);
    const double eight = 0.25;
    auto message = MakeParamMessage(mHost, id, &eight, 8);
    FUnknownPtr<IConnectionPoint> point(mComponent);
    EXPECT_NE(point->notify(message), kResultOk);
    EXPECT_EQ(Send("Tuning", 0.5f), kResultOk);
    EXPECT_EQ(point->notify(nullptr), kResultFalse);
    Shutdown();
}

TEST_F(BundleFixture, MidiAssignmentRecordAppliesToTheComponentsModel)
{
    ScopedConfigHome home;
    MakeComponent();
    const uint32_t tuning = ParamId("Tuning");
    ASSERT_EQ(ParamId("ParamIdMidiAssignmentChanged"), 0x80000004u);
    const float before = StateValue("Tuning");
    ASSERT_GE(before, 0.0f);
    Controller(20, 2, 1.0);
    EXPECT_EQ(StateValue("Tuning"), before) << "controller 20 is not assigned yet";

    // Controller 20 on channel 3 over 0.25..0.75 (stored in 128 steps).
    ASSERT_EQ(SendAssignment(tuning, 20, 2, 0.25f, 0.75f), kResultOk);
    Controller(20, 2, 1.0);
    EXPECT_NEAR(StateValue("Tuning"), 0.75f, 1.0f / 127);
    Controller(20, 2, 0.0);
    EXPECT_NEAR(StateValue("Tuning"), 0.25f, 1.0f / 127);
    const float assigned = StateValue("Tuning");
    Controller(20, 1, 1.0);
    EXPECT_EQ(StateValue("Tuning"), assigned) << "another channel";

    // Controller number -1 removes the parameter's assignment.
    ASSERT_EQ(SendAssignment(tuning, -1, 0, 0.0f, 1.0f), kResultOk);
    Controller(20, 2, 1.0);
    EXPECT_EQ(StateValue("Tuning"), assigned);
    Shutdown();
}

TEST_F(BundleFixture, MidiAssignmentRecordWithABadRangeIsRefusedAndTheOldOneKept)
{
    ScopedConfigHome home;
    MakeComponent();
    const uint32_t tuning = ParamId("Tuning");
    ASSERT_EQ(SendAssignment(tuning, 20, 2, 0.25f, 0.75f), kResultOk);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float ranges[][2] = {{nan, 1.0f}, {0.0f, nan},    {0.0f, 1e30f}, {-1e30f, 1.0f},
                               {0.0f, inf}, {-0.01f, 1.0f}, {0.0f, 1.01f}, {1.01f, 0.2f}};
    for (const auto& range : ranges)
    {
        // Another parameter on the same controller: kept out as well.
        SendAssignment(ParamId("Dynamics"), 20, 2, range[0], range[1]);
        Controller(20, 2, 1.0);
        EXPECT_NEAR(StateValue("Tuning"), 0.75f, 1.0f / 127) << range[0] << " .. " << range[1];
        Controller(20, 2, 0.0);
        EXPECT_NEAR(StateValue("Tuning"), 0.25f, 1.0f / 127) << range[0] << " .. " << range[1];
    }
    // A minimum above the maximum is a range turned round, not a bad one.
    ASSERT_EQ(SendAssignment(tuning, 20, 2, 0.75f, 0.25f), kResultOk);
    Controller(20, 2, 1.0);
    EXPECT_NEAR(StateValue("Tuning"), 0.25f, 1.0f / 127);
    Controller(20, 2, 0.0);
    EXPECT_NEAR(StateValue("Tuning"), 0.75f, 1.0f / 127);
    Shutdown();
}

TEST_F(BundleFixture, FactoryAndUserMidiLearnFilesAreReadAtInitialise)
{
    // The bundle's factory file assigns "Hammer Hardness" to controller 74.
    const uint32_t tuning = ParamId("Tuning");
    {
        ScopedConfigHome home;
        MakeComponent();
        EXPECT_TRUE(Follows(74, 0, "Hammer Hardness"));
        EXPECT_FALSE(Follows(20, 0, "Tuning"));
        Shutdown();
    }
    {
        // The user's copy is read after the factory file: its selection wins.
        ScopedConfigHome home;
        std::filesystem::create_directories(home.UserFolder());
        std::ofstream(home.UserFolder() + "/plugin.prefmidi.xml")
            << MidiLearnFile("Stage", {{20, 0, static_cast<int>(tuning)}});
        MakeComponent();
        EXPECT_TRUE(Follows(20, 0, "Tuning"));
        EXPECT_FALSE(Follows(74, 0, "Hammer Hardness"));
        Shutdown();
    }
    {
        // A plain file where the per-user folder belongs: nothing is made
        // there and no user copy is read.
        ScopedConfigHome home;
        std::filesystem::create_directories(std::filesystem::path(home.UserFolder()).parent_path());
        std::ofstream(home.UserFolder()) << "not a folder";
        MakeComponent();
        EXPECT_TRUE(std::filesystem::is_regular_file(home.UserFolder()));
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(home.UserFolder()), "not a folder");
        EXPECT_TRUE(Follows(74, 0, "Hammer Hardness"));
        Shutdown();
    }
}

// A MIDI-learn file may name a bank select (controller 0, and its LSB 32) for
// a parameter: a keyboard's sound choice still moves none, in a block that
// plays and in a block of no frames, while the file's other controllers do.
TEST_F(BundleFixture, BankSelectInAMidiLearnFileMovesNoParameter)
{
    ScopedConfigHome home;
    const int tuning = static_cast<int>(ParamId("Tuning"));
    std::filesystem::create_directories(home.UserFolder());
    std::ofstream(home.UserFolder() + "/plugin.prefmidi.xml") << MidiLearnFile(
        "Stage", {{0, 0, tuning}, {32, 0, tuning}, {0, 5, tuning}, {32, 15, tuning}, {20, 0, tuning}});
    MakeComponent();
    ASSERT_TRUE(Follows(20, 0, "Tuning"));
    const float held = StateValue("Tuning");
    const struct
    {
        int32 mController;
        int32 mChannel;
    } bankSelects[] = {{0, 0}, {32, 0}, {0, 5}, {32, 15}};
    for (const int32 frames : {64, 0})
    {
        for (const auto& bankSelect : bankSelects)
        {
            for (const double value : {0.0, 0.2, 1.0})
            {
                Block block(frames);
                block.mChanges.Add(ControllerHelperId(bankSelect.mController, bankSelect.mChannel), 0, value);
                EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
                EXPECT_EQ(StateValue("Tuning"), held)
                    << "controller " << bankSelect.mController << " on channel " << bankSelect.mChannel
                    << " at " << value << ", " << frames << " frames";
            }
        }
    }
    Shutdown();
}

TEST_F(BundleCopyFixture, ControllersFileFallsBackToTheCommonOneAndMayBeAbsent)
{
    ScopedConfigHome home;
    const std::string main = ResourcePath("controllers/controllers.prefmidi.xml");
    const std::string common = ResourcePath("controllers/controllers-common.prefmidi.xml");
    struct SCase
    {
        const char* mName;
        const char* mMain;   // null: no such file
        const char* mCommon; // null: no such file
        int mFollowing;      // controller that moves "Tuning", 0 none
    };
    const std::string onTwentyOne = ControllersFile({{21, "Tuning"}, {23, "No Such Parameter"}});
    const std::string onTwentyTwo = ControllersFile({{22, "Tuning"}});
    const SCase cases[] = {
        {"only the common file", nullptr, onTwentyOne.c_str(), 21},
        {"the product's file first", onTwentyTwo.c_str(), onTwentyOne.c_str(), 22},
        {"neither file", nullptr, nullptr, 0},
        {"a broken product file", "<rootnode><controller", onTwentyOne.c_str(), 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mName);
        std::filesystem::remove(main);
        std::filesystem::remove(common);
        if (test.mMain != nullptr)
        {
            std::ofstream(main) << test.mMain;
        }
        if (test.mCommon != nullptr)
        {
            std::ofstream(common) << test.mCommon;
        }
        MakeComponent();
        for (const int controller : {21, 22})
        {
            EXPECT_EQ(Follows(controller, 0, "Tuning"), controller == test.mFollowing) << controller;
        }
        Shutdown();
    }
}

TEST_F(BundleFixture, EngineAndPresetLoadingGatesMuteUntilReleased)
{
    MakeComponent();
    Block block(512);
    ASSERT_GT(Play(block, 10, true), 1e-3f);

    ASSERT_EQ(Send("EngineLoading", 1.0f), kResultOk);
    EXPECT_EQ(Play(block, 4, true), 0.0f);
    ASSERT_EQ(Send("EngineLoading", 0.0f), kResultOk);
    // The non-zero count raised "PresetLoading"; the gate opens when it falls.
    EXPECT_EQ(Play(block, 2, true), 0.0f);
    ASSERT_EQ(Send("PresetLoading", 0.0f), kResultOk);
    EXPECT_GT(Play(block, 10, true), 1e-3f);

    // Once the host has processed, a preset load also marks the host side as
    // loading: "PresetLoading" alone cannot open the gate, the host-side
    // "VST_PresetLoading" going to 0 does.
    ASSERT_EQ(Send("PresetLoading", 1.0f), kResultOk);
    EXPECT_EQ(Play(block, 4, true), 0.0f);
    ASSERT_EQ(Send("PresetLoading", 0.0f), kResultOk);
    EXPECT_EQ(Play(block, 4, true), 0.0f);
    ASSERT_NE(ParamId("VST_PresetLoading"), 0xFFFFFFFFu);
    ASSERT_EQ(Send("VST_PresetLoading", 0.0f), kResultOk);
    EXPECT_GT(Play(block, 10, true), 1e-3f);
    Shutdown();
}

TEST_F(BundleFixture, StateRoundTripRestoresSavedParameters)
{
    MakeComponent();
    ASSERT_EQ(Send("Tuning", 0.75f), kResultOk);
    ASSERT_EQ(Send("Dynamics", 0.2f), kResultOk);
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    ASSERT_GT(saved->getSize(), 0);
    const std::string first(saved->getData(), static_cast<size_t>(saved->getSize()));
    EXPECT_NE(first.find("serialization::archive"), std::string::npos);

    ASSERT_EQ(Send("Tuning", 0.1f), kResultOk);
    ASSERT_EQ(Send("Dynamics", 0.9f), kResultOk);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    IPtr<MemoryStream> again = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(again), kResultOk);
    EXPECT_EQ(std::string(again->getData(), static_cast<size_t>(again->getSize())), first);
    Shutdown();
}

// The state carries no on-screen key; a project saved by an older version
// while a key was held (the key as a value, or as the four bytes of a text)
// restores playing no note, so nothing rings on once the release time has
// passed.
TEST_F(BundleFixture, StateWithAHeldKeyRestoresNoNote)
{
    MakeComponent();
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    Vantrel::JuceVantrelLib::PresetData original;
    {
        std::istringstream input(std::string(saved->getData(), static_cast<size_t>(saved->getSize())));
        Vantrel::JuceVantrelLib::ReadPresetArchive(original, input);
    }
    EXPECT_EQ(original.mParamValues.count("KeyboardNote61"), 0u);
    for (const bool asText : {false, true})
    {
        Vantrel::JuceVantrelLib::PresetData preset = original;
        const float down = 0.8f;
        if (asText)
        {
            preset.mStringParams["KeyboardNote61"] = std::string(reinterpret_cast<const char*>(&down), 4);
        }
        else
        {
            preset.mParamValues["KeyboardNote61"] = down;
        }
        std::ostringstream output;
        Vantrel::JuceVantrelLib::WritePresetArchive(output, preset);
        const std::string bytes = output.str();
        IPtr<MemoryStream> held = owned(new MemoryStream);
        int32 written = 0;
        held->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
        held->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(mComponent->setState(held), kResultOk);
        ASSERT_EQ(Send("StateSynchronisation", 0.2f), kResultOk);
        EXPECT_EQ(StateValue("KeyboardNote61"), -1.0f) << asText;

        // Two seconds for any release to end, then half a second of silence.
        Block block(480);
        Play(block, 200, false);
        EXPECT_LT(Play(block, 50, false), 1e-5f) << asText;
    }
    Shutdown();
}

TEST_F(BundleFixture, ForeignEmptyAndNullStatesLeaveValuesAsTheyWere)
{
    MakeComponent();
    // The handshake parameter is part of the state; each refused chunk below
    // leaves the audio held, and its release stores 0.2.
    Send("StateSynchronisation", 0.2f);
    IPtr<MemoryStream> before = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(before), kResultOk);
    const std::string expected(before->getData(), static_cast<size_t>(before->getSize()));

    EXPECT_EQ(mComponent->setState(nullptr), kResultOk);
    IPtr<MemoryStream> empty = owned(new MemoryStream);
    EXPECT_EQ(mComponent->setState(empty), kResultOk);
    for (const std::string& junk : {std::string("not an archive"),
                                    std::string("22 serialization::archive 10 0 0 9"), std::string(1, '\0')})
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        int32 written = 0;
        stream->write(const_cast<char*>(junk.data()), static_cast<int32>(junk.size()), &written);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(mComponent->setState(stream), kResultFalse) << junk;
    }
    IPtr<MemoryStream> after = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(after), kResultOk);
    EXPECT_EQ(std::string(after->getData(), static_cast<size_t>(after->getSize())), expected);
    Shutdown();
}

TEST_F(BundleFixture, StateHandshakeWithARecordingPeer)
{
    MakeComponent();
    RecordingPeer peer;
    FUnknownPtr<IConnectionPoint> point(mComponent);
    ASSERT_EQ(point->connect(&peer), kResultOk);
    Block block(512);
    ASSERT_GT(Play(block, 10, true), 1e-3f);

    // "Processor state loaded" answers inside the host's calls: the
    // controller's 0.1, then the component's own setState. The audio plays
    // on throughout, answered or not.
    const uint32_t sync = ParamId("StateSynchronisation");
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    ASSERT_EQ(Send("StateSynchronisation", 0.1f), kResultOk);
    EXPECT_EQ(peer.CountFloat(sync, 0.4f), 1u);
    EXPECT_GT(Play(block, 2, true), 1e-3f);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    EXPECT_EQ(peer.CountFloat(sync, 0.4f), 2u);
    EXPECT_GT(Play(block, 2, true), 1e-3f);
    ASSERT_EQ(Send("StateSynchronisation", 0.2f), kResultOk);
    EXPECT_GT(Play(block, 10, true), 1e-3f);
    point->disconnect(&peer);
    Shutdown();
}

// A host that restores the component alone, and never its controller, hears
// the restored state in the first block: no wait for an answer.
TEST_F(BundleFixture, ComponentOnlyRestoreSoundsInTheFirstBlock)
{
    MakeComponent();
    Block block(512);
    IPtr<MemoryStream> saved = owned(new MemoryStream);
    ASSERT_EQ(mComponent->getState(saved), kResultOk);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    EXPECT_GT(Play(block, 1, true), 1e-3f);
    Shutdown();
}

// One log.conf for the two loggers in the process, the plug-in's and its
// processor library's: each writes a whole file of its own, neither cut nor
// overwritten by the other. (The processor library writes only its header
// at these thresholds; the plug-in's lines follow its own, among them the
// error that a state it cannot read makes, written within the host's call.)
TEST_F(BundleFixture, OneLogConfGivesEachLoggerAWholeFileOfItsOwn)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    const std::filesystem::path conf =
        std::filesystem::path(data) / "Vantrel" / "Corvana" / "resources" / "log.conf";
    const std::filesystem::path logs = std::filesystem::path(data) / "Vantrel" / "logs";
    std::filesystem::create_directories(conf.parent_path());
    std::ofstream(conf) << "OutputFile shared.log\nExtendedFilename 0\n";
    struct SRemove
    {
        std::filesystem::path mPath;
        ~SRemove() { std::filesystem::remove(mPath); }
    } removeConf{conf};

    MakeComponent();
    Block block(256);
    Play(block, 20, true);
    // The plug-in's own line, whatever earlier tests left to report.
    const std::string junk = "not an archive";
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    int32 written = 0;
    stream->write(const_cast<char*>(junk.data()), static_cast<int32>(junk.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(mComponent->setState(stream), kResultFalse);
    Play(block, 4, true);
    Shutdown();
    mProcessor = nullptr;
    mComponent = nullptr;

    struct SCase
    {
        const char* mName;
        bool mLines;
    };
    bool ownLine = false;
    for (const SCase& each : {SCase{"shared.log", true}, SCase{"processor-shared.log", false}})
    {
        const std::string name = each.mName;
        const std::filesystem::path file = logs / name;
        std::ifstream input(file, std::ios::binary);
        ASSERT_TRUE(input.good()) << "no log " << file;
        const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find('\0'), std::string::npos) << file << " holds overwritten bytes";
        const std::string header = "#### Stdout redirected to file ";
        const size_t headerEnd = text.find('\n');
        ASSERT_NE(headerEnd, std::string::npos) << file;
        EXPECT_EQ(text.compare(0, header.size(), header), 0) << file << " starts " << text.substr(0, 200);
        EXPECT_EQ(std::filesystem::path(text.substr(header.size(), headerEnd - header.size())).filename(),
                  name)
            << text.substr(0, headerEnd);
        EXPECT_EQ(text.find("#### Stdout redirected", 1), std::string::npos) << file << " was opened twice";
        EXPECT_EQ(text.find("\n[LOG] ") != std::string::npos, each.mLines) << text;
        EXPECT_TRUE(text.empty() || text.back() == '\n') << file << " ends in a cut line";
        const size_t own = text.find(" | state ");
        ownLine = ownLine || (each.mLines && own != std::string::npos &&
                              text.find("assert fail  => false", own) != std::string::npos);
        std::filesystem::remove(file);
    }
    EXPECT_TRUE(ownLine) << "the unreadable state's error is not in shared.log";
}

TEST_F(BundleFixture, SteadyStateProcessingDoesNotAllocate)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    MakeComponent();
    Block block(512);
    Play(block, 20, true);
    block.mEvents.Clear();
    block.mEvents.AddNoteOn(100, 0, 64, 0.7f);
    CORVANA_EXPECT_NO_ALLOCATION(mProcessor->process(block.Data()));
    block.mEvents.Clear();
    CORVANA_EXPECT_NO_ALLOCATION(mProcessor->process(block.Data()));
    Shutdown();
}

TEST(BundleModule, ModuleExitJoinsTheMessageThread)
{
    ASSERT_TRUE(Library().IsLoaded());
    // ThreadSanitizer starts its own helper thread with the process's first
    // extra thread; have it running before counting.
    std::thread([] {}).join();
    const std::set<std::string> before = ThreadIds();
    ASSERT_TRUE(Library().Enter());
    // A host that enters twice must exit twice.
    ASSERT_TRUE(Library().Enter());
    std::set<std::string> started;
    for (const std::string& id : ThreadIds())
    {
        if (before.count(id) == 0)
        {
            started.insert(id);
        }
    }
    EXPECT_FALSE(started.empty());
    EXPECT_TRUE(Library().Exit());
    EXPECT_TRUE(Library().Exit());
    auto running = [&]
    {
        const std::set<std::string> now = ThreadIds();
        return std::any_of(started.begin(), started.end(),
                           [&](const std::string& id) { return now.count(id) != 0; });
    };
    for (int i = 0; i < 100 && running(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(running());
    EXPECT_FALSE(Library().Exit());
}

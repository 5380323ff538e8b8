/*
 * Checks how a component finds its well-known parameters, passes slot-0 changes on to other slots
 * and picks targets for MIDI controllers. A fake component keeps values in maps, and the fixture
 * loads three small instrument documents, so each expected id follows from the order of names in
 * them. A test assigns instruments to slots first, then initialises ids or loads MIDI preferences,
 * and then queries. The MIDI reader is shared state that the fixture resets. The last test covers
 * the host name and stream dumps, which depend on the process-wide log settings.
 */
#include "ContentFixture.h"

#include "Params/WrapperHelpers.h"
#include "jucevantrellib/Midi/MidiPrefsReader.h"
#include "wrapperlib/Params/IParametersModifier.h"

#include "basictools/UserFolders.h"
#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/vst/ivsthostapplication.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstring>
#include <fstream>
#include <map>

using namespace Vantrel::WrapperLib;

namespace
{

// Values kept in maps: what either host-facing component would hold.
class FakeComponent : public IParametersModifier
{
public:
    // The count check comes first because operator[] would add an entry of 0 for an unknown id.
    // The result -1 stands for no value.
    float GetVstValue(uint32_t id) override { return mVst.count(id) != 0 ? mVst[id] : -1.0f; }
    void SetVstValue(uint32_t id, int32_t, float value) override { mVst[id] = value; }
    // The pointer leads into the map's own bytes and holds until the same id is written again. An
    // unknown id gives size 0 and null.
    void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override
    {
        const auto found = mInternal.find(id);
        size = found != mInternal.end() ? static_cast<uint32_t>(found->second.size()) : 0;
        data = found != mInternal.end() ? found->second.data() : nullptr;
    }
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mInternal[id].assign(bytes, bytes + size);
        return true;
    }
    std::map<uint32_t, float> mVst;
    std::map<uint32_t, std::vector<uint8_t>> mInternal;
};

class FakeMidiPrefsReader : public IMidiPrefsReader
{
public:
    bool Read(const std::string& path, std::vector<SMidiAssignmentSlot>& slots) override
    {
        mPaths.push_back(path);
        // The path is recorded before this test, so refused paths count too. A path outside the
        // resources folder and one below resources/Guest are refused, which forces the caller on
        // to its next candidate.
        if (path.find("/resources/plugin.prefmidi.xml") == std::string::npos ||
            path.find("/resources/Guest") != std::string::npos)
        {
            return false;
        }
        slots[1].mAssigned = true; // mod wheel, channel index 0
        slots[1].mParamIndex = 2;
        return true;
    }
    std::vector<std::string> mPaths;
};

// Lives on the stack, so release only counts down and never deletes. The count starts at 1 for the
// owner, and a caller that asks for the interface and gives it back leaves it at 1.
class HostApplication : public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        const char* text = "Standalone Vantrel";
        // The bound includes the closing zero, which the reader of the name needs.
        for (size_t i = 0; i <= std::strlen(text); ++i)
        {
            name[i] = static_cast<Steinberg::Vst::TChar>(text[i]);
        }
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void**) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IHostApplication::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            addRef();
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }
    Steinberg::uint32 PLUGIN_API release() override { return --mReferences; }
    int mReferences = 1;
};

class ParametersModifierTest : public ContentTest
{
protected:
    void TearDown() override
    {
        // The reader is set globally. Without this reset the next test would load assignments
        // where it expects none, as SlotTransferTable does for the mod wheel.
        SetMidiPrefsReader(nullptr);
        ContentTest::TearDown();
    }

    // The same names stand at different places on purpose. VST3_PitchBend is first in slots 0 and
    // 1 but second in slot 2, so a transfer that matched by position instead of by name would hit
    // the wrong parameter. Plain exists in slot 0 only.
    void LoadSlots()
    {
        const std::string slot0 = Doc(
            "<param name=\"VST3_PitchBend\"/><param name=\"VST3_CtrlModWheel\"/><param "
            "name=\"OnlySlot1_VST3_PitchBend\"/><param name=\"OnlySlot1_\"/><param name=\"Panic\"/><param "
            "name=\"Plain\"/>",
            "<param name=\"StateSynchronisation\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/><param "
            "name=\"SlotTransfer1_VST3_PitchBend\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/><param "
            "name=\"Wide\" datasize=\"8\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>");
        ASSERT_EQ(Load(slot0, 0), 0) << mLog.All();
        ASSERT_EQ(
            Load(Doc("<param name=\"VST3_PitchBend\"/><param name=\"Panic\"/><param name=\"Wheel\"/>"), 1),
            0);
        ASSERT_EQ(Load(Doc("<param name=\"A\"/><param name=\"VST3_PitchBend\"/><param name=\"Panic\"/>"), 2),
                  0);
    }
};

} // namespace

TEST_F(ParametersModifierTest, WellKnownIdsPerSlot)
{
    LoadSlots();
    FakeComponent component;
    // The instrument must be assigned before InitSlotParamIds looks up names in it. Slot 2 is left
    // without one to get the failing case below.
    ASSERT_TRUE(component.GetInstrumentParamDescProxy().SetInstrumentIndexForSlot(1, 1));
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        component.InitSlotParamIds(slot);
    }
    // The 77 tells two failures apart. A name that was looked up but does not exist writes -1; an
    // index or slot out of range returns early and leaves the 77 in place.
    int32_t id = 77;
    ASSERT_TRUE(component.GetInternalParamId(IParametersModifier::kStateSynchronisation, id, 0));
    uint32_t expected = 0;
    ASSERT_TRUE(Desc(0).FindParamIdByName("StateSynchronisation", expected));
    EXPECT_EQ(static_cast<uint32_t>(id), expected);
    EXPECT_FALSE(component.GetInternalParamId(IParametersModifier::kPresetLoading, id, 0));
    EXPECT_EQ(id, -1) << "a missing name copies -1";
    ASSERT_TRUE(component.GetHelperParamId(IParametersModifier::kOctPlus, id, 1));
    // Slot 1 starts at 60000 and its document declares three parameters; the helper ids follow
    // after those.
    EXPECT_EQ(static_cast<uint32_t>(id), 60000u + 3 + 16);
    ASSERT_TRUE(component.GetHardwareParamId(IParametersModifier::kGUIVisible, id, 1));
    EXPECT_EQ(static_cast<uint32_t>(id), 0x80000000u + 60000 + 6 + 45);

    id = 77;
    EXPECT_FALSE(component.GetHelperParamId(IParametersModifier::kOctPlus, id, 2))
        << "slot 2 holds no instrument";
    EXPECT_EQ(id, -1);
    id = 77;
    EXPECT_FALSE(component.GetInternalParamId(IParametersModifier::kInternalParamCount, id, 0));
    EXPECT_FALSE(component.GetHardwareParamId(0, id, 3));
    EXPECT_EQ(id, 77) << "left untouched";

    // Eight bytes cannot be read as one float, so GetParamValue answers -1. The four-byte internal
    // value further down is read back normally, and an id without the top bit goes to the other
    // map.
    const float eight[2] = {1.0f, 2.0f};
    uint32_t wide = 0;
    ASSERT_TRUE(Desc(0).FindParamIdByName("Wide", wide));
    component.SetInternalValue(wide, 8, eight, 2);
    EXPECT_EQ(component.GetParamValue(wide), -1.0f);
    component.SetParamValue(expected, 2, 0.4f);
    EXPECT_EQ(component.GetParamValue(expected), 0.4f);
    component.SetParamValue(3, 2, 0.7f);
    EXPECT_EQ(component.mVst[3], 0.7f);
}

TEST_F(ParametersModifierTest, SlotTransferTable)
{
    LoadSlots();
    FakeComponent component;
    InstrumentParamDescProxy& proxy = component.GetInstrumentParamDescProxy();
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(1, 1));
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(2, 2));
    component.LoadMidiControllerPrefs(1, "Guest");
    component.LoadMidiControllerPrefs(2, "Other");
    component.LoadMidiControllerPrefs(0, "Ignored");

    // Turns an id local to one instrument into a global one. It uses EXPECT because ASSERT returns
    // without a value and will not compile in a function that returns one.
    auto idOf = [](uint32_t slot, const std::string& name)
    {
        uint32_t local = 0;
        EXPECT_TRUE(Desc(slot).FindParamIdByName(name, local)) << name;
        return slot * kParamIdsPerSlot + local;
    };
    const uint32_t bend1 = idOf(1, "VST3_PitchBend");
    const uint32_t bend2 = idOf(2, "VST3_PitchBend");
    uint32_t switchId = 0;
    ASSERT_TRUE(Desc(0).FindParamIdByName("SlotTransfer1_VST3_PitchBend", switchId));

    // The vector is used again for each call. The result shrinking from two ids to one shows that
    // SlotTransfer replaces the old content instead of adding to it.
    std::vector<uint32_t> out;
    component.SlotTransfer(idOf(0, "VST3_PitchBend"), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{bend1, bend2})) << "no switch value: both slots";
    component.SetParamValue(switchId, 2, 0.0f);
    component.SlotTransfer(idOf(0, "VST3_PitchBend"), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{bend2})) << "slot 1's switch at 0";
    // The switch goes back to 1 so that it cannot be the reason for a missing slot 1 in the checks
    // below.
    component.SetParamValue(switchId, 2, 1.0f);
    component.SlotTransfer(idOf(0, "OnlySlot1_VST3_PitchBend"), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{bend1}));
    // After the prefix no name is left, so there is no target.
    component.SlotTransfer(idOf(0, "OnlySlot1_"), out);
    EXPECT_TRUE(out.empty());
    component.SlotTransfer(idOf(0, "Panic"), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{idOf(1, "Panic"), idOf(2, "Panic")}));
    component.SlotTransfer(idOf(0, "Plain"), out);
    EXPECT_TRUE(out.empty());
    component.SlotTransfer(bend1, out);
    EXPECT_TRUE(out.empty()) << "only slot-0 parameters are transferred";
    component.SlotTransfer(idOf(0, "VST3_CtrlModWheel"), out);
    EXPECT_TRUE(out.empty()) << "no MIDI preferences: no mod wheel target";
}

TEST_F(ParametersModifierTest, MidiControllerPrefs)
{
    LoadSlots();
    auto reader = std::make_shared<FakeMidiPrefsReader>();
    // The reader has to be in place before LoadMidiControllerPrefs, which is the call that reads
    // the files.
    SetMidiPrefsReader(reader);
    FakeComponent component;
    ASSERT_TRUE(component.GetInstrumentParamDescProxy().SetInstrumentIndexForSlot(1, 1));
    component.SetPresetPlayerFullName("Player");
    component.LoadMidiControllerPrefs(1, "Guest");
    ASSERT_EQ(reader->mPaths.size(), 2u) << "the user's copy first, then the factory one";
    EXPECT_NE(reader->mPaths[0].find("/Vantrel/Guest/tmp/plugin.prefmidi.xml"), std::string::npos);
    // Slot 1 has no VST3_CtrlModWheel, so the assignment from the reader decides: parameter index
    // 2 gives 60000 + 2. Pitch bend does exist there by name, and that goes ahead of any
    // assignment.
    EXPECT_EQ(component.GetVst3ControllerParamId(6, 1), 60002) << "mod wheel: controller 1's assignment";
    uint32_t own = 0;
    ASSERT_TRUE(Desc(1).FindParamIdByName("VST3_PitchBend", own));
    EXPECT_EQ(component.GetVst3ControllerParamId(0, 1), static_cast<int32_t>(60000 + own)) << "own name wins";
    EXPECT_EQ(component.GetVst3ControllerParamId(1, 1), -1) << "aftertouch: no slot-0 parameter";
}

TEST(WrapperHelpers, SynchronisationHostNameAndDumps)
{
    EXPECT_EQ(IParametersModifier::StateSynchronisationToValue(4), 0.4f);
    EXPECT_EQ(IParametersModifier::StateSynchronisationToValue(5), 1.0f);
    EXPECT_EQ(IParametersModifier::StateSynchronisationToValue(6), 0.0f);

    HostApplication host;
    EXPECT_EQ(GetHostName(&host), "Standalone Vantrel");
    EXPECT_TRUE(IsStandaloneHost(&host));
    EXPECT_EQ(host.mReferences, 1) << "the interface is released";
    EXPECT_EQ(GetHostName(nullptr), "");

    Vantrel::TestSupport::TempFolder folder;
    Vantrel::TestSupport::ScopedUserFolders users(folder / "users");
    LogCapture log;
    Steinberg::MemoryStream stream;
    const char bytes[] = "state bytes";
    stream.write(const_cast<char*>(bytes), 11, nullptr);
    // Six bytes skip the word state and the space, so a dump from the current position holds just
    // bytes. A dump from the start would hold eleven characters.
    stream.seek(6, Steinberg::IBStream::kIBSeekSet, nullptr);
    DumpStreamToFile(&stream, "debug_getStateProcessor.bin");
    EXPECT_FALSE(std::ifstream(Vantrel::UserFolders::GetLogFolder() + "debug_getStateProcessor.bin").good())
        << "off unless the state category is at debug";
    EXPECT_EQ(CLog::GetInstance()->GetThreshold("state"), 3);

    CLog::GetInstance()->LoadConf(folder.WriteFile("log.conf", "state debug\n"));
    DumpStreamToFile(&stream, "debug_getStateProcessor.bin");
    EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(Vantrel::UserFolders::GetLogFolder() +
                                                         "debug_getStateProcessor.bin"),
              "bytes");
    Steinberg::int64 position = 0;
    stream.tell(&position);
    EXPECT_EQ(position, 6) << "the stream is left where it was";

    Steinberg::MemoryStream empty;
    DumpStreamToFile(&empty, "debug_empty.bin");
    EXPECT_TRUE(log.Contains("Error when writing file to stream"));
    // CLog is one instance for the whole process. Left at debug, it would make later tests write
    // dump files too.
    CLog::GetInstance()->LoadConf(folder.WriteFile("log.conf", "state warning\n"));
}

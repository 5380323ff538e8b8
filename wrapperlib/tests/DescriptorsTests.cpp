/*
 * Checks the parameter descriptors without any content file, from a single descriptor up to the
 * ids that cover several instruments. Descriptors are built by name and appended to a description,
 * where their position becomes their id and the top bit marks an internal one. Descriptions sit in
 * a shared array, and a proxy maps slots to its entries and folds slot and index into one global
 * id. Because that array is a singleton, tests that use it destroy it before and after. Many
 * failures are checked through the captured log as well as the return value.
 */
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "LogCapture.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

using namespace Vantrel::WrapperLib;

namespace
{

// Only the name is set; the other fields keep the defaults checked in the first test, so a later
// difference comes from the call under test.
SParamDescriptor Named(const std::string& name)
{
    SParamDescriptor descriptor;
    descriptor.mName = name;
    return descriptor;
}

// A fresh descriptor array for every test.
class DescriptorArrayTest : public ::testing::Test
{
protected:
    // The instance outlives a test, so it is dropped on both sides: before, in case something else
    // created it, and after, so that nothing leaks into the next test.
    void SetUp() override { InstrumentParamDescArray::DestroyInstance(); }
    void TearDown() override { InstrumentParamDescArray::DestroyInstance(); }
};

} // namespace

TEST(SParamDescriptor, DefaultsAndToString)
{
    const SParamDescriptor descriptor;
    EXPECT_TRUE(descriptor.mMidiAssignable);
    EXPECT_EQ(descriptor.mData.GetType(), Vantrel::Processor::ParamInfo::kType_Float);
    EXPECT_EQ(descriptor.mData.GetFloat(), 0.5f);
    EXPECT_EQ(descriptor.mResetValueNorm, 0.5f);
    EXPECT_EQ(descriptor.mVstFlags, 1u);
    // 0xb sets bits 0, 1 and 3.
    EXPECT_EQ(descriptor.mFlags, 0xbu);
    EXPECT_EQ(descriptor.mMapping.GetMinimum(), 0.0f);
    EXPECT_EQ(descriptor.mMapping.GetMaximum(), 1.0f);
    EXPECT_EQ(descriptor.mMapping.GetPrecision(), -1);
    EXPECT_TRUE(descriptor.mShouldBeSentToEngine);
    // -1 in both binding fields means not bound yet; 0 can't serve because it is a valid processor
    // instance, as the bound example below shows.
    EXPECT_EQ(descriptor.mEngineParamIndex, -1);
    EXPECT_EQ(descriptor.mProcessorInstanceId, -1);

    SParamDescriptor bound = Named("Tuning");
    bound.mProcessorInstanceId = 0;
    bound.mProcessorParamName = "Tuning";
    bound.mEngineParamIndex = 3;
    // The braces hold the processor instance, the processor parameter name and the engine index,
    // in that order.
    EXPECT_EQ(bound.ToString(), "Name Tuning , Bind {0, Tuning: 3}");
}

TEST(SVersion, ParseAndOrder)
{
    struct Row
    {
        const char* text;
        int major, minor, bugfix;
    };
    // Parts that are absent or not numeric count as 0, a fourth part is ignored, and a leading
    // blank is accepted. Empty text is version 0.0.0 and not an error.
    const Row rows[] = {
        {"2", 2, 0, 0}, {"1.10.3", 1, 10, 3}, {"1.2.3.4", 1, 2, 3}, {" 3.x", 3, 0, 0}, {"", 0, 0, 0}};
    for (const Row& row : rows)
    {
        const SVersion version = SVersion::Parse(row.text);
        EXPECT_EQ(version.mMajor, row.major) << row.text;
        EXPECT_EQ(version.mMinor, row.minor) << row.text;
        EXPECT_EQ(version.mBugfix, row.bugfix) << row.text;
    }
    // Parts compare as numbers: 9 is less than 10. Compared as plain text, "1.9.7" would sort
    // after "1.10.3".
    EXPECT_TRUE(IsVersionTextLessThanText("1.9.7", "1.10.3"));
    EXPECT_FALSE(IsVersionTextLessThanText("1.10.3", "1.9.7"));
    EXPECT_TRUE(IsVersionTextLessThan("1.0", SVersion::Parse("1.0.1")));
    EXPECT_TRUE(SVersion::Parse("1.2").IsLessThan("1.2.1"));
    // Major is shifted by 16 bits and minor by 8, which gives 0x01, 0x02 and 0x03 side by side.
    EXPECT_EQ(InstrumentParamDesc::PackVersion(1, 2, 3), 0x010203u);
    EXPECT_EQ(GetParamValueTypeFromName("float"), 1);
    EXPECT_EQ(GetParamValueTypeFromName("data"), 0);
    EXPECT_EQ(GetParamValueTypeFromName("text"), 2);
}

TEST(InstrumentParamDesc, ListsNamesAndFallback)
{
    LogCapture log;
    InstrumentParamDesc desc;
    // Host and internal descriptors are numbered separately. A, B and the second A get host ids 0,
    // 1 and 2, while C is internal index 0 and so has id 0x80000000.
    desc.AddVstDescriptor(Named("A"), false);
    desc.AddVstDescriptor(Named("B"), false);
    desc.AddInternalDescriptor(Named("C"));
    desc.AddVstDescriptor(Named("A"), false);

    uint32_t id = 0;
    ASSERT_TRUE(desc.FindParamIdByName("A", id));
    EXPECT_EQ(id, 2u) << "the later descriptor of a name wins";
    ASSERT_TRUE(desc.FindParamIdByName("C", id));
    EXPECT_EQ(id, 0x80000000u);
    EXPECT_FALSE(desc.FindParamIdByName("D", id));

    EXPECT_EQ(desc.GetDescriptor(1).mName, "B");
    EXPECT_EQ(desc.GetDescriptor(0x80000000u).mName, "C");
    // With three host descriptors, id 3 is the first one out of range. The call doesn't throw: it
    // logs the id and the size and returns a descriptor with an empty name.
    EXPECT_TRUE(desc.GetDescriptor(3).mName.empty());
    EXPECT_TRUE(log.Contains(
        "out of range vst param id \n[LOG] ## inId = 3\n[LOG] ## mVstParamDescriptors.size() = 3"));
    // The log shows index 1 because the internal bit is removed before the range check.
    EXPECT_TRUE(desc.GetDescriptor(0x80000001u).mName.empty());
    EXPECT_TRUE(log.Contains("out of range internal param idx \n[LOG] ## param_idx = 1"));

    EXPECT_EQ(desc.GetDescriptorForInternalVantrelMandatoryParameter(0x80000000u).mName, "C");
    // The mandatory lookup is strict where GetDescriptor falls back: it throws for a host id, even
    // a valid one such as 0, and for an internal index past the end.
    EXPECT_THROW(desc.GetDescriptorForInternalVantrelMandatoryParameter(0), Vantrel::CException);
    EXPECT_THROW(desc.GetDescriptorForInternalVantrelMandatoryParameter(0x80000001u), Vantrel::CException);

    EXPECT_TRUE(desc.SetDescriptorPlugInsBinding(1, 42));
    EXPECT_EQ(desc.GetDescriptor(1).mEngineParamIndex, 42);
    ASSERT_TRUE(desc.FindParamIdByEngineIndex(42, id));
    EXPECT_EQ(id, 1u);
    // The setters report a bad id by returning false and logging it, for host and internal ids
    // alike.
    EXPECT_FALSE(desc.SetDescriptorPlugInsBinding(9, 1));
    EXPECT_TRUE(log.Contains("out of range vst param index \n[LOG] ## inParamId = 9"));
    EXPECT_FALSE(desc.SetShouldBeSentToEngine(0x80000005u, false));
    EXPECT_TRUE(log.Contains("out of range internal param index \n[LOG] ## param_index = 5"));
}

TEST(InstrumentParamDesc, MidiHelpersAndReservedParams)
{
    LogCapture log;
    InstrumentParamDesc desc;
    // Until a MIDI CC helper has been added there is no first index. Asking for it logs an
    // assertion and returns kNoMIDIHelper, and execution goes on.
    EXPECT_EQ(desc.GetMIDICCHelperVstIndex(17), kNoMIDIHelper);
    EXPECT_EQ(desc.GetFirstMIDICCHelperVstIndex(), kNoMIDIHelper);
    EXPECT_TRUE(log.Contains("assert fail  => mFirstMIDIHelper != static_cast<uint32_t>(~0)"));
    EXPECT_TRUE(log.Contains("First midi helper index is not initialized "));

    // 3 declared host parameters, 17 helpers, 2 MIDI CC helpers.
    for (int i = 0; i < 3 + 17; ++i)
    {
        desc.AddVstDescriptor(Named("H" + std::to_string(i)), false);
    }
    // The true argument marks a MIDI CC helper, and the first one added fixes where that block
    // starts. The 20 descriptors before it put that at id 20.
    desc.AddVstDescriptor(Named("M0"), true);
    desc.AddVstDescriptor(Named("M1"), true);
    EXPECT_EQ(desc.GetFirstMIDICCHelperVstIndex(), 20u);
    // The first 17 helper numbers belong to the named helpers, so number 17 is the first MIDI CC
    // helper: 20 + (17 - 17) = 20, and number 18 gives 21.
    EXPECT_EQ(desc.GetMIDICCHelperVstIndex(17), 20u);
    EXPECT_EQ(desc.GetMIDICCHelperVstIndex(18), 21u);

    // Host side: every generated parameter, named helpers and MIDI CC helpers alike.
    const struct
    {
        // The reserved range begins 17 before the first MIDI CC helper: 20 - 17 = 3. Ids 2 and 3
        // test the two sides of that edge.
        uint32_t id;
        bool reserved;
    } hostRows[] = {{0, false}, {2, false}, {3, true}, {19, true}, {20, true}, {21, true}};
    for (const auto& row : hostRows)
    {
        EXPECT_EQ(desc.IsReservedParam(row.id), row.reserved) << row.id;
    }

    // Internal side: the last 46, not 47.
    for (int i = 0; i < 2 + 46; ++i)
    {
        desc.AddInternalDescriptor(Named("I" + std::to_string(i)));
    }
    // With 48 internal descriptors the reserved ones start at 48 - 46 = 2, so index 1 is still a
    // declared parameter.
    EXPECT_FALSE(desc.IsReservedParam(0x80000000u | 1));
    EXPECT_TRUE(desc.IsReservedParam(0x80000000u | 2));
    EXPECT_TRUE(desc.IsTrailingGeneratedParam(0x80000000u | 47));

    // Without MIDI CC helpers the 17 named helpers end the list, so the boundary is counted from
    // its size: 22 - 17 = 5.
    InstrumentParamDesc noMidi;
    for (int i = 0; i < 5 + 17; ++i)
    {
        noMidi.AddVstDescriptor(Named("H" + std::to_string(i)), false);
    }
    EXPECT_FALSE(noMidi.IsReservedParam(4));
    EXPECT_TRUE(noMidi.IsReservedParam(5));
}

TEST(InstrumentParamDesc, SpecialControllerLinks)
{
    LogCapture log;
    InstrumentParamDesc desc;
    desc.AddVstDescriptor(Named("VST3_PitchBend"), false);
    desc.AddInternalDescriptor(Named("VST3_CtrlModWheel"));
    desc.LinkParamToSteinbergId("VST3_PitchBend", 129);
    desc.LinkParamToSteinbergId("VST3_CtrlModWheel", 1);
    desc.LinkParamToSteinbergId("VST3_AfterTouch", 128);

    // Linking a host parameter clears its flags and its MIDI assignability; both were set by
    // default.
    EXPECT_EQ(desc.GetDescriptor(0).mVstFlags, 0u);
    EXPECT_FALSE(desc.GetDescriptor(0).mMidiAssignable);
    EXPECT_TRUE(desc.GetDescriptor(0x80000000u).mMidiAssignable) << "an internal id changes no descriptor";
    uint32_t id = 0;
    EXPECT_EQ(desc.GetParamIndexForSteinbergId(129, id), 0);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(desc.GetParamIndexForSteinbergId(1, id), 0);
    EXPECT_EQ(id, 0x80000000u);
    EXPECT_EQ(desc.GetParamIndexForSteinbergId(128, id), 1) << "an undeclared name links nothing";
    int32_t controller = 0;
    // The reverse lookup, from parameter to controller. Both directions return 0 when a link is
    // found and 1 when there is none, as for id 7 below.
    EXPECT_EQ(desc.FindSteinbergIdOfParam(0x80000000u, controller), 0);
    EXPECT_EQ(controller, 1);
    EXPECT_EQ(desc.FindSteinbergIdOfParam(7, controller), 1);

    desc.AddVstDescriptor(Named("Other"), false);
    // "Other" has no link and was assignable by default, so the change at index 1 comes from this
    // call alone.
    desc.ClearVstMidiAssignable();
    EXPECT_FALSE(desc.GetDescriptor(1).mMidiAssignable);
}

TEST_F(DescriptorArrayTest, GrowsAndFinds)
{
    InstrumentParamDescArray* array = InstrumentParamDescArray::GetInstance();
    EXPECT_EQ(array->GetSize(), 0u);
    array->Resize(3);
    // Resize only grows the array; asking for fewer entries leaves all three in place.
    array->Resize(1);
    EXPECT_EQ(array->GetSize(), 3u);
    // Find returns null for index 0 even though the entry exists, so instrument 0 has to be
    // reached through Get. Past the end, Find returns null while Get throws.
    EXPECT_EQ(array->Find(0), nullptr);
    EXPECT_NE(array->Find(2), nullptr);
    EXPECT_EQ(array->Find(3), nullptr);
    EXPECT_THROW(array->Get(3), std::out_of_range);
    EXPECT_EQ(&array->Get(2), array->Find(2));
}

TEST_F(DescriptorArrayTest, ProxySlotsAndIds)
{
    LogCapture log;
    InstrumentParamDescArray* array = InstrumentParamDescArray::GetInstance();
    // Three slots: slot 0 starts on instrument 0, which the proxy adds to the empty array, and
    // slots 1 and 2 start unmapped. A slot outside the range also reports -1.
    InstrumentParamDescProxy proxy(3);
    ASSERT_EQ(array->GetSize(), 1u) << "the proxy creates instrument 0";
    EXPECT_EQ(proxy.GetInstrumentIndexForSlot(0), 0);
    EXPECT_FALSE(proxy.HasInstrumentForSlot(1));
    EXPECT_FALSE(proxy.HasInstrumentForSlot(2));
    EXPECT_EQ(proxy.GetInstrumentIndexForSlot(3), -1);

    array->Resize(3);
    // Instrument 0 gets eight host parameters and no internal ones, instrument 2 gets eight of
    // each with "Cutoff" at host index 5, and instrument 1 stays empty.
    for (int i = 0; i < 8; ++i)
    {
        array->Get(0).AddVstDescriptor(Named("V" + std::to_string(i)), false);
        array->Get(2).AddVstDescriptor(Named(i == 5 ? "Cutoff" : "W" + std::to_string(i)), false);
        array->Get(2).AddInternalDescriptor(Named("N" + std::to_string(i)));
    }
    // Two slots may share one instrument. Their global ids still differ, because the slot, not the
    // instrument, is encoded in the id.
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(1, 2));
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(2, 2));
    EXPECT_FALSE(proxy.SetInstrumentIndexForSlot(3, 2));
    EXPECT_TRUE(log.Contains("out of range slot id \n[LOG] ## inSlotId = 3"));

    struct Row
    {
        uint32_t globalId;
        uint32_t slot;
        uint32_t index;
        bool valid;
    };
    // A global id is slot * 60000 + index, plus the top bit for an internal parameter. So 120007
    // is slot 2, index 7, and 180000 is slot 3, which this proxy doesn't have.
    const Row rows[] = {
        {5, 0, 5, true},
        {60005, 1, 5, true},
        {0x80000000u + 60005, 1, 5, true},
        {0x80000000u + 120007, 2, 7, true},
        {0x80000000u + 5, 0, 5, false}, // instrument 0 has no internal parameters
        {8, 0, 8, false},
        {180000, 3, 0, false},
    };
    for (const Row& row : rows)
    {
        uint32_t index = 0;
        uint32_t slot = 0;
        EXPECT_EQ(proxy.DecodeParamId(row.globalId, index, slot), row.valid) << row.globalId;
        // Slot and index are written even when decoding fails, so callers must go by the return
        // value.
        EXPECT_EQ(slot, row.slot);
        EXPECT_EQ(index, row.index);
    }
    uint32_t encoded = 0;
    ASSERT_TRUE(proxy.EncodeParamId(2, 7, false, encoded));
    EXPECT_EQ(encoded, 0x80000000u + 120007);
    EXPECT_EQ(proxy.GetDescriptor(encoded).mName, "N7");
    EXPECT_FALSE(proxy.EncodeParamId(2, 8, false, encoded));
    EXPECT_TRUE(log.Contains("InstrumentParamDescProxy: out of range internal param index "));
    EXPECT_TRUE(proxy.GetDescriptor(8).mName.empty());
    EXPECT_TRUE(proxy.GetDescriptor(0, 8).mName.empty());

    uint32_t found = 0;
    // The prefix selects slot 2 and the rest is looked up in its instrument: "Cutoff" is at index
    // 5, which gives 2 * 60000 + 5.
    ASSERT_TRUE(proxy.FindParamIdBySlotQualifiedName("_Slot2_Cutoff", found));
    EXPECT_EQ(found, 120005u);
    EXPECT_FALSE(proxy.FindParamIdBySlotQualifiedName("_SlotX_Cutoff", found)) << "looked up whole in slot 0";
    ASSERT_TRUE(proxy.FindParamIdBySlotQualifiedName("V3", found));
    EXPECT_EQ(found, 3u);

    array->Get(2).SetDescriptorPlugInsBinding(0x80000003u, 99);
    ASSERT_TRUE(proxy.FindParamIdByEngineIndex(2, 99, found));
    // The engine index is searched within the slot's instrument, and the internal index 3 found
    // there comes back as a global id with the top bit kept.
    EXPECT_EQ(found, 0x80000000u + 120003);
    EXPECT_EQ(GetSlotParamName(2, "Cutoff"), "_Slot2_Cutoff");
    EXPECT_EQ(GetSlotParamName(0, "Cutoff"), "Cutoff");

    // -1 unmaps the slot again; the instrument itself stays in the array and slot 2 still uses it.
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(1, -1));
    uint32_t index = 0;
    uint32_t slot = 0;
    // Cleared so that the message checked below can only come from this decode.
    log.Clear();
    EXPECT_FALSE(proxy.DecodeParamId(60001, index, slot));
    EXPECT_TRUE(log.Contains("slot 1 is not mapped to an InstrumentParamDesc"));
    // Asking for the description throws both for an unmapped slot and for one that doesn't exist,
    // while the two queries below answer an unmapped slot with 0 and kNoMIDIHelper.
    EXPECT_THROW(proxy.GetInstrumentParamDesc(1), std::out_of_range);
    EXPECT_THROW(proxy.GetInstrumentParamDesc(7), std::out_of_range);
    EXPECT_EQ(proxy.GetNbVstParams(1), 0u);
    EXPECT_EQ(proxy.GetFirstMIDICCHelperVstIndex(1), kNoMIDIHelper);
    uint32_t outSlot = 0;
    EXPECT_FALSE(proxy.GetSlotIdFromParamId(0x80000000u + 240000, outSlot));
    // 240000 / 60000 = 4. The slot is reported although it is out of range and the call returned
    // false.
    EXPECT_EQ(outSlot, 4u);
}

// The range starts at the first helper and spans 2080 ids with the end excluded: from 27 that is
// 27 to 2106.
TEST(InstrumentParamDescProxy, MidiHelperRange)
{
    EXPECT_TRUE(IsMIDICCHelperParam(27, 27));
    EXPECT_TRUE(IsMIDICCHelperParam(27, 27 + 2079));
    EXPECT_FALSE(IsMIDICCHelperParam(27, 27 + 2080));
    EXPECT_FALSE(IsMIDICCHelperParam(27, 26));
}

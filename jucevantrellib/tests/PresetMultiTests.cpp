/*
 * Exercises the conversions between a single-instrument preset and a Sonvista host preset, plus
 * the fixes applied to older presets. Each test builds a small PresetData through Single, calls
 * one or more converters, then compares identity, children and parameter maps with literal
 * results. The converters mutate the record in place and report refusal through their return
 * value, so several tests chain calls on one object and depend on the state left by the previous
 * step. LogCapture is declared ahead of the calls whose warnings are checked.
 */
#include "jucevantrellib/Preset/PresetData.h"

#include "TestLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace Vantrel::JuceVantrelLib;
using ::testing::HasSubstr;

namespace
{
// Packs the four bytes of an int32 into a string in the machine's own byte order, the form in
// which the "__HW_Mapped__" string parameters hold their numbers. Such a string can contain zero
// bytes, so it must be handled by length and not as C text.
std::string Int(int32_t value)
{
    std::string text(4, '\0');
    std::memcpy(&text[0], &value, 4);
    return text;
}

// Reverses Int. The text must hold at least four bytes, because the copy size is fixed and the
// length is not checked.
int32_t IntOf(const std::string& text)
{
    int32_t value = 0;
    std::memcpy(&value, text.data(), 4);
    return value;
}

// Sets the instrument after construction because the five-argument identity constructor takes no
// instrument and leaves it 0.
PresetData Single(int32_t instrument)
{
    PresetData preset;
    preset.mId = PresetDataId("Pack", "Name", "Keys", "", 0);
    preset.mId.mInstrumentId = instrument;
    return preset;
}
} // namespace

// Converts a preset into slot 2 and back, so the second half runs on the output of the first. A
// round trip must restore the identity, the plain parameter names and the mapped numbers.
TEST(PresetMulti, IntoAndOutOfAPresetHostSlot)
{
    PresetData preset = Single(17);
    preset.mParamValues["Volume"] = 0.5f;
    preset.mStringParams["__HW_Mapped__1"] = Int(3);
    preset.mStringParams["__HW_Mapped__2"] = Int(-1);
    // Copied before the conversion because mId is overwritten with the host's identity, while the
    // former identity moves into the child of the chosen slot.
    const PresetDataId old = preset.mId;
    ASSERT_TRUE(preset.ConvertPresetToSonvistaSlot(2, 2));
    EXPECT_EQ(preset.mId.mInstrumentId, 1);
    EXPECT_EQ(preset.mId.mMode, 2);
    // Asserted, not just expected, since the next lines index both children. Slots count from 1
    // and children from 0, so slot 2 lands in mChildren[1] and mChildren[0] stays a default
    // identity.
    ASSERT_EQ(preset.mChildren.size(), 2u);
    EXPECT_TRUE(preset.mChildren[1] == old);
    EXPECT_TRUE(preset.mChildren[0] == PresetDataId());
    EXPECT_EQ(preset.mParamValues, (std::map<std::string, float>{{"_Slot2_Volume", 0.5f}}));
    // Mapped numbers are shifted by slot: 3 becomes 23 in slot 2. The value -1 is exempt from the
    // shift and must stay -1, otherwise it would turn into a number that looks like a real
    // mapping.
    EXPECT_EQ(IntOf(preset.mStringParams.at("_Slot2___HW_Mapped__1")), 23);
    EXPECT_EQ(IntOf(preset.mStringParams.at("_Slot2___HW_Mapped__2")), -1);

    ASSERT_TRUE(preset.ConvertSonvistaSlotToPluginSingle(2));
    EXPECT_TRUE(preset.mId == old);
    EXPECT_EQ(IntOf(preset.mStringParams.at("__HW_Mapped__1")), 3);
    EXPECT_EQ(preset.mParamValues.at("Volume"), 0.5f);

    // Slot 1 adds no shift, so 3 stays 3 and only the key gains its "_Slot1_" prefix.
    PresetData slot1 = Single(17);
    slot1.mStringParams["__HW_Mapped__1"] = Int(3);
    ASSERT_TRUE(slot1.ConvertPresetToSonvistaSlot(1, 1));
    EXPECT_EQ(IntOf(slot1.mStringParams.at("_Slot1___HW_Mapped__1")), 3);
}

// Checks that the converters validate before they change anything: five refused calls in a row
// must leave a record equal to the copy taken first.
TEST(PresetMulti, RefusalsLeaveTheRecordUnchanged)
{
    LogCapture log;
    PresetData preset = Single(17);
    preset.mParamValues["Volume"] = 0.5f;
    const PresetData before = preset;
    // Slots 3 and 0 lie just outside the valid range of 1 to 2. The three calls after them are
    // refused because instrument 17 is neither a host nor an instrument with child parts.
    EXPECT_FALSE(preset.ConvertPresetToSonvistaSlot(3, 1));
    EXPECT_FALSE(preset.ConvertPresetToSonvistaSlot(0, 1));
    EXPECT_FALSE(preset.ConvertSonvistaSlotToPluginSingle(1));
    EXPECT_FALSE(preset.RemoveSlot(1));
    EXPECT_FALSE(preset.ConvertPresetChildXToChildY(0, 1));
    EXPECT_TRUE(preset == before);
    EXPECT_THAT(log.Text(), HasSubstr("Cannot convert on slot bigger than 2 (sonvista slots nb)"));
    EXPECT_THAT(log.Text(), HasSubstr("Can convert ONLY sonvista - "));
    EXPECT_THAT(log.Text(), HasSubstr("PresetData:"));

    PresetData host = Single(17);
    // Mode 0 makes the host a Single filled from slot 1, so extracting slot 2 is refused while
    // slot 1 still converts. The refusal comes first, which also shows that it leaves the host
    // usable.
    host.ConvertPresetToSonvistaSlot(1, 0);
    EXPECT_FALSE(host.ConvertSonvistaSlotToPluginSingle(2));
    EXPECT_THAT(log.Text(), HasSubstr("Cannot convert slot 2 as the current slot is a Single - "));
    EXPECT_TRUE(host.ConvertSonvistaSlotToPluginSingle(1));
}

TEST(PresetMulti, RemoveSlotAndPartOperations)
{
    PresetData host = Single(1);
    host.mChildren.resize(2);
    host.mGroups.resize(2);
    host.mParamValues = {{"_Slot1_Volume", 0.1f}, {"_Slot2_Volume", 0.2f}, {"MasterVolume", 0.3f}};
    // Only keys with the removed slot's prefix go; the other slot and the unprefixed
    // "MasterVolume" stay.
    ASSERT_TRUE(host.RemoveSlot(1));
    EXPECT_EQ(host.mParamValues,
              (std::map<std::string, float>{{"_Slot2_Volume", 0.2f}, {"MasterVolume", 0.3f}}));

    PresetData voices = Single(13);
    voices.mParamValues = {{"Voice1_Level", 0.1f}, {"Voice2_Level", 0.2f}, {"MasterVolume", 0.3f}};
    // Child indexes start at 0 while the voice keys here start at 1, so moving child 0 to child 2
    // renames "Voice1_Level" to "Voice3_Level". Everything outside the source child is dropped,
    // including "MasterVolume".
    ASSERT_TRUE(voices.ConvertPresetChildXToChildY(0, 2));
    EXPECT_EQ(voices.mParamValues, (std::map<std::string, float>{{"Voice3_Level", 0.1f}}));
    PresetData hostPreset = Single(1);
    // Instrument 1 is the host, and both part operations refuse it.
    EXPECT_FALSE(hostPreset.ConvertPresetChildXToChildY(0, 2));
    EXPECT_FALSE(hostPreset.RemoveSingleParameters(0));

    PresetData plain = Single(17);
    plain.mParamValues = {{"A", 1.0f}, {"B", 2.0f}};
    ASSERT_TRUE(plain.RemoveSingleParameters(0));
    EXPECT_TRUE(plain.mParamValues.empty());
}

// Shows how mode decides which instrument a host reports. In mode 0 it answers with the loaded
// child, 17; in mode 1 with itself, 1.
TEST(PresetMulti, InstrumentQueries)
{
    LogCapture log;
    PresetData host = Single(17);
    host.ConvertPresetToSonvistaSlot(1, 0);
    EXPECT_EQ(host.GetSingleInstrumentId(), 17);
    host.mId.mMode = 1;
    EXPECT_EQ(host.GetSingleInstrumentId(), 1);
    // Slot 0 means the preset itself and slots 1 and 2 mean its children. A slot past the last
    // child yields 0 and a warning instead of an out-of-range read.
    EXPECT_EQ(host.GetInstrumentOnSlot(0), 1);
    EXPECT_EQ(host.GetInstrumentOnSlot(1), 17);
    EXPECT_EQ(host.GetInstrumentOnSlot(3), 0);
    EXPECT_THAT(log.Text(), HasSubstr("Cannot get instrument on slot 3 - only 2 slots availables"));
    host.SetMulti();
    EXPECT_TRUE(host.mId.mConvertedToMulti);
}

TEST(PresetConversions, TypesAlgorithmAndSends)
{
    LogCapture log;
    struct TypeCase
    {
        const char *type, *expected;
    };
    // The match is exact and case-sensitive, so "guitar" passes through unchanged. Children are
    // renamed along with the main identity.
    for (const TypeCase& c :
         {TypeCase{"Guitar", "Keys"}, TypeCase{"Percussive", "Percussion"}, TypeCase{"guitar", "guitar"}})
    {
        PresetData preset = Single(17);
        preset.mId.mType = c.type;
        PresetDataId child;
        child.mType = c.type;
        preset.mChildren = {child};
        preset.ApplyCompatibilityFixes();
        EXPECT_EQ(preset.mId.mType, c.expected);
        EXPECT_EQ(preset.mChildren[0].mType, c.expected);
    }

    struct AlgorithmCase
    {
        float value, expected;
    };
    // The expected values fit a rescaling from 32 steps to 31 intervals, capped at 1: 0.5 * 32 /
    // 31 gives 16/31, and 1.0 would give 32/31 but stays 1.
    for (const AlgorithmCase& c : {AlgorithmCase{0.5f, 16.0f / 31.0f}, AlgorithmCase{1.0f, 1.0f},
                                   AlgorithmCase{0.0f, 0.0f}, AlgorithmCase{0.25f, 8.0f / 31.0f}})
    {
        PresetData preset = Single(25);
        preset.mParamValues["Algorithm"] = c.value;
        preset.ApplyCompatibilityFixes();
        EXPECT_FLOAT_EQ(preset.mParamValues.at("Algorithm"), c.expected) << c.value;
    }
    // In a host the fix follows the child's instrument: child 1 is instrument 25, so
    // "_Slot2_Algorithm" is rescaled, while the unprefixed "Algorithm" belongs to no such child
    // and keeps 0.5.
    PresetData multi = Single(1);
    multi.mChildren.resize(2);
    multi.mChildren[1].mInstrumentId = 25;
    multi.mId.mInstrumentVersion = "9.0";
    multi.mParamValues = {{"_Slot2_Algorithm", 0.5f}, {"Algorithm", 0.5f}};
    multi.ApplyCompatibilityFixes();
    EXPECT_FLOAT_EQ(multi.mParamValues.at("_Slot2_Algorithm"), 16.0f / 31.0f);
    EXPECT_FLOAT_EQ(multi.mParamValues.at("Algorithm"), 0.5f);

    // A missing value is skipped with a warning instead of failing the load.
    PresetData missing = Single(25);
    missing.mParamValues["Other"] = 0.5f;
    EXPECT_TRUE(missing.ApplyCompatibilityFixes());
    EXPECT_EQ(missing.mParamValues.size(), 1u);
    EXPECT_THAT(log.Text(), HasSubstr("Missing value Algorithm"));

    const std::map<std::string, float> sends = {{"Send1_SELECTOR", 3.0f}, {"Send1_ACTIVE", 1.0f},
                                                {"Send1_FXMIX", 0.2f},    {"Send1_TIME", 0.4f},
                                                {"Volume", 0.7f},         {"Send", 0.9f}};
    // One selector becomes two entries: the old value 3 is kept under "Deprecated_ModuleType" and
    // the new selector is set to 1. "Send1_FXMIX" keeps its name, and "Send" has no bus number, so
    // it is skipped with a warning.
    const std::map<std::string, float> converted = {{"FXBus1_FX1_Deprecated_ModuleType", 3.0f},
                                                    {"FXBus1_FX1_SELECTOR", 1.0f},
                                                    {"FXBus1_FX1_ACTIVE", 1.0f},
                                                    {"Send1_FXMIX", 0.2f},
                                                    {"FXBus1_FX1_Deprecated_TIME", 0.4f},
                                                    {"Volume", 0.7f},
                                                    {"Send", 0.9f}};
    struct SendCase
    {
        int32_t instrument;
        const char* version;
        bool converts;
    };
    // Conversion applies to instrument 1 below version 3.3. An empty version counts as old, and
    // instrument 17 is left alone even at version 1.0.
    for (const SendCase& c : {SendCase{1, "3.2.1.50", true}, SendCase{1, "3.3.0.0", false},
                              SendCase{1, "", true}, SendCase{17, "1.0", false}})
    {
        PresetData preset = Single(c.instrument);
        preset.mId.mInstrumentVersion = c.version;
        preset.mParamValues = sends;
        preset.ApplyCompatibilityFixes();
        EXPECT_EQ(preset.mParamValues, c.converts ? converted : sends) << c.version;
    }
    EXPECT_THAT(log.Text(), HasSubstr("Skipping value Send"));

    // A value already stored under the new key wins: 0.5 survives, the old send key is removed,
    // and no "Deprecated_ModuleType" entry is added.
    PresetData existing = Single(1);
    existing.mParamValues = {{"Send1_SELECTOR", 0.0f}, {"FXBus1_FX1_SELECTOR", 0.5f}};
    existing.ApplyCompatibilityFixes();
    EXPECT_EQ(existing.mParamValues, (std::map<std::string, float>{{"FXBus1_FX1_SELECTOR", 0.5f}}));
}

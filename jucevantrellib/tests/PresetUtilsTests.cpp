/*
 * Checks the instrument table and the helpers that turn an instrument id into names, variations,
 * slot labels and help page addresses. Ids are row indexes, and row 0 is the blank entry that also
 * stands for "not found", so lookups fall back to 0 or an empty string instead of failing. Most
 * checks only read fixed tables; the help address test changes a shared base address and has to
 * restore it.
 */
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib;

TEST(InstrumentTable, NamesAndSearches)
{
    ASSERT_EQ(kInstrumentTable.size(), 45u);
    // Row 0 is blank and 45 is one past the last row; both give an empty name, so callers cannot
    // tell them apart by name.
    EXPECT_EQ(GetInstrumentFullName(0), "");
    EXPECT_EQ(GetInstrumentFullName(45), "");
    EXPECT_EQ(GetInstrumentFullName(1), "Sonvista 4");
    EXPECT_EQ(GetInstrumentFullName(17), "Corvana");
    EXPECT_EQ(GetInstrumentFullName(15), GetInstrumentDisplayName(15) + GetInstrumentSuffix(15));
    EXPECT_EQ(FindInstrumentByFullName("Corvana"), 17u);
    EXPECT_EQ(FindInstrumentByFullName(""), 0u);
    EXPECT_EQ(FindInstrumentByFullName("Nothing"), 0u);
    EXPECT_EQ(FindInstrumentByDisplayName("Sonvista"), 1u);
    EXPECT_EQ(GetThisInstrumentId(), 17);
    EXPECT_EQ(GetInstrumentVersion(45), 0);
    // The cast turns -1 into 4294967295, so a negative id fails the same upper bound check as any
    // other id that is too large.
    EXPECT_EQ(GetInstrumentVersion(static_cast<uint32_t>(-1)), 0);
    EXPECT_EQ(GetInstrumentCategoryName(4), "Multi");
    EXPECT_EQ(GetInstrumentCategoryName(5), "");
    EXPECT_EQ(GetInstrumentIdentifier(17), "corvana");
    EXPECT_EQ(GetInstrumentIdentifier(99), "");
    // Every full name is unique, so the search finds each row.
    for (uint32_t index = 1; index < 45; ++index)
    {
        EXPECT_EQ(FindInstrumentByFullName(GetInstrumentFullName(index)), index) << index;
        // Category 4, "Multi", is allowed for the host in row 1 only.
        EXPECT_LE(GetInstrumentCategory(index), index == 1 ? 4 : 3) << index;
    }
    for (uint32_t effect : GetGroupedInstrumentIds())
    {
        EXPECT_EQ(GetInstrumentCategory(effect), 0) << effect;
    }
    EXPECT_FALSE(IsThisInstrumentGrouped());
    EXPECT_EQ(kCharacteristicsByCategory[3][4], "Rotary");
}

TEST(InstrumentTable, VariationsAndInstrumentLists)
{
    const SInstrumentVariations& keyboard = kInstrumentVariations.at(17);
    EXPECT_EQ(keyboard.mParamName, "Keyboard Model");
    struct Case
    {
        float value;
        int32_t variation;
    };
    // The two variations split at 0.5: 0.49 gives 0 and 0.5 gives 1. Both ends are held in range,
    // so 1.0 stays at 1 and -0.3 becomes 0.
    for (const Case& c : {Case{0.49f, 0}, Case{0.5f, 1}, Case{1.0f, 1}, Case{-0.3f, 0}})
    {
        EXPECT_EQ(ComputeVariation(keyboard, c.value), c.variation) << c.value;
    }
    PresetData preset;
    preset.mId.mInstrumentId = 17;
    // With no "Keyboard Model" parameter in the preset the call returns false, yet the variation
    // still ends up as 0.
    EXPECT_FALSE(preset.UpdateVariation());
    EXPECT_EQ(preset.mId.mVariation, 0);

    // Three entries for instrument 17 fit one for the instrument plus one for each of its two
    // variations. Listing it twice does not count it twice.
    EXPECT_EQ(CountInstrumentVariationEntries({"17"}), 3u);
    EXPECT_EQ(CountInstrumentVariationEntries({"17", "17"}), 3u);
    EXPECT_EQ(CountInstrumentVariationEntries({"3", "16"}), 4u);
    // The number tells how far the match went: 2 for instrument and variation, 1 for the
    // instrument alone, as with the unknown variation 5, and 0 when the instrument is not in the
    // list.
    EXPECT_EQ(ParseInstrumentIdList({"17"}, 17, 1), std::make_pair(2, std::string("Piano Preamp")));
    EXPECT_EQ(ParseInstrumentIdList({"17"}, 17, 5), std::make_pair(1, std::string("Corvana")));
    EXPECT_EQ(ParseInstrumentIdList({"17"}, 3, 0), std::make_pair(0, std::string()));
    EXPECT_THROW(CountInstrumentVariationEntries({"x"}), std::invalid_argument);
}

TEST(InstrumentTable, SlotAffixesAndCounts)
{
    struct Case
    {
        int32_t slot, instrument;
        const char *prefix, *label;
    };
    // Prefixes use the slot number as given, while labels for people count from 1, so slot 11 is
    // "Voice11_" but "Voice 12". The host differs: its slots already start at 1, so slot 2 is
    // "Part 2" and slot 0 has no affixes. Instrument 7 uses the words "Upper" and "Lower".
    const Case cases[] = {{0, 7, "PROG0_", "Upper"},
                          {1, 7, "PROG1_", "Lower"},
                          {11, 13, "Voice11_", "Voice 12"},
                          {2, 5, "", ""},
                          {0, 1, "", ""},
                          {2, 1, "_Slot2_", "Part 2"},
                          {0, 4, "Patch0_", "Patch 1"},
                          {3, 26, "Voice3_", "Voice 4"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetSlotParameterAffixes(c.slot, c.instrument),
                  std::make_pair(std::string(c.prefix), std::string(c.label)));
    }
    EXPECT_EQ(GetInstrumentChildSlotCount(13), 12u);
    EXPECT_EQ(GetInstrumentChildSlotCount(26), 10u);
    EXPECT_EQ(GetInstrumentChildSlotCount(17), 0u);
    // Despite the name, the result is a full count of seconds since the epoch, not seconds within
    // a day. The check needs a machine clock that is roughly right.
    EXPECT_GT(GetCurrentTimeOfDay(), 1600000000);
    // The largest 32-bit unsigned value would print as -1 if it passed through a signed type.
    EXPECT_EQ(ToString(4294967295u), "4294967295");
}

TEST(InstrumentTable, HelpPageAddresses)
{
    // The build default names no site: nothing to open.
    EXPECT_EQ(GetInstrumentHelpBaseUrl(), "");
    EXPECT_EQ(GetInstrumentResourcesUrl(17), "");
    EXPECT_EQ(GetInstrumentFaqUrl(17), "");

    struct Case
    {
        std::string base;
        int32_t instrument;
        std::string resources;
        std::string faq;
    };
    // A trailing slash on the base must not be doubled. The path uses the instrument's identifier,
    // "corvana", and ids without a real row (0, 45 and -3) give no address even though a base is
    // set.
    const Case cases[] = {
        {"https://help.example.test", 17, "https://help.example.test/corvana/resources",
         "https://help.example.test/corvana/faq"},
        {"https://help.example.test/pages/", 17, "https://help.example.test/pages/corvana/resources",
         "https://help.example.test/pages/corvana/faq"},
        {"https://help.example.test", 0, "", ""},
        {"https://help.example.test", 45, "", ""},
        {"https://help.example.test", -3, "", ""},
    };
    for (const Case& c : cases)
    {
        SetInstrumentHelpBaseUrl(c.base);
        EXPECT_EQ(GetInstrumentResourcesUrl(c.instrument), c.resources) << c.base << " " << c.instrument;
        EXPECT_EQ(GetInstrumentFaqUrl(c.instrument), c.faq) << c.base << " " << c.instrument;
    }
    // The base address outlives the test, so it is cleared to keep the empty default that the
    // first expectations rely on, for example when tests are repeated in one process.
    SetInstrumentHelpBaseUrl("");
}

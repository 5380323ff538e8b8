/*
 * Checks how preset records are read from and written to text archives, and how they compare, move
 * and print. IdTokens and PresetTokens build archive text for a chosen class version by hand,
 * since the writer cannot be used to produce the older layouts, and ReadText runs it through the
 * real reader. Token order is therefore the contract: a single extra or missing token shifts
 * everything read after it.
 */
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// Identity tokens of class version v, as older builds wrote them.
std::string IdTokens(unsigned v)
{
    std::string t = "0 " + std::to_string(v) + " 4 Name";
    if (v == 0)
    {
        return t + " 2 SD 6 Guitar 1";
    }
    // After "Bass", the tokens "0 0 1 0" are the list's class preamble, its count of 1 and an item
    // version, followed by its one entry "Dark".
    t += " 4 Pack 17 2 SD 4 Bass 0 0 1 0 4 Dark 1 1 3 hey 1200 7 1.2.0.9";
    if (v == 1)
    {
        return t;
    }
    // Three legacy bytes, then the mode. Version 3 adds nothing to the identity; its change is in
    // the enclosing preset.
    t += " 4 5 6 1";
    if (v <= 3)
    {
        return t;
    }
    t += " 2";
    if (v == 4)
    {
        return t;
    }
    // A count of 2 and an item version precede the product ids 11 and 12.
    t += " 2 0 11 12 4 info";
    if (v == 5)
    {
        return t;
    }
    if (v == 6)
    {
        // Only version 6 stores this number; the reader puts it in the metadata as
        // "SampleDuration". Version 7 continues from the version 5 layout without it.
        return t + " 1200";
    }
    // A metadata map of two entries. Version 7 has no fields of its own for the playlist number or
    // the tags, so they travel here as the texts "4" and "x|y".
    t += " 0 0 2 0 0 0 14 PlaylistPreset 1 4 4 Tags 3 x|y";
    if (v == 7)
    {
        return t;
    }
    t += " 1 0 3 tag";
    if (v == 8)
    {
        return t;
    }
    return t + " 9";
}

// Wraps the identity in the archive header and the preset's own fields. The same v is used for
// both classes, so every test version exercises a matching pair.
std::string PresetTokens(unsigned v)
{
    std::string t = "22 serialization::archive 10 0 " + std::to_string(v);
    if (v == 0)
    {
        // Version 0 keeps these numbers ahead of the identity, and the leading 1 2 3 is expected
        // back as legacy bytes {2, 1, 3}.
        t += " 1 2 3 5 1";
    }
    t += " " + IdTokens(v);
    // An empty child list: preamble, count 0 and item version. From version 3 an empty group list
    // follows it.
    t += " 0 0 0 " + std::to_string(v == 0 ? 0 : 7);
    if (v >= 3)
    {
        t += " 0 0 0 0";
    }
    t += " 0 0 1 0 0 0 3 Vol 0.5";
    if (v == 0)
    {
        // Version 0 keeps its texts in one map, chosen here to cover three cases: a full number, a
        // number with trailing letters, and no number.
        t += " 0 0 3 0 0 0 1 a 4 0.25 1 b 4 3abc 1 c 3 abc";
    }
    else if (v >= 7)
    {
        // The identity's metadata already carried both map preambles.
        t += " 1 0 1 s 1 t";
    }
    else
    {
        t += " 0 0 1 0 0 0 1 s 1 t";
    }
    return t + "\n";
}

// Errors thrown by the reader pass through, which the version-limit test depends on.
PresetData ReadText(const std::string& text)
{
    PresetData preset;
    std::istringstream input(text);
    ReadPresetArchive(preset, input);
    return preset;
}
} // namespace

// Walks through all ten layouts. Fields that a version lacks must come back as their defaults, so
// the expectations change at the version that introduced each field.
TEST(PresetRecord, EveryVersionFromZeroToNineReads)
{
    for (unsigned v = 0; v <= 9; ++v)
    {
        SCOPED_TRACE("version " + std::to_string(v));
        const PresetData preset = ReadText(PresetTokens(v));
        const PresetDataId& id = preset.mId;
        EXPECT_EQ(id.mName, "Name");
        EXPECT_FLOAT_EQ(preset.mParamValues.at("Vol"), 0.5f);
        if (v == 0)
        {
            // The version 0 text holds no pack, so "Factory" is supplied by the reader.
            EXPECT_EQ(id.mPack, "Factory");
            EXPECT_EQ(id.mType, "Guitar");
            EXPECT_EQ(id.mLegacyBytes, (std::array<uint8_t, 3>{{2, 1, 3}}));
            EXPECT_EQ(id.mMode, 1);
            // Numeric texts move to the values; the rest stay texts.
            EXPECT_FLOAT_EQ(preset.mParamValues.at("a"), 0.25f);
            // The text "3abc" counts as numeric: its leading 3 is taken and the letters are
            // ignored, whereas "abc" has no leading number and remains a text.
            EXPECT_FLOAT_EQ(preset.mParamValues.at("b"), 3.0f);
            EXPECT_EQ(preset.mStringParams, (std::map<std::string, std::string>{{"c", "abc"}}));
            continue;
        }
        EXPECT_EQ(id.mPack, "Pack");
        EXPECT_EQ(id.mInstrumentId, 17);
        EXPECT_EQ(id.mCharacteristics, std::vector<std::string>{"Dark"});
        EXPECT_TRUE(id.mFactory);
        EXPECT_EQ(id.mTimeLastSave, 1200u);
        EXPECT_EQ(id.mInstrumentVersion, "1.2.0.9");
        EXPECT_EQ(preset.mStringParams.at("s"), "t");
        EXPECT_EQ(id.mLegacyBytes,
                  v >= 2 ? (std::array<uint8_t, 3>{{4, 5, 6}}) : (std::array<uint8_t, 3>{{0, 0, 0}}));
        EXPECT_EQ(id.mMode, v >= 2 ? 1 : 0);
        EXPECT_EQ(id.mVariation, v >= 4 ? 2 : -1);
        EXPECT_EQ(id.mProductIds, v >= 5 ? (std::vector<int32_t>{11, 12}) : std::vector<int32_t>{});
        EXPECT_EQ(id.GetMetadata("SampleDuration", "none"), v == 6 ? "1200" : "none");
        // Version 7 splits "x|y" from the metadata into two tags. From version 8 the separate list
        // is present and wins over the metadata.
        const std::vector<std::string> tags = v == 7   ? std::vector<std::string>{"x", "y"}
                                              : v >= 8 ? std::vector<std::string>{"tag"}
                                                       : std::vector<std::string>{};
        EXPECT_EQ(id.mTags, tags);
        // Versions 7 and 8 take 4 from the metadata; version 9 has its own field, 9, which
        // overrides it.
        EXPECT_EQ(id.mPlaylistPreset, v == 9 ? 9 : (v >= 7 ? 4 : 0));
    }
}

TEST(PresetRecord, VersionsAboveNineAreRefused)
{
    std::string preset = PresetTokens(7);
    // The first " 0 7 " is the preset's own preamble, so this raises only the outer version. The
    // second half matches up to "Name" to reach the identity's version instead, and each class
    // must report its own name.
    preset.replace(preset.find(" 0 7 "), 5, " 0 10 ");
    try
    {
        ReadText(preset);
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "PresetData version 10 is too high. Can't read preset.");
    }
    std::string id = PresetTokens(7);
    id.replace(id.find("0 7 4 Name"), 10, "0 12 4 Name");
    try
    {
        ReadText(id);
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "PresetDataId version 12 is too high. Can't read preset.");
    }
}

TEST(PresetRecord, SampleDurationOfVersionSixIsDroppedByASave)
{
    const PresetData preset = ReadText(PresetTokens(6));
    EXPECT_EQ(preset.mId.mMetadata.at("SampleDuration"), "1200");
    std::ostringstream out;
    WritePresetArchive(out, preset);
    EXPECT_EQ(ReadText(out.str()).mId.mMetadata.count("SampleDuration"), 0u);
}

// Equality ignores variation, tags, product ids and the loaded slot, but includes the legacy
// bytes.
TEST(PresetRecord, IdentityComparison)
{
    PresetDataId a("Pack", "Name", "Keys", "SD", 0);
    EXPECT_EQ(a.mVariation, -1);
    EXPECT_EQ(a.mInstrumentId, 0);
    PresetDataId b = a;
    b.mVariation = 3;
    b.mTags = {"t"};
    b.mProductIds = {1};
    b.mLoadedSlot = 2;
    EXPECT_TRUE(a == b);
    b.mLegacyBytes[2] = 1;
    EXPECT_FALSE(a == b);

    PresetDataId factory = a;
    factory.mFactory = true;
    // Ordering puts non-factory before factory and "Pack" before "Pack2". An identity is never
    // less than itself, as sorted containers require.
    EXPECT_TRUE(a < factory);
    EXPECT_FALSE(factory < a);
    PresetDataId longer = a;
    longer.mPack = "Pack2";
    EXPECT_TRUE(a < longer);
    EXPECT_FALSE(a < a);
}

// Values 0.000009 apart are equal and values 0.00002 apart are not. An extra key makes presets
// differ even at value 0, and NaN matches nothing.
TEST(PresetRecord, PresetComparisonToleratesTinyDifferences)
{
    PresetData a;
    a.mParamValues["v"] = 0.5f;
    PresetData b = a;
    b.mParamValues["v"] = 0.500009f;
    EXPECT_TRUE(a == b);
    b.mParamValues["v"] = 0.50002f;
    EXPECT_FALSE(a == b);
    b = a;
    b.mParamValues["w"] = 0.0f;
    EXPECT_TRUE(a != b);
    b = a;
    b.mParamValues["v"] = std::nanf("");
    EXPECT_FALSE(a == b);
}

// The standard leaves a moved-from map merely valid, not necessarily empty, so this pins emptiness
// as a guarantee of PresetData itself.
TEST(PresetRecord, MoveAssignmentEmptiesTheSource)
{
    PresetData source;
    source.mParamValues["v"] = 1.0f;
    source.mStringParams["s"] = "t";
    source.mChildren.resize(2);
    source.mGroups.resize(2);
    PresetData target;
    target = std::move(source);
    EXPECT_EQ(target.mChildren.size(), 2u);
    EXPECT_TRUE(source.mParamValues.empty());
    EXPECT_TRUE(source.mStringParams.empty());
    EXPECT_TRUE(source.mChildren.empty());
    EXPECT_TRUE(source.mGroups.empty());
}

TEST(PresetRecord, IdentityOnlyReadStopsAfterTheIdentity)
{
    std::string text = PresetTokens(0);
    // Garbage after the identity is never read.
    text = text.substr(0, text.find(" 0 0 0 0 0 0 1 0")) + " garbage";
    PresetDataParseHelper helper;
    std::istringstream input(text);
    TextIArchive archive(input);
    Load(archive, helper);
    EXPECT_EQ(helper.mId.mName, "Name");
    EXPECT_EQ(helper.mId.mMode, 1);
    EXPECT_EQ(helper.mId.mLegacyBytes, (std::array<uint8_t, 3>{{2, 1, 3}}));
}

TEST(PresetRecord, LogTextAndJoin)
{
    PresetDataId id("Pk", "Pr", "Keys", "Me", 1);
    id.mInstrumentId = 17;
    id.mVariation = 1;
    id.mCharacteristics = {"Dark", "Soft"};
    // The 1 after "Corvana" is the variation, mode 1 prints as "Multi", and a preset without the
    // factory flag ends in "(User)".
    EXPECT_EQ(id.ToString(),
              "p : Pr sd : Me pk : Pk i : Corvana 1 t : Keys m : Multi c : [Dark, Soft] (User)");
    const std::vector<std::string> items = {"a", "b", "c"};
    EXPECT_EQ(stlutils::join(items.begin(), items.end(), "|"), "a|b|c");
    EXPECT_EQ(stlutils::join(items.begin(), items.begin(), "|"), "");
    // A reversed range is rejected with an exception, while an empty range simply gives an empty
    // string.
    EXPECT_THROW(stlutils::join(items.end(), items.begin(), "|"), std::invalid_argument);
}

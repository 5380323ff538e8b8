/*
 * Pins the text form of presets, playlists, imported files and manager state token by token, and
 * checks that reading it back restores the records. Most tests save a record through Write,
 * compare the text or a piece of it, and load it again through Read; the others call the preset
 * archive functions on streams directly. The last two tests feed broken text to the reader, which
 * has to answer with an exception derived from std::exception or, for random damage, may also
 * succeed.
 */
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// Puts one space between tokens and a line feed at the end. An empty token leaves two spaces in a
// row: {"0", "", "7"} becomes "0  7", which is how an empty string looks after its length 0.
std::string Join(const std::vector<std::string>& tokens)
{
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        text += (i ? " " : "") + tokens[i];
    }
    return text + "\n";
}

// Closes the archive before the text is taken, so the result is the finished archive with its
// final line feed.
template <typename T> std::string Write(const T& record)
{
    std::ostringstream stream;
    TextOArchive archive(stream);
    Save(archive, record);
    archive.Close();
    return stream.str();
}

template <typename T> T Read(const std::string& text)
{
    std::istringstream stream(text);
    TextIArchive archive(stream);
    T record;
    Load(archive, record);
    return record;
}
} // namespace

TEST(TextArchive, DefaultPresetWritesTheFiftyFourTokens)
{
    // A string takes two tokens, its length and its characters: "7", "Unknown", or "0", "" when
    // empty. Adding, dropping or reordering a saved field changes this list.
    const std::vector<std::string> tokens = {"22", "serialization::archive",
                                             "10", "0",
                                             "7",  "0",
                                             "7",  "0",
                                             "",   "0",
                                             "",   "0",
                                             "0",  "",
                                             "7",  "Unknown",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "",
                                             "0",  "0",
                                             "",   "0",
                                             "0",  "0",
                                             "0",  "-1",
                                             "0",  "0",
                                             "0",  "",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "7",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "0",
                                             "0",  "0"};
    ASSERT_EQ(tokens.size(), 54u);
    std::ostringstream stream;
    WritePresetArchive(stream, PresetData());
    EXPECT_EQ(stream.str(), Join(tokens));

    PresetData read;
    // A leftover entry shows that reading replaces the map instead of merging into it.
    read.mParamValues["stale"] = 1.0f;
    std::istringstream input(stream.str());
    ReadPresetArchive(read, input);
    EXPECT_TRUE(read == PresetData());
    EXPECT_TRUE(read.mParamValues.empty());
    // The closing line feed stays unread.
    EXPECT_EQ(input.get(), '\n');
}

TEST(TextArchive, FloatsIgnoreTheGlobalLocale)
{
    PresetData preset;
    preset.mParamValues["Volume"] = 0.25f;
    preset.mParamValues["Big"] = 1.0e20f;
    preset.mParamValues["Third"] = 1.0f / 3.0f;
    std::locale previous;
    try
    {
        // The locale constructor throws when the name is not installed, before the global locale
        // is touched, so the fallback still gets the real former locale into previous.
        previous = std::locale::global(std::locale("de_DE.UTF-8"));
    }
    catch (const std::runtime_error&)
    {
        // A locale whose decimal point is a comma, built by hand when the
        // German one is not installed.
        struct Comma : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
        };
        previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    }
    // Also sets the C library's number format, which the hand-built, unnamed locale does not
    // change. If the German locale is missing, the call leaves the setting as it was.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Both streams are created after the switch, because a new stream takes the global locale of
    // that moment.
    std::ostringstream stream;
    WritePresetArchive(stream, preset);
    PresetData read;
    std::istringstream input(stream.str());
    ReadPresetArchive(read, input);
    // Restored before the checks, so the comma locale does not leak into later tests.
    std::locale::global(previous);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_THAT(stream.str(), ::testing::HasSubstr(" 6 Volume 0.25 "));
    EXPECT_THAT(stream.str(), ::testing::HasSubstr(" 3 Big 1e+20 "));
    // Eight digits are needed here: 0.3333333 would read back as the neighbouring float and the
    // comparison below would fail.
    EXPECT_THAT(stream.str(), ::testing::HasSubstr(" 5 Third 0.33333334 "));
    EXPECT_TRUE(read == preset);
}

TEST(TextArchive, PreamblesStandBeforeTheFirstObjectOfEachClassOnly)
{
    PresetData preset;
    preset.mId.mName = "A";
    PresetDataId child;
    child.mName = "C";
    child.mTags = {"t"};
    preset.mChildren = {child};
    preset.mGroups = {{child}};
    preset.mStringParams["k"] = "v";
    const std::string text = Write(preset);
    // Root identity's empty metadata carries the map preamble, the child's
    // metadata the entry preamble; the string map has neither.
    EXPECT_THAT(text, ::testing::HasSubstr(" -1 0 0 0  0 0 0 0 0 0 1 7 1 C "));
    // The group's inner list has no preamble, since its type already appeared with mChildren: the
    // outer list gives "0 0 1 0", the inner one just "1 7" before the name "1 C", where mChildren
    // above had "0 0 1 7".
    EXPECT_THAT(text, ::testing::HasSubstr(" -1 0 0 0  1 0 0 0 4 Tags 1 t 0 0 1 0 1 7 1 C "));
    EXPECT_THAT(text, ::testing::EndsWith(" 1 0 1 k 1 v\n"));
    const PresetData read = Read<PresetData>(text);
    EXPECT_TRUE(read == preset);
    ASSERT_EQ(read.mChildren.size(), 1u);
    EXPECT_EQ(read.mChildren[0].mTags, std::vector<std::string>{"t"});
}

TEST(TextArchive, MetadataCarriesTagsAndPlaylistMembers)
{
    struct Case
    {
        std::vector<std::string> tags;
        int32_t playlist;
        bool mapping;
        const char* metadata;
    };
    // The metadata starts with its entry count, and each key and value carries its length: "4 Tags
    // 3 a|b" is one entry with the tags joined by a bar. Numbers and flags are stored as strings,
    // so playlist 3 is "1 3". Empty tags, a playlist of -3 and a false flag add no entry, which
    // leaves the count at 0.
    const Case cases[] = {
        {{"a", "b"}, 0, false, " 1 0 0 0 4 Tags 3 a|b"},
        {{}, 3, true, " 2 0 0 0 14 PlaylistPreset 1 3 32 PlaylistPresetMappingInitialized 1 1"},
        {{}, -3, false, " 0 0"},
    };
    for (const Case& c : cases)
    {
        PresetDataId id;
        id.mTags = c.tags;
        id.mPlaylistPreset = c.playlist;
        id.mPlaylistPresetMappingInitialized = c.mapping;
        const std::string text = Write(id);
        EXPECT_THAT(text, ::testing::EndsWith(std::string(c.metadata) + "\n")) << c.metadata;
        const PresetDataId read = Read<PresetDataId>(text);
        EXPECT_EQ(read.mTags, c.tags);
        // A playlist number that is not positive is not saved and therefore comes back as 0.
        EXPECT_EQ(read.mPlaylistPreset, c.playlist > 0 ? c.playlist : 0);
        EXPECT_EQ(read.mPlaylistPresetMappingInitialized, c.mapping);
    }
    PresetDataId id;
    id.mMetadata["Tags"] = "a||b|";
    id.mMetadata["Other"] = "x";
    const std::string text =
        "22 serialization::archive 10 0 7 0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1 "
        "0 0 0  0 0 2 0 0 0 5 Other 1 x 4 Tags 5 a||b|\n";
    // The empty pieces of "a||b|" are dropped, which leaves the tags a and b.
    const PresetDataId read = Read<PresetDataId>(text);
    EXPECT_EQ(read.mTags, (std::vector<std::string>{"a", "b"}));
    // A save keeps only the keys it rebuilds.
    EXPECT_THAT(Write(read), ::testing::EndsWith(" 1 0 0 0 4 Tags 3 a|b\n"));
}

TEST(TextArchive, PlaylistRecordsMatchTheirTokens)
{
    SPlaylists empty;
    EXPECT_EQ(Write(empty), "22 serialization::archive 10 0 1 0 0 0 1\n");

    SPlaylists playlists;
    playlists.mPlaylists.push_back(SPlaylistInfo{2, "P", {SPresetInfo{0, "a/b", "b"}}});
    playlists.mPlaylists.push_back(SPlaylistInfo{5, "Q", {}});
    const std::string text = Write(playlists);
    // The name is written before the index, although SPlaylistInfo is initialized with the index
    // first: "1 P 2". The first playlist is preceded by the preamble "0 1" and its preset list by
    // "0 0"; the second needs neither and is just "1 Q 5 0 1", with a preset count of 0.
    EXPECT_EQ(text, "22 serialization::archive 10 0 1 0 0 2 1 0 1 1 P 2 0 0 1 1 0 1 3 a/b 0 1 b 1 Q 5 0 1\n");
    const SPlaylists read = Read<SPlaylists>(text);
    ASSERT_EQ(read.mPlaylists.size(), 2u);
    EXPECT_EQ(read.mPlaylists[0].mName, "P");
    EXPECT_EQ(read.mPlaylists[0].mIndex, 2);
    EXPECT_EQ(read.mPlaylists[0].mPresets[0].mPath, "a/b");
    EXPECT_EQ(read.mPlaylists[1].mIndex, 5);
}

TEST(TextArchive, FileContentKeepsEveryByte)
{
    // The explicit length 9 keeps the two null bytes; built from the literal alone, the string
    // would end after the first line feed. Spaces and line feeds check that content is read by
    // length and not up to the next blank.
    std::vector<FileToImport> files = {{"User/a b.wav", std::string("x y\n\0\0z \n", 9)}, {"c", ""}};
    const std::string text = Write(files);
    // The compared part ends inside a number: its last 1 is the first digit of 12, the length of
    // "User/a b.wav".
    EXPECT_EQ(text.substr(0, 42), "22 serialization::archive 10 0 0 2 1 0 1 1");
    const auto read = Read<std::vector<FileToImport>>(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].mPath, "User/a b.wav");
    EXPECT_EQ(read[0].mContent, files[0].mContent);
    EXPECT_EQ(read[1].mContent, "");
}

TEST(TextArchive, SideFileAndManagerState)
{
    PresetDataFactoryModified favourite;
    favourite.mFavorite = true;
    EXPECT_EQ(Write(favourite), "22 serialization::archive 10 0 7 1\n");
    // Files carrying 3 where a save now writes 7 must stay readable.
    EXPECT_TRUE(Read<PresetDataFactoryModified>("22 serialization::archive 10 0 3 1\n").mFavorite);

    SPresetState state;
    state.mModified = true;
    const std::string text = Write(state);
    EXPECT_THAT(text, ::testing::StartsWith("22 serialization::archive 10 0 0 0 7 0 7 "));
    EXPECT_THAT(text, ::testing::EndsWith(" 0 0 1\n"));
    EXPECT_TRUE(Read<SPresetState>(text).mModified);
}

// Hostile or truncated archives fail with an error, never a large allocation.
TEST(TextArchive, MalformedArchivesAreRefused)
{
    // The cases cover empty text, a changed signature, 11 in place of 10, an archive cut in half,
    // a word where a number belongs, and sizes far beyond the text that follows.
    // 18446744073709551615 is the largest unsigned 64-bit value, so adding 1 wraps to 0;
    // 4611686018427387904 is 2^62, which wraps to 0 when multiplied by four.
    const std::string good = Write(PresetData());
    const std::vector<std::string> cases = {
        "",
        "21 serialization::archiv 10",
        "22 serialization::archive 11 0 7",
        good.substr(0, good.size() / 2),
        "22 serialization::archive 10 0 7 0 7 99999999999999 x",
        "22 serialization::archive 10 0 7 0 7 18446744073709551615 x",
        "22 serialization::archive 10 0 7 0 7 0  0  0 0  7 Unknown 0 0 4611686018427387904 0",
        "22 serialization::archive 10 0 7 0 7 0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1 "
        "1000000000000 0",
        "22 serialization::archive 10 0 7 0 7 0  0  99999999999 0",
        "22 serialization::archive 10 0 7 0 7 0  0  abc",
    };
    for (const std::string& text : cases)
    {
        // A new preset for each case keeps a partly filled one from affecting the next read.
        PresetData preset;
        std::istringstream input(text);
        EXPECT_THROW(ReadPresetArchive(preset, input), std::exception) << text;
    }
}

// Every cut and many byte changes of a real archive either read or throw.
TEST(TextArchive, DamagedArchivesNeverCrash)
{
    // Fills each kind of container, so that cuts and changes also land inside nested identities,
    // groups and both parameter maps.
    PresetData preset;
    preset.mId = PresetDataId("Pack", "Name", "Keys", "Me", 1);
    preset.mId.mTags = {"a", "b"};
    preset.mChildren = {PresetDataId("C", "Child", "", "", 0)};
    preset.mGroups = {{PresetDataId("G", "Group", "", "", 0)}};
    preset.mParamValues = {{"Volume", 0.5f}, {"Tone", 0.25f}};
    preset.mStringParams = {{"Text", "x y"}};
    std::ostringstream out;
    WritePresetArchive(out, preset);
    const std::string good = out.str();
    // Makes no claim about what was read, since damaged text can still be a valid archive. An
    // exception not derived from std::exception escapes and fails the test.
    auto attempt = [](const std::string& text)
    {
        PresetData read;
        std::istringstream input(text);
        try
        {
            ReadPresetArchive(read, input);
        }
        catch (const std::exception&)
        {
        }
    };
    // Runs from the empty text to one byte short of the whole.
    for (std::size_t length = 0; length < good.size(); ++length)
    {
        attempt(good.substr(0, length));
    }
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    uint32_t seed = 12345;
    const char replacements[] = {'0', '9', ' ', '-', 'x', '\n', '\0', '7'};
    for (int i = 0; i < 3000; ++i)
    {
        std::string damaged = good;
        for (int j = 0; j < 3; ++j)
        {
            seed = seed * 1664525u + 1013904223u;
            // The whole seed picks the position and its upper half the new byte. The first seed
            // computed is 87628868; shifted by 16 it is 1337, and 1337 % 8 = 1 selects '9'.
            // Positions may coincide, so a round changes at most three bytes.
            damaged[seed % damaged.size()] = replacements[(seed >> 16) % sizeof(replacements)];
        }
        attempt(damaged);
    }
}

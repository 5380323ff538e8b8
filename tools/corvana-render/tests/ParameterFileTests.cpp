/*
 * Feeds small texts and one real file through the parameter parser and checks the values, warnings
 * and errors that come back. The cases share one constant table, which mixes continuous, stepped,
 * action and event-sending entries, so every lookup, by name or by id, has a known answer. Results
 * are maps from id to a value in 0..1, and failures arrive as exceptions whose text starts with
 * the file name and line. One case runs the other way: it prints the table as text and parses that
 * again.
 */
#include "ParameterFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

using namespace Vantrel::Render;

namespace
{
// A row that sends an event instead of holding a setting.
SParamEntry Sending(int id, const std::string& name, const std::string& sends)
{
    SParamEntry entry{id, name, 0};
    entry.mNameOnly = true;
    entry.mSends = sends;
    return entry;
}

// Ids deliberately differ from positions: Tuning is second but has id 3, so a lookup that used the
// index would fail. The third field is the step count, 0 for a continuous entry, and the fourth
// marks an action.
const std::vector<SParamEntry> kParams = {
    {0, "Sustain", 0},
    {3, "Tuning", 0},
    {85, "Panic", 2, true},
    {88, "Polyphony Limit", 10},
    {97, "Velocity Curve Nb Points", 0},
    Sending(1 << 20, "Helper 74", "sends controller 74"),
};
} // namespace

TEST(ParameterFile, ReadsNamesIdsStepsAndComments)
{
    std::vector<std::string> warnings;
    const auto values = ParseParameterText("# defaults\n  Tuning = 0.25  \n0=1 # pedal down\n"
                                           "Polyphony Limit = step 8\r\nVelocity Curve Nb Points=1\n\n",
                                           "p.txt", kParams, &warnings);
    EXPECT_FLOAT_EQ(values.at(3), 0.25f);
    EXPECT_FLOAT_EQ(values.at(0), 1.0f);
    // A step becomes the middle of its range: step 8 of 10 gives (8 + 0.5) / 10 = 0.85.
    EXPECT_FLOAT_EQ(values.at(88), 0.85f);
    EXPECT_FLOAT_EQ(values.at(97), 1.0f);
    EXPECT_TRUE(warnings.empty());
}

TEST(ParameterFile, LastDuplicateWinsWithAWarning)
{
    std::vector<std::string> warnings;
    // The first line uses the name and the second the id, so the duplicate must be recognised
    // after both resolve to entry 3.
    const auto values = ParseParameterText("Tuning = 0.1\n3 = 0.7\n", "p.txt", kParams, &warnings);
    EXPECT_FLOAT_EQ(values.at(3), 0.7f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("p.txt:2:"), std::string::npos);
}

TEST(ParameterFile, ErrorsNameFileAndLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Tuning 0.5", "p.txt:1: expected"},
        {"\nLoudness = 0.5", "p.txt:2: unknown parameter 'Loudness'"},
        {"Tuning = 1.5", "p.txt:1: value '1.5'"},
        {"Tuning = -0.1", "p.txt:1: value"},
        {"Tuning = nan", "p.txt:1: value"},
        {"Tuning = 0.5x", "p.txt:1: value"},
        {"Tuning = step 1", "p.txt:1: 'Tuning' has no steps"},
        {"88 = step 10", "p.txt:1: bad step"},
        {"88 = step -1", "p.txt:1: bad step"},
        {"Panic = 1", "p.txt:1: 'Panic' is an action"},
        {"999 = 0", "p.txt:1: unknown parameter"},
    };
    for (const auto& [text, expected] : cases)
    {
        try
        {
            ParseParameterText(text, "p.txt", kParams, nullptr);
            ADD_FAILURE() << text << ": accepted";
        }
        catch (const ParameterFileError& e)
        {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << text << " -> " << e.what();
        }
    }
}

// Setting an entry that sends an event is allowed and says what it does.
TEST(ParameterFile, SettingAnEntryThatSendsWarnsOfIt)
{
    std::vector<std::string> warnings;
    const auto values = ParseParameterText("Tuning = 0.5\nHelper 74 = 0\n", "p.txt", kParams, &warnings);
    EXPECT_FLOAT_EQ(values.at(1 << 20), 0.0f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "p.txt:2: 'Helper 74' sends controller 74");
}

// The printed list sets every setting to its default and nothing else: an
// action and an entry that sends an event are comments that say so.
TEST(ParameterFile, PrintedListReadsBackAsTheDefaults)
{
    std::vector<SListedParam> listed;
    for (const SParamEntry& entry : kParams)
        listed.push_back({entry, entry.mStepCount > 0 ? 0.85f : 0.25f});
    const std::string text = FormatParameterList(listed, "test list");
    EXPECT_NE(text.find("# Helper 74: continuous, 0..1, sends controller 74\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Panic: id 85, 2 steps (step 0..1), 0..1, an action"), std::string::npos) << text;
    std::vector<std::string> warnings;
    const auto values = ParseParameterText(text, "list.txt", kParams, &warnings);
    EXPECT_TRUE(warnings.empty());
    // Ids 85 and 1 << 20 must be absent altogether, and the map compares floats exactly, so
    // printing may not lose precision.
    const std::map<int, float> expected = {{0, 0.25f}, {3, 0.25f}, {88, 0.85f}, {97, 0.25f}};
    EXPECT_EQ(values, expected);
}

TEST(ParameterFile, ReadsARealFile)
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string path = folder.WriteFile("params.txt", "Sustain = 0.5\n");
    EXPECT_FLOAT_EQ(ReadParameterFile(path, kParams, nullptr).at(0), 0.5f);
    EXPECT_THROW(ReadParameterFile(folder / "missing.txt", kParams, nullptr), ParameterFileError);
}

#include "ParameterFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

using namespace Vantrel::Render;

namespace
{
const std::vector<SParamEntry> kParams = {
    {0, "Sustain", 0},
    {3, "Tuning", 0},
    {85, "Panic", 2, true},
    {88, "Polyphony Limit", 10},
    {97, "Velocity Curve Nb Points", 0},
};
}

TEST(ParameterFile, ReadsNamesIdsStepsAndComments)
{
    std::vector<std::string> warnings;
    const auto values = ParseParameterText("# defaults\n  Tuning = 0.25  \n0=1 # pedal down\n"
                                           "Polyphony Limit = step 8\r\nVelocity Curve Nb Points=1\n\n",
                                           "p.txt", kParams, &warnings);
    EXPECT_FLOAT_EQ(values.at(3), 0.25f);
    EXPECT_FLOAT_EQ(values.at(0), 1.0f);
    EXPECT_FLOAT_EQ(values.at(88), 0.85f);
    EXPECT_FLOAT_EQ(values.at(97), 1.0f);
    EXPECT_TRUE(warnings.empty());
}

TEST(ParameterFile, LastDuplicateWinsWithAWarning)
{
    std::vector<std::string> warnings;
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
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << text << " -> " << e.what();
        }
    }
}

TEST(ParameterFile, ReadsARealFile)
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string path = folder.WriteFile("params.txt", "Sustain = 0.5\n");
    EXPECT_FLOAT_EQ(ReadParameterFile(path, kParams, nullptr).at(0), 0.5f);
    EXPECT_THROW(ReadParameterFile(folder / "missing.txt", kParams, nullptr), ParameterFileError);
}

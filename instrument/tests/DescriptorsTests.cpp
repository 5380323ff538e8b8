/*
 * Compares the filled descriptor table with a tab-separated reference file, then checks ids
 * outside its range and a repeated Init. Each test builds its own table, so the rename in the last
 * one cannot reach the others.
 */
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

using Vantrel::Processor::ParameterDescriptors_Merrowin;

namespace
{

std::string DataPath(const char* name)
{
    return std::string(CORVANA_INSTRUMENT_TEST_DATA) + "/" + name;
}

} // namespace

TEST(ParameterDescriptors, AllEntriesMatchTheTable)
{
    ParameterDescriptors_Merrowin table;
    table.Init();
    std::ifstream file(DataPath("descriptors.tsv"));
    ASSERT_TRUE(file.is_open());
    std::string line;
    int rows = 0;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string id, name, kind, steps, min, max, curve;
        std::getline(fields, id, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, steps, '\t');
        std::getline(fields, min, '\t');
        std::getline(fields, max, '\t');
        std::getline(fields, curve, '\t');
        // The number parsers throw on an empty field, so a row with too few columns fails the test
        // instead of comparing as 0.
        const int32_t key = std::stoi(id);
        const auto& d = table.GetDescriptor(key);
        SCOPED_TRACE(line);
        EXPECT_EQ(d.mName, name);
        EXPECT_EQ(d.mIsDiscrete, kind == "stepped");
        EXPECT_EQ(d.mValuesNb, std::stoi(steps));
        EXPECT_FLOAT_EQ(d.mMin, std::stof(min));
        EXPECT_FLOAT_EQ(d.mMax, std::stof(max));
        EXPECT_EQ(d.mMappingType, static_cast<uint32_t>(std::stoul(curve)));
        // Ids must run from 0 without gaps or repeats: the fourth data row has to carry id 3.
        // Together with the final count this covers 0 to 234.
        EXPECT_EQ(key, rows);
        ++rows;
    }
    EXPECT_EQ(rows, 235);
}

TEST(ParameterDescriptors, IdsOutsideTheTableThrow)
{
    ParameterDescriptors_Merrowin table;
    table.Init();
    // 235 is the first id past the end; the other two lie below the range and far above it.
    for (int32_t id : {235, -1, 1000000})
    {
        try
        {
            table.GetDescriptor(id);
            ADD_FAILURE() << id;
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), "l'id n'existe pas");
        }
    }
}

TEST(ParameterDescriptors, SecondInitChangesNothing)
{
    ParameterDescriptors_Merrowin table;
    EXPECT_FALSE(table.IsFilled());
    // Before Init a valid id already has an entry, but a blank one, so the lookup does not throw.
    EXPECT_EQ(table.GetDescriptor(0).mName, "");
    table.Init();
    // The rename goes through the returned reference into the table itself. A second Init that
    // refilled the entries would overwrite it.
    table.GetDescriptor(3).mName = "renamed";
    table.Init();
    EXPECT_EQ(table.GetDescriptor(3).mName, "renamed");
    EXPECT_EQ(table.GetDescriptor(234).mName, "NoteColor128");
}

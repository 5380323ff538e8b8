/*
 * Checks the initial program that the preset generator writes into a 176-byte kernel block and a
 * 3000-byte chunk. Expected words come from a text fixture, and both buffers are filled with 0xA5
 * beforehand so that a write outside the fixture's list shows up. One header word keeps bits of
 * its old content, so a second test covers it with several starting values.
 */
#include "StaticLib/LibAPresetGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Vantrel::MerrowinLibAPresetGenerator;
using Vantrel::ProgramDataBanks;

namespace
{

struct ExpectedWord
{
    std::string block;
    uint32_t byteOffset;
    uint32_t value;
    std::string label;
};

std::vector<ExpectedWord> ReadFixture()
{
    std::ifstream file(std::string(CORVANA_INSTRUMENT_TEST_DATA) + "/initial_program_words.txt");
    std::vector<ExpectedWord> words;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string block, area, hex;
        uint32_t areaOffset = 0, word = 0;
        fields >> block >> areaOffset >> area >> word >> hex;
        // The byte offset is the area's start plus four per word: area offset 496 and word 4 give
        // 512. stoul throws on a missing or non-hex value, so a malformed line fails the test
        // instead of being skipped.
        words.push_back({block, areaOffset + 4 * word, static_cast<uint32_t>(std::stoul(hex, nullptr, 16)),
                         area + " word " + std::to_string(word)});
    }
    return words;
}

uint32_t ReadWord(const uint8_t* block, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, block + offset, 4);
    return value;
}

} // namespace

TEST(PresetGenerator, WritesTheInitialProgramWordByWord)
{
    const auto expected = ReadFixture();
    ASSERT_EQ(expected.size(), 132u);

    std::vector<uint8_t> kernel(176, 0xA5), chunk(3000, 0xA5);
    ProgramDataBanks::SBankSlots bank{kernel.data(), chunk.data()};
    MerrowinLibAPresetGenerator generator;
    EXPECT_TRUE(generator.Generate(bank));

    // One flag per 32-bit word: 176 / 4 = 44 and 3000 / 4 = 750. These counts must follow the
    // buffer sizes above.
    std::vector<bool> kernelWritten(44, false), chunkWritten(750, false);
    for (const auto& word : expected)
    {
        SCOPED_TRACE(word.label);
        const bool isKernel = word.block == "kernel";
        EXPECT_EQ(ReadWord(isKernel ? kernel.data() : chunk.data(), word.byteOffset), word.value);
        (isKernel ? kernelWritten : chunkWritten)[word.byteOffset / 4] = true;
    }
    chunkWritten[(496 + 16) / 4] = true; // ProgramHeader word 4, checked below
    for (uint32_t i = 0; i < kernelWritten.size(); ++i)
    {
        if (!kernelWritten[i])
        {
            EXPECT_EQ(ReadWord(kernel.data(), 4 * i), 0xA5A5A5A5u) << "kernel byte " << 4 * i;
        }
    }
    for (uint32_t i = 0; i < chunkWritten.size(); ++i)
    {
        if (!chunkWritten[i])
        {
            EXPECT_EQ(ReadWord(chunk.data(), 4 * i), 0xA5A5A5A5u) << "chunk byte " << 4 * i;
        }
    }
}

TEST(PresetGenerator, ProgramHeaderKeepsItsTopBits)
{
    for (uint32_t before : {0x00000000u, 0xFFFFFFFFu, 0x5ABCDEF0u})
    {
        std::vector<uint8_t> kernel(176, 0), chunk(3000, 0);
        std::memcpy(chunk.data() + 496 + 16, &before, 4);
        MerrowinLibAPresetGenerator generator;
        generator.Generate({kernel.data(), chunk.data()});
        // The low 28 bits are replaced and the top four survive: 0x5ABCDEF0 becomes 0x51EB1480.
        EXPECT_EQ(ReadWord(chunk.data(), 496 + 16), (before & 0xF0000000u) | 0x01EB1480u);
    }
}

#include "basictools/MidiNoteTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(MidiNoteTable, FrequenciesAgainstEqualTemperament)
{
    for (int note = 0; note < 128; ++note)
    {
        const double expected = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        EXPECT_NEAR(NoteToFrequency(note) / expected, 1.0, 4e-7) << note;
        if (note > 0)
        {
            EXPECT_NEAR(NoteToFrequency(note) / NoteToFrequency(note - 1), std::pow(2.0, 1 / 12.0), 1e-6)
                << note;
        }
    }
    EXPECT_EQ(NoteToFrequency(69), 440.0f);
    EXPECT_NEAR(NoteToFrequency(0), 8.175799f, 1e-6f);
    EXPECT_NEAR(NoteToFrequency(127), 12543.85f, 0.01f);
    EXPECT_EQ(NoteToFrequency(128), 0.0f);
    EXPECT_EQ(NoteToFrequency(-1), 0.0f);
}

TEST(MidiNoteTable, NamesOfAllNotes)
{
    const char* pitchClasses[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ(GetNoteName(note), pitchClasses[note % 12] + std::to_string(note / 12 - 2)) << note;
    }
    EXPECT_EQ(GetNoteName(0), "C-2");
    EXPECT_EQ(GetNoteName(60), "C3");
    EXPECT_EQ(GetNoteName(69), "A3");
    EXPECT_EQ(GetNoteName(127), "G8");
    EXPECT_EQ(GetNoteName(128), "");
    EXPECT_EQ(GetNoteName(-5), "");
}

TEST(MidiNoteTable, FrequencyToNoteTruncates)
{
    const std::pair<float, int> cases[] = {
        {440, 69},    {439, 69}, {466.2f, 70}, {220, 57},    {261.6f, 60},
        {261.7f, 61}, {880, 81}, {8, 0},       {20000, 135}, {1, -36},
    };
    for (const auto& [frequency, note] : cases)
    {
        EXPECT_EQ(FrequencyToNote(frequency), note) << frequency;
    }
    for (float bad :
         {0.0f, -440.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(FrequencyToNote(bad), 0) << bad;
    }
}

TEST(MidiNoteTable, ValueConversions)
{
    const std::pair<float, int> midi[] = {{0, 0},         {0.25f, 32},
                                          {0.5f, 64},     {1, 127},
                                          {2, 254},       {-0.003f, 0},
                                          {-0.004f, 255}, {1e12f, 255},
                                          {-1e12f, 0},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [value, expected] : midi)
    {
        EXPECT_EQ(NormalizedToMidiValue(value), expected) << value;
    }
    const std::pair<float, int> sixteen[] = {{1, 16}, {0.5f, 8}, {0.9f, 14}, {0.03125f, 1}};
    for (const auto& [value, expected] : sixteen)
    {
        EXPECT_EQ(NormalizedToValue16(value), expected) << value;
    }
    EXPECT_EQ(MidiValueToNormalized(127), 1.0f);
    EXPECT_EQ(MidiValueToNormalized(254), 2.0f);
    EXPECT_EQ(MidiValueToNormalized(-127), -1.0f);
    EXPECT_EQ(Value16ToNormalized(16), 1.0f);
    EXPECT_EQ(Value16ToNormalized(8), 0.5f);
}

TEST(MidiNoteTable, NoteOffAndHex)
{
    const uint32_t noteOn = 0x90u | 1u | (60u << 8) | (64u << 16);
    EXPECT_EQ(MakeNoteOffMessage(noteOn), 0x80u | 1u | (60u << 8) | (64u << 16));
    const uint32_t bend = 0xAB000000u | 0xE5u | (0x7Fu << 8) | (0xC0u << 16);
    EXPECT_EQ(MakeNoteOffMessage(bend), 0x85u | (0x7Fu << 8) | (0x40u << 16));

    const std::pair<int32_t, const char*> hex[] = {{0, "0"}, {255, "FF"}, {4096, "1000"}, {-1, "FFFFFFFF"}};
    for (const auto& [value, text] : hex)
    {
        EXPECT_EQ(IntToHexString(value), text);
    }
}

} // namespace

// The sample record as presets carry it: its edge list again, and the record
// travelling through a preset's text parameters and file unchanged.
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Samples/AudioSample.h"

#include "TestLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// The length is passed explicitly because the text ends in a zero byte, which a plain C string
// constructor would drop. It adds up as 2 + 22 + 3 = 27, where \x16 is 22, the length of the
// archive name.
std::string Header()
{
    return std::string("\x01\x16serialization::archive\x01\x0A\x00", 27);
}
} // namespace

TEST(AudioSampleRecord, EdgeList)
{
    // A path of 300 characters is cut to 255, which leaves the last byte of the buffer for the
    // terminator.
    const AudioSample longPath(std::string(300, 'p').c_str(), 1, 2);
    EXPECT_EQ(longPath.mPathLength, 255u);
    EXPECT_EQ(longPath.mPathBuffer[255], '\0');

    const std::string empty = AudioSample().Serialize();
    // 27 header bytes, 2 zero bytes, the 256-byte path buffer and 5 bytes for the three integers
    // make 290.
    ASSERT_EQ(empty.size(), 290u);
    EXPECT_EQ(empty.substr(0, 27), Header());
    EXPECT_EQ(empty.substr(27, 2), std::string("\x00\x00", 2));
    // Each integer is a size byte followed by its value bytes. Zero is the single byte 00, and a
    // negative size byte marks a negative number, so FF 01 is -1.
    EXPECT_EQ(empty.substr(285), std::string("\x00\xFF\x01\xFF\x01", 5));

    const std::string bytes = AudioSample("a.wav", 3, -1).Serialize();
    ASSERT_EQ(bytes.size(), 291u);
    EXPECT_EQ(bytes.substr(285), std::string("\x01\x05\x01\x03\xFF\x01", 6));

    LogCapture log;
    EXPECT_TRUE(AudioSample::Deserialize("") == AudioSample());
    EXPECT_THAT(log.Text(), ::testing::HasSubstr(
                                "[AudioSample]: Unable to deserialize audio sample data, boost exception: "));
    std::string wide = bytes;
    // Claims a nine-byte integer, wider than the field can hold. The error is logged, not thrown.
    wide[285] = '\x09';
    AudioSample::Deserialize(wide);
    EXPECT_THAT(log.Text(), ::testing::HasSubstr("integer cannot be represented"));

    AudioSample a("x.wav", 1, 1);
    AudioSample b = a;
    // Index 100 lies beyond the five characters of the path, so equality must ignore it.
    b.mPathBuffer[100] = 'z';
    EXPECT_TRUE(a == b);
}

TEST(AudioSampleRecord, TravelsThroughAPresetArchiveUnchanged)
{
    const AudioSample sample("/samples/kick drum.wav", 4, 7);
    PresetData preset;
    preset.mId = PresetDataId("Pack", "Name", "Keys", "", 0);
    // The serialized record contains zero bytes, so the preset's text parameters have to be stored
    // by length, not up to a terminator.
    preset.mStringParams["Sample"] = sample.Serialize();
    std::stringstream stream;
    WritePresetArchive(stream, preset);
    PresetData read;
    ReadPresetArchive(read, stream);
    EXPECT_TRUE(read == preset);
    EXPECT_TRUE(AudioSample::Deserialize(read.mStringParams.at("Sample")) == sample);
}

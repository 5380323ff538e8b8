#include "WavWriter.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace Vantrel::Render;
using Vantrel::TestSupport::TempFolder;

namespace
{
std::vector<float> ReadInterleaved(const std::string& path, SF_INFO& info)
{
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(std::size_t(info.frames * info.channels));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    return samples;
}
} // namespace

TEST(WavWriter, WritesEachFormatAndReadsBack)
{
    TempFolder folder;
    std::vector<float> left(3000), right(3000);
    for (int i = 0; i < 3000; ++i)
    {
        left[i] = 0.5f * std::sin(i * 0.01f);
        right[i] = -left[i];
    }
    right[10] = 1.7f; // integer formats clip, they do not wrap
    const std::vector<std::pair<ESampleFormat, int>> formats = {{ESampleFormat::kPcm16, SF_FORMAT_PCM_16},
                                                                {ESampleFormat::kPcm24, SF_FORMAT_PCM_24},
                                                                {ESampleFormat::kFloat, SF_FORMAT_FLOAT}};
    for (const auto& [format, subtype] : formats)
    {
        const std::string path = folder / "out.wav";
        WavWriter writer;
        ASSERT_TRUE(writer.Open(path, 44100, format)) << writer.Error();
        ASSERT_TRUE(writer.Write(left.data(), right.data(), 3000));
        ASSERT_TRUE(writer.Commit()) << writer.Error();
        SF_INFO info{};
        const std::vector<float> back = ReadInterleaved(path, info);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.frames, 3000);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, subtype);
        EXPECT_NEAR(back[2 * 100], left[100], 1e-4);
        EXPECT_NEAR(back[2 * 100 + 1], right[100], 1e-4);
        if (format != ESampleFormat::kFloat)
        {
            EXPECT_GT(back[2 * 10 + 1], 0.99f);
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(WavWriter, AnUncommittedRenderLeavesTheExistingFileAlone)
{
    TempFolder folder;
    const std::string path = folder.WriteFile("keep.wav", "previous");
    {
        WavWriter writer;
        ASSERT_TRUE(writer.Open(path, 48000, ESampleFormat::kPcm24));
        float zero[8] = {};
        writer.Write(zero, zero, 8);
    }
    EXPECT_EQ(TempFolder::ReadFile(path), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(WavWriter, ReportsAFolderItCannotWriteTo)
{
    WavWriter writer;
    EXPECT_FALSE(writer.Open("/nonexistent-folder/x.wav", 48000, ESampleFormat::kFloat));
    EXPECT_NE(writer.Error().find("/nonexistent-folder"), std::string::npos);
}

// Host detection over the executable paths that hosts really have.
#include "wrapperlib/VST3/HostDetection.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantrel::WrapperLib;

namespace
{

class HostDetectionTest : public ::testing::Test
{
protected:
    // Null brings back the default provider, so a path installed by one test does not reach the
    // next. DefaultProviderReadsThisProcess relies on this.
    void TearDown() override { SetExecutablePathProvider(nullptr); }

    static void UsePath(const std::string& path)
    {
        SetExecutablePathProvider(
            [path](std::string& out)
            {
                // The path was captured by value, since the provider is called after UsePath has
                // returned.
                out = path;
                return true;
            });
    }
};

TEST_F(HostDetectionTest, PathTable)
{
    // Matching ignores case and word boundaries: "Olive" contains "live" and "Flux" contains "fl".
    // Cubase 8 and Nuendo 6 give the type without a version, while Cubase 7.5 gives kHost_Cubase7.
    const struct
    {
        const char* mPath;
        EHostType mExpected;
    } rows[] = {
        {"/Applications/Live 8.2.1 OS X/Live.app/Contents/MacOS/Live", kHost_Live8},
        {"/Applications/Live 8 Suite.app/Contents/MacOS/Live", kHost_Live},
        {"/Applications/Live 6.0/Live", kHost_Live6},
        {"/usr/bin/Olive", kHost_Live},
        {"/usr/bin/Flux", kHost_FL},
        {"/opt/Cubase 7.5", kHost_Cubase7},
        {"/opt/Cubase 8", kHost_Cubase},
        {"/opt/Nuendo 6", kHost_Nuendo},
        {"/opt/Nuendo 4", kHost_Nuendo4},
        {"/Applications/WaveLab 8.app/Contents/MacOS/WaveLab 8", kHost_Wavelab8},
        {"/Applications/WaveBurner", kHost_WaveBurner},
        {"/opt/reaper/REAPER64", kHost_Reaper},
        {"/Applications/Studio One 2.app/Contents/MacOS/Studio One", kHost_StudioOne},
        {"/opt/Tracktion 3/bin/tracktion", kHost_Tracktion3},
        {"/opt/bitwig-studio/Bitwig Studio", kHost_Bitwig},
        {"/Applications/Digital Performer", kHost_DigitalPerformer},
        {"GarageBand", kHost_GarageBand},
        {"/usr/bin/carla", kHost_Unknown},
        {"", kHost_Unknown},
        // A pattern longer than the searched text never matches.
        {"/L", kHost_Unknown},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(GetHostTypeFromPath(row.mPath), row.mExpected) << row.mPath;
        // Installing a provider also drops the cached path; otherwise the second row would still
        // report the first row's host.
        UsePath(row.mPath);
        EXPECT_EQ(GetHostType(), row.mExpected) << row.mPath;
    }
}

TEST_F(HostDetectionTest, PathIsReadOncePerProcess)
{
    int reads = 0;
    // The counter is captured by reference, so the host must not be queried between the end of the
    // test body and TearDown.
    SetExecutablePathProvider(
        [&reads](std::string& out)
        {
            ++reads;
            out = "/opt/Studio One/Studio One";
            return true;
        });
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(GetHostType(), kHost_StudioOne);
        EXPECT_EQ(GetHostExecutablePath(), "/opt/Studio One/Studio One");
    }
    // Ten calls through two functions share a single read.
    EXPECT_EQ(reads, 1);
}

TEST_F(HostDetectionTest, UnreadablePathGivesUnknownAndOneLinePerCall)
{
    SetExecutablePathProvider([](std::string&) { return false; });
    ::testing::internal::CaptureStderr();
    // A failed read is not silenced by the cache: this call and the next each report it.
    EXPECT_EQ(GetHostType(), kHost_Unknown);
    EXPECT_EQ(GetHostExecutablePath(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "GetHostFullPath failed\nGetHostFullPath failed\n");
}

TEST_F(HostDetectionTest, DefaultProviderReadsThisProcess)
{
    // The test executable's own name matches no host.
    EXPECT_EQ(GetHostType(), kHost_Unknown);
    // The search is case-sensitive, so the executable's path has to keep "test" in lower case
    // somewhere.
    EXPECT_NE(GetHostExecutablePath().find("test"), std::string::npos);
}

} // namespace

// corvana-host's recorder as a user meets it: a recording that cannot be
// written or is interrupted keeps the file that was there, removes its
// temporary file and ends the program with the reason; without a display it
// records all the same.
#include "testsupport/StopSignalCases.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Vantrel::TestSupport::TempFolder;

struct SRun
{
    int mExit = -1;
    std::string mOutput;
};

SRun Shell(const std::string& command)
{
    SRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.mOutput.append(buffer, n);
    const int status = pclose(pipe);
    run.mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HasTemporaryFile(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".take.wav.", 0) == 0)
            return true;
    return false;
}

// The length of a recording in seconds; 0 when it is no WAV file.
double RecordedSeconds(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 0.0;
    sf_close(file);
    return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0.0;
}

bool PlayedThroughADevice(const std::string& output)
{
    return output.find("playing through the default audio device") != std::string::npos;
}

class Recorder : public ::testing::Test
{
protected:
    void SetUp() override { mTake = mTemp.WriteFile("take.wav", "previous take"); }

    // The program with a limit on the size of any file it writes (the
    // signal of a file grown too large ignored, so the write fails instead).
    std::string Command(const std::string& limit, const std::string& arguments) const
    {
        return "cd '" + mTemp.Path() + "' && trap '' XFSZ && exec " + limit + "'" + CORVANA_HOST_PROGRAM +
               "' --record take.wav " + arguments;
    }

    TempFolder mTemp;
    std::string mTake;
};

TEST_F(Recorder, AWriteThatFailsKeepsTheOldFileAndFails)
{
    if (Shell("command -v prlimit").mExit != 0)
        GTEST_SKIP() << "no prlimit to limit the file size with";
    const SRun run = Shell(Command("prlimit --fsize=65536 -- ", "--seconds 2"));
    if (PlayedThroughADevice(run.mOutput))
        GTEST_SKIP() << "an audio device opened: nothing recorded";
    EXPECT_EQ(run.mExit, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find("the recording failed: "), std::string::npos) << run.mOutput;
    EXPECT_NE(run.mOutput.find("File too large"), std::string::npos) << run.mOutput;
    EXPECT_EQ(TempFolder::ReadFile(mTake), "previous take");
    EXPECT_FALSE(HasTemporaryFile(mTemp.Path()));
}

// Each stop signal ends the recording with 128 + its number and keeps the
// old file; one the program was started with ignored (nohup, a script's
// background job) stays ignored and the recording runs to its end.
TEST_F(Recorder, ASignalEndsTheRecordingAndKeepsTheOldFile)
{
    for (const Vantrel::TestSupport::SStopSignalCase& c : Vantrel::TestSupport::StopSignalCases())
    {
        SCOPED_TRACE(c.Label());
        mTake = mTemp.WriteFile("take.wav", "previous take");
        const std::string log = mTemp / "log.txt";
        const std::string command = Command("", c.mIgnored ? "--seconds 2" : "--seconds 600");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            Vantrel::TestSupport::InheritStopSignals(c);
            execl("/bin/sh", "sh", "-c", (command + " > '" + log + "' 2>&1").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // The temporary file is there once the recording is under way.
        int status = 0;
        bool exited = false;
        for (int i = 0; i < 30000 && !HasTemporaryFile(mTemp.Path()); ++i)
        {
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!exited && !HasTemporaryFile(mTemp.Path()))
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "no recording started: " << TempFolder::ReadFile(log);
        }
        if (exited && PlayedThroughADevice(TempFolder::ReadFile(log)))
            GTEST_SKIP() << "an audio device opened: nothing recorded";
        ASSERT_FALSE(exited) << TempFolder::ReadFile(log);
        kill(pid, c.mSignal);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string said = TempFolder::ReadFile(log);
        ASSERT_TRUE(WIFEXITED(status)) << said;
        EXPECT_FALSE(HasTemporaryFile(mTemp.Path()));
        if (c.mIgnored)
        {
            EXPECT_EQ(WEXITSTATUS(status), 0) << said;
            EXPECT_GT(RecordedSeconds(mTake), 1.0) << said;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.mSignal) << said;
        EXPECT_NE(said.find("interrupted by " + c.mName), std::string::npos) << said;
        EXPECT_EQ(TempFolder::ReadFile(mTake), "previous take");
    }
}

// Without a display (none named, or one that cannot be opened) the host
// says so and records without the editor.
TEST_F(Recorder, WithoutADisplayItRecordsWithoutTheEditor)
{
    int free = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free)))
        ++free;
    struct SCase
    {
        std::string mEnvironment;
        std::string mMessage;
    };
    const std::vector<SCase> cases = {
        {"env -u DISPLAY ", "no display (DISPLAY is not set); playing without the editor"},
        {"env DISPLAY=:" + std::to_string(free) + " ",
         "cannot open the display :" + std::to_string(free) + "; playing without the editor"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mEnvironment);
        fs::remove(mTake);
        const SRun run = Shell(Command(c.mEnvironment, "--seconds 1"));
        if (PlayedThroughADevice(run.mOutput))
            GTEST_SKIP() << "an audio device opened: nothing recorded";
        EXPECT_EQ(run.mExit, 0) << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.mMessage), std::string::npos) << run.mOutput;
        const double seconds = RecordedSeconds(mTake);
        EXPECT_GT(seconds, 0.75) << run.mOutput;
        EXPECT_LT(seconds, 1.5) << run.mOutput;
        EXPECT_FALSE(HasTemporaryFile(mTemp.Path()));
    }
}

// A recording to standard output is the WAV stream alone: what the host
// says goes to standard error.
TEST_F(Recorder, ARecordingToStandardOutputHoldsOnlyTheStream)
{
    const std::string piped = mTemp / "piped.wav";
    const SRun run =
        Shell("(" + Command("env -u DISPLAY ", "--record - --seconds 1") + " > '" + piped + "')");
    if (PlayedThroughADevice(run.mOutput))
        GTEST_SKIP() << "an audio device opened: nothing recorded";
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("recording to -"), std::string::npos) << run.mOutput;
    const std::string bytes = TempFolder::ReadFile(piped);
    EXPECT_EQ(bytes.find("corvana-host"), std::string::npos);
    // The 44-byte header, then whole frames of two floats.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ((bytes.size() - 44) % 8, 0u);
    EXPECT_GT(RecordedSeconds(piped), 0.75);
}

// A recording may replace only a file the user may write; the host refuses
// before it loads anything (the bundle named here does not exist), and root
// is refused nothing.
TEST_F(Recorder, AFileTheUserMayNotWriteIsRefusedBeforeTheBundleLoads)
{
    if (geteuid() != 0 || Shell("command -v setpriv").mExit != 0)
        GTEST_SKIP() << "needs root and setpriv to run the host as another user";
    ASSERT_EQ(chmod(mTemp.Path().c_str(), 0711), 0);
    const std::string own = mTemp.MakeFolder("own");
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    const std::string take = mTemp.WriteFile("own/read-only.wav", "previous take");
    ASSERT_EQ(chmod(take.c_str(), 0444), 0);
    struct SCase
    {
        std::string mAs;
        std::string mMessage;
    };
    const std::vector<SCase> cases = {
        {"setpriv --reuid=65534 --regid=65534 --clear-groups -- ",
         "cannot replace " + take + ": Permission denied"},
        {"", "/nowhere/Missing.vst3"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mAs);
        const SRun run = Shell(c.mAs + "'" + std::string(CORVANA_HOST_PROGRAM) +
                               "' --bundle /nowhere/Missing.vst3 --record '" + take + "' --seconds 1");
        EXPECT_EQ(run.mExit, 1) << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.mMessage), std::string::npos) << run.mOutput;
        EXPECT_EQ(TempFolder::ReadFile(take), "previous take");
    }
}

// The rates of the plug-in's range, at its edges, are the recording's.
TEST_F(Recorder, TheRateAtTheEdgesOfThePluginsRangeIsTheRecordings)
{
    for (const int rate : {11025, 192000})
    {
        SCOPED_TRACE(rate);
        fs::remove(mTake);
        const SRun run = Shell(Command("env -u DISPLAY ", "--seconds 1 --rate " + std::to_string(rate)));
        if (PlayedThroughADevice(run.mOutput))
            GTEST_SKIP() << "an audio device opened: nothing recorded";
        EXPECT_EQ(run.mExit, 0) << run.mOutput;
        SF_INFO info{};
        SNDFILE* file = sf_open(mTake.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << run.mOutput;
        sf_close(file);
        EXPECT_EQ(info.samplerate, rate);
        EXPECT_GT(RecordedSeconds(mTake), 0.75);
    }
}

// The bundle is what the host plays: a recording into it is refused before
// anything is loaded, and nothing in the bundle changes.
TEST_F(Recorder, ARecordingIntoTheBundleIsRefused)
{
    const std::string library = std::string(CORVANA_BUNDLE_DIR) + "/Contents/x86_64-linux/Corvana.so";
    ASSERT_TRUE(fs::exists(library));
    const auto size = fs::file_size(library);
    for (const std::string& path : {library, std::string(CORVANA_BUNDLE_DIR) + "/Contents/new.wav"})
    {
        SCOPED_TRACE(path);
        const SRun run =
            Shell("'" + std::string(CORVANA_HOST_PROGRAM) + "' --record '" + path + "' --seconds 1");
        EXPECT_EQ(run.mExit, 2) << run.mOutput;
        EXPECT_NE(run.mOutput.find("would overwrite the bundle"), std::string::npos) << run.mOutput;
        EXPECT_FALSE(fs::exists(path) && path != library);
    }
    EXPECT_EQ(fs::file_size(library), size);
}

} // namespace

// corvana-host's recorder as a user meets it: a recording that cannot be
// written or is interrupted keeps the file that was there, removes its
// temporary file and ends the program with the reason.
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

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

TEST_F(Recorder, ASignalEndsTheRecordingAndKeepsTheOldFile)
{
    const std::string log = mTemp / "log.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        execl("/bin/sh", "sh", "-c", (Command("", "--seconds 600") + " > '" + log + "' 2>&1").c_str(),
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
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string said = TempFolder::ReadFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << said;
    EXPECT_NE(said.find("interrupted by SIGTERM"), std::string::npos) << said;
    EXPECT_EQ(TempFolder::ReadFile(mTake), "previous take");
    EXPECT_FALSE(HasTemporaryFile(mTemp.Path()));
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

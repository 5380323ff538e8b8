// Where corvana-render writes: links, FIFOs, devices, standard output, its
// own inputs, a length limit and an interrupted render, with the program run
// as a user runs it.
#include "RenderTestSupport.h"
#include "testsupport/StopSignalCases.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Runs a private copy of the renderer as a separate process and judges it from outside, by its
// exit status, its printed text and what it leaves on disk. The fixture gives each test a fresh
// install and a two-second song in a temporary folder; the test adds its own inputs there and
// names its outputs relative to that folder or by full path. The signal test forks and executes
// the program itself, since it needs the program's own process id, while the others go through a
// shell command.
extern char** environ;

namespace Vantrel::Render
{
namespace
{

namespace fs = std::filesystem;

using ToolRun::ReadWav;
using ToolRun::SRun;
using ToolRun::SWav;

// One note at the start, the last event at `seconds` (120 bpm, 960 ticks a second).
Bytes NoteFile(uint32_t seconds)
{
    // The third delta counts from the first note's end at tick 480, so that much is taken off: for
    // 2 seconds it is 1920 - 480 = 1440, which puts the last event at tick 1920. `seconds` must be
    // at least 1, as 0 would wrap the unsigned subtraction.
    return Smf(0, 480,
               {Track({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), Ev(seconds * 960 - 480, {0x90, 64, 1}),
                       Ev(0, {0x80, 64, 0})})});
}

class Output : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(mRoot / "bin");
        fs::create_directories(mRoot / "lib");
        fs::copy_file(CORVANA_RENDER_PROGRAM, Program());
        fs::permissions(Program(), fs::perms::owner_all);
        CopyProcessorLibraries(mRoot / "lib");
        Write("song.mid", NoteFile(2));
    }

    std::string Program() const { return (mRoot / "bin/corvana-render").string(); }

    SRun Run(const std::string& arguments)
    {
        // Without LD_LIBRARY_PATH, a path in the caller's environment cannot supply other
        // libraries than the copied ones. `arguments` goes in unquoted so that the shell splits it
        // into words; a path with spaces needs its own quotes.
        return ToolRun::Shell("cd '" + mTemp.Path() + "' && env -u LD_LIBRARY_PATH '" + Program() +
                              "' --direct --no-progress " + arguments);
    }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = mTemp / name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a program is started on it. An existing file is truncated.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    bool IsWavOfSong(const std::string& path)
    {
        SWav wav;
        // More than 48,000 frames is over one second at this rate, so a bare header or a render
        // cut off early does not pass; the song's last event is at two seconds.
        return ReadWav(path, wav) && wav.mRate == 48000 && wav.mLeft.size() > 48000;
    }

    TestSupport::TempFolder mTemp;
    // Built from mTemp, so it must stay declared after it.
    fs::path mRoot{mTemp / "install"};
};

TEST_F(Output, LinksAreFollowedAndStreamsWrittenInPlace)
{
    Write("target.wav", {1, 2, 3});
    fs::create_symlink("target.wav", mTemp / "link.wav");
    ASSERT_EQ(mkfifo((mTemp / "fifo.wav").c_str(), 0600), 0);
    // The FIFO's reader keeps what comes through.
    std::thread reader(
        [&]
        {
            std::ifstream in(mTemp / "fifo.wav", std::ios::binary);
            std::ofstream out(mTemp / "from-fifo.wav", std::ios::binary);
            out << in.rdbuf();
        });
    const SRun fifo = Run("song.mid -o fifo.wav");
    // A program that failed before opening the FIFO leaves the reader blocked in its open, and the
    // join below would hang.
    if (fifo.mExit != 0)
        std::ofstream(mTemp / "fifo.wav").put('x'); // lets the reader go
    // The copy is complete and closed only once the thread has ended, so the join comes before the
    // file is read.
    reader.join();
    EXPECT_EQ(fifo.mExit, 0) << fifo.mOutput;
    EXPECT_TRUE(IsWavOfSong(mTemp / "from-fifo.wav"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(mTemp / "fifo.wav")));

    const SRun link = Run("song.mid -o link.wav");
    EXPECT_EQ(link.mExit, 0) << link.mOutput;
    // symlink_status does not follow the link, so a link replaced by a regular file would fail
    // here.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(mTemp / "link.wav")));
    EXPECT_TRUE(IsWavOfSong(mTemp / "target.wav"));

    const SRun null = Run("song.mid -o /dev/null");
    EXPECT_EQ(null.mExit, 0) << null.mOutput;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // "-" is standard output; the summary goes to standard error.
    const SRun out = ToolRun::Shell("cd '" + mTemp.Path() + "' && (env -u LD_LIBRARY_PATH '" + Program() +
                                    "' --direct --no-progress song.mid -o - > piped.wav)");
    EXPECT_EQ(out.mExit, 0) << out.mOutput;
    // The redirection inside the parentheses takes standard output away, so text found in mOutput
    // did not get mixed into the WAV.
    EXPECT_NE(out.mOutput.find("standard output"), std::string::npos) << out.mOutput;
    EXPECT_TRUE(IsWavOfSong(mTemp / "piped.wav"));

    // Nothing else appeared, no temporary file stayed.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mTemp.Path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no specified order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fifo.wav", "from-fifo.wav", "install", "link.wav",
                                               "piped.wav", "song.mid", "target.wav"}));
}

TEST_F(Output, AnOutputNamingAnInputOrAFolderIsRefused)
{
    Write("params.txt", Bytes{});
    fs::create_symlink("song.mid", mTemp / "song-link.wav");
    const std::string library = (mRoot / "lib/libcorvanaProcessor.so").string();
    const auto librarySize = fs::file_size(library);
    struct SCase
    {
        std::string mArguments;
        int mExit;
        std::string mMessage;
    };
    // Naming an input is a usage error, exit 2, found through a link too, with the message naming
    // the input and not the link; a folder as output exits with 1.
    const std::vector<SCase> cases = {
        {"song.mid -o song.mid", 2, "would overwrite song.mid"},
        {"song.mid -o song-link.wav", 2, "would overwrite song.mid"},
        {"song.mid -p params.txt -o params.txt", 2, "would overwrite params.txt"},
        {"song.mid --processor '" + library + "' -o '" + library + "'", 2, "an input"},
        {"song.mid -o install", 1, "is a folder"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mArguments);
        const SRun run = Run(c.mArguments);
        EXPECT_EQ(run.mExit, c.mExit) << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.mMessage), std::string::npos) << run.mOutput;
    }
    EXPECT_EQ(fs::file_size(mTemp / "song.mid"), NoteFile(2).size());
    EXPECT_EQ(fs::file_size(library), librarySize);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(mTemp / "song-link.wav")));
}

TEST_F(Output, ARenderLongerThanTheLimitIsRefusedBeforeItStarts)
{
    Write("ten.mid", NoteFile(10));
    Write("seven-hours.mid", NoteFile(7 * 3600));
    struct SCase
    {
        std::string mArguments;
        bool mRendered;
    };
    // ten.mid lasts about 11 seconds with its tail, over a limit of 5 and under one of 12. The
    // seven-hour file sets no limit, so its refusal comes from the default.
    const std::vector<SCase> cases = {{"ten.mid --tail 1 --max-seconds 5", false},
                                      {"seven-hours.mid", false},
                                      {"ten.mid --tail 1 --max-seconds 12", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mArguments);
        // An out.wav from an earlier case would make the existence check below meaningless.
        fs::remove(mTemp / "out.wav");
        const SRun run = Run(c.mArguments + " -o out.wav");
        EXPECT_EQ(run.mExit, c.mRendered ? 0 : 1) << run.mOutput;
        EXPECT_EQ(fs::exists(mTemp / "out.wav"), c.mRendered);
        if (!c.mRendered)
            EXPECT_NE(run.mOutput.find("--max-seconds"), std::string::npos) << run.mOutput;
    }
    const SRun bad = Run("ten.mid --max-seconds 0 -o out.wav");
    EXPECT_EQ(bad.mExit, 2) << bad.mOutput;
}

// Stopped while it renders a long file, the program removes its temporary
// file, keeps the existing output and exits with 128 + the signal. A signal
// it was started with ignored (nohup, a script's background job) stays
// ignored and the render completes.
TEST_F(Output, ASignalEndsTheRenderCleanly)
{
    Write("long.mid", NoteFile(3 * 3600));
    // Long enough to be seen under way, short enough to finish at once.
    Write("ten-minutes.mid", NoteFile(600));
    for (const TestSupport::SStopSignalCase& c : TestSupport::StopSignalCases())
    {
        SCOPED_TRACE(c.Label());
        const std::string output = mTemp / "keep.wav";
        // Written anew for each case, because a render that completes replaces it.
        Write("keep.wav", {1, 2, 3});
        const std::string log = mTemp / "log.txt";
        std::vector<std::string> args = {
            Program(), "--direct", "--no-progress", mTemp / (c.mIgnored ? "ten-minutes.mid" : "long.mid"),
            "-o",      output};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("LD_LIBRARY_PATH=", 0) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        // Pointers are taken once `env` is full, since growing the vector could move the strings
        // they point into.
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // Ignored signals stay ignored across execve, so this must come before it.
            TestSupport::InheritStopSignals(c);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0)
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            // _exit keeps the forked child from running the test program's exit handlers or
            // flushing its copied buffers.
            _exit(127);
        }

        // Waits for the temporary file, that is, for the render under way.
        auto temporary = [&]
        {
            for (const auto& entry : fs::directory_iterator(mTemp.Path()))
                if (entry.path().filename().string().rfind(".keep.wav.", 0) == 0)
                    return true;
            return false;
        };
        int status = 0;
        bool exited = false;
        for (int i = 0; i < 60000 && !temporary(); ++i)
        {
            // WNOHANG returns 0 while the child runs. A match means it has been reaped, so the
            // assertion below stops the test before it signals an id that is no longer the
            // child's.
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(exited) << TestSupport::TempFolder::ReadFile(log);
        kill(pid, c.mSignal);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string said = TestSupport::TempFolder::ReadFile(log);
        // A process killed by the signal's default action fails here: the program has to catch it
        // and exit by itself, with 130 for SIGINT (2), for example.
        ASSERT_TRUE(WIFEXITED(status)) << said;
        EXPECT_FALSE(temporary());
        if (c.mIgnored)
        {
            EXPECT_EQ(WEXITSTATUS(status), 0) << said;
            // libsndfile expects a zeroed format field when it opens a file for reading.
            SF_INFO info{};
            SNDFILE* wav = sf_open(output.c_str(), SFM_READ, &info);
            ASSERT_NE(wav, nullptr) << said;
            sf_close(wav);
            EXPECT_GT(info.frames, 600 * 48000) << said;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.mSignal) << said;
        EXPECT_NE(said.find("interrupted by " + c.mName), std::string::npos) << said;
        // Still the three bytes written at the start of the case.
        EXPECT_EQ(fs::file_size(output), 3u);
    }
}

} // namespace
} // namespace Vantrel::Render

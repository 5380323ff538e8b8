/*
 * Drives WavWriter and InputNamedByOutput on real files, links, FIFOs and devices, then checks the
 * outcome with libsndfile, stat and plain reads. A writer goes through Open, Write as often as
 * needed, and Commit; until Commit succeeds, an existing regular file must keep its content.
 * Several tests count the entries of a folder at the end, which exposes temporary files left
 * behind. Tests that need another user's files or a small mounted disk skip themselves when they
 * lack the rights.
 */
#include "WavWriter.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace Vantrel::Render;
using Vantrel::TestSupport::TempFolder;

namespace
{
// The caller passes a zeroed info, as libsndfile expects when reading. In the result frame i of a
// stereo file has its left sample at 2 * i and its right at 2 * i + 1. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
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
        // The three formats share one path, so the second and third commits replace an existing
        // file, and one entry must remain at the end.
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
        // One 16-bit step is about 0.00003, so the tolerance covers rounding in the coarsest
        // format.
        EXPECT_NEAR(back[2 * 100], left[100], 1e-4);
        EXPECT_NEAR(back[2 * 100 + 1], right[100], 1e-4);
        // Wrapped to 16 bits, 1.7 would read back as about -0.3; clipped, it is just below 1. The
        // float format can hold 1.7 itself.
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
        // The inner scope destroys the writer without a Commit before the folder is looked at.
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

namespace
{

// A tiny tmpfs mounted on a folder (root only); Mounted() says whether it is.
class TinyFilesystem
{
public:
    // A failed mount is not an error here: mMounted stays false and the test can skip.
    explicit TinyFilesystem(const std::string& at) : mAt(at)
    {
        mMounted = mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") == 0;
    }
    ~TinyFilesystem()
    {
        // The lazy unmount succeeds even while a file on the mount is still open. Declare the
        // object after the folder it covers, so that it is unmounted before that folder is
        // destroyed.
        if (mMounted)
            umount2(mAt.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mMounted; }

private:
    std::string mAt;
    bool mMounted = false;
};

// The offset makes the first sample 0.01 instead of 0; the values stay between -0.49 and 0.51.
std::vector<float> Tone(int frames)
{
    std::vector<float> v(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[std::size_t(i)] = 0.5f * std::sin(float(i) * 0.05f) + 0.01f;
    return v;
}

// Counts the direct entries, with links and subfolders included; the default-constructed iterator
// marks the end.
std::size_t FilesIn(const std::string& folder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

} // namespace

TEST(WavWriter, PastFourGibTheFileBecomesRf64WithTheRightLength)
{
    TempFolder folder;
    const std::string path = folder / "long.wav";
    // Float stereo: 8 bytes a frame, so this is 4 GiB of data and a bit more.
    // Silence is stored as a hole, so the file costs next to no disk space.
    const int64_t frames = (int64_t(1) << 29) + 4096;
    const std::vector<float> zeros(1 << 16, 0.0f);
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 48000, ESampleFormat::kFloat)) << writer.Error();
    for (int64_t done = 0; done < frames;)
    {
        // 8192 full blocks of 65536 frames are followed by a last one of 4096.
        const int n = int(std::min<int64_t>(int64_t(zeros.size()), frames - done));
        ASSERT_TRUE(writer.Write(zeros.data(), zeros.data(), n)) << writer.Error();
        done += n;
    }
    const std::vector<float> tone = Tone(100);
    ASSERT_TRUE(writer.Write(tone.data(), tone.data(), 100));
    ASSERT_TRUE(writer.Commit()) << writer.Error();

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
    EXPECT_EQ(info.frames, frames + 100);
    float last[2 * 100];
    // The tone sits right behind the silence, so reading it from this frame shows that the hole
    // kept its full length.
    ASSERT_EQ(sf_seek(f, frames, SEEK_SET), frames);
    ASSERT_EQ(sf_readf_float(f, last, 100), 100);
    sf_close(f);
    EXPECT_FLOAT_EQ(last[2 * 50], tone[50]);
    struct stat st = {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_GT(st.st_size, int64_t(1) << 32);
    // st_blocks counts units of 512 bytes, whatever the file system's block size. Over 4 GiB in
    // length may occupy less than 16 MiB.
    EXPECT_LT(int64_t(st.st_blocks) * 512, int64_t(16) << 20);
}

TEST(WavWriter, BelowFourGibTheFileIsAPlainRiffWav)
{
    TempFolder folder;
    const std::string path = folder / "short.wav";
    const std::vector<float> tone = Tone(48000);
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 48000, ESampleFormat::kPcm16));
    ASSERT_TRUE(writer.Write(tone.data(), tone.data(), 48000));
    // Trailing silence, stored as a hole, still counts and reads as zeros.
    const std::vector<float> zeros(30000, 0.0f);
    ASSERT_TRUE(writer.Write(zeros.data(), zeros.data(), 30000));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    EXPECT_EQ(TempFolder::ReadFile(path).substr(0, 4), "RIFF");
    SF_INFO info{};
    const std::vector<float> back = ReadInterleaved(path, info);
    ASSERT_EQ(back.size(), 2u * 78000);
    EXPECT_EQ(info.frames, 78000);
    EXPECT_NEAR(back[2 * 47999], tone[47999], 1e-4);
    // The last 30000 frames hold 60000 samples, and each must be exactly zero. No sound follows
    // them, so the file's length has to include a hole at its very end.
    EXPECT_EQ(std::count(back.begin() + 2 * 48000, back.end(), 0.0f), 2 * 30000);
}

TEST(WavWriter, WritesWhatThePathLeadsToAndNeverReplacesADeviceOrALink)
{
    TempFolder folder;
    const std::string existing = folder.WriteFile("target.wav", "previous");
    // The mode is set with chmod because the one given at creation depends on the umask.
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    // A replaced file keeps its permission bits, never a set-id bit.
    const std::string owner = folder.WriteFile("owner-only.wav", "previous");
    ASSERT_EQ(chmod(owner.c_str(), 0600), 0);
    const std::string setId = folder.WriteFile("set-id.wav", "previous");
    ASSERT_EQ(chmod(setId.c_str(), 06750), 0);
    const std::string readOnly = folder.WriteFile("read-only.wav", "previous");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string link = folder / "link.wav";
    ASSERT_EQ(symlink("target.wav", link.c_str()), 0);
    const std::string dangling = folder / "dangling.wav";
    ASSERT_EQ(symlink("made-through-link.wav", dangling.c_str()), 0);
    const std::string fifo = folder / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct SCase
    {
        std::string mPath;
        // Also the file whose mode is compared with mMode, since for a link the target is what
        // gets replaced.
        std::string mReadBack; // the file to read the WAV from; empty: nothing to read
        bool mStream;
        mode_t mMode = 0; // the replaced file's permissions; 0: not looked at
    };
    // A link must be followed to its target, and a dangling one must have its target created. Mode
    // 06750 comes back as 0750: the set-user-ID and set-group-ID bits, 06000, are dropped and the
    // rest is kept.
    std::vector<SCase> cases = {{link, existing, false, 0640},
                                {dangling, folder / "made-through-link.wav", false},
                                {fifo, folder / "from-fifo.wav", true},
                                {"/dev/null", "", true},
                                {owner, owner, false, 0600},
                                {setId, setId, false, 0750}};
    // Root may replace a file nobody may write, as it may append to it; a
    // user is refused (below).
    if (geteuid() == 0)
        cases.push_back({readOnly, readOnly, false, 0444});
    const std::vector<float> tone = Tone(3000);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        // The FIFO's reader copies what comes through into a file.
        std::thread reader;
        if (c.mPath == fifo)
            reader = std::thread(
                [&]
                {
                    std::ifstream in(fifo, std::ios::binary);
                    std::ofstream out(c.mReadBack, std::ios::binary);
                    out << in.rdbuf();
                });
        WavWriter writer;
        const bool opened = writer.Open(c.mPath, 44100, ESampleFormat::kPcm24);
        // Not an ASSERT: returning here would destroy a thread that is still joinable, which ends
        // the program.
        EXPECT_TRUE(opened) << writer.Error();
        if (opened)
        {
            EXPECT_EQ(writer.Streaming(), c.mStream);
            EXPECT_TRUE(writer.Write(tone.data(), tone.data(), 3000));
            EXPECT_TRUE(writer.Commit()) << writer.Error();
        }
        else if (reader.joinable())
            std::ofstream(fifo, std::ios::binary).put('x'); // lets the reader go
        // The reader finishes when the FIFO's writing end is closed. The writer is still alive
        // here, so Commit must have closed it. Joining first also makes the copy complete before
        // it is read back.
        if (reader.joinable())
            reader.join();
        if (!c.mReadBack.empty())
        {
            SF_INFO info{};
            const std::vector<float> back = ReadInterleaved(c.mReadBack, info);
            EXPECT_EQ(info.frames, 3000);
            EXPECT_EQ(info.samplerate, 44100);
            ASSERT_EQ(back.size(), 6000u);
            EXPECT_NEAR(back[2 * 123], tone[123], 1e-5);
        }
        struct stat st = {};
        if (c.mMode != 0)
        {
            ASSERT_EQ(stat(c.mReadBack.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mMode);
        }
    }
    struct stat st = {};
    // lstat looks at the link itself, where stat would report its target.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Nothing left behind: the files made and the temporary files gone.
    EXPECT_EQ(FilesIn(folder.Path()), 9u);
}

namespace
{

// Serves as both user and group number.
constexpr uid_t kNobody = 65534;

// Open, Write and Commit in a forked child, as root or as kNobody; the
// child's error, or empty when it committed.
std::string WriteAs(uid_t user, const std::string& path, bool& committed)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeFds[0]);
        // Groups go first and the user last: after setuid the process may no longer change its
        // groups.
        if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        const std::vector<float> tone = Tone(3000);
        WavWriter writer;
        const bool ok = writer.Open(path, 48000, ESampleFormat::kPcm16) &&
                        writer.Write(tone.data(), tone.data(), 3000) && writer.Commit();
        const std::string& error = writer.Error();
        const ssize_t wrote = write(pipeFds[1], error.data(), error.size());
        // _exit skips destructors and exit handlers, so the child does not run the test program's
        // own cleanup. The writer's destructor is skipped too.
        _exit(ok ? 0 : wrote >= 0 ? 1 : 2);
    }
    // Without this close the parent would hold a writing end itself, and its read loop would never
    // see the end of the data.
    close(pipeFds[1]);
    std::string error;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    committed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        error = "the child failed before writing";
    return error;
}

} // namespace

// Whether a file may be replaced is asked of the file, not only of its
// folder: a user may not replace what they may not write, root may. A
// replaced file keeps its owner and group when root replaces it.
TEST(WavWriter, AFileTheUserMayNotWriteIsRefusedAndRootKeepsTheOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make the files of another user";
    TempFolder folder;
    // The user's own folder: the temporary folder is root's alone.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0711), 0);
    const std::string own = folder.MakeFolder("own");
    // The user may create and rename files in here, so a refusal can come just from the mode and
    // owner of the file itself.
    ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
    struct SCase
    {
        uid_t mUser;
        uid_t mOwner;
        mode_t mMode;
        bool mReplaced;
    };
    // A user is refused their own file when it is 0444, and root's file when it is 0644, which
    // gives others read access alone. Root may replace a file of mode 0444. A replaced file must
    // show the same mode, owner and group as before.
    const std::vector<SCase> cases = {
        {kNobody, kNobody, 0444, false}, {kNobody, 0, 0444, false},      {kNobody, 0, 0644, false},
        {kNobody, kNobody, 0600, true},  {kNobody, kNobody, 0640, true}, {0, kNobody, 0444, true},
        {0, kNobody, 0640, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        const std::string path = folder.WriteFile("own/take" + std::to_string(i) + ".wav", "previous");
        SCOPED_TRACE(testing::Message()
                     << "user " << c.mUser << ", file of " << c.mOwner << " mode " << std::oct << c.mMode);
        ASSERT_EQ(chown(path.c_str(), c.mOwner, c.mOwner), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mMode), 0);
        bool committed = false;
        const std::string error = WriteAs(c.mUser, path, committed);
        EXPECT_EQ(committed, c.mReplaced) << error;
        if (!c.mReplaced)
        {
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
            EXPECT_EQ(TempFolder::ReadFile(path), "previous");
        }
        else
            EXPECT_EQ(TempFolder::ReadFile(path).substr(0, 4), "RIFF");
        struct stat st = {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mMode);
        EXPECT_EQ(st.st_uid, c.mOwner);
        EXPECT_EQ(st.st_gid, c.mOwner);
    }
    EXPECT_EQ(FilesIn(own), cases.size());
}

TEST(WavWriter, RefusesAFolderAndABlockDevice)
{
    TempFolder folder;
    const std::string sub = folder.MakeFolder("sub");
    for (const std::string& path : {sub, std::string("/dev/loop0")})
    {
        SCOPED_TRACE(path);
        struct stat st = {};
        // Not each machine has this device, so a path that does not exist is passed over.
        if (stat(path.c_str(), &st) != 0)
            continue;
        WavWriter writer;
        EXPECT_FALSE(writer.Open(path, 48000, ESampleFormat::kPcm24));
        EXPECT_NE(writer.Error().find(path), std::string::npos) << writer.Error();
        EXPECT_NE(writer.Error().find("nothing written"), std::string::npos) << writer.Error();
    }
    EXPECT_EQ(FilesIn(sub), 0u);
}

TEST(WavWriter, AFullDiskFailsTheWriteAndKeepsTheExistingFile)
{
    TempFolder folder;
    const std::string mountPoint = folder.MakeFolder("tiny");
    TinyFilesystem tiny(mountPoint);
    if (!tiny.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const std::string path = mountPoint + "/take.wav";
    {
        std::ofstream(path) << "previous take";
    }
    const std::vector<float> tone = Tone(48000);
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 48000, ESampleFormat::kFloat)) << writer.Error();
    bool wrote = true;
    // One second is 48000 * 8 = 384000 bytes, already more than the 262144 of the mount. Further
    // rounds allow for a writer that reports the full disk later; the loop ends at the first
    // failure.
    for (int second = 0; second < 10 && wrote; ++second)
        wrote = writer.Write(tone.data(), tone.data(), 48000);
    EXPECT_FALSE(wrote);
    EXPECT_NE(writer.Error().find("No space"), std::string::npos) << writer.Error();
    // The error stays: nothing further is written, nothing renamed.
    EXPECT_FALSE(writer.Write(tone.data(), tone.data(), 1));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(TempFolder::ReadFile(path), "previous take");
    // The writer still exists at this point, so its temporary file must be gone without help from
    // the destructor.
    EXPECT_EQ(FilesIn(mountPoint), 1u);
}

TEST(WavWriter, AFullDeviceFailsTheStream)
{
    struct stat st = {};
    if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "no /dev/full";
    const std::vector<float> tone = Tone(48000);
    WavWriter writer;
    // Each write to /dev/full fails with "no space". The chain accepts the failure from whichever
    // step reports it, as buffered data may not reach the device until Commit.
    bool ok = writer.Open("/dev/full", 48000, ESampleFormat::kPcm16) &&
              writer.Write(tone.data(), tone.data(), 48000) && writer.Commit();
    EXPECT_FALSE(ok);
    EXPECT_NE(writer.Error().find("No space"), std::string::npos) << writer.Error();
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(OutputPath, AnOutputNamingAnInputIsFound)
{
    TempFolder folder;
    const std::string midi = folder.WriteFile("song.mid", "MThd");
    const std::string params = folder.WriteFile("p.txt", "x = 1");
    const std::string bundle = folder.MakeFolder("Thing.vst3");
    const std::string library = folder.WriteFile("Thing.vst3/Contents/x86_64-linux/Thing.so", "elf");
    ASSERT_EQ(symlink("song.mid", (folder / "to-song.wav").c_str()), 0);
    // A hard link has a path outside the bundle but is the same file as the library in it, so
    // comparing paths would not find it.
    ASSERT_EQ(link(library.c_str(), (folder / "hard.wav").c_str()), 0);
    const std::vector<std::string> inputs = {midi, params, bundle};
    // The second value is the input as it was listed, not as the output spells it. The output is
    // matched through a symbolic link, through "./" in the path and through a hard link. Inside
    // the bundle even a file that does not exist yet counts. song.wav merely resembles song.mid,
    // and it and /dev/null name no input.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {midi, midi},
        {folder / "to-song.wav", midi},
        {folder / "./p.txt", params},
        {library, bundle},
        {folder / "Thing.vst3/Contents/new.wav", bundle},
        {folder / "hard.wav", bundle},
        {folder / "song.wav", ""},
        {"/dev/null", ""}};
    for (const auto& [output, named] : cases)
        EXPECT_EQ(InputNamedByOutput(output, inputs), named) << output;
}

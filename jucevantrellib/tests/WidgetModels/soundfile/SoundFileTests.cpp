/*
 * Checks how libsndfile is found and loaded, and how sound files are opened and read through it.
 * The loader tests hand candidate paths and a fallback to SndFileLibrary::Create, with copied
 * stubs as libraries, and look at the chosen path or the exception text. The handle tests write
 * tones to a temporary folder and read them back. The resources folder, the working folder and the
 * library factory belong to the whole process, so tests that change them put them back at the end.
 */
#include "SampleFiles.h"

#include "TestLog.h"
#include "basictools/Resources.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vantrel::SoundFile;
namespace Files = Vantrel::TestSupport::SampleFiles;
using Vantrel::TestSupport::TempFolder;

namespace
{

std::string CopyStub(const TempFolder& folder, const std::string& relative, const char* stub)
{
    const std::string target = folder / relative;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    std::filesystem::copy_file(stub, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

// Lets an expected failure be compared as a string. A std::length_error is a logic_error and
// passes through uncaught. The closing text matches no expected message, so a missing throw fails
// the comparison.
std::string ThrownText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "(nothing thrown)";
}

// Reports that no library was found, so Create() has to decide from the candidates alone and an
// installed libsndfile cannot hide a failure.
const auto kNoFallback = [](Vantrel::WrapperLib::DynamicLibrary&) { return false; };

} // namespace

TEST(SndFileLibrary, CandidatesAreAbsoluteAndInSearchOrder)
{
    auto* resources = Vantrel::Resources::GetInstance();
    const std::string saved = resources->GetResourcesFolder();
    LogCapture log;

    resources->SetResourcesFolder("/opt/corvana/Resources/");
    std::vector<std::string> candidates = SndFileLibrary::GetCandidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates[0], "/opt/corvana/Resources/../Shared/libsndfile.so.1");
    const std::string root = Vantrel::JuceVantrelLib::GetBinaryBaseFolder();
    const std::string data = resources->GetProgramDataFolder();
    std::vector<std::string> expected{"/opt/corvana/Resources/../Shared/libsndfile.so.1"};
    // Both folders depend on where the test runs. An empty one must add no entry, as joining it
    // would give a path at the file system root.
    if (!root.empty())
        expected.push_back(root + "/Shared/libsndfile.so.1");
    if (!data.empty())
        expected.push_back(data + "/Vantrel/Shared/libsndfile.so.1");
    EXPECT_EQ(candidates, expected);

    // Not yet known: logged, and no candidate relative to the working folder.
    resources->SetResourcesFolder("");
    candidates = SndFileLibrary::GetCandidates();
    EXPECT_TRUE(log.Contains("Resources Folder not yet defined"));
    for (const std::string& path : candidates)
    {
        EXPECT_EQ(path.front(), '/') << path;
    }
    // Losing the resources folder removes one entry and keeps the others: three candidates become
    // two.
    EXPECT_EQ(candidates.size(), expected.size() - 1);
    resources->SetResourcesFolder(saved);
}

TEST(SndFileLibrary, FirstRegularCandidateDecides)
{
    TempFolder folder;
    const std::string first = CopyStub(folder, "a/libsndfile.so.1", CORVANA_SNDFILE_STUB);
    const std::string second = CopyStub(folder, "b/libsndfile.so.1", CORVANA_SNDFILE_STUB);
    folder.MakeFolder("dir/libsndfile.so.1");
    // The missing path and the folder that bears the library's name are passed over. Both stub
    // copies could be loaded, so the result shows that order decides.
    auto library = SndFileLibrary::Create(
        {folder / "missing/libsndfile.so.1", folder / "dir/libsndfile.so.1", first, second}, kNoFallback);
    EXPECT_EQ(library->GetPath(), first);
    EXPECT_TRUE(library->sf_open && library->sf_close && library->sf_readf_float && library->sf_strerror);
    // The stub has none of the optional names; they stay empty.
    EXPECT_FALSE(library->sf_seek);
    EXPECT_FALSE(library->sf_open_virtual);
    EXPECT_FALSE(library->GetLastLoaderError().empty());
}

TEST(SndFileLibrary, FailuresGiveTheirTexts)
{
    TempFolder folder;
    const std::string garbage = folder.WriteFile("g/libsndfile.so.1", "not a library");
    const std::string lacking = CopyStub(folder, "l/libsndfile.so.1", CORVANA_SNDFILE_STUB_WITHOUT_READ);
    // An empty list and a missing file give the same text. A regular file that cannot be loaded is
    // named by its path, and a library without a required function also by that function.
    const struct
    {
        std::vector<std::string> candidates;
        std::string text;
    } cases[] = {
        {{}, "ERROR : unable to find libsndfile folder"},
        {{folder / "none/libsndfile.so.1"}, "ERROR : unable to find libsndfile folder"},
        {{garbage}, "ERROR : unable to find libsndfile at " + garbage},
        {{lacking}, "ERROR : libsndfile at " + lacking + " lacks sf_readf_float"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ThrownText([&] { SndFileLibrary::Create(c.candidates, kNoFallback); }), c.text);
    }
}

TEST(SndFileLibrary, NeverLoadsALibraryFromTheWorkingFolder)
{
    TempFolder folder;
    CopyStub(folder, "libsndfile.so.1", CORVANA_SNDFILE_STUB);
    const std::string previous = std::filesystem::current_path();
    // From here a relative name would resolve to the stub. The flag is cleared next because stubs
    // loaded by earlier tests in this process may have set it.
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    ::unsetenv("CORVANA_SNDFILE_STUB_LOADED");

    auto library =
        SndFileLibrary::Create({"./libsndfile.so.1", "libsndfile.so.1"}, &SndFileLibrary::LoadSystemLibrary);
    // The system library reports the same text as the second candidate, so the path alone proves
    // nothing. The stub has no sf_seek and sets the flag on loading, so the next two checks tell
    // them apart.
    EXPECT_EQ(library->GetPath(), "libsndfile.so.1");
    EXPECT_TRUE(library->sf_seek) << "the system library has every name";
    EXPECT_EQ(std::getenv("CORVANA_SNDFILE_STUB_LOADED"), nullptr);
    ASSERT_EQ(::chdir(previous.c_str()), 0);
}

TEST(SndFileLibrary, InstanceIsBuiltAgainAfterAFailedConstruction)
{
    TempFolder folder;
    const std::string path = folder / "late/libsndfile.so.1";
    // The path is captured by value and names a file that does not exist yet. Setting a factory
    // must also discard an instance kept from before, or GetInstance() would return that one
    // instead of throwing.
    SndFileLibrary::SetFactoryForTests([path] { return SndFileLibrary::Create({path}, kNoFallback); });
    EXPECT_EQ(ThrownText([] { SndFileLibrary::GetInstance(); }), "ERROR : unable to find libsndfile folder");

    // A handle reports the failure as the library's exception, not a crash.
    SndFileHandle handle;
    EXPECT_EQ(ThrownText([&] { handle.Open("/x.wav", SFM_READ, nullptr); }),
              "ERROR : unable to find libsndfile folder");

    CopyStub(folder, "late/libsndfile.so.1", CORVANA_SNDFILE_STUB);
    EXPECT_EQ(SndFileLibrary::GetInstance().GetPath(), path);
    EXPECT_EQ(&SndFileLibrary::GetInstance(), &SndFileLibrary::GetInstance());
    // A null factory brings back the normal search and drops the stub instance, as the next line
    // shows. Later tests need this to read real files.
    SndFileLibrary::SetFactoryForTests(nullptr);
    EXPECT_EQ(SndFileLibrary::GetInstance().GetPath(), "libsndfile.so.1");
}

class SndFileHandleTest : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(SndFileHandleTest, OpensClosesAndReopens)
{
    const std::string mono = folder / "mono.wav";
    const std::string stereo = folder / "stereo.aiff";
    Files::WriteTone(mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 4410);
    Files::WriteTone(stereo, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 48000, 960);

    SndFileHandle handle;
    // An empty path counts as success but opens nothing, so a true result alone does not mean
    // there is a file to read.
    EXPECT_TRUE(handle.Open("", SFM_READ, nullptr));
    EXPECT_FALSE(handle.IsOpen());

    ASSERT_TRUE(handle.Open(mono, SFM_READ, nullptr));
    EXPECT_EQ(handle.GetInfo().frames, 4410);
    EXPECT_EQ(handle.GetInfo().channels, 1);
    // The second file replaces the first through the same handle.
    ASSERT_TRUE(handle.Open(stereo, SFM_READ, nullptr));
    EXPECT_EQ(handle.GetInfo().frames, 960);
    EXPECT_EQ(handle.GetInfo().samplerate, 48000);
    std::vector<float> left;
    std::vector<float> right;
    EXPECT_TRUE(handle.ReadAll(left, right, 0));
    EXPECT_EQ(left.size(), 960u);

    // A failed open leaves the handle closed: the stereo file opened before does not stay behind
    // it. The error text remains readable.
    EXPECT_FALSE(handle.Open(folder.WriteFile("text.wav", "hello"), SFM_READ, nullptr));
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_STRNE(handle.GetErrorText(), "");
    handle.Close();
    handle.Close();
}

TEST_F(SndFileHandleTest, ReadAllStopsAtTheMaximumDuration)
{
    const std::string path = folder / "long.wav";
    Files::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 3 * 48000);
    SndFileHandle handle;
    ASSERT_TRUE(handle.Open(path, SFM_READ, nullptr));
    std::vector<float> left;
    std::vector<float> right;
    // The limit is in milliseconds and counts whole seconds: 2500 gives 2, and 2 * 48000 = 96000
    // frames, not 120000.
    EXPECT_TRUE(handle.ReadAll(left, right, 2500));
    ASSERT_EQ(left.size(), 96000u);
    ASSERT_EQ(right.size(), 96000u);
    EXPECT_NE(left[100], right[100]);
    EXPECT_NEAR(right[100], 0.5 * std::sin(2.0 * M_PI * 660.0 * 100 / 48000), 1e-6);

    // One vector for both channels holds the right one.
    ASSERT_TRUE(handle.Open(path, SFM_READ, nullptr));
    std::vector<float> both;
    EXPECT_TRUE(handle.ReadAll(both, both, 2500));
    ASSERT_EQ(both.size(), 96000u);
    EXPECT_EQ(both, right);

    // Whole file, mono and three channels.
    const std::string mono = folder / "mono.flac";
    Files::WriteTone(mono, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 30000);
    ASSERT_TRUE(handle.Open(mono, SFM_READ, nullptr));
    // The left vector still holds 96000 samples; ReadAll() replaces them and does not append.
    EXPECT_TRUE(handle.ReadAll(left, right, 0));
    EXPECT_EQ(left.size(), 30000u);
    const std::string three = folder / "three.wav";
    Files::WriteTone(three, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 48000, 100);
    ASSERT_TRUE(handle.Open(three, SFM_READ, nullptr));
    EXPECT_FALSE(handle.ReadAll(left, right, 0));
}

TEST_F(SndFileHandleTest, LyingHeadersReadOnlyTheFramesThatExist)
{
    for (const auto& c : Files::LyingFiles())
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        Files::WriteTone(path, c.format, 2, 48000, 48000);
        c.patch(path);
        SndFileHandle handle;
        // The cut file must open. For the other files, a refusal and a shortened read are both
        // accepted.
        const bool cut = std::string(c.name) == "cut.wav";
        if (!handle.Open(path, SFM_READ, nullptr))
        {
            EXPECT_FALSE(cut) << "a cut file still opens";
            continue; // refused: fine, nothing was read
        }
        std::vector<float> left;
        std::vector<float> right;
        bool complete = true;
        try
        {
            complete = handle.ReadAll(left, right, 0, SndFileHandle::kDisplayFrameCap);
        }
        catch (const std::length_error&)
        {
            complete = false;
        }
        EXPECT_LE(left.size(), 48000u);
        // Room for 192000 floats allows for normal vector growth, but not for memory reserved from
        // a greatly inflated frame count.
        EXPECT_LT(left.capacity(), 4u * 48000u);
        // Completeness is judged against the announced count, so a header that names fewer frames
        // than were written may still give a complete read.
        if (handle.GetInfo().frames > static_cast<sf_count_t>(left.size()))
        {
            EXPECT_FALSE(complete) << "fewer frames than announced";
        }
        if (cut)
        {
            // The library counts the frames that are really there.
            EXPECT_GT(left.size(), 20000u);
            EXPECT_LT(left.size(), 25000u);
        }
    }
}

TEST_F(SndFileHandleTest, FramesBeyondTheCapThrow)
{
    const std::string path = folder / "tone.wav";
    Files::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 5000);
    SndFileHandle handle;
    ASSERT_TRUE(handle.Open(path, SFM_READ, nullptr));
    std::vector<float> samples;
    // 5000 frames exceed the cap of 4096, which throws instead of shortening the result. The cap
    // is inclusive: 5000 lets the same file through below.
    EXPECT_THROW(handle.ReadAll(samples, samples, 0, 4096), std::length_error);
    ASSERT_TRUE(handle.Open(path, SFM_READ, nullptr));
    EXPECT_TRUE(handle.ReadAll(samples, samples, 0, 5000));
}

TEST(CheckSampleFile, RefusesWhatWouldBlockOrIsNotAFile)
{
    TempFolder folder;
    const std::string good = folder / "good.wav";
    Files::WriteTone(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 10);
    const std::string fifo = folder / "pipe.wav";
    // Opening a pipe for reading blocks while it has no writer, so the check must reach its answer
    // without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoLink = folder / "pipe-link.wav";
    std::filesystem::create_symlink(fifo, fifoLink);
    const std::string goodLink = folder / "good-link.wav";
    std::filesystem::create_symlink(good, goodLink);

    // Links are followed, so their target decides. "good.wav" exists in the temporary folder but
    // is refused because its path is not absolute; the empty path falls under the same rule.
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {good, ""},
        {goodLink, ""},
        {fifo, "not a regular file"},
        {fifoLink, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {folder.Path(), "not a regular file"},
        {folder / "missing.wav", "not a regular file"},
        {"good.wav", "relative path"},
        {"", "relative path"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CheckSampleFile(c.path), c.reason) << c.path;
    }

    // A sparse file over 2 GiB.
    const std::string big = folder / "big.wav";
    Files::WriteBytes(big, "RIFF");
    // Extending the file writes no data, so it needs almost no disk space. The limit is inclusive:
    // 2147483649 bytes are refused, 2147483648 pass. A 32-bit int could not hold 2 << 30.
    std::filesystem::resize_file(big, (uint64_t{2} << 30) + 1);
    EXPECT_EQ(CheckSampleFile(big), "file too large");
    std::filesystem::resize_file(big, uint64_t{2} << 30);
    EXPECT_EQ(CheckSampleFile(big), "");
}

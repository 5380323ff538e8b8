/*
 * Drives the archive check, the extraction and the writing with small zip files made in a
 * temporary folder. Raw archives with chosen names, modes and sizes go to CheckArchive, which must
 * refuse each bad one and log the rule it broke. An archive that understates a size passes that
 * check and has to be stopped by ExtractArchive. Last, a real folder goes through writing,
 * checking and extraction in turn. The limits outlast a test, so the fixture sets low ones before
 * each and puts the defaults back after it.
 */
#include "LogCapture.h"
#include "RawZip.h"

#include "ziptool/FolderArchive.h"

#include "testsupport/TempFolder.h"

#include <Poco/Zip/ZipArchive.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Vantrel::WrapperLib;

namespace fs = std::filesystem;

namespace
{

class ArchiveTest : public ::testing::Test
{
protected:
    // With 8 entries, 65536 bytes an entry and 98304 in all, nine tiny files or one run of zeros
    // are enough to cross a limit.
    void SetUp() override
    {
        SArchiveLimits limits;
        limits.mMaxEntries = 8;
        limits.mMaxEntryBytes = 64 * 1024;
        limits.mMaxTotalBytes = 96 * 1024;
        SetArchiveLimits(limits);
    }
    void TearDown() override { SetArchiveLimits(SArchiveLimits()); }

    std::string Zip(const std::string& name, const std::vector<SRawEntry>& entries)
    {
        const std::string path = mFolder.Path() + "/" + name;
        WriteRawZip(path, entries);
        return path;
    }

    Vantrel::TestSupport::TempFolder mFolder;
    LogCapture mLog;
};

} // namespace

// Each row checks the logged rule as well as the refusal, so a case cannot pass by being refused
// for some other reason.
TEST_F(ArchiveTest, HostileArchivesAreRefusedByRule)
{
    const std::string zeros(200 * 1024, '\0');
    std::vector<SRawEntry> many;
    // Nine entries, one above the limit, under a single well-named top folder, so that only the
    // count is wrong.
    for (int i = 0; i < 9; ++i)
    {
        many.push_back({"Live.svconcert/f" + std::to_string(i), "x"});
    }
    struct SCase
    {
        const char* mLabel;
        std::vector<SRawEntry> mEntries;
        const char* mRule;
    };
    // The mode 0120777 carries the Unix file type of a symbolic link, and the entry's data is the
    // link's target. The last row writes an archive without entries; a file of plain text is tried
    // after the loop.
    const std::vector<SCase> cases = {
        {"dot dot", {{"Live.svconcert/../evil", "x"}}, "\"..\""},
        {"absolute", {{"/abs/x", "x"}}, "absolute entry name"},
        {"backslash", {{"Live.svconcert\\x", "x"}}, "backslash"},
        {"link", {{"Live.svconcert/key", "/home/user/.ssh/id_rsa", 0120777}}, "symbolic link entry"},
        {"two tops", {{"Live.svconcert/a", "x"}, {"Other.svconcert/b", "y"}}, "more than one top folder"},
        {"wrong top", {{"Live.zip/a", "x"}}, "does not end in .svconcert"},
        {"top-level file", {{"loose", "x"}}, "entry outside a top folder"},
        {"too many", many, "more than 8 entries"},
        {"honest bomb", {{"Live.svconcert/zeros", zeros}}, "entry above 65536 bytes"},
        {"not a zip", {}, "no entry"},
    };
    for (const SCase& test : cases)
    {
        // All rows use the same path, so a message left from the row before could satisfy this
        // one.
        mLog.Clear();
        const std::string path = Zip("case.svconcert", test.mEntries);
        std::string top;
        EXPECT_FALSE(CheckArchive(path, ".svconcert", top)) << test.mLabel;
        EXPECT_TRUE(mLog.Contains("Refused archive " + path + ": ")) << test.mLabel;
        EXPECT_TRUE(mLog.Contains(test.mRule)) << test.mLabel << ": " << mLog.All();
    }
    std::ofstream(mFolder.Path() + "/text.svconcert") << "not an archive at all";
    std::string top;
    EXPECT_FALSE(CheckArchive(mFolder.Path() + "/text.svconcert", ".svconcert", top));

    // Cut where a copy ran out of disk: the entries before the cut read, the
    // central directory is gone.
    const std::string whole =
        Zip("whole.svconcert", {{"Live.svconcert/", ""},
                                {"Live.svconcert/a", std::string(4096, 'a'), 0100644, false},
                                {"Live.svconcert/b", std::string(4096, 'b'), 0100644, false}});
    // The uncut archive has to pass first, or the refusal below would prove nothing about the cut.
    ASSERT_TRUE(CheckArchive(whole, ".svconcert", top)) << mLog.All();
    // A zip keeps its central directory at the end, so halving the file always takes it away.
    fs::resize_file(whole, fs::file_size(whole) / 2);
    mLog.Clear();
    EXPECT_FALSE(CheckArchive(whole, ".svconcert", top));
    EXPECT_TRUE(mLog.Contains("truncated")) << mLog.All();
}

// The zeros entry states 10 bytes but inflates to 204800. The check goes by the stated size and
// passes it; the extraction has to count what really comes out and stop at the limit of 65536.
TEST_F(ArchiveTest, ExtractionCountsTheBytesItInflates)
{
    const std::string zeros(200 * 1024, '\0');
    const std::string path = Zip("lying.svconcert", {{"Live.svconcert/", ""},
                                                     {"Live.svconcert/Playlist/a", "abc"},
                                                     {"Live.svconcert/zeros", zeros, 0100644, true, 10}});
    std::string top;
    ASSERT_TRUE(CheckArchive(path, ".svconcert", top)) << mLog.All();
    EXPECT_EQ(top, "Live.svconcert");
    const std::string out = mFolder.Path() + "/out";
    fs::create_directories(out);
    EXPECT_FALSE(ExtractArchive(path, out));
    EXPECT_TRUE(mLog.Contains("entry above the size limit when extracted"));
    EXPECT_FALSE(fs::exists(out + "/Live.svconcert/zeros")) << "an incomplete entry is not kept";
    // The walk covers the whole temporary folder, so a partial file left under another name or
    // beside the output would be found too.
    for (const auto& entry : fs::recursive_directory_iterator(mFolder.Path()))
    {
        EXPECT_LE(fs::is_regular_file(entry.status()) ? fs::file_size(entry.path()) : 0u, 64u * 1024u)
            << entry.path();
    }
}

// The link points at a file outside the folder: it must be neither stored nor followed, or that
// file's content would travel with the archive.
TEST_F(ArchiveTest, WrittenFolderRoundTripsWithoutLinks)
{
    const std::string source = mFolder.Path() + "/Playlist";
    fs::create_directories(source + "/inner");
    std::ofstream(source + "/inner/preset") << "data";
    std::ofstream(source + "/plugin.concert.xml") << "<rootnode/>";
    const std::string secret = mFolder.WriteFile("secret", "private");
    fs::create_symlink(secret, source + "/link");
    const std::string gathering = mFolder.Path() + "/gather";
    fs::create_directories(gathering);
    // Entry names are the top name plus the path below the gathered folder, so Playlist has to sit
    // inside it to become "Live.svconcert/Playlist/".
    fs::rename(source, gathering + "/Playlist");

    std::string error;
    const std::string zip = mFolder.Path() + "/Live.svconcert";
    ASSERT_TRUE(WriteFolderArchive(zip, gathering, "Live.svconcert", error)) << error;
    EXPECT_TRUE(mLog.Contains("Symbolic link left out of the archive"));
    std::ifstream in(zip, std::ios::binary);
    const Poco::Zip::ZipArchive archive(in);
    std::vector<std::string> names;
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
    {
        names.push_back(it->first);
    }
    // Poco keeps the headers in a map sorted by name, so this order does not depend on the order
    // of writing. Folders have entries of their own, ending in a slash, and the link has none.
    EXPECT_EQ(names, (std::vector<std::string>{"Live.svconcert/", "Live.svconcert/Playlist/",
                                               "Live.svconcert/Playlist/inner/",
                                               "Live.svconcert/Playlist/inner/preset",
                                               "Live.svconcert/Playlist/plugin.concert.xml"}));

    std::string top;
    ASSERT_TRUE(CheckArchive(zip, ".svconcert", top));
    const std::string out = mFolder.Path() + "/out";
    fs::create_directories(out);
    ASSERT_TRUE(ExtractArchive(zip, out)) << mLog.All();
    std::ifstream extracted(out + "/Live.svconcert/Playlist/inner/preset");
    std::string text;
    extracted >> text;
    EXPECT_EQ(text, "data");
}

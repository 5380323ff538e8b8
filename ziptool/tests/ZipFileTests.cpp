/*
 * Checks the archive writer and reader of ZipFile against the zip layout byte by byte, against
 * Poco as an independent reader, and against damaged input. Most tests build an archive in memory
 * with Add, turn it into a string with Bytes, optionally overwrite fields at fixed offsets with
 * PutU16 or PutU32, and parse it again with Read. The offsets in the patching tests all refer to
 * the 283-byte result of ThreeEntryArchive, so changing its names or contents means recomputing
 * them. Where messages matter, a LogCapture must be alive before the call that logs, because it
 * collects through the process-wide CLog instance.
 */
#include "ziptool/ZipFile.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include "testsupport/ScopedEnv.h"

#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Vantrel::ZipFile;

namespace
{

// Collects log text for as long as the object lives. The destructor sets the output to null
// instead of restoring an earlier one, so two overlapping captures would leave the outer one
// disconnected. Lines are appended without a separator, which is why tests search for substrings.
class LogCapture : public CLog::Output
{
public:
    LogCapture() { CLog::GetInstance()->SetOutput(this); }
    ~LogCapture() override { CLog::GetInstance()->SetOutput(nullptr); }
    void Write(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mText += line;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }

private:
    std::mutex mMutex;
    std::string mText;
};

std::string Bytes(const ZipFile& zip)
{
    std::stringstream out;
    zip.WriteTo(out);
    return out.str();
}

bool Add(ZipFile& zip, const std::string& name, const std::string& content)
{
    // The stream is handed over positioned at its end, so an AddFile that read from the current
    // position would store nothing for "0123456789" instead of ten bytes.
    std::stringstream stream(content);
    // The whole content is taken whatever the current position.
    stream.seekg(0, std::ios_base::end);
    return zip.AddFile(name, stream);
}

// Reads a little-endian value by starting at the highest byte: 50 4B 05 06 gives 0x06054b50. There
// is no bounds check, so callers need at + 3 to lie inside the string.
uint32_t U32(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
    {
        // Without the cast to unsigned char, a byte such as 0xFF could sign-extend and set all the
        // higher bits of the result.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Overwrites four bytes in place, lowest first, so 12345 (0x3039) becomes 39 30 00 00. The length
// stays the same, which keeps every other offset in the archive valid.
void PutU32(std::string& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void PutU16(std::string& bytes, std::size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Lets an exception from ReadFrom pass to the caller, which the tests for refused archives rely
// on. The input stream is gone when this returns, so the result must not depend on it.
ZipFile Read(const std::string& bytes)
{
    std::istringstream in(bytes);
    ZipFile zip;
    zip.ReadFrom(in);
    return zip;
}

// Three entries of lengths 10, 0 and 5 with three-character names.
std::string ThreeEntryArchive()
{
    ZipFile zip;
    Add(zip, "aaa", "0123456789");
    Add(zip, "bbb", "");
    Add(zip, "ccc", "abcde");
    return Bytes(zip);
}

} // namespace

TEST(ZipFile, EmptyArchiveIsTheEndRecordAloneAndReadsAsEmpty)
{
    ZipFile empty;
    const std::string bytes = Bytes(empty);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(U32(bytes, 0), 0x06054b50u);

    // Created after the archive was written, so the captured text comes from reading alone.
    LogCapture log;
    ZipFile read = Read(bytes);
    EXPECT_TRUE(read.GetData().empty());
    EXPECT_TRUE(read.GetDirectory().empty());
    EXPECT_THAT(log.Text(), HasSubstr("there is no data in this zip, or it is corrupted"));
}

TEST(ZipFile, SecondEntryWithTheSameNameIsRefused)
{
    LogCapture log;
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a/b", "first"));
    EXPECT_FALSE(Add(zip, "a/b", "second"));
    EXPECT_THAT(log.Text(), HasSubstr("This file a/b is already in the ZipFile"));
    ASSERT_EQ(zip.GetDirectory().size(), 1u);
    EXPECT_EQ(zip.GetData().at("a/b"), "first");
}

// The entry count is 16 bits wide in the end record: the entry past it is
// refused instead of an archive whose count wraps. Entries added after a
// read follow the read ones.
TEST(ZipFile, EntriesBeyondTheCountFieldAreRefusedAndOffsetsFollowAReadArchive)
{
    LogCapture log;
    ZipFile zip;
    // Fills all 65535 slots that a 16-bit count can express, with the names "0" to "65534". The
    // next Add must fail, and the full archive must still read back completely.
    for (int i = 0; i < 65535; ++i)
    {
        ASSERT_TRUE(Add(zip, std::to_string(i), "x")) << i;
    }
    EXPECT_FALSE(Add(zip, "one more", "x"));
    EXPECT_THAT(log.Text(), HasSubstr("Too many files in the ZipFile to add one more"));
    std::stringstream written;
    zip.WriteTo(written);
    ZipFile read;
    read.ReadFrom(written);
    ASSERT_EQ(read.GetDirectory().size(), 65535u);

    ZipFile small;
    ASSERT_TRUE(Add(small, "a", "first"));
    std::stringstream first;
    small.WriteTo(first);
    ZipFile grown;
    grown.ReadFrom(first);
    // The entry "a" takes 30 header bytes, 1 name byte and 5 data bytes, so the header of "b"
    // belongs at offset 36. If offsets restarted at 0 after a read, the record of "b" would point
    // at the header of "a" and the final read would not match.
    ASSERT_TRUE(Add(grown, "b", "second"));
    std::stringstream second;
    grown.WriteTo(second);
    ZipFile again;
    again.ReadFrom(second);
    EXPECT_EQ(again.GetData(), grown.GetData());
}

TEST(ZipFile, LayoutOfThreeEntries)
{
    const std::string bytes = ThreeEntryArchive();
    // A local entry takes 30 bytes plus name and data: 43, 33 and 38 bytes, which puts the headers
    // at 0, 43 and 76 and the directory at 114. Each central record takes 46 + 3 = 49 bytes, so
    // the records start at 114, 163 and 212 and the end record of 22 bytes starts at 261.
    ASSERT_EQ(bytes.size(), 261u + 22u);
    for (std::size_t offset : {0u, 43u, 76u})
    {
        EXPECT_EQ(U32(bytes, offset), 0x04034b50u) << offset;
    }
    for (std::size_t offset : {114u, 163u, 212u})
    {
        EXPECT_EQ(U32(bytes, offset), 0x02014b50u) << offset;
    }
    EXPECT_EQ(U32(bytes, 261), 0x06054b50u);
    // Offset 12 of the end record holds the directory size, 3 * 49 = 147, and offset 16 holds its
    // start, 114.
    EXPECT_EQ(U32(bytes, 261 + 12), 147u);
    EXPECT_EQ(U32(bytes, 261 + 16), 114u);

    const ZipFile read = Read(bytes);
    ASSERT_EQ(read.GetDirectory().size(), 3u);
    EXPECT_EQ(read.GetDirectory()[1].mLocalHeaderOffset, 43u);
    EXPECT_EQ(read.GetDirectory()[2].mLocalHeaderOffset, 76u);
    EXPECT_EQ(read.GetData().at("aaa"), "0123456789");
    EXPECT_EQ(read.GetData().at("bbb"), "");
    EXPECT_EQ(read.GetData().at("ccc"), "abcde");
}

TEST(ZipFile, DosDateAndTimeFromLocalTime)
{
    Vantrel::TestSupport::ScopedEnvVar tz("TZ", std::string("UTC0"));
    // Makes the C library pick up the changed TZ, so that the local time equals the UTC time built
    // below and the expected values do not depend on the machine.
    tzset();
    std::tm moment{};
    moment.tm_year = 2018 - 1900;
    // Months count from zero here, so 2 is March, while the DOS date stores 3.
    moment.tm_mon = 2;
    moment.tm_mday = 5;
    moment.tm_hour = 14;
    moment.tm_min = 7;
    moment.tm_sec = 9;
    const std::time_t epoch = timegm(&moment);
    uint16_t time = 0;
    uint16_t date = 0;
    ZipFile::ToDosDateTime(epoch, time, date);
    // The date packs years since 1980, month and day: (38 << 9) | (3 << 5) | 5 = 0x4C65. The time
    // packs hours, minutes and half seconds: (14 << 11) | (7 << 5) | 4 = 0x70E4, so the odd second
    // 9 is stored as 4 and would read back as 8.
    EXPECT_EQ(date, 0x4C65);
    EXPECT_EQ(time, 0x70E4);
}

TEST(ZipFile, PocoReadsOurArchiveAndItsChecksums)
{
    ZipFile zip;
    std::string binary;
    for (int i = 0; i < 3000; ++i)
    {
        // Since 7 and 256 share no factor, the pattern runs through all 256 byte values, including
        // zero and line-end bytes that a text-mode or null-terminated copy would damage.
        binary.push_back(static_cast<char>(i * 7));
    }
    Add(zip, "Pack/Preset One", "22 serialization::archive 10 0 7\n");
    Add(zip, "User/sample.wav", binary);
    Add(zip, "PLAYLIST", "");
    const std::string bytes = Bytes(zip);

    std::istringstream in(bytes);
    Poco::Zip::ZipArchive archive(in);
    std::vector<std::string> names;
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
    {
        names.push_back(it->first);
        // Each entry gets its own stream over the whole archive, because Poco seeks to the entry's
        // position within it.
        std::istringstream source(bytes);
        Poco::Zip::ZipInputStream entry(source, it->second, true);
        std::string content((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, zip.GetData().at(it->first)) << it->first;
        // Checked after the content has been drained, since the checksum is computed while the
        // entry is read.
        EXPECT_TRUE(entry.crcValid()) << it->first;
    }
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Pack/Preset One", "User/sample.wav", "PLAYLIST"));
}

TEST(ZipFile, LocalHeaderThatDisagreesWithItsRecordGivesFiveLines)
{
    std::string bytes = ThreeEntryArchive();
    // CRC-32 of the first local header.
    PutU32(bytes, 14, 12345);
    LogCapture log;
    try
    {
        Read(bytes);
        FAIL() << "no exception";
    }
    catch (const Vantrel::CException& error)
    {
        const std::string what = error.what();
        EXPECT_THAT(what,
                    StartsWith("incorrect local header always <local value>[<directory value>]\n" +
                               std::string(284, ' ') +
                               "crc32, compressedsize, uncompressed, compressmethod, filename \n12345["));
        // The sizes, method and name were not changed, so they show equal values on both sides;
        // 12345 appears as the local value because the patch touched the local header and not the
        // central record.
        EXPECT_THAT(what, HasSubstr("\n10[10]\n10[10]\n0[0]\naaa[aaa]\n(ziptool/src/ZipFile::Line "));
    }
}

// Crafted archives: every one is refused with the container's exception, and
// none makes the reader allocate what the archive claims.
TEST(ZipFile, CraftedArchivesAreRefused)
{
    const std::string good = ThreeEntryArchive();
    struct Case
    {
        const char* label;
        std::string bytes;
        // A fragment expected in the exception text. It ties each case to the check that should
        // refuse it, so a refusal for a different reason fails the test.
        const char* message;
    };
    std::vector<Case> cases;
    // 50 bytes hold the first entry of 43 and 7 bytes of the next header; the cut at 130 below
    // ends 16 bytes into the first central record.
    cases.push_back(
        {"cut inside an entry", good.substr(0, 50), "signature of end dir central in zip file is 0"});
    cases.push_back({"cut inside the central directory", good.substr(0, 130),
                     "signature of end dir central in zip file is 0"});
    {
        std::string bytes = good;
        PutU32(bytes, 18, 0xFFFFFFF0u); // local compressed size
        cases.push_back(
            {"local size beyond the end", bytes, "signature of end dir central in zip file is 0"});
    }
    {
        std::string bytes = good;
        // Same huge size in the local header and its central record.
        PutU32(bytes, 18, 0xFFFFFF00u);
        PutU32(bytes, 22, 0xFFFFFF00u);
        PutU32(bytes, 114 + 20, 0xFFFFFF00u);
        PutU32(bytes, 114 + 24, 0xFFFFFF00u);
        // Keep the local walk on track: the walk itself uses the local size.
        cases.push_back({"matching huge sizes", bytes, "incorrect file format"});
    }
    {
        std::string bytes = good;
        PutU32(bytes, 114 + 42, 0x7FFFFFF0u); // local header offset
        cases.push_back({"offset beyond the end", bytes, "signature of local header in zip file is 0"});
    }
    {
        std::string bytes = good;
        PutU32(bytes, 114 + 42, 1); // offset inside an entry
        cases.push_back({"offset into the middle", bytes, "signature of local header in zip file is"});
    }
    {
        std::string bytes = good;
        PutU16(bytes, 261 + 4, 1);
        cases.push_back(
            {"second disk", bytes,
             "We dont support more than one disk, this disk id is 1the central dir records start on disk 0"});
    }
    {
        std::string bytes = good;
        // Offset 8 still says 3 records on this disk while the total at offset 10 now says 4.
        PutU16(bytes, 261 + 10, 4);
        cases.push_back(
            {"record counts differ", bytes, "We dont support more than one disk, this disk id is ("});
    }
    {
        std::string bytes = good;
        PutU16(bytes, 212 + 28, 0xFFFF); // name length of the last central record
        cases.push_back({"central name beyond the end", bytes, "incorrect file format"});
    }
    {
        std::string bytes = good;
        // Both counts are raised together so that they still agree and the comparison of the two
        // passes. After the three real records, the next position is 261, where the end record's
        // signature stands instead of a central one.
        PutU16(bytes, 261 + 8, 0xFFFF);
        PutU16(bytes, 261 + 10, 0xFFFF);
        cases.push_back(
            {"more records than the directory holds", bytes, "signature of dir central in zip file is"});
    }
    LogCapture log;
    for (const Case& c : cases)
    {
        try
        {
            Read(c.bytes);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.label << ": no exception";
        }
        catch (const Vantrel::CException& error)
        {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.label;
        }
    }
}

TEST(ZipFile, CentralOffsetThatDisagreesIsLoggedAndTheWalkWins)
{
    std::string bytes = ThreeEntryArchive();
    // The directory really starts at 114. The wrong value 100 must produce a log message but not
    // stop the three entries from being read.
    PutU32(bytes, 261 + 16, 100);
    LogCapture log;
    const ZipFile read = Read(bytes);
    EXPECT_EQ(read.GetData().size(), 3u);
    EXPECT_THAT(log.Text(),
                HasSubstr("the position of the central directory computed by parsing the file and the "
                          "one using the end central dir are different"));
}

// Every cut and many byte changes of a real archive either read or throw.
TEST(ZipFile, DamagedArchivesNeverCrash)
{
    const std::string good = ThreeEntryArchive();
    LogCapture log;
    // Accepts a successful read as well as a CException, since a change may hit a harmless byte or
    // write the value already there. Any other exception type escapes and fails the test.
    auto attempt = [](const std::string& bytes)
    {
        try
        {
            Read(bytes);
        }
        catch (const Vantrel::CException&)
        {
        }
    };
    for (std::size_t length = 0; length < good.size(); ++length)
    {
        attempt(good.substr(0, length));
    }
    // A fixed seed gives the same damage on every run, so a failure can be reproduced. The
    // multiplication relies on unsigned arithmetic wrapping at 32 bits.
    uint32_t seed = 777;
    for (int i = 0; i < 3000; ++i)
    {
        std::string damaged = good;
        for (int j = 0; j < 2; ++j)
        {
            seed = seed * 1664525u + 1013904223u;
            // One state supplies both the position, as the remainder by the size of 283, and the
            // new byte, from the top eight bits.
            damaged[seed % damaged.size()] = static_cast<char>(seed >> 24);
        }
        attempt(damaged);
    }
}

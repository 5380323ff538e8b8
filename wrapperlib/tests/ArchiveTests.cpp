/*
 * Pins the exact bytes of the portable binary archive and of the two types stored in it,
 * FilePathIndexer and AudioSample, and checks what their readers do with damaged input. The
 * expected archives are put together by hand from small byte builders, so they do not depend on
 * the writer under test. Damaged archives are made by changing bytes at fixed offsets behind the
 * 27-byte header, so a change of the layout means new offsets here. Failed reads are checked
 * twice: by the values that come back and by the logged message.
 */
#include "basictools/archive/PortableBinaryArchive.h"
#include "jucevantrellib/Samples/AudioSample.h"
#include "wrapperlib/Params/FilePathIndexer.h"

#include "LogCapture.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Vantrel::JuceVantrelLib::AudioSample;
using namespace Vantrel::WrapperLib;

namespace
{

// Takes int values so that bytes above 127 can be written in braces without a narrowing error.
// Zero bytes are kept, which a plain string literal would not do.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
    {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// The header takes 27 bytes: size byte and length 22 (0x16), the 22 characters of the signature,
// size byte and library version 10 (0x0A), and a last byte for the flags.
std::string Header()
{
    return Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x00});
}

std::string Zeros(size_t count)
{
    return std::string(count, '\0');
}

// The state expected after a failed read: the starting values with 16 empty slots, and nothing of
// what was read before the failure.
void ExpectDefaultIndexer(const FilePathIndexer& indexer)
{
    EXPECT_EQ(indexer.GetCount(), 0);
    EXPECT_EQ(indexer.GetId(), -1);
    EXPECT_EQ(indexer.GetParentId(), -1);
    EXPECT_EQ(indexer.GetMaxCount(), 16);
    // In a helper ASSERT leaves the helper alone and not the calling test; here it keeps the loop
    // from running over a wrong number of nodes.
    ASSERT_EQ(indexer.GetNodes().size(), 16u);
    for (const FilePathIndexer::PathNode& node : indexer.GetNodes())
    {
        EXPECT_EQ(node.mParentIndex, -1);
        EXPECT_EQ(node.mPath[0], '\0');
    }
}

} // namespace

// An integer is a size byte followed by that many magnitude bytes, lowest first, and the size byte
// is negated for a negative value. 300 is 0x012C and gives 02 2C 01; -300 differs in its first
// byte alone, FE. Zero is a single zero byte without a magnitude.
TEST(PortableBinaryArchive, IntegerEncoding)
{
    const struct
    {
        int64_t value;
        std::string bytes;
    } rows[] = {
        {0, Bytes({0x00})},
        {16, Bytes({0x01, 0x10})},
        {-1, Bytes({0xFF, 0x01})},
        {300, Bytes({0x02, 0x2C, 0x01})},
        {-300, Bytes({0xFE, 0x2C, 0x01})},
        {INT64_MAX, Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& row : rows)
    {
        std::string out;
        PortableBinaryOArchive archive(out, PortableBinaryOArchive::kNoHeader);
        // Drops what the constructor may have written, so the comparison sees the integer alone.
        out.clear();
        archive.SaveInteger(row.value);
        EXPECT_EQ(out, row.bytes) << row.value;
        // The reader wants a flags byte in front even without a header; zero selects the default
        // byte order.
        const std::string in = Bytes({0x00}) + out;
        PortableBinaryIArchive reader(in.data(), in.size(), PortableBinaryOArchive::kNoHeader);
        EXPECT_EQ(reader.LoadInteger(8), row.value);
    }
    // The flags byte, then a size byte of 3 with its three magnitude bytes, read below into a
    // field of 2 bytes.
    const std::string wide = Bytes({0x00, 0x03, 0x01, 0x02, 0x03});
    PortableBinaryIArchive reader(wide.data(), wide.size(), PortableBinaryOArchive::kNoHeader);
    try
    {
        reader.LoadInteger(2);
        FAIL() << "a 3-byte magnitude fits no 2-byte field";
    }
    catch (const ArchiveException& error)
    {
        EXPECT_STREQ(error.what(), "integer cannot be represented");
    }
    std::string refused;
    // The two byte orders exclude each other, so asking for both has to throw.
    EXPECT_THROW(PortableBinaryOArchive(refused, PortableBinaryOArchive::kEndianBig |
                                                     PortableBinaryOArchive::kEndianLittle),
                 ArchiveException);
}

TEST(FilePathIndexer, DefaultArchiveBytes)
{
    const FilePathIndexer indexer(-1, -1, -1);
    const std::string bytes = indexer.Serialize();
    // 27 bytes of header, 16 bytes of counts and ids, and 16 slots of 262 bytes each (4192) make
    // 4235.
    ASSERT_EQ(bytes.size(), 4235u);
    EXPECT_EQ(indexer.GetSerializedSize(), 4235u);
    std::string expected = Header() + Bytes({0x00, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0x01, 0x10, 0x00, 0x00,
                                             0x01, 0x10, 0x00, 0x00, 0x00});
    for (int i = 0; i < 16; ++i)
    {
        // One empty slot: the parent index -1 in two bytes, then the whole path buffer of 260 raw
        // bytes, however short the path is.
        expected += Bytes({0xFF, 0x01}) + Zeros(260);
    }
    EXPECT_EQ(bytes, expected);
}

TEST(FilePathIndexer, RoundTripAndBigEndianRead)
{
    FilePathIndexer indexer(3, 1, 20);
    int32_t index = -1;
    // The stored path is the normalised one, so the checks after the round trip look for
    // /samples/set.
    ASSERT_TRUE(indexer.AddPath("/samples/./kit/../set", index, 2));
    EXPECT_EQ(index, 0);
    // 300 needs two magnitude bytes, so the round trip covers more than the one-byte integers.
    ASSERT_TRUE(indexer.AddPath("drums", index, 300));
    const std::string bytes = indexer.Serialize();
    EXPECT_EQ(bytes.size(), indexer.GetSerializedSize());

    const FilePathIndexer copy = FilePathIndexer::Deserialize(bytes.data(), bytes.size());
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetId(), 3);
    EXPECT_EQ(copy.GetParentId(), 1);
    EXPECT_EQ(copy.GetMaxCount(), 20);
    ASSERT_NE(copy.GetNode(0), nullptr);
    EXPECT_STREQ(copy.GetNode(0)->mPath, "/samples/set");
    EXPECT_EQ(copy.GetNode(0)->mParentIndex, 2);
    EXPECT_EQ(copy.GetNode(1)->mParentIndex, 300);
    EXPECT_EQ(copy.Serialize(), bytes);

    // The same indexer with most-significant-first magnitudes, flagged 0x40.
    std::string big = Header();
    // The last byte of the header holds the flags, so this alone switches the reader to the other
    // byte order.
    big.back() = 0x40;
    // These values fit in one byte and look the same in both orders. The count says 2 although
    // just the first slot below has a path, which shows that the count is read as stored and not
    // worked out from the nodes.
    big += Bytes({0x00, 0x00, 0x01, 0x02, 0x01, 0x03, 0x01, 0x01, 0x01, 0x14, 0x00, 0x00, 0x01, 0x14, 0x00,
                  0x00, 0x00});
    for (int i = 0; i < 20; ++i)
    {
        std::string path = Zeros(260);
        int parent = -1;
        if (i == 0)
        {
            // Copies the four characters alone; the zeros already in the buffer end the path.
            std::memcpy(&path[0], "/big", 4);
            big += Bytes({0x02, 0x01, 0x2C}); // 300, high byte first
            (void)parent;
        }
        else
        {
            big += Bytes({0xFF, 0x01});
        }
        big += path;
    }
    const FilePathIndexer fromBig = FilePathIndexer::Deserialize(big.data(), big.size());
    EXPECT_EQ(fromBig.GetCount(), 2);
    EXPECT_EQ(fromBig.GetId(), 3);
    EXPECT_EQ(fromBig.GetMaxCount(), 20);
    EXPECT_EQ(fromBig.GetNodes()[0].mParentIndex, 300);
    EXPECT_STREQ(fromBig.GetNodes()[0].mPath, "/big");
}

// Each row damages one thing in an otherwise valid archive, so the message shows which check
// caught it.
TEST(FilePathIndexer, HostileArchivesKeepTheStartingValues)
{
    const std::string good = FilePathIndexer(4, -1, 16).Serialize();
    std::string sizeNine = good;
    // After the 27 bytes of header come two zero bytes, which puts this size byte at offset 29. A
    // size of 9 is more than the 8 bytes of the widest integer.
    sizeNine[27 + 2] = 0x09; // mCount's size byte
    // The node count has a size byte of 6 and a magnitude whose sixth byte is 1, so it reads as
    // 2^40 = 1099511627776. It has to be refused as a number, before room is made for that many
    // nodes.
    std::string hugeNodeCount = Header() + Bytes({0x00, 0x00, 0x00, 0x01, 0x04, 0xFF, 0x01, 0x01, 0x10, 0x00,
                                                  0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    std::string missingNul = good;
    // The last 260 bytes are the path of the last slot; filling all of them leaves no terminator.
    std::memset(&missingNul[good.size() - 260], 'a', 260);
    std::string countAboveNodes = good;
    // A count of zero is a lone size byte. To make it 17 the size byte becomes 1 and a magnitude
    // byte 0x11 is inserted after it, which moves the rest along by one.
    countAboveNodes[29] = 0x01;
    countAboveNodes.insert(30, 1, 0x11); // mCount 17 of 16 nodes
    std::string maxCountZero =
        Header() + Bytes({0x00, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    // Here the slot count says 16 while the node count says 1, and one complete node follows, so
    // the mismatch is the sole fault.
    std::string nodesDiffer = Header() +
                              Bytes({0x00, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0x01, 0x10, 0x00, 0x00, 0x01,
                                     0x01, 0x00, 0x00, 0x00, 0xFF, 0x01}) +
                              Zeros(260);
    std::string badSignature = good;
    badSignature[5] = 'X';
    std::string newerVersion = good;
    // Offset 25 is 2 + 22 + 1, the magnitude of the library version, raised from 10 to 11.
    newerVersion[25] = 0x0B;

    const struct
    {
        const char* label;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"empty", std::string(), "boost exception: input stream error"},
        {"truncated", good.substr(0, 1000), "boost exception: input stream error"},
        {"size byte 09", sizeNine, "boost exception: integer cannot be represented"},
        {"n = 2^40", hugeNodeCount, "with error : node count 1099511627776 out of range"},
        {"path without NUL", missingNul, "with error : path without terminator"},
        {"count above nodes", countAboveNodes, "with error : count 17 above node count 16"},
        {"no slots", maxCountZero, "with error : slot count 0 out of range"},
        {"nodes differ from slots", nodesDiffer, "with error : node count 1 differs from slot count 16"},
        {"signature", badSignature, "boost exception: invalid signature"},
        {"library version 11", newerVersion, "boost exception: unsupported version"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        LogCapture log;
        const FilePathIndexer indexer = FilePathIndexer::Deserialize(row.bytes.data(), row.bytes.size());
        ExpectDefaultIndexer(indexer);
        // Archive errors are joined to the text with a comma and the indexer's own range checks
        // with a space, so both forms are tried.
        EXPECT_TRUE(log.Contains(std::string("[FILE PATH INDEXER]: Unable to deserialize indexer data") +
                                 ", " + row.message) ||
                    log.Contains(std::string("[FILE PATH INDEXER]: Unable to deserialize indexer data ") +
                                 row.message))
            << log.All();
    }
}

TEST(FilePathIndexer, AddAndSetPaths)
{
    FilePathIndexer indexer(0, -1, 32);
    int32_t index = -1;
    ASSERT_TRUE(indexer.AddPath("/a/./b/../c", index, -1));
    EXPECT_STREQ(indexer.GetNode(index)->mPath, "/a/c");
    int32_t again = -1;
    ASSERT_TRUE(indexer.AddPath("/a/c", again, -1));
    EXPECT_EQ(again, index);
    EXPECT_EQ(indexer.GetCount(), 1);
    // The parent belongs to the identity of an entry: the same text with the same parent gives the
    // old slot back, with another parent a new one.
    ASSERT_TRUE(indexer.AddPath("/a/c", again, 4));
    EXPECT_NE(again, index) << "the same text under another parent takes a second slot";

    // The limits differ by one character: AddPath stops at 258, while SetPath below takes 259,
    // which with the terminator fill the 260 bytes of a slot.
    EXPECT_FALSE(indexer.AddPath("/" + std::string(258, 'x'), again, -1)) << "259 characters";
    EXPECT_EQ(again, -1);
    EXPECT_TRUE(indexer.AddPath("/" + std::string(257, 'y'), again, -1)) << "258 characters";

    EXPECT_TRUE(indexer.SetPath(0, "/" + std::string(258, 'z'), -1)) << "259 characters fit with the NUL";
    EXPECT_EQ(std::strlen(indexer.GetNode(0)->mPath), 259u);
    EXPECT_FALSE(indexer.SetPath(0, "/" + std::string(259, 'z'), -1))
        << "260 characters leave no room for the NUL";
    EXPECT_FALSE(indexer.SetPath(-1, "/x", -1));
    EXPECT_FALSE(indexer.SetPath(indexer.GetCount(), "/x", -1));

    // Starts from the current count, since the steps above have already used three slots.
    for (int i = indexer.GetCount(); i < 16; ++i)
    {
        ASSERT_TRUE(indexer.AddPath("/p" + std::to_string(i), again, -1));
    }
    EXPECT_FALSE(indexer.AddPath("/seventeenth", again, -1)) << "16 paths at most, whatever the slot count";
    EXPECT_EQ(again, -1);

    // Emptying a slot lowers the count from 16 to 15 and leaves the gap in place: a search for the
    // empty path finds slot 2, and index 15 now lies past the count.
    ASSERT_TRUE(indexer.SetPath(2, "", -1));
    EXPECT_EQ(indexer.GetCount(), 15);
    EXPECT_EQ(indexer.GetNode(15), nullptr);
    EXPECT_EQ(indexer.FindPath(""), 2);
    EXPECT_EQ(indexer.FindPath(std::string(261, 'a')), -1);
}

// The table covers the purely textual form. In "../x/../../y" the x is cancelled by the step after
// it, while the other steps up stay, because a relative path has nothing in front for them to
// remove.
TEST(FilePathIndexer, PathNormalisation)
{
    const struct
    {
        const char* in;
        const char* out;
    } rows[] = {
        {"../x/../../y", "../../y"}, {".", "."},        {"a/b/", "a/b"},
        {"/a/./b/../c", "/a/c"},     {"a/../..", ".."}, {"", ""},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(NormalizePathLexically(row.in), row.out) << row.in;
    }

    Vantrel::TestSupport::TempFolder folder;
    folder.MakeFolder("real/sub");
    // The temporary folder may itself be reached through a link, so the expected text starts from
    // its normalised form. The folder "missing" does not exist and must still come through.
    const std::string canonicalRoot = NormalizePath(folder.Path());
    EXPECT_EQ(NormalizePath(folder / "real/./sub/../missing/x/.."), canonicalRoot + "/real/missing");
    EXPECT_EQ(NormalizePath("/definitely-not-here-corvana/a/../b"), "/definitely-not-here-corvana/b");
}

TEST(AudioSample, GoldenBytes)
{
    const AudioSample sample("a.wav", 3, -1);
    const std::string bytes = sample.Serialize();
    // 27 bytes of header, 2 zero bytes, 256 bytes of path buffer and three integers of 2 bytes
    // each make 291. The empty sample below is one byte shorter, because its length of zero takes
    // a single byte.
    ASSERT_EQ(bytes.size(), 291u);
    std::string expected =
        Header() + Bytes({0x00, 0x00}) + "a.wav" + Zeros(251) + Bytes({0x01, 0x05, 0x01, 0x03, 0xFF, 0x01});
    EXPECT_EQ(bytes, expected);

    const std::string empty = AudioSample().Serialize();
    ASSERT_EQ(empty.size(), 290u);
    EXPECT_EQ(empty, Header() + Bytes({0x00, 0x00}) + Zeros(256) + Bytes({0x00, 0xFF, 0x01, 0xFF, 0x01}));

    EXPECT_EQ(AudioSample::Deserialize(bytes), sample);
    EXPECT_EQ(AudioSample::FromBytes(bytes.data(), bytes.size()), sample);
}

TEST(AudioSample, LongPathsHostileBytesAndEquality)
{
    const std::string longPath(300, 'p');
    const AudioSample longSample(longPath.c_str(), 1, 2);
    // A path of 300 characters is cut to 255, which leaves the last byte of the buffer for the
    // terminator.
    EXPECT_EQ(longSample.mPathLength, 255u);
    EXPECT_EQ(longSample.mPathBuffer[254], 'p');
    EXPECT_EQ(longSample.mPathBuffer[255], '\0');

    AudioSample a("x.wav", 1, 1);
    AudioSample b("x.wav", 1, 1);
    // The path is 5 characters long, so position 100 is leftover space that equality has to
    // ignore.
    b.mPathBuffer[100] = 'z';
    EXPECT_EQ(a, b) << "bytes after the path length do not count";
    EXPECT_NE(a, AudioSample("x.wav", 1, 2));

    std::string sizeNine = AudioSample("a.wav", 3, -1).Serialize();
    // Offset 285, behind the header, the two zero bytes and the path buffer, is the size byte of
    // the path length.
    sizeNine[27 + 2 + 256] = 0x09;
    std::string hugeLength = AudioSample("a.wav", 3, -1).Serialize();
    // Replaces the two bytes of length 5 with three that read as 0x1000, or 4096, far past the 256
    // bytes of the buffer.
    hugeLength.replace(27 + 2 + 256, 2, Bytes({0x02, 0x00, 0x10}));
    const struct
    {
        const char* label;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"empty", std::string(), ", boost exception: input stream error"},
        {"size byte 09", sizeNine, ", boost exception: integer cannot be represented"},
        {"path length 4096", hugeLength, " with error : path length 4096 out of range"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        LogCapture log;
        const AudioSample read = AudioSample::Deserialize(row.bytes);
        // Even after a failed read the length must stay within the buffer, since later code may
        // use it to read the path.
        EXPECT_LE(read.mPathLength, 255u);
        EXPECT_TRUE(
            log.Contains(std::string("[AudioSample]: Unable to deserialize audio sample data") + row.message))
            << log.All();
    }
    LogCapture log;
    // A failed read gives back a sample equal to a default one.
    EXPECT_EQ(AudioSample::Deserialize(std::string()), AudioSample());
}

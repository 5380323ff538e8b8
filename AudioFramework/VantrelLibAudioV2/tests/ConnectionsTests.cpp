/*
 * Follows connection records from their packed form to the manager that keeps them sorted. The
 * first tests encode records into eight-word chunks and decode them again; the rest drive a
 * ConnectionManager that works in an array owned by the caller. Adding, removing or loading
 * connections also changes derived tables, such as module order, resource counts and fan-in, and
 * the later tests compare these with hand-worked values. Random inputs use fixed seeds, so a
 * failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"
#include "AudioFramework/Common/Connections/ConnectionManager.h"
#include "Common/ChunkUtils/ChunkUtils.h"

using namespace Vantrel;

namespace
{
// Source modules that exist, with the ids of this engine.
const int kModules[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22};
// Destination modules that have inputs.
const int kDestinations[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22};

// Packs the descriptor from bit 0 up: four bits of type, two of mode, four of qualifier, eight of
// source and eight of output, with the top six bits set. Type 1, source 8, output 1 gives
// 0xFC042001. Arguments are not masked, so a value too wide for its field spills into the next
// one.
SConnectionRecord MakeRecord(int type, int mode, int qualifier, int source, int output, int dest, int input,
                             uint32_t amount)
{
    SConnectionRecord r{};
    r.mDescriptor = static_cast<uint32_t>(type) | (static_cast<uint32_t>(mode) << 4) |
                    (static_cast<uint32_t>(qualifier) << 6) | (static_cast<uint32_t>(source) << 10) |
                    (static_cast<uint32_t>(output) << 18) | 0xFC000000u;
    r.mDestModule = static_cast<uint8_t>(dest);
    r.mDestInput = static_cast<uint8_t>(input);
    r.mReserved = 0xFFFF;
    r.mAmount = amount;
    return r;
}

// The manager edits storage in place, which lets tests read results straight from the array. It
// keeps a pointer to it, so a copied Manager would still work on the original's array.
struct Manager
{
    Manager() { mgr.SetConnectionList(storage, 0); }
    SConnectionRecord storage[80] = {};
    ConnectionManager mgr;
};
} // namespace

TEST(ConnectionRecord, EncodeDecodeRoundTrip)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < 200; ++i)
    {
        // The modulus 19 is the length of kModules and must change with it. Modules come from that
        // table because a record naming a missing module does not encode.
        const SConnectionRecord r =
            MakeRecord(rng() & 7, rng() & 3, rng() & 15, kModules[rng() % 19], rng() & 0xFF,
                       kModules[rng() % 19], rng() & 0xFF, static_cast<uint32_t>(rng()));
        uint16_t words[16];
        // The last argument is an offset in words, so this record fills words 4 to 11 of the 16.
        ASSERT_TRUE(EncodeConnection(r, words, 4));
        SConnectionRecord back{};
        back.mDescriptor = 0xFC000000u;
        ASSERT_TRUE(DecodeConnection(back, words, 4));
        // The top six bits are masked off, which leaves the comparison to the 26 bits that hold
        // fields.
        EXPECT_EQ(back.mDescriptor & 0x03FFFFFFu, r.mDescriptor & 0x03FFFFFFu);
        EXPECT_EQ(back.mDestModule, r.mDestModule);
        EXPECT_EQ(back.mDestInput, r.mDestInput);
        EXPECT_EQ(back.mAmount, r.mAmount);
    }
}

TEST(ConnectionRecord, DecodeOfMissingModules)
{
    const SConnectionRecord r = MakeRecord(1, 0, 0, 8, 1, 10, 0, 16256);
    uint16_t words[8];
    EncodeConnection(r, words, 0);
    struct Case
    {
        const char* name;
        int word;
        uint16_t value;
        bool sourceStored;
    } cases[] = {{"destination kind 120", 4, 120, true},
                 {"source kind with no module at that level", 1, 10, false},
                 {"source instance 1", 1, 0x012F, false},
                 {"destination level 0 kind 28", 3, 0x0000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint16_t w[8];
        std::copy(words, words + 8, w);
        w[c.word] = c.word == 3 ? static_cast<uint16_t>(c.value) : c.value;
        // The level case needs two changed words, because a destination is looked up by level and
        // kind together.
        if (c.word == 3)
            w[4] = 28;
        SConnectionRecord out{};
        out.mDestModule = 77;
        EXPECT_FALSE(DecodeConnection(out, w, 0));
        EXPECT_EQ(out.mDestModule, 77);
        // The source is stored before the destination is resolved. A bad destination therefore
        // leaves source 8 behind, while a bad source leaves the zeroed field; mDestModule keeps
        // its 77 either way.
        EXPECT_EQ(out.GetSourceModule(), c.sourceStored ? 8u : 0u);
    }
    // DecodeConnections packs the good ones from the front.
    uint16_t stream[24];
    EncodeConnection(MakeRecord(1, 0, 0, 3, 0, 0, 0, 1), stream, 0);
    std::copy(words, words + 8, stream + 8);
    stream[8 + 4] = 120;
    EncodeConnection(MakeRecord(1, 0, 0, 3, 1, 0, 1, 2), stream, 16);
    SConnectionRecord out[3] = {};
    // The middle record has destination kind 120 and is dropped, so the third one, with amount 2,
    // lands in out[1].
    EXPECT_EQ(DecodeConnections(stream, 3, 0, out, 3), 2);
    EXPECT_EQ(out[1].mAmount, 2u);
    // A record naming module 200 encodes as a missing module.
    SConnectionRecord bad = MakeRecord(1, 0, 0, 200, 0, 0, 0, 0);
    uint16_t bw[8];
    EXPECT_FALSE(EncodeConnection(bad, bw, 0));
    SConnectionRecord decoded{};
    EXPECT_FALSE(DecodeConnection(decoded, bw, 0));
}

TEST(ConnectionRecord, PortTypesAndChunkUtils)
{
    uint8_t out[4];
    EXPECT_EQ(InputTypesForSourceType(6, out), 0);
    EXPECT_EQ(SourceTypesForInputType(7, out), 0);
    // The return value is the number of types written to out, so out[2] is the last of three.
    EXPECT_EQ(SourceTypesForInputType(5, out), 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_TRUE(IsSourceTypeAccepted(1, 4));
    EXPECT_FALSE(IsSourceTypeAccepted(1, 0));
    EXPECT_TRUE(IsInputTypeReachable(5, 6));
    EXPECT_FALSE(IsInputTypeReachable(-1, 0));
    // Kind and low byte are the two halves of word 1: 0x6501 splits into 0x65 and 1. Word 2 is
    // read as signed, which turns 0xFFFF into -1.
    const uint16_t record[4] = {0, 0x6501, 0xFFFF, 0x0002};
    EXPECT_EQ(ChunkUtils::GetModuleKind(record), 0x65);
    EXPECT_EQ(ChunkUtils::GetLowByte(record), 1);
    EXPECT_EQ(ChunkUtils::GetWord2(record), -1);
    EXPECT_EQ(ChunkUtils::GetWord3(record), 2);
}

TEST(ConnectionManager, SortsShuffledInputByKey)
{
    std::mt19937 rng(99);
    std::vector<SConnectionRecord> records;
    for (int i = 0; i < 80; ++i)
        records.push_back(MakeRecord(1, 0, rng() & 15, kModules[rng() % 19], rng() % 16,
                                     kDestinations[rng() % 18], rng() % 2, static_cast<uint32_t>(i)));
    std::vector<uint32_t> expected;
    for (const auto& r : records)
        expected.push_back(r.SortKey());
    std::sort(expected.begin(), expected.end());
    ConnectionManager::SortConnections(records.data(), 80);
    // Keys are compared, not whole records, so the order among records with equal keys is left
    // open.
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(records[i].SortKey(), expected[i]) << i;

    // Equal destination: qualifier, then source module, then source output.
    SConnectionRecord three[3] = {MakeRecord(1, 0, 2, 3, 0, 10, 0, 0), MakeRecord(1, 0, 1, 5, 0, 10, 0, 0),
                                  MakeRecord(1, 0, 1, 3, 1, 10, 0, 0)};
    // Both qualifier 1 records move ahead of qualifier 2, and between them source 3 precedes
    // source 5 although its output number is higher.
    ConnectionManager::SortConnections(three, 3);
    EXPECT_EQ(three[0].GetSourceModule(), 3u);
    EXPECT_EQ(three[0].GetQualifier(), 1u);
    EXPECT_EQ(three[1].GetSourceModule(), 5u);
    EXPECT_EQ(three[2].GetQualifier(), 2u);
}

TEST(ConnectionManager, AddKeepsOrderAndRefusesBadRecords)
{
    Manager m;
    std::mt19937 rng(7);
    for (int i = 0; i < 80; ++i)
        ASSERT_GE(m.mgr.AddConnection(1, kModules[rng() % 19], rng() % 4, 0, kDestinations[rng() % 18],
                                      rng() % 2, 100, 0, 0),
                  0);
    for (int i = 1; i < 80; ++i)
        EXPECT_LE(m.storage[i - 1].SortKey(), m.storage[i].SortKey());
    // The list is full at 80 connections, so one more is refused.
    EXPECT_EQ(m.mgr.AddConnection(1, 0, 0, 0, 10, 0, 0, 0, 0), -1);

    Manager n;
    struct Case
    {
        const char* name;
        int source, dest, input;
    } bad[] = {{"source module 200", 200, 10, 0},
               {"destination 24", 0, 24, 0},
               {"destination without inputs", 0, 7, 0},
               {"input beyond the slots", 0, 22, 5}};
    for (const Case& c : bad)
        EXPECT_EQ(n.mgr.AddConnection(1, c.source, 0, 0, c.dest, c.input, 0, 0, 0), -1) << c.name;
    // A refused add must leave no partial entry behind.
    EXPECT_EQ(n.mgr.mConnectionCount, 0);
    EXPECT_EQ(n.mgr.InsertPosition(MakeRecord(1, 0, 0, 200, 0, 10, 0, 0)), -1);
}

TEST(ConnectionManager, RemoveFindAndAmounts)
{
    Manager m;
    m.mgr.AddConnection(1, 3, 0, 0, 0, 0, 100, 0, 0);
    // Destination 10 sorts after destination 0. The returned index is the sorted position, and a
    // later insert or removal can shift it.
    const int i = m.mgr.AddConnection(1, 8, 1, 0, 10, 1, 200, 0, 0);
    m.mgr.SetAmount(i, 16256);
    EXPECT_EQ(m.storage[i].GetAmountValue(), 16256);
    EXPECT_EQ(m.mgr.FindConnection(8, 1, 0, 10, 1), i);
    m.mgr.SetMode(i, 6);
    // Mode is a two-bit field, so 6 is cut to 6 & 3 = 2.
    EXPECT_EQ(m.storage[i].GetMode(), 2u);
    m.mgr.SetAmountHigh(i, 0x1234);
    // The low half keeps the earlier amount, 16256 = 0x3F80, under the new high half.
    EXPECT_EQ(m.storage[i].mAmount, 0x12343F80u);
    // The connection already exists, so it is updated in place under the same index; 5 becomes the
    // low half of the amount and 6 the high half.
    EXPECT_EQ(m.mgr.SetConnection(8, 1, 0, 10, 1, 5, 6, 1), i);
    EXPECT_EQ(m.storage[i].mAmount, 0x00060005u);
    EXPECT_EQ(m.mgr.IndexOfKey(m.storage[i].SortKey()), i);

    const int8_t orderBefore = m.mgr.mModuleTotal;
    // A miss returns -1 and must leave both the module total and the connection count alone.
    EXPECT_EQ(m.mgr.RemoveConnection(9, 9, 0, 10, 0), -1);
    EXPECT_EQ(m.mgr.mModuleTotal, orderBefore);
    EXPECT_EQ(m.mgr.mConnectionCount, 2);
    EXPECT_EQ(m.mgr.RemoveConnection(8, 1, 0, 10, 1), i);
    EXPECT_EQ(m.mgr.mConnectionCount, 1);
    m.mgr.RemoveModuleConnections(3);
    EXPECT_EQ(m.mgr.mConnectionCount, 0);

    int position = 255;
    const SConnectionRecord r = MakeRecord(1, 0, 0, 3, 0, 0, 0, 1);
    // The position is an output: it becomes 0 on success and keeps its old 255 when the insert is
    // refused. The remap table is optional and may be null.
    EXPECT_TRUE(m.mgr.InsertConnection(position, r, nullptr));
    EXPECT_EQ(position, 0);
    position = 255;
    EXPECT_FALSE(m.mgr.InsertConnection(position, r, nullptr));
    EXPECT_EQ(position, 255);
    // -2 means the connection is already present, as opposed to -1 for a record that cannot be
    // placed.
    EXPECT_EQ(m.mgr.InsertPosition(r), -2);
}

TEST(ConnectionManager, LoadInTwoCallsClearsQualifiers)
{
    uint16_t words[8 * 3];
    EncodeConnection(MakeRecord(1, 0, 3, 3, 0, 0, 0, 1), words, 0);
    EncodeConnection(MakeRecord(1, 0, 7, 8, 1, 10, 0, 2), words, 8);
    EncodeConnection(MakeRecord(1, 0, 0, 3, 1, 0, 1, 3), words, 16);
    Manager m;
    m.mgr.AddConnection(1, 3, 0, 0, 10, 0, 0, 0, 0);
    SConnectionRecord storage[80] = {};
    EXPECT_EQ(m.mgr.LoadConnections(words, 2, false, 0, storage), 0);
    // With the flag false the two records are only held as pending, so the list still shows the
    // one connection added earlier.
    EXPECT_EQ(m.mgr.mConnectionCount, 1);
    EXPECT_EQ(m.mgr.LoadConnections(words, 1, true, 16, storage), 0);
    // The final call replaces the old list: two pending records plus one new one make 3, and the
    // manager now works in the storage passed in.
    EXPECT_EQ(m.mgr.mConnectionCount, 3);
    EXPECT_EQ(m.mgr.mConnections, storage);
    EXPECT_EQ(m.mgr.mPendingCount, 0);
    // This record was encoded with qualifier 3 but is found under 0. The one from source 8 keeps
    // its 7, so loading does not clear qualifiers across the board.
    const int q3 = m.mgr.FindConnection(3, 0, 0, 0, 0);
    ASSERT_GE(q3, 0);
    EXPECT_EQ(m.mgr.FindConnection(8, 1, 7, 10, 0) >= 0, true);
    // More than 80 pending records never overflow the storage.
    std::vector<uint16_t> many(8 * 100);
    for (int i = 0; i < 100; ++i)
        EncodeConnection(MakeRecord(1, 0, 0, 3, i % 16, 0, 0, 0), many.data(), 8 * i);
    Manager big;
    SConnectionRecord store[80] = {};
    big.mgr.LoadConnections(many.data(), 100, true, 0, store);
    // The 100 records have just 16 different outputs, so a count of 80 shows that loading cuts the
    // list at capacity and does not merge equal connections.
    EXPECT_EQ(big.mgr.mConnectionCount, 80);
}

TEST(ConnectionManager, ModuleOrderResourcesAndRemap)
{
    // Two outputs of the voice-level module (kind 63: no audio outputs in this
    // engine's tables) and one control output of program module 8.
    Manager m;
    m.mgr.AddConnection(1, 0, 0, 0, 10, 0, 0, 0, 0);
    m.mgr.AddConnection(1, 0, 1, 0, 10, 1, 0, 0, 0);
    m.mgr.AddConnection(1, 8, 2, 0, 22, 0, 0, 0, 0);
    EXPECT_EQ(m.mgr.mNumVoiceModules, 1);
    EXPECT_EQ(m.mgr.mNumProgModules, 1);
    EXPECT_EQ(m.mgr.mModuleOrder[0], 0);
    EXPECT_EQ(m.mgr.mModuleOrder[1], 8);
    // The low half counts audio outputs and the high half control outputs, so two control outputs
    // give 0x20000.
    EXPECT_EQ(m.mgr.mVoiceResources[0], 0x20000u);
    EXPECT_EQ(m.mgr.mVoiceResources[1], 1u) << "one pool-0 module per voice";
    EXPECT_EQ(m.mgr.mProgramResources[0], 0x10000u);
    // Both connections into module 10 count here, the one into module 22 does not.
    EXPECT_EQ(m.mgr.mLowDestinationCount, 2);
    // Modules are counted as sources: 0 appears twice but counts once, and destinations 10 and 22
    // add nothing.
    EXPECT_EQ(m.mgr.mModuleTotal, 2);

    Manager n;
    n.mgr.AddConnection(1, 3, 0, 0, 10, 0, 0, 0, 0);
    n.mgr.AddConnection(1, 3, 1, 0, 10, 1, 0, 0, 0);
    n.mgr.AddConnection(1, 8, 1, 0, 10, 0, 0, 0, 0);
    EXPECT_EQ(n.mgr.mNumProgModules, 2);
    EXPECT_EQ(n.mgr.mModuleOrder[0], 3);
    EXPECT_EQ(n.mgr.mModuleOrder[1], 8);
    EXPECT_EQ(n.mgr.mProgramResources[0], 0x00010002u); // 2 audio, 1 control output
    EXPECT_EQ(n.mgr.mProgramResources[1], 0x00010000u); // one pool-1 module
    EXPECT_EQ(n.mgr.mProgramResources[2], 0x00000001u); // one pool-2 module
    // Fan-in has one slot per input, found by adding the input number to the module's base. Input
    // 0 is fed by modules 3 and 8, input 1 by module 3 alone.
    EXPECT_EQ(n.mgr.mFanIn[kModuleIdInputBase[10] + 0], 2);
    EXPECT_EQ(n.mgr.mFanIn[kModuleIdInputBase[10] + 1], 1);
    EXPECT_EQ(n.mgr.mFirstConnection[10], 0);
    EXPECT_EQ(n.mgr.mLowDestinationCount, 3);

    // The voice-level module as a new first source moves every other module up.
    int8_t remap[kModuleOrderSize];
    int position = 255;
    const SConnectionRecord r = []
    {
        SConnectionRecord c{};
        c.mDescriptor = 1u | (0u << 10);
        c.mDestModule = 3;
        return c;
    }();
    ASSERT_TRUE(n.mgr.InsertConnection(position, r, remap));
    // A source only counts when it has outputs; module 0 (kind 63) joins the voice list anyway.
    EXPECT_EQ(n.mgr.mNumVoiceModules, 1);
    EXPECT_EQ(n.mgr.mModuleOrder[0], 0);
    // The remap table is indexed by old place and gives the new one: module 3 moves from 0 to 1
    // and module 8 from 1 to 2.
    EXPECT_EQ(remap[0], 1);
    EXPECT_EQ(remap[1], 2);
    EXPECT_EQ(n.mgr.mVoiceDestinationCount, 0);
}

TEST(ConnectionManager, TooManySourceModulesFailsWithinBounds)
{
    Manager m;
    const int progSources[] = {1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // Sixteen connections are far below the 80 the list can hold, so the failure below comes from
    // the number of source modules.
    for (int s : progSources)
        m.mgr.AddConnection(1, s, 0, 0, 22, 0, 0, 0, 0);
    // The count stops at the limit and so cannot tell a full table from an overflowing one; the -1
    // from Update does.
    EXPECT_EQ(m.mgr.mNumProgModules, MAX_PROG_MODULES);
    EXPECT_EQ(m.mgr.Update(), -1);
    Manager t;
    for (int s = 19; s <= 23; ++s)
        t.mgr.AddConnection(1, s, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(t.mgr.Update(), -1);
    EXPECT_EQ(t.mgr.mNumTopModules, MAX_TOP_MODULES);
}

TEST(ConnectionManager, Reports)
{
    Manager m;
    m.mgr.AddConnection(1, 8, 1, 2, 10, 1, 16256, 3, 2);
    m.mgr.AddConnection(1, 3, 0, 0, 0, 0, 100, 0, 0);
    uint32_t words[10];
    // Each connection takes five words, so ten hold exactly these two. The call receives no size,
    // and the caller has to provide enough room.
    ASSERT_EQ(m.mgr.ReportConnections(words), 2);
    // List order: destination 0 first.
    EXPECT_EQ(words[0], (1u << 8) | (29u << 16));
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 63u);
    EXPECT_EQ(words[3], 0xFFFFu); // destination 0 has no place; source 3 is at place 0
    EXPECT_EQ(words[5], (1u << 8) | (47u << 16));
    EXPECT_EQ(words[6], 1u | (2u << 16) | (1u << 24));
    EXPECT_EQ(words[7], 63u | (1u << 16) | (2u << 24));
    // The two halves of the amount share one word, with 3 above 16256.
    EXPECT_EQ(words[9], (3u << 16) | 16256u);
    uint32_t modules[10];
    // Modules also take five words each and follow module order, so the second entry starts at
    // index 5 with module 8.
    ASSERT_EQ(m.mgr.ReportModules(modules), 2);
    EXPECT_EQ(modules[0], 3u);
    EXPECT_EQ(modules[1], 29u);
    EXPECT_EQ(modules[3], 10u);
    EXPECT_EQ(modules[4], 0xFFFFFFFFu); // module 3 receives no connection
    EXPECT_EQ(modules[5], 8u);
    EXPECT_EQ(modules[8], 0xFFFFFFFFu); // no inputs
}

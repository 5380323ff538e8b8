/*
 * Covers the way from a host event or a message object to the kernel's command ring. It checks the
 * fixed-capacity MIDI event list, then the 16-bit words that the message classes build, and last
 * the communicator that copies its buffer into a real KernelCommandFifo. Refusals matter as much
 * as results here: lists, packets and sends that exceed their limits must leave the target
 * unchanged or the packet empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/MidiEventList.h"
#include "Common/Kernel/KernelMessages.h"

using namespace Vantrel;

namespace
{
// Smallest concrete communicator: it reports success for every forwarded message and does nothing
// with it.
class TestCommunicator : public AudioThreadIOCommunicator
{
public:
    bool ForwardIOMessage() override { return true; }
};

// Copies a message's words for comparison. A refused packet has length 0 and null words, which
// gives an empty vector.
std::vector<uint16_t> Words(const KernelMessageBase& m)
{
    return std::vector<uint16_t>(m.GetWords(), m.GetWords() + m.GetLength());
}
} // namespace

TEST(MidiEventList, Cases)
{
    MidiEventList list(1024);
    EXPECT_EQ(list.AddMidiMessage(0x90, 60, 100), 0);
    const MidiEvent* e = list.GetEvent(0);
    EXPECT_EQ(e->mKind, 18);
    EXPECT_EQ(e->mData[0], 0x90);
    EXPECT_EQ(e->mData[1], 60);
    EXPECT_EQ(e->mData[2], 100);
    EXPECT_EQ(e->mSize, 4);

    struct Case
    {
        int32_t dataBytes;
        int32_t result;
        int32_t storedSize;
    } cases[] = {{3, 1, 4}, {4, -1, 0}, {0, 2, 1}, {-1, -1, 0}};
    // The order of the cases counts, because a successful result is the new event's index: index 0
    // is already taken, so the first case gets 1 and the third gets 2. The stored size is the
    // number of data bytes plus one.
    for (const Case& c : cases)
    {
        MidiEvent src{0x12, {1, 2, 3}, c.dataBytes};
        const int32_t before = list.GetCount();
        EXPECT_EQ(list.AddEvent(src), c.result) << c.dataBytes;
        if (c.result >= 0)
            EXPECT_EQ(list.GetEvent(c.result)->mSize, c.storedSize);
        else
            EXPECT_EQ(list.GetCount(), before);
    }
    const uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_EQ(list.AddEventBytes(four, 4, 18), -1);
    EXPECT_EQ(list.GetEvent(-1), nullptr);
    // The bound is the capacity and not the count, so entry 1023 can be reached while only three
    // events are stored.
    EXPECT_EQ(list.GetEvent(1024), nullptr);
    EXPECT_NE(list.GetEvent(1023), nullptr);

    while (list.GetCount() < 1024)
        ASSERT_GE(list.AddMidiMessage(0x80, 1, 0), 0);
    EXPECT_EQ(list.AddMidiMessage(0x90, 61, 1), -1);
    EXPECT_EQ(list.GetCount(), 1024);
    EXPECT_EQ(list.GetEvent(1023)->mData[1], 1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    for (int32_t i = 0; i < 1024; ++i)
    {
        const MidiEvent* ev = list.GetEvent(i);
        ASSERT_EQ(ev->mKind | ev->mData[0] | ev->mData[1] | ev->mData[2] | ev->mSize, 0) << i;
    }

    // Clearing a few events, and an entry written through its pointer beyond
    // the count, leaves the whole storage zero again.
    list.AddMidiMessage(0x90, 62, 90);
    // The writable pointer lets a caller change entry 700 while the count is 1, so Clear cannot go
    // by the count alone.
    list.GetEvent(700)->mData[0] = 0x7F;
    list.Clear();
    EXPECT_EQ(std::as_const(list).GetEvent(0)->mData[0], 0);
    EXPECT_EQ(std::as_const(list).GetEvent(700)->mData[0], 0);
}

TEST(KernelMessages, WordExamples)
{
    // The low byte 0x12 is 18, the kind used for MIDI, and 0xB3 is a controller status with 3 in
    // its low nibble. The second word holds controller 123, which is all notes off in MIDI.
    EXPECT_EQ(Words(KernelMessageAllNotesOff(3)), (std::vector<uint16_t>{0xB312, 0x007B}));
    EXPECT_EQ(Words(KernelMessageSetParam(0, 12, 5, 1000)),
              (std::vector<uint16_t>{0x000C, 0x5A01, 0x0500, 1000}));
    // The first argument sits above opcode 13 (0x0D), the connection index 3 is in the high byte
    // of the next word, and -5 is stored as the 16-bit pattern 0xFFFB.
    EXPECT_EQ(Words(KernelMessageConnAmount(1, 3, -5)), (std::vector<uint16_t>{0x010D, 0x0300, 0xFFFB}));
    EXPECT_EQ(Words(KernelMessageConnRemove(1, 7)), (std::vector<uint16_t>{0x0110, 0x0700}));

    const uint16_t data[3] = {11, 12, 13};
    KernelMessagePresetChunk preset(1, 20, data, 3);
    EXPECT_EQ(preset.GetCapacity(), 4);
    EXPECT_EQ(Words(preset), (std::vector<uint16_t>{0x0116, 0x2E02, 0x0700, 1, 11, 12, 13}));

    SConnectionRecord conns[2] = {};
    conns[0].mDescriptor = 1u | (8u << 10) | (2u << 18);
    conns[0].mDestModule = 10;
    conns[0].mAmount = 16256;
    conns[1].mDescriptor = 1u | (3u << 10) | (1u << 18);
    conns[1].mDestModule = 0;
    KernelMessageConnChunk withHeader(1, conns, 2, 4, 0);
    // Seven leading words and eight for each connection: 7 + 2 * 8 = 23. With a last argument of 1
    // there are only four leading words, so the length is 20 and the first record starts at word 4
    // instead of 7.
    EXPECT_EQ(withHeader.GetLength(), 23);
    EXPECT_EQ(withHeader.GetWords()[2], 0x1700);
    EXPECT_EQ(withHeader.GetWords()[4], 0x01A0);
    EXPECT_EQ(withHeader.GetWords()[6], 19);
    EXPECT_EQ(withHeader.GetWords()[7], 0x0100); // module 8: level 1
    EXPECT_EQ(withHeader.GetWords()[8], 0x002F); // kind 47
    KernelMessageConnChunk plain(1, conns, 2, 4, 1);
    EXPECT_EQ(plain.GetLength(), 20);
    EXPECT_EQ(plain.GetWords()[2], 0x1700);
    EXPECT_EQ(plain.GetWords()[3], 0x0104);
    EXPECT_EQ(plain.GetWords()[5], 0x002F);

    KernelMessageConnAdd add(1, 2, conns[0]);
    // Two leading words and one eight-word record.
    EXPECT_EQ(add.GetLength(), 10);
    EXPECT_EQ(add.GetWords()[0], 0x010F);
    EXPECT_EQ(add.GetWords()[1], 0x0200);
    EXPECT_EQ(add.GetWords()[8], 16256);
    KernelMessageConnReplace replace(1, 2, conns[0]);
    EXPECT_EQ(replace.GetWords()[0], 0x0111);
}

TEST(KernelMessages, OversizedPacketsAreEmpty)
{
    std::vector<uint16_t> data(300, 1);
    struct Case
    {
        int n;
        int length;
    } presetCases[] = {{251, 255}, {252, 0}, {-1, 0}};
    // A preset packet has four leading words, and its length may not exceed 255: 4 + 251 just
    // fits, while 4 + 252 is refused.
    for (const Case& c : presetCases)
    {
        KernelMessagePresetChunk m(1, 3, data.data(), c.n);
        EXPECT_EQ(m.GetLength(), c.length) << c.n;
    }
    std::vector<SConnectionRecord> conns(40, SConnectionRecord{});
    // 7 + 31 * 8 = 255 is the largest connection packet of this form; one more connection would
    // need 263 words.
    KernelMessageConnChunk ok(1, conns.data(), 31, 0, 0);
    EXPECT_EQ(ok.GetLength(), 255);
    KernelMessageConnChunk refused(1, conns.data(), 32, 0, 0);
    EXPECT_EQ(refused.GetLength(), 0);
    EXPECT_EQ(refused.GetWords(), nullptr);
}

TEST(AudioThreadIOCommunicator, SendToKernelWritesIntoARealRing)
{
    auto ring = std::make_unique<KernelCommandFifo>();
    TestCommunicator comm;
    EXPECT_EQ(comm.mLength, -1);
    EXPECT_FALSE(comm.SendToKernel()); // no kernel yet
    comm.mKernel = ring.get();

    const uint32_t cmd[3] = {0x000C01D3u, 93u, 3u};
    EXPECT_TRUE(comm.SendWords(cmd, 3));
    EXPECT_EQ(ring->mReadableWords, 3);
    uint32_t out[3];
    ASSERT_EQ(ring->Read(out, 3, false), 3);
    EXPECT_EQ(out[2], 3u);

    struct Case
    {
        int32_t length;
        bool result;
    } cases[] = {{8705, false}, {-1, false}, {8704, true}, {0, true}};
    // The length is in bytes and 8704 is the largest accepted. The ring grows by whole words,
    // rounded up, so 8704 bytes add 2176 words, and a refused send adds none.
    for (const Case& c : cases)
    {
        const int32_t before = ring->mReadableWords;
        comm.mLength = c.length;
        EXPECT_EQ(comm.SendToKernel(), c.result) << c.length;
        EXPECT_EQ(ring->mReadableWords - before, c.result ? (c.length + 3) / 4 : 0) << c.length;
    }
    EXPECT_TRUE(ring->CheckInvariants());
}

/*
 * Packs kernel commands into buffers of 16-bit words. A constructor checks its input where needed,
 * takes a buffer through Allocate, fills the header and payload, and sets mLength to the words
 * used; one that returns early leaves a null buffer and length 0. The chunk builders also write
 * the packet's length into one header byte, which is what limits their payload. The base class
 * owns the buffer and frees it in its destructor.
 */
#include "KernelMessages.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/KernelOpcodes.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

namespace
{
uint16_t Word0(int target, int opcode)
{
    // Both values are cut to a byte, so target 1 with opcode 0x42 gives 0x0142 and a larger target
    // cannot spill into other bits.
    return static_cast<uint16_t>(((target & 0xFF) << 8) | (opcode & 0xFF));
}

uint16_t KindLevel(int moduleId)
{
    // The check guards the table lookups. A message for an unknown id is still built, with 0xFFFF
    // here and 0xFF from Inst.
    if (!IsValidModuleId(moduleId))
        return 0xFFFF;
    return static_cast<uint16_t>((kModuleIdKind[moduleId] << 8) | kModuleIdLevel[moduleId]);
}

int Inst(int moduleId)
{
    return IsValidModuleId(moduleId) ? kModuleIdInstance[moduleId] : 0xFF;
}

void WriteConnectionMessage(uint16_t* w, int target, int connectionIndex, const SConnectionRecord& c,
                            int opcode)
{
    w[0] = Word0(target, opcode);
    w[1] = static_cast<uint16_t>((connectionIndex & 0xFF) << 8);
    // The record starts behind the two header words and fills eight, hence the length of 10 set by
    // the callers.
    SerializeConnection(c, w, 2);
}
} // namespace

KernelMessageBase::~KernelMessageBase()
{
    delete[] mWords;
    mWords = nullptr;
    mCapacity = 0;
    mLength = 0;
}

void KernelMessageBase::Allocate(int32_t capacity32)
{
    mCapacity = capacity32;
    // The trailing () zeroes the buffer. Call this once per object, because a second call would
    // lose the first buffer.
    mWords = new uint16_t[static_cast<size_t>(capacity32) * 2]();
}

KernelMessageSetParam::KernelMessageSetParam(int target, int moduleId, int parameterIndex, int16_t value)
{
    Allocate(2);
    mWords[0] = Word0(target, KernelOp::kSetModuleParameter);
    mWords[1] = KindLevel(moduleId);
    mWords[2] = static_cast<uint16_t>(((parameterIndex & 0xFF) << 8) | Inst(moduleId));
    mWords[3] = static_cast<uint16_t>(value);
    mLength = 4;
}

KernelMessageConnAmount::KernelMessageConnAmount(int target, int connectionIndex, int16_t amount)
{
    Allocate(2);
    mWords[0] = Word0(target, KernelOp::kConnectionAmount);
    mWords[1] = static_cast<uint16_t>((connectionIndex & 0xFF) << 8);
    mWords[2] = static_cast<uint16_t>(amount);
    mLength = 3;
}

KernelMessagePresetChunk::KernelMessagePresetChunk(int target, int moduleId, const uint16_t* data, int n)
{
    if (n < 0 || n > kMaxWords || (n > 0 && data == nullptr))
        return;
    // Rounds n + 4 words up to whole 32-bit units: n = 3 needs 7 words and gets 4 units, or 8
    // words.
    Allocate((n + 5) / 2);
    mWords[0] = Word0(target, KernelOp::kModuleValues);
    mWords[1] = KindLevel(moduleId);
    // The high byte holds the packet length including the four header words, so n = 251 gives 255,
    // the largest that fits.
    mWords[2] = static_cast<uint16_t>(((n + 4) << 8) + Inst(moduleId));
    mWords[3] = 1;
    if (n > 0)
        std::memcpy(mWords + 4, data, static_cast<size_t>(n) * 2);
    mLength = n + 4;
}

uint16_t* KernelMessageConnChunk::WriteHeader(int target, int c, int b, int s)
{
    Allocate(4 * c + 4);
    mWords[0] = Word0(target, KernelOp::kModuleValues);
    mWords[1] = 0x3201;
    // With s == 0 the packet has 4 + 3 header words and 8 per connection; 31 connections make 255.
    mWords[2] = static_cast<uint16_t>((8 * c + 7) << 8);
    mWords[3] = static_cast<uint16_t>(((s & 0xFF) << 8) | (b & 0xFF));
    mLength = 4;
    if (s == 0)
    {
        mWords[4] = 0x01A0;
        mWords[5] = 0x0032;
        mWords[6] = static_cast<uint16_t>(8 * c + 3);
        mLength = 7;
    }
    return mWords + mLength;
}

KernelMessageConnChunk::KernelMessageConnChunk(int target, const SConnectionRecord* connections, int c, int b,
                                               int s)
{
    if (c < 0 || c > kMaxConnections || (c > 0 && connections == nullptr))
        return;
    uint16_t* area = WriteHeader(target, c, b, s);
    for (int i = 0; i < c; ++i)
        SerializeConnection(connections[i], area, 8 * i);
    mLength += 8 * c;
}

KernelMessageConnChunk::KernelMessageConnChunk(int target, IConnectionSource* source, int c, int b, int s)
{
    if (c < 0 || c > kMaxConnections || source == nullptr)
        return;
    uint16_t* area = WriteHeader(target, c, b, s);
    // The source is told the size in bytes: eight words of two bytes for each connection.
    source->WriteConnections(area, 16 * c);
    mLength += 8 * c;
}

KernelMessageConnAdd::KernelMessageConnAdd(int target, int connectionIndex, SConnectionRecord connection)
    : KernelMessageConnAdd(target, connectionIndex, connection, KernelOp::kAddConnection)
{
}

KernelMessageConnAdd::KernelMessageConnAdd(int target, int connectionIndex,
                                           const SConnectionRecord& connection, int opcode)
{
    Allocate(5);
    WriteConnectionMessage(mWords, target, connectionIndex, connection, opcode);
    mLength = 10;
}

KernelMessageConnReplace::KernelMessageConnReplace(int target, int connectionIndex,
                                                   SConnectionRecord connection)
{
    Allocate(5);
    WriteConnectionMessage(mWords, target, connectionIndex, connection, KernelOp::kReplaceConnection);
    mLength = 10;
}

KernelMessageConnRemove::KernelMessageConnRemove(int target, int connectionIndex)
{
    Allocate(1);
    mWords[0] = Word0(target, KernelOp::kRemoveConnection);
    mWords[1] = static_cast<uint16_t>((connectionIndex & 0xFF) << 8);
    mLength = 2;
}

KernelMessageAllNotesOff::KernelMessageAllNotesOff(int channel)
{
    Allocate(2);
    // Status and opcode share the first word; the second holds controller 123 in its low byte and
    // value 0 in its high byte.
    mWords[0] = static_cast<uint16_t>(((0xB0 | (channel & 0xF)) << 8) | KernelOp::kMidiMessage);
    mWords[1] = 123;
    mLength = 2;
}

} // namespace Vantrel

/*
 * Drives the operations that the audio thread relies on through one hundred rounds and expects no
 * heap allocation in any of them. The command ring, buffer pool, module pools, event lists, voices
 * and connections are all constructed before the counter exists, so their own set-up is not
 * counted. Each round takes back most of what it adds, which lets the same fixed storage serve
 * every round. The test is skipped when the build can't count allocations.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "AudioFramework/Common/Connections/ConnectionManager.h"
#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/KeyboardEventList.h"
#include "AudioFramework/Common/Kernel/MidiEventList.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Common/Kernel/VoiceInfoList.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "testsupport/AllocationCounter.h"

using namespace Vantrel;
using Vantrel::TestSupport::AllocationCounter;

namespace
{
class Comm : public AudioThreadIOCommunicator
{
public:
    bool ForwardIOMessage() override { return true; }
};
} // namespace

TEST(DataLayerAudioThread, OperationsDoNotAllocate)
{
    if (!AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";

    // Everything is built first, as the kernel does at construction.
    auto fifo = std::make_unique<KernelCommandFifo>();
    KernelGlobals globals;
    // The pool is constructed in raw 16-byte aligned storage, so it ends with an explicit
    // destructor call and std::free; delete would not match this allocation.
    void* block = std::aligned_alloc(16, sizeof(AnalogBufferPool));
    auto* pool = new (block) AnalogBufferPool();
    pool->Init(&globals);
    globals.mAnalogBufferPool = pool;
    KernelPools pools;
    MidiEventList midi(1024);
    Comm comm;
    comm.mKernel = fifo.get();
    KeyboardEventList events;
    HeldNoteList held;
    SVoiceInfoRecord records[32];
    VoiceInfoList voices;
    voices.Init(0, records, 32, &globals);
    SConnectionRecord storage[80] = {};
    ConnectionManager manager;
    manager.SetConnectionList(storage, 0);

    AllocationCounter counter;
    for (int round = 0; round < 100; ++round)
    {
        const uint32_t cmd[3] = {0x000C01D3u, 5u, static_cast<uint32_t>(round)};
        fifo->WriteWords(cmd, 3);
        uint32_t out[3];
        fifo->Read(out, 3, false);
        fifo->PushWordToHead(0x12);
        uint32_t w;
        fifo->ReadWord(w);

        AnalogBuffer* large = globals.AllocateLargeBuffer();
        AnalogBuffer* medium = globals.AllocateMediumBuffer();
        globals.ReleaseBuffer(large);
        globals.ReleaseBuffer(medium);

        SSynthModule* m = pools.AllocateModule(47);
        pools.ReleaseModuleToPool(m);

        midi.AddMidiMessage(0x90, 60, 100);
        midi.Clear();
        // The length is in bytes: three 4-byte words make 12, and Skip(3) then drops the same
        // three words from the ring.
        std::memcpy(comm.mBuffer, cmd, sizeof(cmd));
        comm.mLength = 12;
        comm.SendToKernel();
        fifo->Skip(3);

        events.AddNote(60, 100);
        events.ReleaseNoteFromOldest(60);
        held.Push(60);
        held.Pop(60);
        voices.Add(4, 0, 5, false, 0, 0, 0);
        voices.Remove(4, true);

        globals.mProgramDataBanks->Commit(0);
        globals.mProgramDataBanks->Commit(1);

        // Removal repeats the second to sixth arguments of the add (3, 0, 0, 10, 0), so the list
        // doesn't grow over its 80 records.
        manager.AddConnection(1, 3, 0, 0, 10, 0, 16256, 0, 0);
        manager.Rebuild(nullptr);
        manager.RemoveConnection(3, 0, 0, 10, 0);
    }
    EXPECT_EQ(counter.Count(), 0);

    pool->~AnalogBufferPool();
    std::free(block);
}

/*
 * Checks how module memory is handed out and how modules read their sources. A pool splits one
 * buffer into slots, each with a 16-byte prefix, and links the free ones through a slot word.
 * KernelPools picks the pool by module kind and, on release, relies on the pool number in the slot
 * word. The later tests initialise a module header and then sum modulation inputs or detect gate
 * changes, where the result depends on earlier calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AudioFramework/Common/Connections/AnalogBuffer.h"
#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Common/SynthModules/SynthModule.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/SynthModules/ModulePool.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

using namespace Vantrel;

TEST(ModulePool, ResetAllocateUntilExhausted)
{
    alignas(16) uint8_t buffer[3 * 80] = {};
    ModulePool pool;
    pool.InitPool(buffer, 3, 80, 1);
    pool.ResetPool();
    EXPECT_EQ(pool.GetFreeCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SSynthModule* m = pool.Allocate(47);
        ASSERT_NE(m, nullptr);
        // The module begins 16 bytes into its slot, so the one in slot 1 is at buffer + 96. Slot
        // sizes that are multiples of 16 keep the modules aligned.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(m), buffer + 80 * i + 16);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % 16, 0u);
        EXPECT_EQ(m->GetKind(), 47u);
        EXPECT_TRUE(m->mHeader & kModuleHeaderPooled);
        // Bits 0 to 11 hold the link, 0xFFF once taken, bits 12 to 23 the slot index and bits 24
        // to 29 the pool number. Slot 2 of pool 1 reads 0x01002FFF in these bits.
        const uint32_t word = *ModulePool::SlotWordOf(m);
        EXPECT_EQ(word & 0xFFFu, 0xFFFu);
        EXPECT_EQ((word >> 12) & 0xFFFu, static_cast<uint32_t>(i));
        EXPECT_EQ((word >> 24) & 0x3Fu, 1u);
        EXPECT_FALSE(word & kSlotFreeFlag);
    }
    EXPECT_EQ(pool.Allocate(47), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    EXPECT_EQ(pool.CheckFreeList(), 0);
}

TEST(ModulePool, ReleaseTwiceAndFreeListCheck)
{
    alignas(16) uint8_t buffer[4 * 48] = {};
    ModulePool pool;
    pool.InitPool(buffer, 4, 48, 0);
    pool.ResetPool();
    SSynthModule* a = pool.Allocate(63);
    pool.Allocate(63);
    const int32_t before = pool.GetFreeCount();
    pool.Release(a);
    // The slot is already free, so a second release must not link it again, or it could be handed
    // out twice.
    pool.Release(a);
    EXPECT_EQ(pool.GetFreeCount(), before + 1);
    EXPECT_EQ(pool.Allocate(63), a) << "the last released slot is handed out next";

    SSynthModule outside{};
    const int32_t count = pool.GetFreeCount();
    pool.Release(&outside);
    // Modules start at buffer + 16, 64, 112 and 160. Offset 20 matches none of them, so the call
    // is ignored.
    pool.Release(reinterpret_cast<SSynthModule*>(buffer + 20)); // inside, but not a module
    EXPECT_EQ(pool.GetFreeCount(), count);

    pool.ResetPool();
    EXPECT_EQ(pool.CheckFreeList(), 0);
    // The walk would return to slot 0 without meeting an end: -1 reports such a loop, -2 a link
    // beyond the four slots. ResetPool rebuilds the list in between, so the second damage is
    // judged alone.
    pool.SlotWord(3) = (pool.SlotWord(3) & ~0xFFFu) | 0; // last points back to the head
    EXPECT_EQ(pool.CheckFreeList(), -1);
    pool.ResetPool();
    pool.SlotWord(3) = (pool.SlotWord(3) & ~0xFFFu) | 7; // leaves the pool without an end
    EXPECT_EQ(pool.CheckFreeList(), -2);
}

TEST(KernelPools, SizesAllocateAndRelease)
{
    EXPECT_EQ(KernelPools::kSlotSizes[0] % 16, 0);
    EXPECT_GE(static_cast<size_t>(KernelPools::kSlotSizes[1]), 16 + sizeof(SProgInputsModule));
    KernelPools pools;
    EXPECT_EQ(pools.GetFreeCount(0), 18);
    EXPECT_EQ(pools.GetFreeCount(1), 12);
    EXPECT_EQ(pools.GetFreeCount(2), 12);
    EXPECT_EQ(pools.GetFreeCount(3), 0);

    // The free counts show the mapping: kind 47 comes from pool 1, 29 from pool 2 and 63 from pool
    // 0.
    SSynthModule* p = pools.AllocateModule(47);
    ASSERT_NE(p, nullptr);
    // Outputs of type 3 start at the silent medium buffer.
    AnalogBuffer** outputs = GetModuleOutputs(p);
    for (int o = 0; o < 5; ++o)
        EXPECT_EQ(outputs[o], KernelGlobals::GetSilentMediumBuffer());
    SSynthModule* d = pools.AllocateModule(29);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetModuleOutput(d, 0), nullptr) << "audio outputs start without a buffer";
    EXPECT_EQ(GetModuleOutput(d, 2), nullptr);
    EXPECT_EQ(pools.GetFreeCount(1), 11);
    pools.ReleaseModuleToPool(p);
    EXPECT_EQ(pools.GetFreeCount(1), 12);
    pools.ReleaseModuleToPool(p);
    EXPECT_EQ(pools.GetFreeCount(1), 12);

    EXPECT_EQ(pools.AllocateModule(28), nullptr) << "kind without a pool";
    EXPECT_EQ(pools.AllocateModule(250), nullptr);
    // A slot word naming pool 5 is refused.
    SSynthModule* f = pools.AllocateModule(63);
    ASSERT_NE(f, nullptr);
    uint32_t* word = ModulePool::SlotWordOf(f);
    // Kept because release depends on the word: the refused call leaves 17 free, and the same call
    // with the word restored brings back 18.
    const uint32_t saved = *word;
    *word = (*word & ~(0x3Fu << 24)) | (5u << 24);
    pools.ReleaseModuleToPool(f);
    EXPECT_EQ(pools.GetFreeCount(0), 17);
    *word = saved;
    pools.ReleaseModuleToPool(f);
    EXPECT_EQ(pools.GetFreeCount(0), 18);
    SSynthModule stack{};
    pools.ReleaseModuleToPool(&stack);
    for (int i = 0; i < 11; ++i) // one of the twelve is taken above
        ASSERT_NE(pools.AllocateModule(29), nullptr) << i;
    EXPECT_EQ(pools.AllocateModule(29), nullptr);
}

TEST(SynthModule, HeaderInitialisation)
{
    SSynthModule m{};
    // Starting from all ones shows which fields are rewritten: voice 5 in bits 10 to 15 and kind
    // 47 in bits 16 to 22 give 0xFFAF17FF.
    m.mHeader = 0xFFFFFFFFu;
    KernelGlobals g;
    uint8_t area[16] = {};
    const uint32_t h = InitModuleHeader(&m, area, 5, 47, &g);
    EXPECT_EQ(h & 0x3FFu, 0x3FFu);
    EXPECT_EQ((h >> 10) & 0x3Fu, 5u);
    EXPECT_EQ((h >> 16) & 0x7Fu, 47u);
    EXPECT_TRUE(h & (1u << 23));
    EXPECT_EQ((h >> 24) & 7u, 7u);
    EXPECT_TRUE(h & (1u << 27));
    EXPECT_EQ(h >> 28, 0xFu);
    EXPECT_EQ(m.mGlobals, &g);
    EXPECT_EQ(m.mParameters, area);
}

namespace
{
// Descriptor bits not set here stay zero. Conn(3, 0, 1, 16256) gives 0x0C10: mode 1 at bit 4,
// source 3 at bit 10.
SConnectionRecord Conn(int source, int output, int mode, int16_t amount)
{
    SConnectionRecord r{};
    r.mDescriptor = (static_cast<uint32_t>(mode) << 4) | (static_cast<uint32_t>(source) << 10) |
                    (static_cast<uint32_t>(output) << 18);
    r.mAmount = static_cast<uint16_t>(amount);
    return r;
}
} // namespace

TEST(SynthModule, SumModulationInputs)
{
    KernelGlobals g;
    float pressure[32], control[32];
    // -0.5 marks a voice without a value of its own. The globals keep pointers to these arrays, so
    // the later write to pressure[3] is seen without registering them again.
    for (int i = 0; i < 32; ++i)
        pressure[i] = control[i] = -0.5f;
    g.SetPerVoiceArrays(pressure, control);
    uint8_t area[16] = {};
    StoreAt<uint32_t>(area, 12, 1u | (1u << 24)); // program 1, level bits 8-15 = 0
    SSynthModule m{};
    InitModuleHeader(&m, area, 3, 63, &g);

    AnalogBuffer medium;
    for (int q = 0; q < 4; ++q)
        medium.Samples()[q] = 0.25f;
    LargeAnalogBuffer large;
    large.Fill(0.5f);

    // An amount of 16256 is unity, 8128 half. Mode 0 gives 0.25 + 0.5 = 0.75 and mode 2 gives 1 -
    // 0.5 - 0.25 = 0.25; mode 3 after it repeats that, for a sum of 0.5. The large source averages
    // 0.5, halved to 0.25.
    struct Case
    {
        const char* name;
        std::vector<SConnectionRecord> conns;
        std::vector<AnalogBuffer*> sources;
        bool controlOnly;
        float expected;
    } cases[] = {
        {"mode 0, unity, medium 0.25 with offset 0.5", {Conn(3, 0, 0, 16256)}, {&medium}, false, 0.75f},
        {"mode 1 ignores the offset", {Conn(3, 0, 1, 16256)}, {&medium}, false, 0.25f},
        {"mode 2 inverts around 1 - offset", {Conn(3, 0, 2, 16256)}, {&medium}, false, 0.25f},
        {"mode 3 keeps the previous (d, e)",
         {Conn(3, 0, 2, 16256), Conn(3, 0, 3, 16256)},
         {&medium, &medium},
         false,
         0.5f},
        {"large source averaged", {Conn(3, 0, 1, 8128)}, {&large}, false, 0.25f},
        {"control only skips large sources", {Conn(3, 0, 1, 16256)}, {&large}, true, 0.0f},
        {"touch output without a value is skipped",
         {Conn(8, 4, 1, 16256)},
         {[]
          {
              // Static, because the table keeps the buffer's address after the lambda has
              // returned.
              static AnalogBuffer b;
              for (int q = 0; q < 4; ++q)
                  b.Samples()[q] = -2.0f;
              return &b;
          }()},
         false,
         0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float sums[1][4];
        const int32_t counts[1] = {static_cast<int32_t>(c.conns.size())};
        // The result counts skipped records too, so it equals the list length even where the sum
        // is 0.
        EXPECT_EQ(SumModulationInputs(&m, c.conns.data(), c.sources.data(), counts, 1, sums, c.controlOnly),
                  static_cast<int>(c.conns.size()));
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(sums[0][q], c.expected, 1e-4f);
    }

    // Polyphonic pressure of the reading voice replaces the source value.
    pressure[3] = 0.3f;
    float sums[1][4];
    // For this source the voice's own pressure comes first, then the program's flag, then the
    // source buffer, so the sums below go from 0.3 to -0.5 to the buffer's 0.25.
    const SConnectionRecord pc = Conn(8, 1, 1, 16256);
    AnalogBuffer* src = &medium;
    const int32_t one[1] = {1};
    SumModulationInputs(&m, &pc, &src, one, 1, sums, false);
    EXPECT_NEAR(sums[0][0], 0.3f, 1e-4f);
    // Without it, the program's pressure flag gives -0.5.
    pressure[3] = -0.5f;
    g.mProgramDataBanks->GetProgramChunk(0)[515] = 0x08;
    SumModulationInputs(&m, &pc, &src, one, 1, sums, false);
    EXPECT_NEAR(sums[0][0], -0.5f, 1e-4f);
    g.mProgramDataBanks->GetProgramChunk(0)[515] = 0;
    SumModulationInputs(&m, &pc, &src, one, 1, sums, false);
    EXPECT_NEAR(sums[0][0], 0.25f, 1e-4f);
    // With no counts there are no records to walk, so 0 is returned.
    EXPECT_EQ(SumModulationInputs(&m, &pc, &src, nullptr, 1, sums, false), 0);
}

TEST(SynthModule, GateTransition)
{
    KernelGlobals g;
    SSynthModule m{};
    InitModuleHeader(&m, nullptr, 0, 63, &g);
    AnalogBuffer a, b;
    AnalogBuffer* sources[2] = {&a, &b};
    // The sources are compared with what the previous call saw: 0 means no change, 1 that one
    // turned on, 2 that they turned off. Hence the same zero samples give 0 here and 2 later, and
    // the calls cannot be reordered.
    EXPECT_EQ(GateTransition(&m, sources, 2), 0);
    a.Samples()[0] = 1.0f;
    EXPECT_EQ(GateTransition(&m, sources, 2), 1);
    b.Samples()[0] = 1.0f;
    EXPECT_EQ(GateTransition(&m, sources, 2), 1); // all turned on
    a.Samples()[0] = 0.0f;
    b.Samples()[0] = 0.0f;
    EXPECT_EQ(GateTransition(&m, sources, 2), 2);
    AnalogBuffer* missing[1] = {nullptr};
    // A null source is reported as -1 and also recorded in the global error word.
    EXPECT_EQ(GateTransition(&m, missing, 1), -1);
    EXPECT_EQ(g.mLastError, (22u << 16) | 14u);
}

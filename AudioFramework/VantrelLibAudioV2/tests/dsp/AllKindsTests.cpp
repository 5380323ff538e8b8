/*
 * Puts every listed module kind through the same life cycle: storage, initialisation, processing
 * in blocks of 32 samples, and clean-up. RunBlock hides the different ways of processing a kind,
 * so each test can loop over all of them with one stereo signature. The tests look for silent
 * starts, tails free of denormals, heap use, finite output for bad parameters, and the return of
 * memory lines, pooled modules and buffers. Resource checks compare free counts taken before a
 * module starts with those after its clean-up.
 */
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include "AudioFramework/Common/SynthModules/AnalogDualPhaser.h"
#include "AudioFramework/Common/SynthModules/FrequencyShifter.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Common/SynthModules/ProgInputs.h"
#include "DspRig.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "testsupport/AllocationCounter.h"

namespace Vantrel::DspTest
{

namespace
{

// Every kind this engine creates, with and without a stereo process operation.
const std::vector<uint32_t>& AllKinds()
{
    // The vector is built on the first call. The allocation test makes that call in its loop
    // header, before anything is counted.
    static const std::vector<uint32_t> kinds = {15, 28, 29, 33, 37, 40, 47, 63,
                                                64, 90, 91, 92, 93, 94, 95, 100};
    return kinds;
}

bool HasProcess(uint32_t kind)
{
    const auto& kinds = ProcessKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

void FillArea(KernelRig& rig, uint32_t kind, float value)
{
    const int id = ModuleIdOf(kind);
    // Sixteen bytes of the area are not parameters; the rest is 4-byte values. An area of 48 bytes
    // would give (48 - 16) / 4 = 8 parameters.
    const int words = (kModuleIdAreaSize[id] - 16) / 4;
    for (int n = 0; n < words; ++n)
        rig.SetParam(id, n, value);
}

// One block of the kind: its process operation, or its bound step.
void RunBlock(SSynthModule* m, const KindCommon::SStereoIO& io)
{
    // Kinds with a stereo process operation use it, and kind 15 has its own call with a fixed
    // 250.0f. The rest are stepped through their bound connections, so they leave the io buffers
    // untouched. The control step follows the audio in each case.
    const uint32_t kind = m->GetKind();
    if (HasProcess(kind))
        ProcessKind(m, io);
    else if (kind == 15)
        FrequencyShifter::ProcessBlock(static_cast<SFrequencyShifterModule*>(m), io.mInL, 250.0f, io.mOutL,
                                       io.mOutR, nullptr);
    else
        ProcessModule(m, nullptr, nullptr, nullptr);
    ControlStepModule(m);
}

class ScopedDenormalsKept
{
public:
    // Clears the flush-to-zero (0x8000) and denormals-are-zero (0x0040) bits of MXCSR, since
    // either would hide the subnormal results that the test looks for. The destructor puts the
    // saved value back, even when an ASSERT leaves the test early.
    ScopedDenormalsKept() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved & ~0x8040u); }
    ~ScopedDenormalsKept() { _mm_setcsr(mSaved); }

private:
    unsigned int mSaved;
};

} // namespace

TEST(AllKinds, SilenceAfterCreateAndCleanDecayWithoutFlushing)
{
    ScopedDenormalsKept keep;
    for (uint32_t kind : AllKinds())
    {
        KernelRig rig(48000.0f);
        FillArea(rig, kind, 0.5f);
        // Taken before the module is initialised, as the baseline for the leak check after
        // clean-up.
        const int32_t lineBlocks = rig.mPool.GetFreeBlocks();
        ModuleStorage storage(kind);
        SSynthModule* m = storage.Get();
        // Five buffers cover the largest output count, that of kind 47. They are declared outside
        // the block so that they outlive the module's use of them.
        LargeAnalogBuffer outputs[5];
        if (AnalogBuffer** outs = GetModuleOutputs(m))
            for (int o = 0; o < GetModuleOutputCount(static_cast<int>(kind)); ++o)
                outs[o] = &outputs[o];
        InitModuleByKind(m, kind, rig.Area(ModuleIdOf(kind)), 0, &rig.mGlobals);
        SetModuleSampleRate(m);
        SBlock in, out;
        if (kind != 93 && kind != 47) // detune's window passes its dry part; inputs have no audio
        {
            RunBlock(m, {in.mL, in.mR, out.mL, out.mR});
            // The equaliser adds its 1e-20 noise against denormals.
            for (int k = 0; k < 32; ++k)
                EXPECT_LT(std::fabs(out.mL[k]), kind == 95 ? 1e-18f : 1e-30f) << "kind " << kind;
        }
        for (int b = 0; b < 100; ++b)
        {
            // Using b * 32 + k as the sample number keeps the sine continuous from block to block,
            // so no clicks are added at the edges.
            for (int k = 0; k < 32; ++k)
                in.mL[k] = in.mR[k] = 0.5f * static_cast<float>(std::sin(0.03 * (b * 32 + k)));
            RunBlock(m, {in.mL, in.mR, out.mL, out.mR});
            rig.mFX.Transfer();
        }
        in = SBlock{};
        for (int b = 0; b < 3000; ++b) // 2 s at 48 kHz
        {
            RunBlock(m, {in.mL, in.mR, out.mL, out.mR});
            rig.mFX.Transfer();
            for (int k = 0; k < 32; ++k)
            {
                ASSERT_TRUE(std::isfinite(out.mL[k]) && std::isfinite(out.mR[k])) << "kind " << kind;
                // With flushing off, a decaying feedback path would drift into the subnormal range
                // unless the module itself prevents it, so every sample of the tail is checked.
                ASSERT_FALSE(IsSubnormal(out.mL[k]) || IsSubnormal(out.mR[k]))
                    << "kind " << kind << " block " << b;
            }
        }
        CleanUpModule(m);
        EXPECT_EQ(rig.mPool.GetFreeBlocks(), lineBlocks) << "kind " << kind;
        EXPECT_EQ(rig.mFX.GetOpenLineCount(), 0) << "kind " << kind;
    }
}

TEST(AllKinds, NoAllocationInBlocksAndControlSteps)
{
    if (!TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    for (uint32_t kind : AllKinds())
    {
        KernelRig rig;
        FillArea(rig, kind, 0.5f);
        ModuleStorage storage(kind);
        SSynthModule* m = storage.Get();
        InitModuleByKind(m, kind, rig.Area(ModuleIdOf(kind)), 0, &rig.mGlobals);
        SBlock in, out;
        for (int k = 0; k < 32; ++k)
            in.mL[k] = in.mR[k] = 0.1f * k;
        RunBlock(m, {in.mL, in.mR, out.mL, out.mR}); // first use of any lazy table
        // Setting the sample rate is inside the counted section too, so any recalculation it
        // causes must also work without the heap.
        CORVANA_EXPECT_NO_ALLOCATION(for (int b = 0; b < 20; ++b) {
            RunBlock(m, {in.mL, in.mR, out.mL, out.mR});
            rig.mFX.Transfer();
            SetModuleSampleRate(m);
        });
        CleanUpModule(m);
    }
}

TEST(AllKinds, PooledKindsReturnToTheirPools)
{
    KernelRig rig;
    KernelPools pools;
    int32_t free[3];
    for (int p = 0; p < 3; ++p)
        free[p] = pools.GetFreeCount(p);
    std::vector<SSynthModule*> modules;
    // Kinds 63 and 29 appear twice, so their pools must have two modules out at the same time.
    for (uint32_t kind : {63u, 47u, 29u, 29u, 63u})
    {
        SSynthModule* m = pools.AllocateModule(kind);
        ASSERT_NE(m, nullptr);
        InitModuleByKind(m, kind, rig.Area(ModuleIdOf(kind)), 0, &rig.mGlobals);
        ProcessModule(m, nullptr, nullptr, nullptr);
        ControlStepModule(m);
        modules.push_back(m);
    }
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 4);
    EXPECT_EQ(pools.AllocateModule(95), nullptr); // a kind without a pool
    for (SSynthModule* m : modules)
    {
        // Clean-up comes before the release because the module must give back its lines while it
        // still belongs to this test; once in the pool it may be handed out again.
        CleanUpModule(m);
        pools.ReleaseModuleToPool(m);
    }
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(pools.GetFreeCount(p), free[p]);
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 0);
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), MemoryLinePool::kTableEntries);
}

TEST(AllKinds, ReleaseGivesTheOutputBuffersBackByTheirCodes)
{
    KernelRig rig;
    auto pool = std::make_unique<AnalogBufferPool>();
    pool->Init(&rig.mGlobals);
    pool->RelinkFreeLists();
    rig.mGlobals.mAnalogBufferPool = pool.get();
    const int32_t large = pool->GetLargeFreeCount();
    for (uint32_t kind : AllKinds())
    {
        ModuleStorage storage(kind);
        SSynthModule* m = storage.Get();
        InitModuleByKind(m, kind, rig.Area(ModuleIdOf(kind)), 0, &rig.mGlobals);
        const int count = GetModuleOutputCount(static_cast<int>(kind));
        // Only outputs of type 1 receive a large buffer here. After clean-up these must be null,
        // with the large free count back at its start, while outputs of other types point to the
        // shared silent medium buffer.
        for (int o = 0; o < count; ++o)
            if (GetModuleOutputType(static_cast<int>(kind), o) == 1)
                SetModuleOutput(m, o, rig.mGlobals.AllocateLargeBuffer());
        CleanUpModule(m);
        // Only the kind remains in the header, in the upper 16 bits: kind 47 leaves 0x002F0000.
        EXPECT_EQ(m->mHeader, kind << 16);
        EXPECT_EQ(pool->GetLargeFreeCount(), large) << kind;
        for (int o = 0; o < count; ++o)
            EXPECT_EQ(GetModuleOutput(m, o), GetModuleOutputType(static_cast<int>(kind), o) == 1
                                                 ? nullptr
                                                 : KernelGlobals::GetSilentMediumBuffer())
                << kind;
    }
    // The pool is declared after the rig and so is destroyed first. Clearing the pointer keeps the
    // rig's globals from referring to a dead pool.
    rig.mGlobals.mAnalogBufferPool = nullptr;
}

TEST(AllKinds, MissingPhaserBuffersReportTheKernelError)
{
    KernelRig rig;
    ModuleStorage storage(40);
    SSynthModule* m = storage.Get();
    InitModuleByKind(m, 40, rig.Area(6), 0, &rig.mGlobals);
    SBlock in;
    // The right input is null. The call must return and leave an error in the globals, with 31 in
    // the upper half and 15 in the lower.
    AnalogDualPhaser::Process(static_cast<SAnalogDualPhaserModule*>(m), {in.mL, nullptr, in.mL, in.mR});
    EXPECT_EQ(rig.mGlobals.mLastError, (31u << 16) | 15u);
}

TEST(AllKinds, BadAreaValuesNeverLeakOrBreakTheSignal)
{
    const float bad[] = {std::nanf(""), -1.0f, 2.0f, 1e30f};
    for (uint32_t kind : AllKinds())
    {
        KernelRig rig;
        const int id = ModuleIdOf(kind);
        const int words = (kModuleIdAreaSize[id] - 16) / 4;
        for (int n = 0; n < words; ++n)
            for (float value : bad)
            {
                // All parameters go back to 0.5 before one is spoiled, so a failure belongs to a
                // single parameter and value, as printed in the message.
                FillArea(rig, kind, 0.5f);
                rig.SetParam(id, n, value);
                ModuleStorage storage(kind);
                SSynthModule* m = storage.Get();
                InitModuleByKind(m, kind, rig.Area(id), 0, &rig.mGlobals);
                SetModuleSampleRate(m);
                SBlock in, out;
                for (int b = 0; b < 4; ++b)
                {
                    for (int k = 0; k < 32; ++k)
                        in.mL[k] = in.mR[k] = 0.3f * static_cast<float>(std::sin(0.1 * (b * 32 + k)));
                    RunBlock(m, {in.mL, in.mR, out.mL, out.mR});
                    rig.mFX.Transfer();
                    for (int k = 0; k < 32; ++k)
                        ASSERT_TRUE(std::isfinite(out.mL[k]) && std::isfinite(out.mR[k]))
                            << "kind " << kind << " parameter " << n << " value " << value;
                }
                CleanUpModule(m);
                // One rig serves all combinations of a kind, so a leaked line would carry over.
                // Asserting after each combination stops at the one that caused it.
                ASSERT_EQ(rig.mPool.GetFreeBlocks(), MemoryLinePool::kTableEntries) << kind;
                ASSERT_EQ(rig.mFX.GetOpenLineCount(), 0) << kind;
            }
    }
}

} // namespace Vantrel::DspTest

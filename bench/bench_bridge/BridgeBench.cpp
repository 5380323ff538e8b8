// Prints the bridge's cost per 512-frame host block at 48 kHz with the stub
// processor, as microseconds and as a share of the block's duration (target
// under 1 %), and the real processor library's real-time factor.
#include "RealLibraryFixture.h"

#include "wrapperlib/VantrelProcessor/PlugInsManager.h"
#include "wrapperlib/VantrelProcessor/PlugInsMixer.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include "platform/vst3host/HostProcessData.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace BridgeTest;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

constexpr float kRate = 48000.0f;
constexpr int32 kBlock = 512;

// Runs blocks through the mixer and answers the fastest microseconds per
// block over several slices.
double TimeBlocks(PlugInsMixer& mixer, int blocksPerSlice, int slices)
{
    // The bus and the process data below only point at these buffers, so they must live until the
    // last block is processed.
    std::vector<float> left(kBlock), right(kBlock);
    Sample32* channels[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    Vantrel::HostSide::EventList events;
    // The braces leave what is not set below at zero or null, so the mixer sees one stereo output
    // and no audio input.
    ProcessData data{};
    data.numSamples = kBlock;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputEvents = &events;
    double best = 1e30;
    for (int s = 0; s < slices; ++s)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocksPerSlice; ++b)
        {
            // The list is reused, so without this the notes of earlier blocks would be sent again
            // with each new one.
            events.Clear();
            // Every eighth block carries one note-on. As b is then a multiple of 8, the pitch
            // cycles through 48, 56 and 64, and the sample offset stays within the block (0, 8, up
            // to 504). No note-off is sent.
            if (b % 8 == 0)
            {
                events.AddNoteOn(b % kBlock, 0, static_cast<int16>(48 + b % 24), 0.7f);
            }
            mixer.Process(data);
        }
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
            blocksPerSlice;
        best = std::min(best, us);
    }
    return best;
}

// Holds the parts of a running bridge. The owner is declared first and so destroyed last, because
// the manager and the process data manager both receive its address.
struct Rig
{
    FakeOwner owner;
    std::unique_ptr<PlugInsManager> manager = std::make_unique<PlugInsManager>();
    PlugInsMixer mixer;
    std::unique_ptr<ProcessDataManager> pdm;

    bool Start()
    {
        // Plug-ins are loaded only if Init succeeded. On failure pdm stays null and the mixer is
        // not connected, so callers must not time blocks after a false answer.
        if (!manager->Init(&owner) || !manager->LoadPlugIns())
        {
            return false;
        }
        pdm = std::make_unique<ProcessDataManager>();
        // Stopped before set-up, so timer callbacks do not run between the timed blocks.
        pdm->stopTimer();
        pdm->SetUp(&owner);
        mixer.SetPlugInsManager(manager.get());
        mixer.SetProcessDataManager(pdm.get());
        mixer.SetSampleRate(kRate);
        return true;
    }
    // Releases pdm before the manager, the reverse of their creation, while the owner still
    // exists.
    ~Rig()
    {
        pdm.reset();
        manager.reset();
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int blocks = quick ? 200 : 4000;
    const int slices = quick ? 3 : 10;
    // 1e6 * 512 / 48000 is about 10,667 us, so the 1 % target allows about 107 us per block.
    const double blockUs = 1e6 * kBlock / kRate;
    {
        // The folder, the processor list and the instrument must all be in place before Start,
        // which loads the plug-ins.
        UseResourcesFolder(BRIDGE_STUB_FOLDER);
        DeclareProcessors({{"./libbridgestub.so", "Stub"}});
        Rig rig;
        rig.owner.SetInstrument(0, StubInstrument());
        if (!rig.Start())
        {
            std::fprintf(stderr, "stub processor did not start\n");
            return 1;
        }
        const double us = TimeBlocks(rig.mixer, blocks, slices);
        std::printf(
            "bridge with stub processor: %.2f us per 512-frame block, %.3f %% of the block (target < 1 %%)\n",
            us, 100.0 * us / blockUs);
        // Drops the stub's descriptors, which are shared by the whole process, so that a following
        // section does not start with them.
        ProcessorDescriptors::DestroyInstance();
    }
#ifdef CORVANA_PROCESSOR_FILE
    {
        if (!LoadCorvanaContent())
        {
            std::fprintf(stderr, "content description not read\n");
            return 1;
        }
        UseResourcesFolder(std::filesystem::path(CORVANA_PROCESSOR_FILE).parent_path().string());
        Rig rig;
        ApplyRenderDefaults(rig.owner, CORVANA_DEFAULT_PARAMETERS);
        if (!rig.Start())
        {
            std::fprintf(stderr, "processor library did not start\n");
            return 1;
        }
        // Uses fewer blocks per slice than the stub run, as real processing takes longer.
        const double us = TimeBlocks(rig.mixer, quick ? 50 : 1000, slices);
        // The factor is block duration over processing time: 1,000 us per block would give about
        // 10.7.
        std::printf("bridge with the processor library: %.2f us per block, real-time factor %.1f\n", us,
                    blockUs / us);
        ProcessorDescriptors::DestroyInstance();
    }
#endif
    return 0;
}

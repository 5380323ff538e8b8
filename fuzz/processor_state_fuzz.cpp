// The processor library's state record, through its interface as the
// plug-in's bridge hands it over: set, a block with a note, the state read
// back, set again and read again (both reads equal), every sample finite;
// the tail of the settings the same before and after the block that applies
// them, never negative. Each input starts from the processor's own initial
// state.

#include "FuzzSupport.h"

#include "ProcessorHost.h"

#include <cmath>
#include <vector>

using namespace Vantrel::Render;

namespace
{

std::vector<uint8_t> ReadState(ProcessorHost& host)
{
    size_t length = 0;
    CORVANA_FUZZ_CHECK(host.Get()->GetState(nullptr, &length));
    std::vector<uint8_t> state(length);
    CORVANA_FUZZ_CHECK(host.Get()->GetState(state.data(), &length));
    return state;
}

void Render(ProcessorHost& host, int blocks)
{
    std::vector<float> left(256), right(256);
    for (int i = 0; i < blocks; ++i)
    {
        CORVANA_FUZZ_CHECK(host.RenderHostBlock(left.data(), right.data(), 256));
        for (int k = 0; k < 256; ++k)
        {
            CORVANA_FUZZ_CHECK(std::isfinite(left[k]) && std::isfinite(right[k]));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never destroyed: at exit the libraries' own statics go first.
    static ProcessorHost& host = *new ProcessorHost;
    static const std::vector<uint8_t> initial = []
    {
        if (!host.Load(CORVANA_PROCESSOR_LIBRARY) || !host.Start(48000.0, false))
        {
            std::fprintf(stderr, "processor: %s\n", host.Error().c_str());
            std::abort();
        }
        return ReadState(host);
    }();
    CORVANA_FUZZ_CHECK(host.Get()->SetState(reinterpret_cast<const char*>(initial.data()), initial.size()));
    if (!host.Get()->SetState(reinterpret_cast<const char*>(data), size))
    {
        return 0;
    }
    const int64_t tail = host.Get()->GetTailFrames();
    CORVANA_FUZZ_CHECK(tail >= 0);
    host.AddMidi(0, 0x90, 60, 100);
    Render(host, 2);
    CORVANA_FUZZ_CHECK(host.Get()->GetTailFrames() == tail);
    const std::vector<uint8_t> first = ReadState(host);
    CORVANA_FUZZ_CHECK(host.Get()->SetState(reinterpret_cast<const char*>(first.data()), first.size()));
    host.AddMidi(0, 0x80, 60, 0);
    Render(host, 2);
    CORVANA_FUZZ_CHECK(ReadState(host) == first);
    return 0;
}

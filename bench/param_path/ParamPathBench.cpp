// Cost of the parameter path on the audio thread: a host parameter through
// the instrument mapper, the mappers manager and the command ring; a change of
// the pedal slot (four messages); and, with the test processor library, one
// state record applied at the start of a block.
#include "RingHarness.h"

#include "instrument/StaticLib/Merrowin2LibAParamMapper.h"
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#ifdef CORVANA_SHELL_TEST_PROCESSOR
#include "ProcessorCaller.h"
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace Vantrel::Processor;

namespace
{

// Takes the count as a double so that the division is not cut to whole nanoseconds; 3 ms over
// 2,000 calls gives 1,500.
double NanosecondsPer(Clock::duration elapsed, double count)
{
    return std::chrono::duration<double, std::nano>(elapsed).count() / count;
}

} // namespace

int main()
{
    Vantrel::MerrowinPotardMappingFactory::CreateInstance();
    Vantrel::TestSupport::RingHarness ring;
    ParameterDescriptors_Merrowin descriptors;
    descriptors.Init();
    // The mapper is given the addresses of objects owned by ring and descriptors. Both are
    // declared before it and so outlive it; keep that order.
    Merrowin2LibAParamMapper mapper(&ring.Manager(), &descriptors, &ring.Globals());

    constexpr int kRounds = 200;
    constexpr int kPerRound = 1000;
    // The braces matter: a duration without an initialiser holds an indeterminate value, and both
    // are summed into below.
    Clock::duration hostPath{}, pedalPath{};
    for (int round = 0; round < kRounds; ++round)
    {
        const auto start = Clock::now();
        // Sweeps the value from 0 to 0.999 in steps of 0.001, so each call of a round carries a
        // value different from the one before.
        for (int i = 0; i < kPerRound; ++i)
            mapper.SetVstParam(false, 14,
                               static_cast<float>(i) / kPerRound); // "Chorus Delay", exponential curve
        hostPath += Clock::now() - start;
        // Discards what the round wrote, outside the timed span. The count of 2^30 is far above
        // what 1,000 calls write; without this the packets of all rounds would pile up, as nothing
        // else in the loop reads the ring.
        ring.Ring().Skip(1 << 30);

        const auto pedalStart = Clock::now();
        for (int i = 0; i < kPerRound; ++i)
        {
            // Cycles through 0.1, 0.433 and 0.767, so neighbouring calls within a round always
            // change the value.
            const float step = (i % 3) / 3.0f + 0.1f;
            mapper.SetInternalParam(false, 92, 4, &step);
        }
        pedalPath += Clock::now() - pedalStart;
        ring.Ring().Skip(1 << 30);
    }
    const double hostNs = NanosecondsPer(hostPath, double(kRounds) * kPerRound);
    const double pedalNs = NanosecondsPer(pedalPath, double(kRounds) * kPerRound);
    // The second figure is the share of the 1,000 ns target: 250 ns prints as 0.25, and above 1.00
    // the target is missed.
    std::printf("host parameter (mapper, manager, ring): %.1f ns per packet (target 1000 ns: %.2f of it)\n",
                hostNs, hostNs / 1000.0);
    std::printf("pedal-slot change (four messages): %.1f ns per change\n", pedalNs);

#ifdef CORVANA_SHELL_TEST_PROCESSOR
    Vantrel::TestSupport::ProcessorCaller caller;
    // The macro both enables this section and holds the path of the library. When loading fails,
    // the two figures above have already been printed and the exit code is 1.
    if (!caller.Load(CORVANA_SHELL_TEST_PROCESSOR))
    {
        std::printf("test processor not loaded: %s\n", caller.Error().c_str());
        return 1;
    }
    auto* processor = caller.Processor();
    std::vector<char> record(972);
    size_t length = record.size();
    // The processor's own state is read once and handed back in every round, so the record comes
    // from the same library that applies it.
    processor->GetState(record.data(), &length);
    constexpr int kStates = 200;
    Clock::duration applyTime{};
    for (int i = 0; i < kStates; ++i)
    {
        processor->SetState(record.data(), record.size());
        // The clock starts after SetState, so handing the record over is not counted; the time
        // covers BeginParameterChanges alone. The closing call and the 32-frame block that
        // separates one apply from the next are left out as well.
        const auto start = Clock::now();
        processor->BeginParameterChanges();
        applyTime += Clock::now() - start;
        processor->EndParameterChanges();
        caller.RunHostBlock(32, nullptr, 0, nullptr, 0);
    }
    const double applyUs = NanosecondsPer(applyTime, kStates) / 1000.0;
    // The second figure is the share of a block of about 666.7 us: an apply of 100 us prints as
    // 0.150.
    std::printf("state apply on the audio thread: %.1f us (%.3f of a 32-frame block at 48 kHz)\n", applyUs,
                applyUs / (32.0 / 48000.0 * 1e6));
#endif
    return 0;
}

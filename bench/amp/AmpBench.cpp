// Real-time factor of the guitar amplifier (CircuitConvolver) alone, at 44.1,
// 48, 96 and 192 kHz: block duration over time per 32-sample block, inline
// (offline rendering, the reverb tail computed on the calling thread) and
// threaded (real time; only the calling thread's time counts), the fastest of
// ten slices. Target: at least 100 at 48 kHz inline.
//
// Then the circuit model's own cost: the reverb replaced by a one-tap impulse,
// so that the figure is the per-sample circuit and radiation loop, for the
// tremolo off and on and the microphone off and on the cone's axis
// ("--circuit" prints these figures only).

#include "AudioFramework/dsp/CircuitConvolver.h"

#include "platform/convolution/ImpulseBuffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using Vantrel::dsp::CircuitConvolver;
using Vantrel::dsp::ModuleProcessInfo;

namespace
{

// Seconds per 32-sample block of amp on a 220 Hz sine: a tenth of `seconds`
// to settle, then the fastest of ten slices, the least disturbed by other
// load on the machine.
double FastestBlockSeconds(CircuitConvolver& amp, float rate, const ModuleProcessInfo& info, double seconds)
{
    std::vector<float> x(32), y(32);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    const long slice = static_cast<long>(seconds * rate / 32) / 10;
    long n = 0;
    auto render = [&](long count)
    {
        for (long b = 0; b < count; ++b)
        {
            for (int i = 0; i < 32; ++i, ++n)
                x[static_cast<size_t>(i)] = 0.3f * std::sin(2.0f * 3.14159265f * 220.0f * (n % 48000) / rate);
            amp.Process(in, 1, out, 1, &info);
        }
    };
    render(slice);
    double perBlock = 1e9;
    for (int k = 0; k < 10; ++k)
    {
        const auto start = std::chrono::steady_clock::now();
        render(slice);
        perBlock = std::min(perBlock,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                static_cast<double>(slice));
    }
    return perBlock;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false, circuitOnly = false;
    for (int a = 1; a < argc; ++a)
    {
        quick = quick || std::strcmp(argv[a], "--quick") == 0;
        circuitOnly = circuitOnly || std::strcmp(argv[a], "--circuit") == 0;
    }
    const double seconds = quick ? 1.0 : 10.0;
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        if (circuitOnly)
            break;
        for (bool threaded : {false, true})
        {
            auto amp = std::make_unique<CircuitConvolver>();
            const float controls[CircuitConvolver::kNumParameters] = {0.5f, 0.5f, 0.5f, 0.6f, 0.0f, 0.5f,
                                                                      0.3f, 0.5f, 0.0f, 0.5f, 0.0f};
            for (int k = 0; k < CircuitConvolver::kNumParameters; ++k)
                amp->SetParameter(k, controls[k]);
            amp->PrepareForRate(rate);
            const ModuleProcessInfo info{120.0f, rate, 32, threaded ? 0 : 1};
            const double perBlock = FastestBlockSeconds(*amp, rate, info, seconds);
            std::printf("%6.0f Hz %-8s %7.0f ns/block  real-time factor %6.1f\n", rate,
                        threaded ? "threaded" : "inline", perBlock * 1e9, (32.0 / rate) / perBlock);
        }
    }
    Vantrel::Platform::ImpulseBuffer unit;
    unit.SetLength(1);
    unit.Channel(0)[0] = 1.0f;
    struct Setting
    {
        const char* name;
        float intensity;
        float onAxis;
    };
    for (const Setting& setting :
         {Setting{"tremolo off, off axis", 0.0f, 0.0f}, Setting{"tremolo on,  off axis", 0.5f, 0.0f},
          Setting{"tremolo off, on axis ", 0.0f, 1.0f}})
    {
        const float rate = 48000.0f;
        auto amp = std::make_unique<CircuitConvolver>();
        const float controls[CircuitConvolver::kNumParameters] = {
            0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.3f, setting.intensity, 0.0f, 0.3f, setting.onAxis};
        for (int k = 0; k < CircuitConvolver::kNumParameters; ++k)
            amp->SetParameter(k, controls[k]);
        amp->PrepareForRate(rate);
        amp->SetReverbImpulseForTest(unit);
        const ModuleProcessInfo info{120.0f, rate, 32, 1};
        const double perBlock = FastestBlockSeconds(*amp, rate, info, seconds);
        std::printf("circuit alone, %s: %7.0f ns/block (%5.1f ns/sample)\n", setting.name, perBlock * 1e9,
                    perBlock * 1e9 / 32.0);
    }
    return 0;
}

// Prints the cost of the display widgets' work per period: one oscilloscope
// refresh (882 new samples, 8 frequencies, 1200 columns) against its 20 ms
// timer, the OpenGL trace geometry of 1200 columns against a 16.7 ms frame,
// and one feedback tracer feed of 512 samples at a capacity of 48000.
#include "BenchTiming.h"

#include "jucevantrellib/WidgetModels/FeedbackHistory.h"
#include "jucevantrellib/WidgetModels/ScopeGeometry.h"
#include "jucevantrellib/WidgetModels/ScopeModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

using Vantrel::Bench::MicrosecondsPerCall;

// Runs the display models on synthetic signals, without creating a window or an OpenGL context.
// The scope is configured and refreshed first because the points it ends with are the input of the
// geometry timing; the feedback history stands apart. Each figure is printed in microseconds and
// as a share of the period it has to fit in.
int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 50 : 2000;

    ScopeModel scope(8);
    const float frequencies[8] = {110.0f, 220.0f, 165.0f, 330.0f, 0.0f, 440.0f, 275.0f, 0.0f};
    // The size is in bytes, 32 for eight floats, not the number of entries.
    scope.CopyFrequencies(frequencies, sizeof(frequencies));
    scope.SetSampleRate(44100.0f);
    scope.SetWidth(1200);
    scope.Bind(0);
    uint64_t position = 0;
    // Delivers as many samples as are asked for. The position lives outside the lambda, so the
    // sine runs on unbroken from one refresh to the next; 0.0157 radians a sample at 44100 Hz is
    // about 110 Hz, close to the first frequency.
    const ScopeModel::Reader read = [&](float* out, uint64_t max, float& rate)
    {
        for (uint64_t i = 0; i < max; ++i)
        {
            out[i] = static_cast<float>(std::sin(0.0157 * static_cast<double>(position++)));
        }
        rate = 44100.0f;
        return max;
    };
    int64_t now = 0;
    const double refresh = MicrosecondsPerCall(calls,
                                               [&]
                                               {
                                                   // Moves the clock 20 ms in nanoseconds, which at
                                                   // 44100 Hz is 882 new samples per refresh.
                                                   now += 20'000'000;
                                                   scope.Refresh(true, now, read);
                                               });

    SScopeGeometry geometry;
    // Taken after the last refresh and outside the timing.
    const std::vector<float> points = scope.GetPoints();
    const double frame =
        MicrosecondsPerCall(calls, [&] { BuildScopeGeometry(points, 1200, 300, 1.0f, 3.4f, geometry); });

    // It takes 94 blocks of 512 to fill this capacity (48,128 samples).
    FeedbackHistory history(48000);
    std::vector<float> block(512);
    uint64_t n = 0;
    const double feed =
        MicrosecondsPerCall(calls,
                            [&]
                            {
                                // Filling the block is timed along with the feed, 512 sines per
                                // call.
                                for (float& s : block)
                                {
                                    s = 0.5f + 0.4f * std::sin(0.001f * static_cast<float>(n++));
                                }
                                history.Feed(block.data(), block.size());
                            });

    std::printf(
        "oscilloscope refresh (882 samples, 8 frequencies, W 1200): %.1f us, %.4f of the 20 ms period\n",
        refresh, refresh / 20000.0);
    std::printf("OpenGL trace geometry (W 1200): %.1f us, %.4f of a 16.7 ms frame\n", frame, frame / 16700.0);
    // A 512-sample block lasts 10,667 us at 48 kHz, so a feed of 32 us would print 0.0030.
    std::printf(
        "feedback tracer feed (512 samples, capacity 48000): %.1f us, %.4f of a 512-sample block at 48 kHz\n",
        feed, feed / (512.0 / 48000.0 * 1e6));
    return 0;
}

// Microseconds of one response-curve rebuild at W = 1200, each with its share
// of a 16.7 ms frame (target below 10 %): (a) the parametric editor's five
// active bands (sections and the smoothed curve), (b) the multi-band
// display's total of 8 bands, (c) the legacy four-band display's sections and
// curve. These run on every drag event. --quick runs fewer rebuilds.
#include "BenchTiming.h"
#include "jucevantrellib/WidgetModels/EqualiserMaths.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{
constexpr double kFrameUs = 16700.0;
volatile double gSink = 0.0;

void Print(const char* what, double us)
{
    std::printf("%-44s %9.1f us  %6.2f %% of a frame\n", what, us, 100.0 * us / kFrameUs);
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 20 : 200;

    // (a) Five bands, each on and away from 0 dB, so nothing is flat.
    const ParamEqMaths maths(1200, 300);
    ParamEqMaths::SBand bands[5] = {{EqBandKind::LowShelf, 0.1f, 0.7f, 0.0f, true, 20.0f, 20000.0f},
                                    {EqBandKind::Peak, 0.3f, 0.3f, 0.4f, true, 0.0f, 0.0f},
                                    {EqBandKind::Peak, 0.5f, 0.8f, 0.6f, true, 0.0f, 0.0f},
                                    {EqBandKind::Peak, 0.7f, 0.35f, 0.2f, true, 0.0f, 0.0f},
                                    {EqBandKind::HighShelf, 0.9f, 0.65f, 0.0f, true, 0.0f, 0.0f}};
    SBiquad sections[5];
    float gain = 0.7f;
    Print("parametric editor, 5 bands",
          Vantrel::Bench::MicrosecondsPerCall(
              calls,
              [&]
              {
                  gain = gain > 0.9f ? 0.6f : gain + 0.001f; // a drag changes a band each time
                  bands[0].mGain = gain;
                  for (int b = 0; b < 5; ++b)
                  {
                      sections[b] = ParamEqMaths::BandSection(bands[b], false);
                  }
                  gSink = gSink + maths.ResponseCurve(bands, sections, 5).mColumnY.back();
              }));

    // (b) Eight bands on the multi-band display's axis.
    const MultiBandEq::SAxis axis = MultiBandEq::BuildAxis(1200);
    std::vector<std::vector<float>> responses(8, std::vector<float>(axis.mFrequencies.size()));
    std::vector<float> curve(axis.mFrequencies.size());
    float moved = 100.0f;
    Print("multi-band display, 8 bands",
          Vantrel::Bench::MicrosecondsPerCall(
              calls,
              [&]
              {
                  moved = moved > 200.0f ? 100.0f : moved + 1.0f;
                  for (int b = 0; b < 8; ++b)
                  {
                      const int type = b == 0   ? MultiBandEq::kLowShelf
                                       : b == 7 ? MultiBandEq::kHiShelf
                                                : MultiBandEq::kPeak;
                      const float f0 = (b == 0 ? moved : 60.0f) * static_cast<float>(1 << b);
                      for (size_t i = 0; i < curve.size(); ++i)
                      {
                          responses[static_cast<size_t>(b)][i] = MultiBandEq::BandMagnitude(
                              type, b % 2 == 0 ? 6.0f : -4.0f, f0, 1.2f, axis.mFrequencies[i]);
                      }
                  }
                  for (size_t i = 0; i < curve.size(); ++i)
                  {
                      float m = 1.0f;
                      for (const auto& response : responses)
                      {
                          m *= response[i];
                      }
                      curve[i] = MultiBandEq::MagnitudeToRow(m, 300);
                  }
                  gSink = gSink + curve.back();
              }));

    // (c) The legacy display with every band on.
    const LegacyEqMaths legacy(LegacyEqMaths::SLayout{}, 1200 + 35 + 10, 300);
    float frequency[4] = {0.1f, 0.4f, 0.6f, 0.9f};
    float gains[4] = {0.7f, 0.3f, 0.8f, 0.4f};
    const float q[2] = {0.3f, 0.6f};
    const bool on[4] = {true, true, true, true};
    SBiquad legacySections[4];
    Print("legacy equaliser, 4 bands",
          Vantrel::Bench::MicrosecondsPerCall(calls,
                                              [&]
                                              {
                                                  gains[1] = gains[1] > 0.45f ? 0.3f : gains[1] + 0.001f;
                                                  legacy.Sections(frequency, gains, q, legacySections);
                                                  gSink =
                                                      gSink +
                                                      legacy.Curve(legacySections, on, gains).mColumnY.back();
                                              }));
    return 0;
}

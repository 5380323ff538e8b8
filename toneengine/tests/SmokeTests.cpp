#include "EngineHost.h"
#include "audioanalysis/AudioAnalysis.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cmath>
using namespace Vantrel::ToneEngine::Test;
namespace A = Vantrel::TestSupport::Analysis;
TEST(Smoke, Survey)
{
    for (int note : {21, 33, 45, 60, 72, 84, 96, 108})
    {
        EngineSession s;
        s.NoteOn(note, 1.0f);
        auto x = s.RenderMono(note < 48 ? 4.0 : 1.5);
        double f = 440 * std::exp2((note - 69) / 12.0);
        double fm = A::Fundamental(x.data(), x.size(), 48000, f * 0.97, f * 1.03);
        auto h = A::HarmonicLevels(x.data(), x.size(), 48000, f, 6);
        printf("note %3d peak %.3f rms200 %.4f cents %+.3f  h: %.1f %.1f %.1f %.1f t60 %.2f\n", note, A::Peak(x.data(), x.size()),
               A::Rms(x.data(), 9600), A::Cents(fm, f), h[0], h[1], h[2], h[3], A::T60(x.data(), x.size(), 48000, f));
    }
}

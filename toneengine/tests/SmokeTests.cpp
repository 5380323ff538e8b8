/*
 * Prints measurements for a person to read and sets no limits on them: decay time and pitch error
 * over tonebar resonance and note, then level and spectrum over wah position. Each setting gets a
 * fresh session, so no ringing voice or changed parameter carries over.
 */
#include "TestSupport.h"
#include <cstdio>
using namespace Vantrel::ToneEngine::Test;
namespace A = Vantrel::TestSupport::Analysis;
TEST(Smoke, Tonebar)
{
    for (float r : {0.3f, 0.8f, 1.245f}) for (int note : {33, 48, 72})
    {
        EngineSession s; s.Set(30, r);
        s.NoteOn(note, 0.8f);
        auto x = s.RenderMono(6.0);
        double f0 = NoteHz(note);
        printf("res %.2f note %d t60 %.2f cents %.3f\n", r, note, A::T60(x.data(), x.size(), 48000, f0), A::Cents(A::Fundamental(x.data(), 4*48000, 48000, f0*0.97, f0*1.03), f0));
    }
}
TEST(Smoke, Wah)
{
    for (float pos : {-1.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        EngineSession s;
        // The negative position is the reference row: the wah parameters stay as loaded.
        if (pos >= 0) { s.Set(17, 1.0f); s.Set(18, pos); }
        for (int n : {48, 60, 67, 76}) s.NoteOn(n, 0.9f);
        auto x = s.RenderMono(0.5);
        auto h = A::HarmonicLevels(x.data(), x.size(), 48000, 130.81, 24);
        printf("pos %.2f rms %.4f centroid %.1f  h:", pos, A::Rms(x.data(), x.size()), A::Centroid(x.data(), x.size(), 48000));
        // Index 0 is the fundamental, so steps of 2 print the odd harmonics.
        for (int i = 0; i < 24; i += 2) printf(" %.0f", h[i]);
        printf("\n");
    }
}

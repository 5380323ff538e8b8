// Microseconds per Draw of a 200 x 60 drawable: (a) background, rounded
// corners and border; (b) that plus an inner shadow of radius 4 and fitted
// text; (c) glowing text with a 40-pixel glow (41 strokes). Prints each and
// the ratio (c) / (a).
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/style/AColour.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace Vantrel::JuceVantrelLib;

namespace
{

ADrawable Decorated()
{
    // The three drawables share this base, so (a), (b) and (c) differ only in what main sets on
    // them afterwards.
    ADrawable drawable("bench");
    drawable.SetParentBounds(200, 60);
    drawable.SetRelBounds(0, 0, 200, 60);
    drawable.SetBgColour(juce::Colour(0xFF2A2F39u));
    drawable.SetRoundedCorners(ADrawable::kCornerAll);
    drawable.SetRoundedCornersSize(8.0f);
    drawable.SetBorder(true);
    drawable.SetBorderResize(false);
    drawable.SetBorderThickness(2.0f);
    drawable.SetBorderColour(juce::Colour(0xFF6B6B6Fu));
    // Returned by value, so main gets a separate drawable from each call and can restyle one
    // without touching the others.
    return drawable;
}

double MicrosecondsPerDraw(ADrawable& drawable, int count)
{
    // The software image type makes JUCE render on the CPU into plain memory, with no window or
    // display involved. Its size matches the drawable's 200 x 60.
    juce::Image image(juce::Image::ARGB, 200, 60, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // One draw before the clock starts keeps any one-off cost of the first Draw out of the
    // average.
    drawable.Draw(g);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
    {
        drawable.Draw(g);
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    // count must not be zero. As an example, 2000 draws taking 50 ms are 50,000 us / 2000 = 25 us
    // per Draw.
    return elapsed.count() / count;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int count = quick ? 20 : 2000;

    ADrawable plain = Decorated();

    ADrawable shadowed = Decorated();
    shadowed.SetInnerShadowRadius(2.0f);
    shadowed.SetText("Tines, hammers and pickups of the electric piano");
    shadowed.SetFont(juce::Font(18.0f));
    shadowed.SetTextFitted(true, 2);
    shadowed.SetTextColour(juce::Colours::white);

    ADrawable glowing = Decorated();
    // Background and border go, so that (c) is dominated by the glowing text and not by the work
    // already measured in (a).
    glowing.SetBgColour(NoColour());
    glowing.SetBorder(false);
    glowing.SetText("Corvana");
    glowing.SetFont(juce::Font(40.0f));
    glowing.SetTextHeight(80);
    glowing.SetTextGlow(true);
    glowing.SetTextColour(juce::Colour(0xFFE0A040u));

    const double a = MicrosecondsPerDraw(plain, count);
    const double b = MicrosecondsPerDraw(shadowed, count);
    const double c = MicrosecondsPerDraw(glowing, count);
    std::printf("(a) background, rounded corners, border:   %8.1f us per Draw\n", a);
    std::printf("(b) + inner shadow radius 4, fitted text:  %8.1f us per Draw\n", b);
    std::printf("(c) glowing text, 41 strokes:              %8.1f us per Draw\n", c);
    std::printf("ratio (c) / (a): %.1f\n", c / a);
    return 0;
}

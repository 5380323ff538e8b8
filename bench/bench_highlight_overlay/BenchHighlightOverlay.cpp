// Paints the tips overlay of a 1280 x 800 panel into an image, with 0, 30
// and 300 tipped containers on the panel (each a hole in the dark layer).
// Prints milliseconds per paint and the 300/0 ratio; the target is under
// 5 ms per paint with 300 containers. "--quick" paints fewer times.
#include "BenchTiming.h"
#include "FakeParamModel.h"
#include "jucevantrellib/widgets/HighlightContainer.h"
#include "jucevantrellib/widgets/HighlightOverlay.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::Ui::FakeParamModel;

namespace
{

std::vector<uint8_t> Tip(float a, float b)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &a, 4);
    std::memcpy(bytes.data() + 4, &b, 4);
    return bytes;
}

double MillisecondsPerPaint(int containers, int paints, bool onDesktop)
{
    FakeParamModel model;
    model.Add(1, "On", {"Off", "On"}, 1.0f);
    model.Add(2, "Edit", {"Off", "On"});
    model.Add(3, "Hover", {"Off", "On"});
    DeclarativeUI::SmartComponent panel("Panel");
    panel.setBounds(0, 0, 1280, 800);
    HighlightOverlay overlay(HighlightOverlay::kName, {});
    overlay.setBounds(panel.getLocalBounds());
    overlay.SetBgColour(juce::Colour(0xB0000000u));
    std::vector<std::unique_ptr<HighlightContainer>> owned;
    for (int i = 0; i < containers; ++i)
    {
        const uint32_t id = 100u + static_cast<uint32_t>(i);
        model.AddData(id, "Tip" + std::to_string(i), Tip(0.0f, 1.0f));
        SParameterAttribute parameters;
        parameters.mParamIds = {1, 2, 3, id};
        parameters.mParamTitles = {"highlight-on", "highlight-edit", "highlight-hover", "highlighted-region"};
        auto container = std::make_unique<HighlightContainer>("Tip" + std::to_string(i) + " bg", "", "",
                                                              &model, parameters);
        container->setBounds((i % 20) * 64, (i / 20) * 53, 56, 48);
        panel.addAndMakeVisible(*container);
        overlay.AddHighlightContainer(container.get());
        owned.push_back(std::move(container));
    }
    panel.addAndMakeVisible(overlay);
    if (onDesktop)
    {
        panel.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        panel.setVisible(true);
    }
    juce::Image image(juce::Image::ARGB, 1280, 800, true, juce::SoftwareImageType());
    const double milliseconds = Vantrel::Bench::MicrosecondsPerCall(paints,
                                                                    [&]
                                                                    {
                                                                        juce::Graphics g(image);
                                                                        overlay.DrawContent(g);
                                                                    }) /
                                1000.0;
    if (onDesktop)
    {
        panel.removeFromDesktop();
    }
    return milliseconds;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int paints = quick ? 20 : 200;
    // A server without a window manager lacks the atoms JUCE's windows use.
    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI library;
    // The containers count as holes only while they are showing, which needs
    // a display; without one every paint covers the whole panel.
    const bool display = !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    const double none = MillisecondsPerPaint(0, paints, display);
    const double some = MillisecondsPerPaint(30, paints, display);
    const double many = MillisecondsPerPaint(300, paints, display);
    std::printf("highlight overlay 1280x800%s: 0 containers %.3f ms, 30 containers %.3f ms, "
                "300 containers %.3f ms per paint; 300/0 ratio %.2f (target: 300 under 5 ms)\n",
                display ? "" : " (no display: no holes)", none, some, many, none > 0.0 ? many / none : 0.0);
    return 0;
}

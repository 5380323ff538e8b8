// Milliseconds of one FillWithNames of a filter list with 200 names, laid
// out in the flow of text-sized buttons (target 5 ms: it runs after every
// click): the first fill, which creates the buttons, and a refill with other
// names, which re-labels, restyles and places the existing ones.
#include "BenchTiming.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

std::vector<std::string> Names(int count, const char* prefix)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        // 37 and 1000 share no factor, so the numbers do not repeat for counts up to 1000: 0, 37,
        // 74, up to 999 at i = 27, then 36. Their differing lengths vary the width of the texts.
        names.push_back(std::string(prefix) + " " + std::to_string(i * 37 % 1000));
    }
    return names;
}

std::unique_ptr<SmartFilledComponent> MakeList()
{
    SmartFilledComponent::SFilledComponentData data;
    data.mItemHeight = 24;
    data.mPadding = 4;
    data.mItemBgColour = juce::Colour(0xFF2A2E35u);
    data.mItemActiveColour = juce::Colour(0xFF3D6F9Eu);
    auto list = std::make_unique<SmartFilledComponent>("Bench", data);
    list->setSize(360, 24);
    list->SetFont(juce::Font(15.0f));
    list->SetRoundedCorners(15);
    list->SetRoundedCornersSize(4.0f);
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the first component is made and outlive the last, so it is the first local
    // of main.
    juce::ScopedJuceInitialiser_GUI gui;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 20 : 200;
    // Both lists have 200 names, so a refill needs no more buttons than the fill before it; the
    // different prefix changes each label.
    const std::vector<std::string> first = Names(200, "Warm");
    const std::vector<std::string> second = Names(200, "Bright");

    // Each call starts from a new list, so the buttons are created every time. The figure also
    // includes making the list and destroying it at the end of the call. Dividing by 1000 turns
    // microseconds into milliseconds.
    const double createMs = Vantrel::Bench::MicrosecondsPerCall(calls,
                                                                [&]
                                                                {
                                                                    auto list = MakeList();
                                                                    list->FillWithNames(first, false, true);
                                                                    list->UpdateLayout();
                                                                }) /
                            1000.0;
    auto list = MakeList();
    // Filled once outside the timing, so that even the first timed refill finds existing buttons.
    list->FillWithNames(first, false, true);
    bool flip = false;
    const double refillMs =
        Vantrel::Bench::MicrosecondsPerCall(calls,
                                            [&]
                                            {
                                                // Flips before use: the list starts with the first
                                                // names, so the first call must bring the second
                                                // ones. From then on the names differ on every call.
                                                flip = !flip;
                                                list->FillWithNames(flip ? second : first, false, true);
                                                list->UpdateLayout();
                                            }) /
        1000.0;
    std::printf("filter list, 200 names, flow layout: first fill %.3f ms (buttons created), refill %.3f ms "
                "(target 5 ms)\n",
                createMs, refillMs);
    return 0;
}

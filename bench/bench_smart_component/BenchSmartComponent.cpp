// (a) Nanoseconds per child of LayoutChildren on a parent with 1,000
// children in resizing mode (the parent alternates between two sizes, so
// every child moves); (b) microseconds per GetSmartComponentAttribute of a
// typical element (bounds after the previous sibling, background colour,
// text, font, border); (c) milliseconds to paint 200 decorated components
// into a 1000 x 700 image. Prints each; the target for (a) is 200 ns.
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"

#include "basictools/Resources.h"

#include <rapidxml/rapidxml.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

using Clock = std::chrono::steady_clock;

// The 1,000 children stand in a grid of 40 columns and 25 rows: the last one starts at x 975, y
// 576 and ends at 999 by 598, inside the 1000 x 700 parent. Building them is not timed. The result
// divides the elapsed time by rounds and by children, so 80 ms over 400 rounds gives 80,000,000 /
// 400 / 1,000 = 200 ns. rounds must be above zero.
double NanosecondsPerChild(int rounds)
{
    constexpr int kChildren = 1000;
    SmartComponent parent("Parent");
    parent.setSize(1000, 700);
    for (int i = 0; i < kChildren; ++i)
    {
        auto* child = new SmartComponent("Child" + std::to_string(i));
        child->setBounds((i % 40) * 25, (i / 40) * 24, 24, 22);
        parent.addAndMakeVisible(child);
        parent.AddChild(child);
    }
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round)
    {
        // JUCE reports a resize only when the size really differs. The parent starts at 1000 x 700
        // and round 0 asks for 1200 x 840, so no round repeats the size before it.
        parent.setSize(round % 2 == 0 ? 1200 : 1000, round % 2 == 0 ? 840 : 700);
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / rounds / kChildren;
}

double MicrosecondsPerAttributeRead(int count)
{
    std::string xml = R"(<smartcomponent title="Drive_Label" x="PXB" offset-y="4" w="120" h="24")"
                      R"( bg-color="FF24272C" text="Drive" font="RobotoCondensed-Regular.ttf" fontsize="14")"
                      R"( text-color="FFD8D4CC" border="1" border-color="FF4A4E55" border-thickness="1"/>)";
    rapidxml::xml_document<char> document;
    // rapidxml parses in place: it writes terminators into the buffer, and its nodes point into
    // it. The text must therefore be a mutable string that outlives both the document and element.
    document.parse<0>(&xml[0]);
    const XmlNode* element = document.first_node();
    SShared shared;
    for (const char* name : kLayoutConstantNames)
    {
        shared.mNumericConstants[name] = 0.0;
    }
    SmartComponent parent("Section");
    parent.setSize(300, 2000000);
    // The first element to be read already needs a sibling to be placed after, so this one is
    // added before the loop with fixed bounds.
    auto* first = new SmartComponent("First");
    first->setBounds(10, 10, 120, 24);
    parent.addAndMakeVisible(first);
    parent.AddChild(first);
    double total = 0.0;
    for (int i = 0; i < count; ++i)
    {
        auto* component = new SmartComponent("Drive_Label" + std::to_string(i));
        parent.addAndMakeVisible(component);
        // The clock covers the attribute read alone, not creating the component or adding it to
        // the parent. AddChild comes after the read, so that a component is not yet in that list
        // while its own bounds are worked out, but is there as the previous sibling for the next
        // one.
        const auto start = Clock::now();
        GetSmartComponentAttribute(element, component, shared);
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        parent.AddChild(component);
    }
    return total / count;
}

double MillisecondsPerTreePaint(int count)
{
    SmartComponent root("Root");
    root.setSize(1000, 700);
    root.SetBgColour(juce::Colour(0xFF141619u));
    for (int i = 0; i < 200; ++i)
    {
        auto* panel = new SmartComponent("Panel" + std::to_string(i));
        // Twenty columns by ten rows: panel 199 starts at x 941, y 550 and ends at 985 by 602. No
        // panel overlaps another or leaves the image, so none is clipped away and missing from the
        // paint time.
        panel->setBounds(10 + (i % 20) * 49, 10 + (i / 20) * 60, 44, 52);
        panel->SetBgColour(juce::Colour(0xFF2A2F39u));
        panel->SetRoundedCorners(ADrawable::kCornerAll);
        panel->SetRoundedCornersSize(6.0f);
        panel->SetBorder(true);
        panel->SetBorderResize(false);
        panel->SetBorderThickness(1.0f);
        panel->SetBorderColour(juce::Colour(0xFF4A4E55u));
        panel->SetFont(juce::Font(12.0f));
        panel->SetTextColor(juce::Colour(0xFFD8D4CCu));
        panel->SetText("P" + std::to_string(i));
        root.addAndMakeVisible(panel);
        root.AddChild(panel);
    }
    root.UpdateDrawablesSize();
    // A software image keeps the pixels in memory and is drawn by JUCE's own renderer, so the
    // figure does not depend on the platform's native graphics.
    juce::Image image(juce::Image::ARGB, 1000, 700, true, juce::SoftwareImageType());
    {
        // One paint before the clock starts takes the first-use costs, such as loading glyphs, out
        // of the average.
        juce::Graphics warm(image);
        root.paintEntireComponent(warm, true);
    }
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        juce::Graphics g(image);
        root.paintEntireComponent(g, true);
    }
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    return elapsed.count() / count;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    juce::ScopedJuceInitialiser_GUI library;
    if (std::filesystem::exists(CORVANA_UI_RESOURCES))
    {
        Vantrel::Resources::GetInstance()->SetResourcesFolder(CORVANA_UI_RESOURCES);
    }
    // Both round counts are even, so growing and shrinking weigh the same in the average.
    const double layout = NanosecondsPerChild(quick ? 10 : 400);
    const double attributes = MicrosecondsPerAttributeRead(quick ? 50 : 5000);
    const double paint = MillisecondsPerTreePaint(quick ? 2 : 50);
    std::printf("(a) LayoutChildren, 1000 children, resizing:  %8.1f ns per child (target 200)\n", layout);
    std::printf("(b) GetSmartComponentAttribute, typical:      %8.2f us per element\n", attributes);
    std::printf("(c) paint 200 decorated components, 1000x700: %8.2f ms per tree\n", paint);
    return 0;
}

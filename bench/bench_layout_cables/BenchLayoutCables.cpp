// (a) Microseconds per resize notice of a horizontal layout of 50 items: the
// container resized from outside (the distribution of its length) and an
// item resized (the restack); (b) milliseconds per timer tick of 20 cables
// that each simulate 100 steps and rebuild their path. Prints each with its
// target (50 us, 2 ms) and the ratio to it.
#include "jucevantrellib/DeclarativeUI/Layout.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/cables/Cable.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

using Clock = std::chrono::steady_clock;

// A container with 50 items and the layout that arranges them. The layout is given the container's
// address, so it is declared second and thereby destroyed first.
struct SRow
{
    SmartComponent mContainer{"Row"};
    std::unique_ptr<Layout> mLayout;

    SRow()
    {
        // 2500 is exactly 50 items of width 50; item 17, for example, starts at x = 850.
        mContainer.setSize(2500, 30);
        Layout::LayoutAttribute attribute;
        attribute.mContainer = &mContainer;
        attribute.mHorizontal = true;
        for (int i = 0; i < 50; ++i)
        {
            auto* child = new SmartComponent("Item" + std::to_string(i));
            child->SetXmlBounds({i * 50, 0, 50, 30});
            mContainer.addAndMakeVisible(child);
            mContainer.AddChild(child);
            LayoutItem item;
            item.mComponent = child;
            // Items 0, 10, 20, 30 and 40 are fixed, which leaves 45 that are not.
            item.mFixed = i % 10 == 0;
            item.mLength = 50.0f;
            attribute.mItems.push_back(item);
        }
        mLayout = std::make_unique<Layout>("RowLayout", attribute);
        // Runs once all items are in the attribute, and before either benchmark starts its clock.
        mLayout->InitAfterAllGUILoaded();
    }
};

double MicrosecondsPerContainerNotice(int rounds)
{
    SRow row;
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round)
    {
        // JUCE sends no resize notice when the size stays the same, so the width alternates. Round
        // 0 asks for 2600 because the row starts at 2500.
        row.mContainer.setSize(round % 2 == 0 ? 2600 : 2500, 30);
    }
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    return elapsed.count() / rounds;
}

double MicrosecondsPerItemNotice(int rounds)
{
    SRow row;
    // Counted from 0 in the order of adding, this is an item that is not fixed (17 % 10 is 7).
    SmartComponent* item = row.mContainer.GetChild(17);
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round)
    {
        item->setSize(round % 2 == 0 ? 80 : 50, 30);
    }
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    return elapsed.count() / rounds;
}

// The cables are declared after the physics and the manager they use, so they are destroyed before
// both.
double MillisecondsPerCableTick(int ticks)
{
    Physics physics;
    SmartComponent manager("CableManager");
    manager.setSize(1200, 800);
    std::vector<std::unique_ptr<Cable>> cables;
    for (int i = 0; i < 20; ++i)
    {
        // The ends are spread so that each cable has its own length; cable 19 runs from (990, 100)
        // to (1060, 530), inside the 1200 x 800 manager.
        cables.push_back(std::make_unique<Cable>("Cable" + std::to_string(i), physics, 40.0 + i * 50, 100.0,
                                                 300.0 + i * 40, 150.0 + i * 20));
        manager.addAndMakeVisible(cables.back()->GetStyle());
        cables.back()->SetColour(juce::Colour(0xFF3070C0));
    }
    // A simulated clock, advanced by hand, keeps the work per tick independent of how fast the
    // machine runs.
    int32_t now = 0;
    const auto start = Clock::now();
    for (int tick = 0; tick < ticks; ++tick)
    {
        // A second's worth of steps per tick: the most one tick runs.
        now += 1000;
        for (size_t i = 0; i < cables.size(); ++i)
        {
            Cable& cable = *cables[i];
            // The loose end swings so that every tick rebuilds the path.
            cable.MoveEnd(300 + static_cast<int>(i) * 40 + (tick % 2 == 0 ? 60 : -60),
                          150 + static_cast<int>(i) * 20);
            // The path is rebuilt last, so that it follows the move and the simulation of the same
            // tick.
            cable.Simulate(now);
            cable.UpdatePath();
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    // The mean covers all 20 cables of a tick, not one cable.
    return elapsed.count() / ticks;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    juce::ScopedJuceInitialiser_GUI library;
    const double container = MicrosecondsPerContainerNotice(quick ? 20 : 2000);
    const double item = MicrosecondsPerItemNotice(quick ? 20 : 2000);
    const double cables = MillisecondsPerCableTick(quick ? 2 : 100);
    // A ratio below 1 meets the target: 25 us against 50 us prints 0.500.
    std::printf("layout of 50 items, container resize notice: %.2f us (target 50 us, ratio %.3f)\n",
                container, container / 50.0);
    std::printf("layout of 50 items, item resize notice:      %.2f us (target 50 us, ratio %.3f)\n", item,
                item / 50.0);
    std::printf("20 cables, 100 steps each and a path rebuild: %.3f ms per tick (target 2 ms, ratio %.3f)\n",
                cables, cables / 2.0);
    return 0;
}

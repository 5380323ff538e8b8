// Milliseconds per timer tick of a patch-cable manager whose 16 inputs are
// all connected (every cable showing, so each is simulated and its path
// rebuilt when it moved), and their share of the 25 ms period (target below
// 5 %). The clock advances 25 ms per tick, as the timer would.
#include "FakeParamModel.h"
#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"
#include "jucevantrellib/widgets/CableEndpoints.h"
#include "jucevantrellib/widgets/CableManager.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

constexpr int kCables = 16;

class StepClock : public ISteadyClock
{
public:
    int64_t NowNanoseconds() const override { return mMs * 1000000; }
    int64_t mMs = 1000;
};

double MillisecondsPerTick(int ticks)
{
    Vantrel::TestSupport::Ui::FakeParamModel model;
    std::vector<std::string> values = {"Off"};
    for (int s = 1; s <= kCables; ++s)
    {
        values.push_back("Source " + std::to_string(s));
    }
    std::vector<uint32_t> ids;
    for (int k = 0; k < kCables; ++k)
    {
        // Input k on source 16 - k: the cables cross the bay.
        model.Add(static_cast<uint32_t>(k + 1), "Input " + std::to_string(k + 1), values,
                  static_cast<float>(kCables - k) / static_cast<float>(kCables));
        ids.push_back(static_cast<uint32_t>(k + 1));
    }
    CableManager manager("Bay", &model, ids, kCables, kCables + 1, 0, Physics());
    manager.setBounds(0, 0, 1600, 600);
    const auto add = [&manager](SmartComponent* jack, int x, int y)
    {
        jack->setBounds(x, y, 24, 24);
        manager.AddChild(jack);
        manager.addAndMakeVisible(jack);
    };
    for (int h = 1; h <= kCables; ++h)
    {
        add(new CableInput("Bay In " + std::to_string(h), static_cast<uint32_t>(h)), 40 + h * 90, 520);
    }
    for (int h = 1; h <= kCables + 1; ++h)
    {
        add(new CableOutput("Bay Out " + std::to_string(h), values[static_cast<size_t>(h - 1)]), 20 + h * 85,
            40);
    }
    manager.UpdateAfterChildrenLoading();
    manager.stopTimer();
    manager.addToDesktop(0);
    manager.setVisible(true);
    StepClock clock;
    manager.SetClock(&clock);
    // Settle first: a hanging cable that no longer moves rebuilds nothing.
    for (int tick = 0; tick < 4; ++tick)
    {
        clock.mMs += 25;
        manager.timerCallback();
    }
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < ticks; ++tick)
    {
        clock.mMs += 25;
        manager.timerCallback();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    manager.removeFromDesktop();
    return elapsed.count() / ticks;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI library;
    const double tick = MillisecondsPerTick(quick ? 20 : 2000);
    std::printf("%d connected cables, one 25 ms tick (simulation and paths): %.3f ms, %.2f %% of the tick "
                "(target below 5 %%)\n",
                kCables, tick, tick / 25.0 * 100.0);
    return 0;
}

#pragma once

#include "DeclarativeUI/ISteadyClock.h"
#include "DeclarativeUI/Layout.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// One running movement of an item's position.
struct ComponentMove
{
    int32_t mFromX = -1, mFromY = -1;
    int32_t mToX = -1, mToY = -1;
    int32_t mTicks = 0;
    // The moved item's place in the list (kept, not searched by name, so
    // that items sharing a name move apart); -1 once finished.
    int32_t mItemIndex = -1;
    int64_t mLastTick = 0;
    double mElapsed = 0.0;
};

// The timed movements shared by the animated layout and the component
// animator: positions follow the elapsed steady-clock time, linearly and
// without overshoot.
class MoveRunner
{
public:
    // Periods are at least 1 ms (a timer of 0 ms never ticks), and a
    // duration of 0 or less arrives at the first tick.
    static int Period(int32_t duration, int32_t steps);
    // Advances m to now; true when it has just arrived (m is then reset).
    static bool StepMove(ComponentMove& m, int64_t now, int32_t duration, SmartComponent* component);
    static void Reset(ComponentMove& m);
};

// The action "animated-layout": a layout whose items glide to their new
// places over "time-ms" in "nb-step" timer steps instead of jumping.
class AnimatedLayout : public Layout, public juce::Timer
{
public:
    static AnimatedLayout* Create(const WrapperLib::XmlNode* node, const std::string& name, SShared& shared);

    AnimatedLayout(const std::string& name, const LayoutAttribute& attribute);
    ~AnimatedLayout() override;

    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;
    void ResizeLayout(SmartComponent* component) override;
    void PlaceComponent(SmartComponent* component, int x, int y, int w, int h) override;
    void SetContainerSize(int w, int h) override;
    void timerCallback() override;

    void SetAnimationTiming(const std::string& title, int32_t time, int32_t steps);
    // The first item whose component bears that name, -1 for none.
    int FindItemIndex(const std::string& name) const;
    void SetClock(const ISteadyClock& clock) { mClock = &clock; }

    int32_t GetDuration() const { return mDuration; }
    int32_t GetStepCount() const { return mStepCount; }
    const std::vector<ComponentMove>& GetMovements() const { return mMovements; }
    juce::Point<int> GetPendingSize() const { return {mPendingWidth, mPendingHeight}; }

private:
    void StartMovement(const ComponentMove& move);

    int32_t mPendingWidth = -1;
    int32_t mPendingHeight = -1;
    int32_t mDuration = 500;
    int32_t mStepCount = 10;
    std::vector<ComponentMove> mMovements;
    const ISteadyClock* mClock = &DefaultSteadyClock();
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

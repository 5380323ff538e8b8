#pragma once

#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"
#include "jucevantrellib/DeclarativeUI/Layout.h"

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

// The timer, movements and pending container size of the layouts that move
// their items over time.
class LayoutMovements : public juce::Timer
{
public:
    void SetClock(const ISteadyClock& clock) { mClock = &clock; }
    int32_t GetDuration() const { return mDuration; }
    int32_t GetStepCount() const { return mStepCount; }
    const std::vector<ComponentMove>& GetMovements() const { return mMovements; }
    juce::Point<int> GetPendingSize() const { return {mPendingWidth, mPendingHeight}; }

protected:
    // Appends the movement; its first tick comes as soon as possible.
    void StartMovement(const ComponentMove& move);
    void RestartMovements();
    void StopMovements();
    // The container's size at once when now is set or nothing shrinks,
    // otherwise when the next movement arrives.
    void SizeContainer(SmartComponent* container, int w, int h, bool now);
    // One timer step; when every movement has arrived the items take their
    // requested visibility.
    void TickMovements(const std::vector<LayoutItem>& items, SmartComponent* container);

    int32_t mPendingWidth = -1;
    int32_t mPendingHeight = -1;
    int32_t mDuration = 500;
    int32_t mStepCount = 10;
    std::vector<ComponentMove> mMovements;
    const ISteadyClock* mClock = &DefaultSteadyClock();
};

// The action "animated-layout": a layout whose items glide to their new
// places over "time-ms" in "nb-step" timer steps instead of jumping.
class AnimatedLayout : public Layout, public LayoutMovements
{
public:
    static AnimatedLayout* Create(const WrapperLib::XmlNode* node, const std::string& name, SShared& shared);

    AnimatedLayout(const std::string& name, const LayoutAttribute& attribute);
    ~AnimatedLayout() override;

    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;
    void ResizeLayout(SmartComponent* component) override;
    void PlaceComponent(SmartComponent* component, int x, int y, int w, int h) override;
    void SetContainerSize(int w, int h) override;
    void timerCallback() override { TickMovements(mItems, mContainer); }

    void SetAnimationTiming(const std::string& title, int32_t time, int32_t steps);
    // The first item whose component bears that name, -1 for none.
    int FindItemIndex(const std::string& name) const;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

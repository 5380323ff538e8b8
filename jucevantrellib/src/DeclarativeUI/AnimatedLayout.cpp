/*
 * Stacks items in a row or column and lets them glide to their new places on a timer. Outside a
 * tabbed group a visibility change leads to ResizeLayout, which places the items through
 * PlaceComponent; that either sets the bounds at once or queues a ComponentMove. The timer then
 * calls TickMovements, which passes the queued movements to MoveRunner::StepMove with one common
 * clock reading. A container that has to shrink waits in mPendingWidth and mPendingHeight until a
 * movement arrives. Once no movement runs, the list is emptied and the items take their requested
 * visibility.
 */
#include "DeclarativeUI/AnimatedLayout.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

constexpr const char* kUnit = "AnimatedLayout.cpp";

// The cast drops the fraction and the clamp stops a late tick at the target: from 0 to 100, f =
// 0.25 gives 25 and f = 1.2 gives 100, not 120.
int32_t Toward(int32_t from, int32_t to, double f)
{
    const int32_t v = static_cast<int32_t>(from + (to - from) * f);
    return to >= from ? std::min(v, to) : std::max(v, to);
}

} // namespace

// 500 ms in 10 steps gives 50. 0 steps count as 1, and 5 ms in 10 steps would divide to 0, so it
// becomes 1.
int MoveRunner::Period(int32_t duration, int32_t steps)
{
    return std::max(1, duration / std::max(1, steps));
}

// Equal ends make StepMove pass over a finished movement, and mTicks at -1 tells TickMovements
// that it no longer runs.
void MoveRunner::Reset(ComponentMove& m)
{
    m.mFromX = m.mFromY = m.mToX = m.mToY = -1;
    m.mTicks = -1;
    m.mItemIndex = -1;
    m.mElapsed = 0.0;
}

bool MoveRunner::StepMove(ComponentMove& m, int64_t now, int32_t duration, SmartComponent* component)
{
    if (m.mFromX == m.mToX && m.mFromY == m.mToY)
    {
        Reset(m);
        return false;
    }
    // The clock counts nanoseconds, mElapsed and duration milliseconds: 50000000 ns add 50, which
    // is f = 0.1 of a 500 ms duration.
    m.mElapsed += static_cast<double>((now - m.mLastTick) / 1000000);
    m.mLastTick = now;
    const double f = duration > 0 ? m.mElapsed / duration : 1.0;
    if (component != nullptr)
    {
        component->setTopLeftPosition(Toward(m.mFromX, m.mToX, f), Toward(m.mFromY, m.mToY, f));
        component->repaint();
    }
    // Comes after the placing, as Reset wipes the coordinates. At exactly duration the component
    // already stands at its target, but arrival is reported on a later tick.
    if (duration <= 0 || m.mElapsed > duration)
    {
        Reset(m);
        return true;
    }
    ++m.mTicks;
    return false;
}

AnimatedLayout* AnimatedLayout::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    std::unique_ptr<AnimatedLayout> layout(new AnimatedLayout(name, GetLayoutAttribute(node, name, shared)));
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string kind = NameOf(child);
        if (kind != "smartcomponent")
        {
            throw CException("[LAYOUT] Unknown node " + kind, kUnit, __LINE__);
        }
        const XmlAttribute* title = child->first_attribute("title");
        const XmlAttribute* time = child->first_attribute("time-ms");
        const XmlAttribute* steps = child->first_attribute("nb-step");
        if (title != nullptr && time != nullptr && steps != nullptr)
        {
            layout->SetAnimationTiming(Text(title), std::atoi(Text(time).c_str()),
                                       std::atoi(Text(steps).c_str()));
        }
    }
    return layout.release();
}

AnimatedLayout::AnimatedLayout(const std::string& name, const LayoutAttribute& attribute)
    : Layout(name, attribute)
{
}

AnimatedLayout::~AnimatedLayout()
{
    StopMovements();
}

// The timing belongs to the whole layout, so one matching item sets it for all; without a match
// the old values stay.
void AnimatedLayout::SetAnimationTiming(const std::string& title, int32_t time, int32_t steps)
{
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->getName().toStdString() == title)
        {
            mDuration = time;
            mStepCount = steps;
        }
    }
}

int AnimatedLayout::FindItemIndex(const std::string& name) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].mComponent->getName().toStdString() == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AnimatedLayout::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (!mListen)
    {
        return true;
    }
    if (mTabbedGroup == nullptr)
    {
        ResizeLayout(component);
        return true;
    }
    return visible || !component->isVisible();
}

void AnimatedLayout::ResizeLayout(SmartComponent*)
{
    if (mContainer == nullptr)
    {
        return;
    }
    PrepareTimedRestack();
    int position = 0;
    for (size_t i = 0; i < mItems.size() && mContainer != nullptr; ++i)
    {
        SmartComponent* c = mItems[i].mComponent;
        mPlacingIndex = static_cast<int>(i);
        if (mHorizontal)
        {
            PlaceComponent(c, position, c->getY(), c->getWidth(), c->getHeight());
        }
        else
        {
            PlaceComponent(c, c->getX(), position, c->getWidth(), c->getHeight());
        }
        mPlacingIndex = -1;
        // Hidden items are placed but take no room: widths 100, 50 (hidden) and 80 give x = 0, 100
        // and 100.
        if (c->GetRequestedVisibility())
        {
            position += mHorizontal ? c->getWidth() : c->getHeight();
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit),
                  mHorizontal ? "update width of layout " : "update height of layout ", position,
                  " by adding component ", c->getName().toStdString());
        }
    }
}

void AnimatedLayout::PlaceComponent(SmartComponent* component, int x, int y, int w, int h)
{
    if (component->getBounds() == juce::Rectangle<int>(x, y, w, h))
    {
        return;
    }
    const int index = mPlacingIndex >= 0 ? mPlacingIndex : FindItemIndex(component->getName().toStdString());
    // The first item, hidden components and placing during mUpdating jump straight to their
    // bounds. In a glide only the position takes time; the size is set at once, so ResizeLayout
    // can add it up right away.
    if (index != 0 && component->isVisible() && !mUpdating)
    {
        component->setSize(w, h);
        ComponentMove move;
        move.mFromX = component->getX();
        move.mFromY = component->getY();
        move.mToX = x;
        move.mToY = y;
        move.mItemIndex = index;
        StartMovement(move);
        return;
    }
    component->setBounds(x, y, w, h);
}

void AnimatedLayout::SetContainerSize(int w, int h)
{
    SizeContainer(mContainer, w, h, mUpdating);
}

void LayoutMovements::StartMovement(const ComponentMove& move)
{
    mMovements.push_back(move);
    RestartMovements();
}

void LayoutMovements::RestartMovements()
{
    stopTimer();
    startTimer(1);
}

void LayoutMovements::StopMovements()
{
    stopTimer();
    mMovements.clear();
}

void LayoutMovements::SizeContainer(SmartComponent* container, int w, int h, bool now)
{
    if (container == nullptr)
    {
        return;
    }
    // Both sides wait if one shrinks: from 300 x 200 to 400 x 150 nothing changes until a movement
    // arrives.
    if (now || (w >= container->getWidth() && h >= container->getHeight()))
    {
        container->setSize(w, h);
        return;
    }
    mPendingWidth = w;
    mPendingHeight = h;
}

void LayoutMovements::TickMovements(const std::vector<LayoutItem>& items, SmartComponent* container)
{
    if (mMovements.empty())
    {
        return;
    }
    const int64_t now = mClock->NowNanoseconds();
    bool running = false;
    for (ComponentMove& m : mMovements)
    {
        // 0 marks a movement that has not ticked yet. Its time starts here, so the wait for the
        // timer does not count.
        if (m.mLastTick == 0)
        {
            m.mLastTick = now;
        }
        SmartComponent* component = m.mItemIndex >= 0 && static_cast<size_t>(m.mItemIndex) < items.size()
                                        ? items[static_cast<size_t>(m.mItemIndex)].mComponent
                                        : nullptr;
        // The first arrival applies the pending size and clears it, so later ones leave the
        // container alone.
        if (MoveRunner::StepMove(m, now, mDuration, component) && container != nullptr &&
            mPendingWidth != -1 && mPendingHeight != -1)
        {
            container->setSize(mPendingWidth, mPendingHeight);
            mPendingWidth = mPendingHeight = -1;
        }
        running = running || m.mTicks != -1;
    }
    if (running)
    {
        const int period = MoveRunner::Period(mDuration, mStepCount);
        if (getTimerInterval() != period)
        {
            startTimer(period);
        }
        return;
    }
    mMovements.clear();
    stopTimer();
    for (const LayoutItem& item : items)
    {
        // The qualified call bypasses any setVisible override of the component.
        item.mComponent->juce::Component::setVisible(item.mComponent->GetRequestedVisibility());
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

/*
 * Scrolls a time ruler while a component's point is being dragged and moves that point along with
 * it. Create resolves both components from the XML description, and the constructor registers as a
 * listener of the dragged one. A drag event runs one scroll step at once and starts a timer that
 * repeats the step, even with the mouse still, until mouse up or deletion of the component. The
 * steps share mScrollAmount, which carries the last scroll over to the next step.
 */
#include "actions/MouseBoundsScroll.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/TimeRuler.h"

#include "basictools/xml_tools/CException.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/MouseBoundsScroll";

} // namespace

MouseBoundsScroll* MouseBoundsScroll::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // Both components must already be in shared.mComponents, so the description has to create them
    // before this action.
    const std::string draggedName = ReplaceAliases(
        AttributeText(RequiredOwnAttribute(node, "dragged-comp", kUnit, __LINE__)), shared.mStringConstants);
    const auto dragged = shared.mComponents.find(draggedName);
    if (dragged == shared.mComponents.end() || dragged->second == nullptr)
    {
        throw CException("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + name, "Create",
                         __LINE__);
    }
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged->second) == nullptr)
    {
        throw CException("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ", "Create", __LINE__);
    }
    const std::string rulerText = AttributeText(RequiredOwnAttribute(node, "time-ruler", kUnit, __LINE__));
    const std::string rulerName = ReplaceAliases(rulerText, shared.mStringConstants);
    const auto ruler = shared.mComponents.find(rulerName);
    if (ruler == shared.mComponents.end() || ruler->second == nullptr)
    {
        throw CException("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + name, "Create",
                         __LINE__);
    }
    auto* timeRuler = dynamic_cast<TimeRuler*>(ruler->second);
    if (timeRuler == nullptr)
    {
        throw CException("TimerRuler " + rulerText + " is not a TimeRuler ", "Create", __LINE__);
    }
    return new MouseBoundsScroll(name, timeRuler, dragged->second);
}

MouseBoundsScroll::MouseBoundsScroll(const std::string& name, TimeRuler* ruler, SmartComponent* dragged)
    : ISmartComponentListener(name), mTimeRuler(ruler), mDraggedComp(dragged)
{
    if (dragged == nullptr)
    {
        throw CException("Dragged Comp  is NULL ", "MouseBoundsScroll", __LINE__);
    }
    if (ruler == nullptr)
    {
        throw CException("TimeRuler is NULL " + name, "MouseBoundsScroll", __LINE__);
    }
    mScrollComp = dynamic_cast<IMouseBoundsScrollComp*>(dragged);
    if (mScrollComp == nullptr)
    {
        throw CException("Dragged Comp " + dragged->getName().toStdString() + " is not a IMouseDragAutoComp ",
                         "MouseBoundsScroll", __LINE__);
    }
    // Registered last, so a constructor that throws leaves no listener behind in the component.
    mDraggedComp->AddListener(this);
}

MouseBoundsScroll::~MouseBoundsScroll()
{
    stopTimer();
    // Null once the component has reported its deletion; there is then nothing to unregister from.
    if (mDraggedComp != nullptr)
    {
        mDraggedComp->RemoveListener(this);
    }
}

int MouseBoundsScroll::ComputeScrollAmount()
{
    int halfSize = 0;
    if (!mScrollComp->GetDraggedPointHalfSize(halfSize))
    {
        // Without a half size the point counts as having no width.
        halfSize = 0;
    }
    return mTimeRuler->ClampScrollDelta(mScrollComp->GetDragX(), halfSize);
}

void MouseBoundsScroll::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&)
{
    if (mScrollComp == nullptr || mTimeRuler == nullptr)
    {
        return;
    }
    // Shifting the point or scrolling may report another drag before the step ends; the flag keeps
    // that from nesting a second step.
    if (!mIsScrolling)
    {
        timerCallback();
    }
    // Calling startTimer again would restart the countdown, and steady mouse movement could then
    // hold off the tick.
    if (isTimerRunning())
    {
        return;
    }
    mScrollAmount = ComputeScrollAmount();
    startTimer(kScrollIntervalMs);
}

void MouseBoundsScroll::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    stopTimer();
}

void MouseBoundsScroll::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mDraggedComp)
    {
        stopTimer();
        mDraggedComp = nullptr;
        mScrollComp = nullptr;
    }
}

void MouseBoundsScroll::timerCallback()
{
    if (mScrollComp == nullptr || mTimeRuler == nullptr)
    {
        return;
    }
    mIsScrolling = true;
    // The point follows one step behind the ruler. If a step scrolls by 5, the next one first
    // shifts the point by 5, then computes a new amount from the updated position; at 0 the ruler
    // stays put.
    if (mScrollAmount != 0)
    {
        mScrollComp->ShiftDraggedPoint(mScrollAmount);
    }
    mScrollAmount = ComputeScrollAmount();
    if (mScrollAmount != 0)
    {
        mTimeRuler->ScrollBy(mScrollAmount);
    }
    mIsScrolling = false;
}

} // namespace Vantrel::JuceVantrelLib

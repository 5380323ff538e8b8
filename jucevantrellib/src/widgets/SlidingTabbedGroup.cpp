/*
 * Animates the page changes of a tabbed group that follows a parameter. SetActive reads the wanted
 * page from CurrentIndex, then ignores the request, switches at once, starts a slide or redirects
 * a running one. A slide is driven by the timer: each tick runs SlideStep, which moves both pages,
 * then closes the old one, and on a last tick stops the timer and reports the end. During a slide
 * mCurrentIndex is the page going out and mTargetIndex the page coming in, and mCurrentIndex
 * catches up only when the slide is over.
 */
#include "widgets/SlidingTabbedGroup.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/BlurableComponent.h"
#include "widgets/logic/TabbedGroupLogic.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

// Gives null for a null page as well as for one that cannot blur, so callers need just one test.
BlurableComponent* Blurable(SmartComponent* page)
{
    return dynamic_cast<BlurableComponent*>(page);
}

} // namespace

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(const std::string& name,
                                                           IParameterControllerGenerator* generator,
                                                           uint32_t paramId)
    : TabbedGroupControlled(name, generator, paramId)
{
}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    // Stopped here so that no tick can reach an object whose derived part is already gone.
    stopTimer();
}

// Null stands for an index outside the connections, and a stored page can be null too, so callers
// test the result.
SmartComponent* SlidingTabbedGroupControlled::PageAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mConnections.size()
               ? mConnections[static_cast<size_t>(index)].second
               : nullptr;
}

void SlidingTabbedGroupControlled::ReadAttributes(const XmlNode* node, const std::string& name,
                                                  SShared& shared)
{
    TabbedGroupControlled::ReadAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    auto number = [&](const char* attribute, double defaultValue)
    {
        const XmlAttribute* found = GetAttribute(attribute, node, style);
        return found != nullptr ? EvaluateExpression(std::string(found->value(), found->value_size()),
                                                     shared.mNumericConstants)
                                : defaultValue;
    };
    mCircularOrder = number("circular-order", 0.0) != 0.0;
    mHorizontalSliding = number("horizontal-sliding", 1.0) != 0.0;
    // Without time-ms the step count stays at 1, which SetActive treats as a switch without
    // movement.
    if (GetAttribute("time-ms", node, style) != nullptr)
    {
        const double duration = number("time-ms", 0.0);
        // Casting a double that does not fit into an int is undefined, so infinite, NaN and huge
        // durations become 0.
        mDurationMs = std::isfinite(duration) && std::abs(duration) < 1.0e9 ? static_cast<int>(duration) : 0;
        // The fraction is dropped: 300 ms gives 6 steps, while 70 ms gives 1.4, so 1 step and no
        // slide.
        mNbSteps = static_cast<int>(static_cast<float>(mDurationMs) / static_cast<float>(kTickPeriodMs));
    }
    if (const XmlAttribute* easing = GetAttribute("easing", node, style))
    {
        mEasing = Easing::GetEasingType(std::string(easing->value(), easing->value_size()));
    }
}

void SlidingTabbedGroupControlled::SyncWithParameter()
{
    SetActive(-1, false);
}

void SlidingTabbedGroupControlled::UpdateViewFromModel(uint32_t)
{
    SetActive(-1, false);
}

// Both arguments are ignored, as the page comes from CurrentIndex; this is why the callers in this
// class can pass -1.
void SlidingTabbedGroupControlled::SetActive(int, bool)
{
    const int target = CurrentIndex();
    if (isTimerRunning())
    {
        // The running slide already leads to this page, so it goes on undisturbed.
        if (target == mTargetIndex)
        {
            mSlideInitialised = true;
            return;
        }
        // Redirected: the page that was coming in is the new origin.
        if (BlurableComponent* blurable = Blurable(PageAt(mCurrentIndex)))
        {
            blurable->SetBlur(BlurableComponent::kNone, 0.0f);
        }
        // With a slide from page 0 to page 2 under way, a change to page 1 makes 2 the origin and
        // 1 the target; page 0 is closed by the loop below.
        mCurrentIndex = mTargetIndex;
    }
    else if (target == mCurrentIndex)
    {
        mSlideInitialised = true;
        return;
    }
    mTargetIndex = target;
    const int count = static_cast<int>(mConnections.size());
    if (target >= count || mCurrentIndex < 0 || mCurrentIndex >= count)
    {
        return;
    }
    if (SmartComponent* current = PageAt(mCurrentIndex))
    {
        current->OpenComponent({});
    }
    // Everything but the origin is closed, even a target that is visible; SlideStep opens the
    // target again once it has been placed.
    for (int i = 0; i < count; ++i)
    {
        SmartComponent* page = PageAt(i);
        if (i != mCurrentIndex && page != nullptr && page->isVisible())
        {
            page->CloseComponent({});
        }
    }
    mStep = 0;
    mFromLeft = TabbedGroupLogic::SlidesFromLeft(mCurrentIndex, mTargetIndex, count, mCircularOrder);
    // After a redirect the timer is already ticking, and resetting mStep is enough to restart the
    // movement.
    if (isTimerRunning())
    {
        return;
    }
    if (mSlideInitialised)
    {
        if (mNbSteps < 2)
        {
            // No movement tick would ever show the new page.
            SwitchAtOnce();
            return;
        }
        mPreviousProgress = mFromLeft ? 0.0f : 1.0f;
        startTimer(kTickPeriodMs);
        return;
    }
    // The first selection has nothing to slide from: the pages are opened and closed directly, and
    // none of the change signals is emitted.
    mSlideInitialised = true;
    for (int i = 0; i < count; ++i)
    {
        if (SmartComponent* page = PageAt(i))
        {
            if (i == mTargetIndex)
            {
                page->OpenComponent({});
            }
            else
            {
                page->CloseComponent({});
            }
        }
    }
    mCurrentIndex = mTargetIndex;
}

void SlidingTabbedGroupControlled::SwitchAtOnce()
{
    SmartComponent* from = PageAt(mCurrentIndex);
    SmartComponent* to = PageAt(mTargetIndex);
    if (from != nullptr)
    {
        from->CloseComponent({});
    }
    if (to != nullptr)
    {
        to->setTopLeftPosition(0, 0);
        to->OpenComponent({});
    }
    // Updated before the signals, so that a handler asking for the current index gets the new
    // page.
    mCurrentIndex = mTargetIndex;
    mSwitchVisible(mTargetIndex);
    mChangeFinishedForComponent(mTargetIndex);
    mChangeFinished();
}

void SlidingTabbedGroupControlled::timerCallback()
{
    SlideStep();
}

// With 6 steps, ticks 1 to 5 move the pages, tick 6 removes the blur and closes the old page, and
// tick 7 stops the timer and settles the new page.
void SlidingTabbedGroupControlled::SlideStep()
{
    ++mStep;
    SmartComponent* from = PageAt(mCurrentIndex);
    SmartComponent* to = PageAt(mTargetIndex);
    if (from == nullptr)
    {
        stopTimer();
        return;
    }
    const int steps = mNbSteps;
    if (mStep < steps)
    {
        const float progress = Easing::Ease(static_cast<float>(mStep) / static_cast<float>(steps), mEasing);
        // Without a target page the ticks are still counted, so the slide ends normally, but
        // mCurrentIndex then keeps its old value.
        if (to == nullptr)
        {
            return;
        }
        // The progress made since the last tick sets the blur: going from 0.20 to 0.35 gives a
        // speed of 0.15, so fast parts of the easing curve are told apart from slow ones.
        const float speed = std::abs(progress - mPreviousProgress);
        mPreviousProgress = progress;
        const int direction =
            mHorizontalSliding ? BlurableComponent::kHorizontal : BlurableComponent::kVertical;
        for (SmartComponent* page : {from, to})
        {
            if (BlurableComponent* blurable = Blurable(page))
            {
                blurable->SetBlur(direction,
                                  TabbedGroupLogic::SlideBlurAmount(
                                      speed, mHorizontalSliding ? page->getWidth() : page->getHeight()));
            }
        }
        const TabbedGroupLogic::SSlidePlacement placement = TabbedGroupLogic::SlidePlacement(
            mFromLeft, mHorizontalSliding, from->getWidth(), from->getHeight(), progress);
        // Pages are placed before they are opened, so that a page does not show up at its former
        // position first.
        from->setTopLeftPosition(placement.mFromX, placement.mFromY);
        to->setTopLeftPosition(placement.mToX, placement.mToY);
        if (!from->isVisible())
        {
            from->OpenComponent({});
        }
        if (!to->isVisible())
        {
            to->OpenComponent({});
        }
        return;
    }
    if (mStep == steps)
    {
        for (SmartComponent* page : {from, to})
        {
            if (BlurableComponent* blurable = Blurable(page))
            {
                blurable->SetBlur(BlurableComponent::kNone, 0.0f);
            }
        }
        // The index of the page now shown, as the plain group passes it.
        mSwitchVisible(mTargetIndex);
        mChangeFinishedForComponent(mTargetIndex);
        from->CloseComponent({});
        return;
    }
    stopTimer();
    if (to != nullptr)
    {
        // The last movement tick stops short of the full way, at 5/6 of the time for 6 steps, so
        // the exact end position is set here.
        to->setTopLeftPosition(0, 0);
        to->repaint();
        mCurrentIndex = mTargetIndex;
    }
    // Sent when the timer has stopped and the index is up to date, so a handler that selects
    // another page starts a new slide instead of redirecting this one.
    mChangeFinished();
}

} // namespace Vantrel::JuceVantrelLib

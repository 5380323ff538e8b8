/*
 * Turns JUCE's mouse enter and exit messages for a component and its children into one report per
 * lasting change. Record stores the latest state and event and triggers an asynchronous update;
 * handleAsyncUpdate then compares that state with the last one reported.
 */
#include "DeclarativeUI/MouseEnterGroup.h"

namespace Vantrel::JuceVantrelLib
{

MouseEnterGroup::MouseEnterGroup(juce::Component* owner) : mOwner(owner), mMouseWatcher(*this)
{
    if (mOwner != nullptr)
    {
        mOwner->addMouseListener(&mMouseWatcher, true);
    }
}

MouseEnterGroup::~MouseEnterGroup()
{
    // The owner must outlive this object, since the listener is removed from it here.
    mMouseWatcher.cancelPendingUpdate();
    if (mOwner != nullptr)
    {
        mOwner->removeMouseListener(&mMouseWatcher);
    }
}

void MouseEnterGroup::Record(bool inside, const juce::MouseEvent& event)
{
    mInside = inside;
    mLastEvent.reset();
    // MouseEvent has const members, so it is rebuilt in place and not assigned.
    mLastEvent.emplace(mOwner != nullptr ? event.getEventRelativeTo(mOwner) : event);
    mMouseWatcher.triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::mouseEnter(const juce::MouseEvent& event)
{
    mGroup.Record(true, event);
}

void MouseEnterGroup::Helper::mouseExit(const juce::MouseEvent& event)
{
    mGroup.Record(false, event);
}

void MouseEnterGroup::Helper::handleAsyncUpdate()
{
    if (mGroup.mInside == mGroup.mReportedInside || !mGroup.mLastEvent.has_value())
    {
        return;
    }
    mGroup.mReportedInside = mGroup.mInside;
    const juce::MouseEvent event = *mGroup.mLastEvent;
    if (mGroup.mInside)
    {
        mGroup.onGroupMouseEnter(event);
    }
    else
    {
        mGroup.onGroupMouseExit(event);
    }
}

} // namespace Vantrel::JuceVantrelLib

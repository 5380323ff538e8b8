#include "jucevantrellib/DeclarativeUI/BaseView.h"

#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

BaseView::BaseView(UIBuilder* builder, ViewComp* root, bool buildSucceeded)
    : SmartComponent("JUCE_BASE_VIEW"), ISmartComponentListener("JUCE_BASE_VIEW"), mRoot(root),
      mBuildSucceeded(buildSucceeded)
{
    UILog("gui", 2, "CTOR BaseView");
    if (builder != nullptr)
    {
        mBuilder = builder;
        ShowToolbar(builder->GetShared().mDebugToolbar);
    }
}

BaseView::~BaseView()
{
    if (mRoot != nullptr)
    {
        mRoot->DetachOpenGLContext();
    }
    if (mToolbarShown && mBuilder != nullptr)
    {
        mBuilder->SetComponentsListener(nullptr);
    }
    UILog("gui", 2, "DTOR BaseView");
    mRebuildHelper.stopTimer();
    mToolbar.SetListener(nullptr);
}

void BaseView::resized()
{
    FollowOpenGLAttachability();
    SmartComponent::resized();
}

void BaseView::setVisible(bool shouldBeVisible)
{
    // Hiding releases the context's resources before anyone hears of it.
    if (!shouldBeVisible && mRoot != nullptr && mRoot->HasOpenGLContext())
    {
        mRoot->DetachOpenGLContext();
        mOpenGLSuspended = true;
    }
    SmartComponent::setVisible(shouldBeVisible);
}

void BaseView::visibilityChanged()
{
    FollowOpenGLAttachability();
    SmartComponent::visibilityChanged();
}

// An attached OpenGL context stops by itself once this view is hidden or has
// an empty size, and that stop waits for the frame in flight, which may be
// waiting for this (the message) thread. The root detaches its context
// first, which never waits on a frame (resized and setVisible come before
// the context hears of the change), and attaches it again once the view can
// show it.
void BaseView::FollowOpenGLAttachability()
{
    if (mRoot == nullptr)
    {
        return;
    }
    const bool showable = isVisible() && getWidth() > 0 && getHeight() > 0;
    if (!showable && mRoot->HasOpenGLContext())
    {
        mRoot->DetachOpenGLContext();
        mOpenGLSuspended = true;
    }
    else if (showable && mOpenGLSuspended)
    {
        // After the change has run its course: showing the view goes on to
        // its window, which would stop a context attached here at once.
        mOpenGLSuspended = false;
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<BaseView>(this)]
            {
                if (safe != nullptr && safe->mRoot != nullptr && !safe->mRoot->HasOpenGLContext() &&
                    safe->isVisible() && safe->getWidth() > 0 && safe->getHeight() > 0)
                {
                    safe->mRoot->AttachOpenGLContext();
                }
            });
    }
}

int BaseView::GetToolbarHeight() const
{
    return mToolbarShown ? mToolbar.getHeight() : 0;
}

void BaseView::ShowToolbar(bool show)
{
    if (show)
    {
        mToolbar.SetListener(this);
        mToolbar.setTopLeftPosition(0, 0);
        addAndMakeVisible(mToolbar);
        if (mBuilder != nullptr)
        {
            mBuilder->SetComponentsListener(mToolbar.GetPanel());
        }
        mToolbarShown = true;
    }
    else
    {
        removeChildComponent(&mToolbar);
        mToolbar.setVisible(false);
        mToolbarShown = false;
    }
}

void BaseView::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mRoot == nullptr || component == nullptr)
    {
        return;
    }
    if (component->getName() == "Rebuild_Button")
    {
        mRebuildHelper.mView = this;
        mRebuildHelper.startTimer(100);
    }
    else if (component->getName() == "Save_Button" && mBuilder != nullptr &&
             mBuilder->GetShared().mDebugToolbar)
    {
        SmartComponentMover* panel = mToolbar.GetPanel();
        mBuilder->SetCurrentComponentSource([panel] { return panel->GetSelectedComponent(); });
        mBuilder->SaveCurrentComponentPosition();
    }
}

void BaseView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mToolbarShown)
    {
        mToolbar.setSize(getWidth(), mToolbar.getHeight());
    }
}

void BaseView::OnViewAttached()
{
    SmartComponent::OnViewAttached();
    if (mBuilder != nullptr)
    {
        mBuilder->UpdateImageSize();
        if (mRoot != nullptr)
        {
            mRoot->OnViewAttached();
        }
    }
    repaint();
}

void BaseView::RebuildHelper::timerCallback()
{
    stopTimer();
    if (mView != nullptr)
    {
        mView->Rebuild();
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

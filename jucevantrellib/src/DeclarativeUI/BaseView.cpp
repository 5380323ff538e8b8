#include "DeclarativeUI/BaseView.h"

#include "DeclarativeUI/UIBuilder.h"
#include "DeclarativeUI/UILog.h"
#include "DeclarativeUI/ViewComp.h"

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
    else if (component->getName() == "Save_Button" && mBuilder != nullptr && mBuilder->GetShared().mDebugToolbar)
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

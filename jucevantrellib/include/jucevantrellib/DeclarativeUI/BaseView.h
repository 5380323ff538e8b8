#pragma once

#include "jucevantrellib/DeclarativeUI/DebugToolbar.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class UIBuilder;
class ViewComp;

// The component that shows the root view in the editor window, with the
// developer toolbar above it and the timer that schedules a rebuild.
class BaseView : public SmartComponent, public ISmartComponentListener
{
public:
    BaseView(UIBuilder* builder, ViewComp* root, bool buildSucceeded);
    ~BaseView() override;

    virtual bool IsReadyForOpenGL() { return true; }
    // The plug-in's view rebuilds its interface here.
    virtual void Rebuild() {}
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;

    void LayoutChildren() override;
    void OnViewAttached() override;
    void resized() override;
    void setVisible(bool shouldBeVisible) override;
    void visibilityChanged() override;

    int GetToolbarHeight() const;
    void ShowToolbar(bool show);
    bool IsToolbarShown() const { return mToolbarShown; }
    DebugToolbar& GetToolbar() { return mToolbar; }
    ViewComp* GetRootView() const { return mRoot; }
    // After a rebuild the view shows another builder's interface.
    void SetInterface(UIBuilder* builder, ViewComp* root)
    {
        mBuilder = builder;
        mRoot = root;
    }
    bool BuildSucceeded() const { return mBuildSucceeded; }

    class RebuildHelper : public juce::Timer
    {
    public:
        void timerCallback() override;
        BaseView* mView = nullptr;
    };

private:
    void FollowOpenGLAttachability();

    ViewComp* mRoot;
    UIBuilder* mBuilder = nullptr;
    bool mBuildSucceeded;
    bool mToolbarShown = false;
    bool mOpenGLSuspended = false;
    DebugToolbar mToolbar;
    RebuildHelper mRebuildHelper;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

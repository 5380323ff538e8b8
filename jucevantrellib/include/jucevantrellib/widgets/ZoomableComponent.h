#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Button;

// A viewport that tells its listeners (held once, called in address order,
// not owned) whenever its visible area changes.
class VantrelViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnVisibleAreaChanged(const juce::Rectangle<int>& area) = 0;
    };

    explicit VantrelViewport(const juce::String& name) : juce::Viewport(name) {}

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    void visibleAreaChanged(const juce::Rectangle<int>& area) override;

private:
    std::set<IListener*> mListeners;
};

// One named child, the attached component, shown in a scrolling viewport and
// zoomed by mouse drags (stretching it horizontally, or vertically with
// shift), by the optional "h_zoom_in"/"h_zoom_out" buttons and reset by a
// double click. Raises "IsScrolling" 1 while the view moves and 0 after half
// a second of rest; slots scroll it from the description. Message thread only.
class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::Timer,
                          public VantrelViewport::IListener
{
public:
    static ZoomableComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);

    ZoomableComponent(const std::string& name, const std::string& attachedName,
                      const std::string& controllerName, bool zooming, bool stretchWidth, bool buttonCombos,
                      bool scrollOnDrag, bool useKeyboard);
    ~ZoomableComponent() override;

    juce::Component* GetAttachedComponent();
    const std::string& GetAttachedComponentName() const { return mAttachedName; }
    // Content coordinates; the viewport's own auto-scroll does the rest.
    void AutoScroll(int x, int y, int border, int maximumSpeed);
    void SetViewPosition(int x, int y) { mViewport->setViewPosition(x, y); }
    juce::Rectangle<int> GetViewArea() const { return mViewport->getViewArea(); }
    juce::ScrollBar& GetVerticalScrollBar() { return mViewport->getVerticalScrollBar(); }
    VantrelViewport& GetViewport() { return *mViewport; }
    void SetScrollBarsShown(bool vertical, bool horizontal, bool verticalWithoutBar,
                            bool horizontalWithoutBar);
    void SetScrollBarThickness(int thickness);
    int GetScrollBarThickness() const { return mViewport->getScrollBarThickness(); }
    void ResetZoom();
    // axis 1: horizontal, 0: vertical; other axes do nothing.
    void Zoom(int axis, juce::Point<int> point, float factor);
    void ScrollAttachedBy(int axis, int delta);
    bool IsScrolling() const { return mScrolling; }
    bool IsZoomDragging() const { return mZoomDragging; }
    int GetAutoScrollTargetY() const { return mAutoScrollTargetY; }

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void RenderOpenGL(juce::Point<int> origin) override;
    void NotifyOpenGLContextCreated() override;
    void NotifyOpenGLContextClosing() override;
    // The zoom gestures replace the smart component's mouse signals.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    // ISmartComponentListener: the zoom buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    // juce::Timer: the end of a scroll, or one auto-scroll step.
    void timerCallback() override;
    // VantrelViewport::IListener
    void OnVisibleAreaChanged(const juce::Rectangle<int>& area) override;

private:
    void StepZoom(int axis, int point, float factor);
    // The attached component's bounds after a layout, from those it had and
    // those the child list gave it.
    juce::Rectangle<int> FollowScale(juce::Rectangle<int> kept, juce::Rectangle<int> placed);

    std::string mAttachedName;
    std::string mControllerName;
    std::unique_ptr<VantrelViewport> mViewport;
    bool mZooming;
    bool mZoomDragging = false;
    bool mStretchWidth;
    juce::Point<float> mMouseDownScreen;
    juce::Point<int> mLastMouse{-1, -1};
    int mAutoScrollTargetY = 0;
    juce::Component::SafePointer<juce::Component> mController;
    Button* mZoomIn = nullptr;
    Button* mZoomOut = nullptr;
    bool mButtonCombos;
    bool mScrollOnDrag;
    bool mUseKeyboard;
    double mAspectRatio = -1.0;
    double mPreviousAspectRatio = -1.0;
    double mUnscaledThickness = 5.0;
    // The resolution scale of the last layout and where the child list put
    // the attached component then (0 and empty before the first one).
    float mLaidOutScale = 0.0f;
    juce::Rectangle<int> mPlaced;
    bool mScrolling = false;
    IntSignal mIsScrolling;
};

} // namespace Vantrel::JuceVantrelLib

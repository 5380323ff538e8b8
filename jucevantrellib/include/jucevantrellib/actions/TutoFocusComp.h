#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class ZoomableComponent;
}

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// What the overlay asks of the tutorial that runs it.
class ITutorialRunner
{
public:
    virtual ~ITutorialRunner() = default;
    virtual void RestartTutorial() = 0;
    virtual void EndTutorial() = 0;
    virtual void CompleteStep() = 0;
    // Shows the step's focus component again when the step asks for it.
    virtual void KeepFocusComponentVisible() = 0;
};

// The drawn geometry of the overlay, in overlay coordinates: the lit holes,
// the darkened rest, the glow outlines of each hole (inner and outer, the
// same number of points) and the viewport area the holes are clipped to
// (empty when not clipping).
struct STutoFocusGeometry
{
    std::vector<juce::Rectangle<int>> mHoles;
    std::vector<juce::Rectangle<int>> mVeil;
    juce::Rectangle<int> mViewportArea;
    std::vector<std::vector<juce::Point<float>>> mInnerOutlines;
    std::vector<std::vector<juce::Point<float>>> mOuterOutlines;
};

// The geometry of an overlay of that size around the focus rectangles
// (merged into disjoint ones first): one hole around all of them, or one per
// merged rectangle when split.
STutoFocusGeometry ComputeTutoFocusGeometry(juce::Rectangle<int> overlay,
                                            const std::vector<juce::Rectangle<int>>& focus, bool split,
                                            juce::Rectangle<int> viewportArea);

// The tutorial overlay ("tuto_focus_component"): darkens the editor except
// the holes around the current step's components, draws a soft glow around
// each hole and holds the tutorial's text panel. Clicks inside a hole reach
// the component below. The geometry is computed on the message thread only
// and handed to the renderer as a copy under a lock.
class TutoFocusComp : public SmartComponent, public ISmartComponentListener, private juce::AsyncUpdater
{
public:
    static constexpr float kVeilAlpha = 125.0f / 255.0f;

    explicit TutoFocusComp(const std::string& name);
    ~TutoFocusComp() override;

    static TutoFocusComp* Create(const XmlNode* node, const std::string& name, SShared& shared);

    void SetViewport(ZoomableComponent* zoomable);
    void SetFocusComponent(juce::Component* component, bool clip);
    void SetFocusZones(const std::vector<juce::Component*>& components, bool clip, bool split);
    void ResetFocus();
    void SetNextButtonText(bool last);
    void UpdateFocusGeometry();
    void SetAction(ITutorialRunner* action) { mAction = action; }

    // juce::Component
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    // Without OpenGL: the same veil and glow in software.
    void DrawContent(juce::Graphics& g) override;
    void DrawOpenGL() override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;

    // The last geometry handed to the renderer.
    STutoFocusGeometry GetPublishedGeometry() const;
    bool IsGeometryDirty() const { return mGeometryDirty; }

    SmartComponent* GetTextBox() const { return mTextBox; }
    SmartComponent* GetRestartButton() const { return mRestartButton; }
    SmartComponent* GetNextButton() const { return mNextButton; }
    SmartComponent* GetCloseButton() const { return mCloseButton; }
    SmartComponent* GetStepsText() const { return mStepsText; }
    SmartComponent* GetTitleText() const { return mTitleText; }
    SmartComponent* GetTextText() const { return mTextText; }
    SmartComponent* GetTextPanel() const { return mTextPanel; }
    ZoomableComponent* GetViewport() const { return mViewport; }

private:
    void handleAsyncUpdate() override;
    void TrackHover(SmartComponent* button, bool& hovered, bool inside, const juce::MouseEvent& event);

    bool mRestartHovered = false;
    bool mCloseHovered = false;
    bool mNextHovered = false;
    juce::Component* mFocusComponent = nullptr;
    bool mClipToViewport = false;
    bool mSplitZones = false;
    bool mGeometryDirty = false;
    std::vector<juce::Component*> mZoneComponents;
    STutoFocusGeometry mGeometry;
    mutable std::mutex mPublishedMutex;
    STutoFocusGeometry mPublished;
    ITutorialRunner* mAction = nullptr;
    SmartComponent* mTextBox = nullptr;
    SmartComponent* mRestartButton = nullptr;
    SmartComponent* mNextButton = nullptr;
    SmartComponent* mCloseButton = nullptr;
    SmartComponent* mStepsText = nullptr;
    SmartComponent* mTitleText = nullptr;
    SmartComponent* mTextText = nullptr;
    SmartComponent* mTextPanel = nullptr;
    ZoomableComponent* mViewport = nullptr;
    std::string mNextButtonText;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

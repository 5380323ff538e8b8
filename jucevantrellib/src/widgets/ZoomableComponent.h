#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: a scrolling view over one attached component, with the signal
// "IsScrolling" (void(int), the vertical position) emitted while it scrolls.
// The issue that builds the widget base replaces it with the full zoomable
// component under this name.
class ZoomableComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit ZoomableComponent(const std::string& name);
    ~ZoomableComponent() override;

    // Not owned.
    void SetAttachedComponent(juce::Component* component);
    juce::Component* GetAttachedComponent() const { return mViewport.getViewedComponent(); }
    juce::ScrollBar& GetVerticalScrollBar() { return mViewport.getVerticalScrollBar(); }
    juce::Viewport& GetViewport() { return mViewport; }

    void resized() override;

private:
    class View : public juce::Viewport
    {
    public:
        explicit View(ZoomableComponent& owner) : mOwner(owner) {}
        void visibleAreaChanged(const juce::Rectangle<int>& area) override { mOwner.mScrolling(area.getY()); }

    private:
        ZoomableComponent& mOwner;
    };

    boost::signals2::signal<void(int)> mScrolling;
    View mViewport{*this};
};

} // namespace Vantrel::JuceVantrelLib

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A small round handle dragged with the left button, kept on its pad.
class VantrelDot : public juce::Component
{
public:
    VantrelDot();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    bool IsDragging() const { return mDragging; }
    void SetConstrainer(juce::ComponentBoundsConstrainer* constrainer) { mConstrainer = constrainer; }

private:
    bool mDragging = false;
    juce::Path mOutline;
    juce::ComponentDragger mDragger;
    juce::ComponentBoundsConstrainer* mConstrainer = nullptr;
};

// A free two-dimensional handle surface made in code: dots are placed on it
// and dragged; whoever placed them reads their bounds back. The pad does not
// own its dots.
class VantrelXYController : public juce::Component
{
public:
    VantrelXYController();

    void paint(juce::Graphics& g) override;
    // Centres the dot on (x, y) and shows it on the pad.
    virtual void AddDot(VantrelDot* dot, int x, int y);

    const std::vector<VantrelDot*>& GetDots() const { return mDots; }

private:
    std::vector<VantrelDot*> mDots;
    juce::ComponentBoundsConstrainer mConstrainer;
};

} // namespace Vantrel::JuceVantrelLib

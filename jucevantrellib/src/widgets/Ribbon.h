#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A spring-loaded ribbon bound to one parameter: a drag moves the value away
// from 0.5 by the distance dragged, the release sets 0.5 again, all in one
// edit gesture. A cursor image shows the value for a second after each
// change. Message thread only.
class Ribbon : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kShowMs = 1000;

    static Ribbon* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared);

    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           uint32_t paramId);
    ~Ribbon() override;

    bool IsActive() const { return mActive; }
    int GetDragStartX() const { return mDragStartX; }
    // The cursor's travel: the width less the cursor image's (0 without one).
    int Range();
    int CursorX();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback() override;

private:
    bool mActive = false;
    int mDragStartX = -1;
    bool mEditing = false;
};

} // namespace Vantrel::JuceVantrelLib

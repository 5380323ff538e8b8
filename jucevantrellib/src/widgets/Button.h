#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: a smart component with a toggle state, its images "img-on"
// (hovered or on) and "img-off", and an optional icon glyph (drawn in the
// icon font at the left, before the caption), for the builder's
// tab wiring, the dialogs and the tests. The issues that build the widget
// base replace it with the full button under this name.
class Button : public DeclarativeUI::SmartComponent
{
public:
    explicit Button(const std::string& name);
    ~Button() override;

    // A change tells every listener's onSmartComponentToggled.
    void SetToggleState(bool on);
    bool GetToggleState() const { return mToggleState; }

    void SetIconText(const std::string& glyphs);
    const std::string& GetIconText() const { return mIconText; }
    void SetIconFont(const juce::Font& font)
    {
        mIconFont = font;
        mIconFontSet = true;
    }

    void DrawContent(juce::Graphics& g) override;

private:
    bool mToggleState = false;
    std::string mIconText;
    juce::Font mIconFont;
    bool mIconFontSet = false;
};

} // namespace Vantrel::JuceVantrelLib

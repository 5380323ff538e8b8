#pragma once

#include "widgets/EditableButton.h"

namespace Vantrel::JuceVantrelLib
{

// The button of a browser filter list: an editable button with its own
// bevelled outline (light top, dark sides, the second colour at the bottom).
class FilterItem : public EditableButton
{
public:
    using EditableButton::EditableButton;

    // "filteritem".
    static FilterItem* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);

    void DrawOutline(juce::Graphics& g, juce::Colour first, juce::Colour second, bool down, float x, float y,
                     float width, float height, float cornerSize) override;
};

} // namespace Vantrel::JuceVantrelLib

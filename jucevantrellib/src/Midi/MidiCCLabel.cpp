/*
 * Draws one centred line of text and asks for a repaint when the text changes or a font is set.
 */
#include "Midi/MidiCCLabel.h"

namespace Vantrel::JuceVantrelLib
{

void MidiCCLabel::SetText(const std::string& text)
{
    if (text != mText)
    {
        mText = text;
        repaint();
    }
}

void MidiCCLabel::SetFont(const juce::Font& font)
{
    mFont = font;
    repaint();
}

void MidiCCLabel::paint(juce::Graphics& g)
{
    if (mText.empty())
    {
        return;
    }
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(mFont);
    // The final true shortens text too wide for the bounds with an ellipsis.
    g.drawText(juce::String::fromUTF8(mText.c_str()), getLocalBounds(), juce::Justification::centred, true);
}

} // namespace Vantrel::JuceVantrelLib

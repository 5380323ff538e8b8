#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A widget that can show a text of its own (the MIDI-assignable helper writes
// "CC74" or "---" into it when it displays its assignment itself).
class ITextWidget
{
public:
    virtual ~ITextWidget() = default;
    virtual void SetText(const std::string& text) = 0;
};

// Interim stand-in for the declarative UI core's widget component until it
// exists: the "MidiCCLabel" strip of a MIDI-assignable widget, with the text,
// font, colour and visibility operations the helper uses. The UI core's
// SmartComponent replaces it.
class MidiCCLabel : public juce::Component, public ITextWidget
{
public:
    explicit MidiCCLabel(const juce::String& name) : juce::Component(name) {}

    // Repaints only when the text changes.
    void SetText(const std::string& text) override;
    const std::string& GetText() const { return mText; }
    juce::Font GetFont() const { return mFont; }
    void SetFont(const juce::Font& font);
    void paint(juce::Graphics& g) override;

private:
    std::string mText;
    juce::Font mFont;
};

} // namespace Vantrel::JuceVantrelLib

#pragma once

#include "jucevantrellib/DeclarativeUI/Signals.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

// A developer window that edits a list of named colours: backspace and space
// step through the list, every change is written to "color.txt" in the
// per-user log folder and announced by "ColorChanged". Message thread only.
class ColorSelector : public juce::DocumentWindow, public DeclarativeUI::Signals, public juce::ChangeListener
{
public:
    struct SEntry
    {
        uint32_t mColour = 0;
        std::string mName;
    };

    // With an owner, "ColorChanged" drives its slot "UpdateOnColorChanged";
    // throws CException when that connection cannot be made.
    explicit ColorSelector(DeclarativeUI::SmartComponent* owner);
    ~ColorSelector() override;

    bool keyStateChanged(bool isKeyDown) override;
    void closeButtonPressed() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void SetColours(std::vector<SEntry> colours);
    const std::vector<SEntry>& GetColours() const { return mColours; }
    void SetCurrentIndex(int32_t index);
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    void ShowSelection();
    juce::ColourSelector& GetSelector() { return mSelector; }
    // The file the colours go to; empty when there is no per-user folder.
    static std::string ColoursFilePath();
    // Steps for the keys (what keyStateChanged does with them held down).
    void SelectPrevious();
    void SelectNext();

private:
    void WriteColoursFile() const;

    juce::ColourSelector mSelector;
    std::vector<SEntry> mColours;
    int32_t mCurrentIndex = -1;
    boost::signals2::signal<void()> mColorChanged;
};

} // namespace Vantrel::JuceVantrelLib

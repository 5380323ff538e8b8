/*
 * Edits a list of named colours through a JUCE colour picker in its own window. Selecting an entry
 * loads its colour into the picker, and a change in the picker goes back into that entry, then
 * into the text file, then out through the signal. An index of -1 means that no entry is selected.
 * Selecting must not itself count as a change, so the picker is updated without notification.
 */
#include "widgets/ColorSelector.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "basictools/UserFolders.h"
#include "basictools/xml_tools/CException.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

ColorSelector::ColorSelector(DeclarativeUI::SmartComponent* owner)
    : juce::DocumentWindow("Color Selector", juce::Colours::white, juce::DocumentWindow::allButtons, true),
      mSelector(juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
                    juce::ColourSelector::showSliders,
                4, 7)
{
    // The signal has to be registered under its name before the connector below can find it.
    RegisterSignal<void()>("ColorChanged", DeclarativeUI::e_void_void, &mColorChanged);
    mSelector.setSize(300, 280);
    mSelector.addChangeListener(this);
    setContentNonOwned(&mSelector, true);
    if (owner != nullptr &&
        !DeclarativeUI::SignalConnector(this, owner).Connect("ColorChanged", "UpdateOnColorChanged"))
    {
        // A constructor that throws doesn't get its destructor run, so the same teardown is done
        // here by hand.
        mSelector.removeChangeListener(this);
        clearContentComponent();
        throw CException(std::string("Cannot connect signal ColorChanged from ColorSelector to slot ") +
                             "UpdateOnColorChanged" + " from SmartComponent",
                         "ColorSelector", __LINE__);
    }
}

ColorSelector::~ColorSelector()
{
    mSelector.removeChangeListener(this);
    // The picker is a member and is destroyed before the window base class, so it is detached
    // while both still exist.
    clearContentComponent();
}

bool ColorSelector::keyStateChanged(bool)
{
    // Reads the live keyboard state instead of the argument; with both keys held, backspace wins.
    // Returning true marks the key change as handled, so it isn't passed on to parent components.
    if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::backspaceKey))
    {
        SelectPrevious();
    }
    else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
    {
        SelectNext();
    }
    return true;
}

void ColorSelector::SelectPrevious()
{
    // Nothing to step through in an empty list.
    if (mColours.empty())
    {
        return;
    }
    const auto n = static_cast<int32_t>(mColours.size());
    // Adding n keeps the remainder from going negative at the first entry: index 0 of 5 gives (0 -
    // 1 + 5) % 5 = 4, the last one.
    mCurrentIndex = (mCurrentIndex - 1 + n) % n;
    ShowSelection();
}

void ColorSelector::SelectNext()
{
    if (mColours.empty())
    {
        return;
    }
    const auto n = static_cast<int32_t>(mColours.size());
    // With 5 entries, 4 wraps to 0, and the unselected state -1 also leads to 0.
    mCurrentIndex = (mCurrentIndex + 1) % n;
    ShowSelection();
}

void ColorSelector::closeButtonPressed()
{
    setVisible(false);
}

void ColorSelector::SetColours(std::vector<SEntry> colours)
{
    mColours = std::move(colours);
    // An old index could point past the end of the new list or at a different colour.
    mCurrentIndex = -1;
}

void ColorSelector::SetCurrentIndex(int32_t index)
{
    // An index outside the list deselects; ShowSelection then returns early, leaving the title and
    // the picker as they were.
    mCurrentIndex = index >= 0 && static_cast<size_t>(index) < mColours.size() ? index : -1;
    ShowSelection();
}

void ColorSelector::ShowSelection()
{
    if (mCurrentIndex < 0 || static_cast<size_t>(mCurrentIndex) >= mColours.size())
    {
        return;
    }
    const SEntry& entry = mColours[static_cast<size_t>(mCurrentIndex)];
    setName("Color Selector : " + juce::String::fromUTF8(entry.mName.c_str()));
    mSelector.setCurrentColour(juce::Colour(entry.mColour), juce::dontSendNotification);
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (mCurrentIndex >= 0 && static_cast<size_t>(mCurrentIndex) < mColours.size())
    {
        // Stored before the file is written and the signal fires, so both see the new colour. With
        // nothing selected the list stays unchanged, yet the file is written and the signal sent.
        mColours[static_cast<size_t>(mCurrentIndex)].mColour = mSelector.getCurrentColour().getARGB();
    }
    WriteColoursFile();
    mColorChanged();
}

std::string ColorSelector::ColoursFilePath()
{
    const std::string folder = UserFolders::GetLogFolder();
    // The file name is appended without a separator, so the folder is expected to end in one.
    return folder.empty() ? std::string() : folder + "color.txt";
}

void ColorSelector::WriteColoursFile() const
{
    const std::string path = ColoursFilePath();
    if (path.empty())
    {
        return;
    }
    std::error_code error;
    // A failure here is not reported; if the folder is unusable, opening the file fails and the
    // write is skipped, while the caller still sends its signal.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::trunc);
    if (!file)
    {
        return;
    }
    for (const SEntry& entry : mColours)
    {
        // One line per entry, with the colour as ARGB hex digits: an entry "Back" with 0xff102030
        // becomes "Back : ff102030".
        file << entry.mName << " : " << juce::Colour(entry.mColour).toString().toStdString() << "\n";
    }
}

} // namespace Vantrel::JuceVantrelLib

/*
 * Shows the open, save and folder dialogs through juce::FileChooser and hands the choice back as a
 * full path in UTF-8. Callers reach a picker through Get(), which prefers the one set by Install()
 * and otherwise uses a JUCE picker built on first need. The JUCE browse calls block until the
 * dialog closes, and std::nullopt means that nothing was chosen.
 */
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// An empty or relative start gives an empty juce::File, because juce::File asserts on a path that
// is not absolute; the chooser then picks its own starting place.
juce::File StartFile(const std::string& start)
{
    return juce::File::isAbsolutePath(Utf8(start)) ? juce::File(Utf8(start)) : juce::File();
}

class JuceFilePicker : public IFilePicker
{
public:
    std::optional<std::string> BrowseToOpen(const std::string& title, const std::string& start,
                                            const std::string& patterns) override
    {
        juce::FileChooser chooser(Utf8(title), StartFile(start), Utf8(patterns));
        if (!chooser.browseForFileToOpen())
        {
            return std::nullopt;
        }
        return chooser.getResult().getFullPathName().toStdString();
    }

    std::optional<std::string> BrowseToSave(const std::string& title, const std::string& start,
                                            const std::string& patterns, bool warnOverwrite) override
    {
        juce::FileChooser chooser(Utf8(title), StartFile(start), Utf8(patterns));
        if (!chooser.browseForFileToSave(warnOverwrite))
        {
            return std::nullopt;
        }
        return chooser.getResult().getFullPathName().toStdString();
    }

    std::optional<std::string> BrowseForDirectory(const std::string& title, const std::string& start) override
    {
        juce::FileChooser chooser(Utf8(title), StartFile(start));
        if (!chooser.browseForDirectory())
        {
            return std::nullopt;
        }
        return chooser.getResult().getFullPathName().toStdString();
    }
};

// Not owned: whoever installs a picker keeps it alive until another one, or null, replaces it.
IFilePicker* gInstalled = nullptr;

} // namespace

IFilePicker& IFilePicker::Get()
{
    static JuceFilePicker chooser;
    return gInstalled != nullptr ? *gInstalled : chooser;
}

void IFilePicker::Install(IFilePicker* picker)
{
    gInstalled = picker;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

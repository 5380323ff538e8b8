#pragma once

#include <optional>
#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Asks the user for a file, synchronously. One instance serves the process:
// the default one runs JUCE's file chooser (on Linux zenity or kdialog when
// present, else JUCE's own browser); tests install a scripted one. Message
// thread only. Patterns are JUCE's wildcard lists ("*.wav;*.aif").
class IFilePicker
{
public:
    virtual ~IFilePicker() = default;
    // The chosen file's full path, none when cancelled.
    virtual std::optional<std::string> BrowseToOpen(const std::string& title, const std::string& start,
                                                    const std::string& patterns) = 0;
    virtual std::optional<std::string> BrowseToSave(const std::string& title, const std::string& start,
                                                    const std::string& patterns, bool warnOverwrite) = 0;
    // The chosen folder's full path, none when cancelled (or when the picker
    // offers no folder choice).
    virtual std::optional<std::string> BrowseForDirectory(const std::string& /*title*/,
                                                          const std::string& /*start*/)
    {
        return std::nullopt;
    }

    // The installed picker, else JUCE's chooser.
    static IFilePicker& Get();
    // Not owned; null puts JUCE's chooser back.
    static void Install(IFilePicker* picker);
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

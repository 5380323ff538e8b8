#include "jucevantrellib/Preset/IPresetBrowserController.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
PresetBrowserControllerCreator& Creator()
{
    static PresetBrowserControllerCreator creator;
    return creator;
}
} // namespace

std::string CutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
    {
        return text;
    }
    std::size_t end = maxBytes;
    // A continuation byte at the cut means the sequence it belongs to began
    // before it: cut at that sequence's lead byte instead.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
    {
        --end;
    }
    return text.substr(0, end);
}

namespace
{
std::string DisplayTitleLine(const std::string& title)
{
    return title.size() < 15 ? title + ":" : CutUtf8(title, 16);
}
} // namespace

std::string FormatDisplayRecord(const SHardwareDisplayRecord& record)
{
    return DisplayTitleLine(record.mTitle) + "\n" + (record.mMarked ? "*" : " ") +
           CutUtf8(record.mValue, record.mMarked ? 15 : 16);
}

std::string FormatDisplayLines(const std::string& title, const std::string& value)
{
    return DisplayTitleLine(title) + "\n" + CutUtf8(value, 16);
}

void RegisterPresetBrowserControllerCreator(PresetBrowserControllerCreator creator)
{
    Creator() = std::move(creator);
}

const PresetBrowserControllerCreator& GetPresetBrowserControllerCreator()
{
    return Creator();
}

} // namespace Vantrel::JuceVantrelLib

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
class SmartComponent;
}

// The test aid behind CORVANA_UI_MAP: a JSON list of every named smart
// component below the root (name, screen bounds, showing, enabled, text,
// toggle state) and every item of the open popup menus, written when it
// changes, at most every 100 ms.
namespace Vantrel::WrapperLib
{

// The list as JSON text.
std::string DescribeUiMap(JuceVantrelLib::DeclarativeUI::SmartComponent& root);

class UiMapWriter : private juce::Timer
{
public:
    static constexpr int kDebounceMs = 100;

    UiMapWriter(JuceVantrelLib::DeclarativeUI::SmartComponent& root, std::string path);
    ~UiMapWriter() override;

    // Writes the list now when it changed since the last write.
    void WriteIfChanged();

private:
    void timerCallback() override;

    juce::Component::SafePointer<JuceVantrelLib::DeclarativeUI::SmartComponent> mRoot;
    std::string mPath;
    std::string mLastWritten;
};

} // namespace Vantrel::WrapperLib

#include "GUI/UiMap.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/Button.h"

#include <cstdio>
#include <exception>
#include <fstream>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::DeclarativeUI::SmartComponent;
using JuceVantrelLib::DeclarativeUI::UILog;

namespace
{

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            }
            else
            {
                out += c;
            }
        }
    }
    return out + "\"";
}

void Describe(const juce::Component& component, std::string& out, bool& first)
{
    if (const auto* smart = dynamic_cast<const SmartComponent*>(&component))
    {
        const std::string name = smart->getName().toStdString();
        if (!name.empty())
        {
            const juce::Rectangle<int> bounds = smart->getScreenBounds();
            const auto* button = dynamic_cast<const JuceVantrelLib::Button*>(smart);
            out += first ? "\n  " : ",\n  ";
            first = false;
            out += "{\"name\": " + Quoted(name) + ", \"x\": " + std::to_string(bounds.getX()) +
                   ", \"y\": " + std::to_string(bounds.getY()) +
                   ", \"w\": " + std::to_string(bounds.getWidth()) +
                   ", \"h\": " + std::to_string(bounds.getHeight()) +
                   ", \"showing\": " + (smart->isShowing() ? "true" : "false") +
                   ", \"enabled\": " + (smart->isEnabled() ? "true" : "false") +
                   ", \"text\": " + Quoted(smart->GetText()) +
                   ", \"toggle\": " + (button != nullptr && button->GetToggleState() ? "true" : "false") +
                   "}";
        }
    }
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        Describe(*component.getChildComponent(i), out, first);
    }
}

} // namespace

std::string DescribeUiMap(SmartComponent& root)
{
    std::string out = "[";
    bool first = true;
    Describe(root, out, first);
    return out + (first ? "]\n" : "\n]\n");
}

UiMapWriter::UiMapWriter(SmartComponent& root, std::string path) : mRoot(&root), mPath(std::move(path))
{
    startTimer(kDebounceMs);
}

UiMapWriter::~UiMapWriter()
{
    stopTimer();
}

void UiMapWriter::WriteIfChanged()
{
    SmartComponent* root = mRoot.getComponent();
    if (root == nullptr)
    {
        return;
    }
    const std::string text = DescribeUiMap(*root);
    if (text == mLastWritten)
    {
        return;
    }
    // Readers never see a half-written list.
    const std::string temporary = mPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << text;
        if (!file)
        {
            UILog("gui", 3, "cannot write the UI map to ", mPath);
            return;
        }
    }
    if (std::rename(temporary.c_str(), mPath.c_str()) != 0)
    {
        UILog("gui", 3, "cannot write the UI map to ", mPath);
        return;
    }
    mLastWritten = text;
}

void UiMapWriter::timerCallback()
{
    try
    {
        WriteIfChanged();
    }
    catch (const std::exception& error)
    {
        UILog("gui", 4, "UI map failed: ", error.what());
    }
    catch (...)
    {
        UILog("gui", 4, "UI map failed: unknown exception");
    }
}

} // namespace Vantrel::WrapperLib

/*
 * Keeps a JSON file that lists the named widgets of a component tree and the items of open popup
 * menus, with screen bounds and state. DescribeUiMap walks the tree with Describe and then the
 * desktop's windows with DescribeMenus; both append to one string and share one flag for the
 * separators. UiMapWriter repeats this on a JUCE timer, thus on the message thread, and replaces
 * the file only when the text differs from the last one written.
 */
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

// Returns the text as a JSON string literal with its quotes. Bytes from 0x80 up are copied as they
// are, so UTF-8 text stays UTF-8.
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

void Entry(const juce::Component& component, const std::string& text, bool toggled, std::string& out,
           bool& first)
{
    const juce::Rectangle<int> bounds = component.getScreenBounds();
    // The separator goes in front of an entry, so no comma follows the last one. The flag must be
    // passed on through every call that adds entries to the same list.
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"name\": " + Quoted(component.getName().toStdString()) +
           ", \"x\": " + std::to_string(bounds.getX()) + ", \"y\": " + std::to_string(bounds.getY()) +
           ", \"w\": " + std::to_string(bounds.getWidth()) +
           ", \"h\": " + std::to_string(bounds.getHeight()) +
           ", \"showing\": " + (component.isShowing() ? "true" : "false") +
           ", \"enabled\": " + (component.isEnabled() ? "true" : "false") + ", \"text\": " + Quoted(text) +
           ", \"toggle\": " + (toggled ? "true" : "false") + "}";
}

void Describe(const juce::Component& component, std::string& out, bool& first)
{
    const bool named = component.getName().isNotEmpty();
    // Tested before the plain JUCE types, so a component gets at most one entry, and an unnamed
    // SmartComponent does not fall through to the branches below.
    if (const auto* smart = dynamic_cast<const SmartComponent*>(&component))
    {
        if (named)
        {
            const auto* button = dynamic_cast<const JuceVantrelLib::Button*>(smart);
            Entry(component, smart->GetText(), button != nullptr && button->GetToggleState(), out, first);
        }
    }
    // Plain labels, buttons and sliders that a widget names itself (a
    // dialog's fields; a slider's text is its value).
    else if (const auto* label = dynamic_cast<const juce::Label*>(&component); label != nullptr && named)
    {
        Entry(component, label->getText().toStdString(), false, out, first);
    }
    else if (const auto* plain = dynamic_cast<const juce::Button*>(&component); plain != nullptr && named)
    {
        Entry(component, plain->getButtonText().toStdString(), plain->getToggleState(), out, first);
    }
    else if (const auto* slider = dynamic_cast<const juce::Slider*>(&component); slider != nullptr && named)
    {
        Entry(component, juce::String(slider->getValue(), 3).toStdString(), false, out, first);
    }
    // Children are visited even when their parent is unnamed and has no entry. Hidden ones are
    // listed as well, with "showing" set to false.
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        Describe(*component.getChildComponent(i), out, first);
    }
}

// The items of the open popup menus (JUCE's menu windows, each a window of
// its own outside the editor), named "PopupMenu/<text>": what a player reads
// and points at. "highlighted" is the item the menu would trigger now.
void DescribeMenus(std::string& out, bool& first)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        juce::Component* window = desktop.getComponent(i);
        juce::AccessibilityHandler* menu = window != nullptr ? window->getAccessibilityHandler() : nullptr;
        // Only visible top-level windows whose accessibility role is popup menu are searched; a
        // window without a handler is passed over.
        if (menu == nullptr || menu->getRole() != juce::AccessibilityRole::popupMenu || !window->isShowing())
        {
            continue;
        }
        for (juce::Component* child : window->getChildren())
        {
            juce::AccessibilityHandler* item = child->getAccessibilityHandler();
            const std::string text = item != nullptr ? item->getTitle().toStdString() : std::string();
            // Also covers a child without a handler, whose text is empty, so item is not null from
            // here on.
            if (text.empty())
            {
                continue;
            }
            const juce::Rectangle<int> bounds = child->getScreenBounds();
            const juce::AccessibleState state = item->getCurrentState();
            out += first ? "\n  " : ",\n  ";
            first = false;
            // Has the fields of Entry plus "highlighted". An item counts as enabled unless its
            // role is ignored, and hasFocus(false) asks about the item itself, not its children.
            out += "{\"name\": " + Quoted("PopupMenu/" + text) + ", \"x\": " + std::to_string(bounds.getX()) +
                   ", \"y\": " + std::to_string(bounds.getY()) +
                   ", \"w\": " + std::to_string(bounds.getWidth()) +
                   ", \"h\": " + std::to_string(bounds.getHeight()) +
                   ", \"showing\": " + (child->isShowing() ? "true" : "false") + ", \"enabled\": " +
                   (item->getRole() != juce::AccessibilityRole::ignored ? "true" : "false") +
                   ", \"text\": " + Quoted(text) + ", \"toggle\": " + (state.isChecked() ? "true" : "false") +
                   ", \"highlighted\": " + (item->hasFocus(false) ? "true" : "false") + "}";
        }
    }
}

} // namespace

std::string DescribeUiMap(SmartComponent& root)
{
    std::string out = "[";
    bool first = true;
    Describe(root, out, first);
    DescribeMenus(out, first);
    // With no entries the result is "[]" on one line; otherwise the closing bracket gets its own
    // line.
    return out + (first ? "]\n" : "\n]\n");
}

UiMapWriter::UiMapWriter(SmartComponent& root, std::string path) : mRoot(&root), mPath(std::move(path))
{
    // The timer repeats, so this is a polling period: the first write comes one interval after
    // construction, and several changes between two ticks lead to one write.
    startTimer(kDebounceMs);
}

UiMapWriter::~UiMapWriter()
{
    // Stopped before the members are destroyed, so no tick can run on them.
    stopTimer();
}

void UiMapWriter::WriteIfChanged()
{
    SmartComponent* root = mRoot.getComponent();
    // With the root component gone, the last written file stays as it is.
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
        // The enclosing block closes the file, which flushes it, before the rename below. The
        // temporary name only adds a suffix to the path, so both files lie in the same folder.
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
    // Set only after the rename succeeded, so a failed write is tried again at the next tick even
    // if the interface has not changed.
    mLastWritten = text;
}

void UiMapWriter::timerCallback()
{
    // Exceptions end here, so they do not reach JUCE's timer code and the next tick still comes.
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

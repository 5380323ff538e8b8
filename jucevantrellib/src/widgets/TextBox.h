#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: an editable text widget. The box shows its text through its
// drawable; ShowEditor opens an embedded JUCE editor over it for typing, and
// Return or Escape in that editor reach the editor listeners. The issue that
// builds the parameter controls replaces it with the full text box under this
// name.
class TextBox : public DeclarativeUI::SmartComponent, private juce::TextEditor::Listener
{
public:
    explicit TextBox(const std::string& name);
    ~TextBox() override;

    // Sets the shown text and the editor's, and remembers it as committed.
    void SetText(const std::string& text) override;
    void SetTextColor(const juce::Colour& colour) override;
    void SetFont(const juce::Font& font) override;
    void ShowEditor(bool show);
    bool IsEditorShown() const { return mEditor.isVisible(); }
    void SetEditable(bool editable);
    bool IsEditable() const { return mEditable; }
    void AddEditorListener(juce::TextEditor::Listener* listener) { mEditor.addListener(listener); }
    void RemoveEditorListener(juce::TextEditor::Listener* listener) { mEditor.removeListener(listener); }
    juce::TextEditor& GetEditor() { return mEditor; }
    // The editor's text while it is open, else the shown text.
    std::string GetCurrentText() const;
    const std::string& GetCommittedText() const { return mCommitted; }

    void resized() override;

private:
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    juce::TextEditor mEditor;
    bool mEditable = true;
    std::string mCommitted;
};

} // namespace Vantrel::JuceVantrelLib

#include "widgets/TextBox.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{

juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

TextBox::TextBox(const std::string& name) : SmartComponent(name)
{
    mEditor.setMultiLine(false);
    mEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    mEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    mEditor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    mEditor.addListener(this);
    addChildComponent(mEditor);
}

TextBox::~TextBox()
{
    mEditor.removeListener(this);
}

void TextBox::SetText(const std::string& text)
{
    SmartComponent::SetText(text);
    mEditor.setText(Utf8(text), false);
    mEditor.moveCaretToEnd();
    mCommitted = text;
}

void TextBox::SetTextColor(const juce::Colour& colour)
{
    SmartComponent::SetTextColor(colour);
    mEditor.applyColourToAllText(colour);
    mEditor.setColour(juce::TextEditor::textColourId, colour);
}

void TextBox::SetFont(const juce::Font& font)
{
    SmartComponent::SetFont(font);
    mEditor.applyFontToAllText(font);
    mEditor.setFont(font);
}

void TextBox::ShowEditor(bool show)
{
    if (show && !mEditable)
    {
        return;
    }
    mEditor.setVisible(show);
    if (show)
    {
        mEditor.setText(Utf8(GetText()), false);
        mEditor.selectAll();
        if (isShowing())
        {
            mEditor.grabKeyboardFocus();
        }
    }
    repaint();
}

void TextBox::SetEditable(bool editable)
{
    if (!editable)
    {
        ShowEditor(false);
    }
    mEditable = editable;
    mEditor.setReadOnly(!editable);
    setEnabled(editable);
    repaint();
}

std::string TextBox::GetCurrentText() const
{
    return mEditor.isVisible() ? mEditor.getText().toStdString() : GetText();
}

void TextBox::resized()
{
    SmartComponent::resized();
    mEditor.setBounds(getLocalBounds());
}

void TextBox::textEditorTextChanged(juce::TextEditor& editor)
{
    ADrawable::SetText(editor.getText().toStdString());
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    mEditor.setVisible(false);
}

} // namespace Vantrel::JuceVantrelLib

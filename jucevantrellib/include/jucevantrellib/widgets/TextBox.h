#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/GlobalMouseHandler.h"
#include "jucevantrellib/widgets/logic/TextBoxLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Removes a set of characters from typed input and keeps it within a length.
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    RemoveCharactersFilter(const juce::String& forbidden, int maxLength);
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

private:
    juce::String mForbidden;
    int mMaxLength = 0;
};

// The editable text field of the description: the drawable text holds the
// committed value, a JUCE editor laid over it takes the typing. The data
// type restricts what can be typed; every committed change reaches the
// listeners (text updated), the TextChanged signal and OnTextChanged.
// Message thread only.
class TextBox : public DeclarativeUI::SmartComponent,
                public juce::TextEditor::Listener,
                public IOutsideClickBox
{
public:
    using DataType = Widgets::ETextBoxDataType;

    // The element's attributes (also the search bar's).
    struct STextBoxAttribute
    {
        int32_t mDataType = 0;
        bool mEditable = false;
        bool mShowScrollbar = false;
        bool mMultiline = false;
        bool mReturnStartsNewLine = false;
        bool mImmediateTextUpdate = true;
        int32_t mPasswordChar = 0;
        int32_t mMaxLength = 0;
        juce::Colour mHighlightColour{0x00FFFFFFu};
        juce::Colour mHighlightedTextColour{0x00FFFFFFu};
        juce::Colour mFocusedBorderColour{0x00FFFFFFu};
        std::string mEmptyText;
        int32_t mDiscreteOffset = 0;
        bool mEllipsize = false;
        bool mHideEditorIfNotFocused = false;
        bool mDontEditOnSimpleClick = false;
    };

    TextBox(const std::string& name, const STextBoxAttribute& attributes);
    ~TextBox() override;

    // The builder of "textbox" and "data_message_textbox": a parameter text
    // box when the element names a parameter.
    static DeclarativeUI::SmartComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
    // Throws CException on an unknown data type, a password character of
    // more than one UTF-16 unit and an explicit transparent white colour.
    static STextBoxAttribute GetTextBoxAttribute(const DeclarativeUI::XmlNode* node,
                                                 DeclarativeUI::SShared& shared);

    // Applies the text as if committed.
    void SetText(const std::string& text) override;
    void SetEditable(bool editable);
    bool IsEditable() const { return mEditable; }
    // The "ellipsize" option, and whether its shortening cuts the text now.
    bool GetEllipsize() const { return mEllipsize; }
    bool IsTextShortened() const { return mEllipsize && EllipsizeToWidth(GetText()) != GetText(); }
    void ShowEditor(bool open) override;
    bool IsEditorShown() const { return mEditorOpen; }
    void MoveCaretToEnd();
    void CloseEditor();
    void SelectAllText();
    void SetEmptyText(const std::string& text);
    void SetInputRestrictions(int maxLength, const juce::String& allowedCharacters);
    void SetMultiLine(bool multiline, bool returnStartsNewLine);
    void SetHighlightColour(juce::Colour colour);
    void SetHighlightedTextColour(juce::Colour colour);
    void SetFocusedBorderColour(juce::Colour colour) { mFocusedBorderColour = colour; }
    void AddEditorListener(juce::TextEditor::Listener* listener) { mEditor.addListener(listener); }
    void RemoveEditorListener(juce::TextEditor::Listener* listener) { mEditor.removeListener(listener); }
    void NotifyEditingEnded(bool accepted);
    juce::TextEditor& GetEditor() { return mEditor; }
    DataType GetDataType() const { return mDataType; }
    int32_t GetDiscreteOffset() const { return mDiscreteOffset; }
    bool IsPassword() const { return mPasswordChar != 0; }
    // IOutsideClickBox, for the global mouse handler.
    juce::Component& GetBoxComponent() override { return *this; }
    juce::Component* GetEmbeddedEditor() override { return &mEditor; }
    void SetOutsideClick(bool on) override { mClosedByOutsideClick = on; }
    // The committed form of a text for this box's type and restriction.
    std::string FilterInputText(const std::string& text) const;

    // Panels that move the focus themselves clear it.
    bool manageKeyboardFocus = true;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void SetTextColor(const juce::Colour& colour) override;
    void SetFont(const juce::Font& font) override;

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

protected:
    // After every committed change (and after Escape): tells the listeners.
    virtual void OnTextChanged();
    void ApplyText(const std::string& text);
    void CommitEditorText();
    // Shows the editor or the drawable's own text while the editor is closed.
    void ApplyHideEditorRule(const std::string& text);
    void UpdateFocusLook(bool editing);
    void PlaceEditor();
    std::string EllipsizeToWidth(const std::string& text) const;

    DataType mDataType = DataType::kString;
    juce::TextEditor mEditor;
    bool mEditable = false;
    bool mShowScrollbars = false;
    bool mWheelGuard = false;
    std::string mEmptyText;
    bool mImmediateUpdate = true;
    int32_t mDiscreteOffset = 0;
    bool mEllipsize = false;
    bool mHideEditor = false;
    bool mEditorOpen = false;
    bool mDontEditOnSimpleClick = false;
    bool mClosedByOutsideClick = false;
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    juce::Colour mNormalBorderColour{0x00FFFFFFu};
    juce::Colour mNormalBgColour{0x00FFFFFFu};
    int32_t mPasswordChar = 0;
    int32_t mMaxLength = 0;
    juce::String mAllowedCharacters;
    GlobalMouseHandler mMouseHandler{this};
    std::unique_ptr<VoidSignal> mReturnKeyPressed;
    std::unique_ptr<VoidSignal> mEscapeKeyPressed;
};

} // namespace Vantrel::JuceVantrelLib

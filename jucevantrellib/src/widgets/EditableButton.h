#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "jucevantrellib/widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

class ComponentFlasher;
class TextBox;

// A toggle button whose label is renamed in place: an inline text box opens
// over the label and Return commits it. It may carry delete and edit icon
// buttons shown while the mouse is over it, an expand button, a grey
// secondary text at its right edge, and start a drag with a text
// description. The base of the browser's filter items and playlist rows.
class EditableButton : public Button, public MouseEnterGroup, public juce::TextEditor::Listener
{
public:
    EditableButton(const std::string& name, bool editable);
    ~EditableButton() override;

    // "editablebutton"; "editable" and "respect-text-display" are also read
    // from the element's predefined style.
    static EditableButton* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    void ShowEditor();
    void HideEditor();
    void SetEditable(bool editable);
    bool IsEditable() const { return mEditable; }
    void SetTextFilter(int maxLength, const std::string& allowedCharacters);
    void SetDraggable(bool enabled, const std::string& description);
    void SetMaxDisplayLength(int length) { mMaxDisplayLength = length; }
    void SetIconSize(int size) { mIconSize = size; }
    // Side of the delete and edit buttons, placed beside the label at the
    // right edge; -1 = the icon size, placed as the expand button's peers.
    void SetActionIconSize(int size) { mActionIconSize = size; }
    void SetOptionalTextHeight(int height) { mOptionalTextHeight = height; }
    void SetRespectTextDisplay(bool on) { mRespectTextDisplay = on; }
    bool GetRespectTextDisplay() const { return mRespectTextDisplay; }

    void CreateDeleteButton(const std::string& glyph, float size);
    void CreateEditButton(float size);
    void CreateExpandButton(float size);
    void DeleteDeleteButton();
    void DeleteEditButton();
    void DeleteExpandButton();
    void CreateOptionalText(const std::string& text);
    void DeleteOptionalText();
    void SetOptionalText(const std::string& text);
    std::string GetOptionalText() const;

    TextBox* GetEditor() const { return mEditor; }
    Button* GetDeleteButton() const { return mDeleteButton; }
    Button* GetEditButton() const { return mEditButton; }
    Button* GetExpandButton() const { return mExpandButton; }
    DeclarativeUI::SmartComponent* GetOptionalTextComponent() const { return mOptionalText; }
    ComponentFlasher* GetOptionalTextFlasher() const { return mOptionalTextFlasher; }
    bool IsEditing() const;

    // The label exactly as displayed.
    std::string GetDisplayedText() const { return ADrawable::GetText(); }
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetFont(const juce::Font& font) override { ADrawable::SetFont(font); }

    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void LayoutChildren() override;

    void onGroupMouseEnter(const juce::MouseEvent& event) override;
    void onGroupMouseExit(const juce::MouseEvent& event) override;

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

protected:
    // The toggle attributes, the name filter and "respect-text-display" of
    // the element (style: its predefined style, may be null).
    void ApplyDescription(const DeclarativeUI::XmlNode* node, const DeclarativeUI::XmlNode* style,
                          DeclarativeUI::SShared& shared);
    // True once after a drag started since the mouse went down (the release
    // that ends a drag is no click); clears the mark.
    bool TakeDragStarted();

private:
    Button* MakeIconButton(const std::string& suffix, const std::string& glyph, const std::string& onGlyph,
                           float size);
    void RemoveOwnedChild(DeclarativeUI::SmartComponent*& child);
    void FinishEditing();

    TextBox* mEditor = nullptr;
    DeclarativeUI::SmartComponent* mOptionalText = nullptr;
    ComponentFlasher* mOptionalTextFlasher = nullptr;
    Button* mDeleteButton = nullptr;
    Button* mEditButton = nullptr;
    Button* mExpandButton = nullptr;
    int mMaxDisplayLength = 0;
    std::string mFullText;
    bool mSettingText = false;
    int mMaxInputLength = 0;
    std::string mAllowedCharacters;
    bool mEditable;
    bool mDragStarted = false;
    bool mDragEnabled = false;
    bool mRespectTextDisplay = false;
    std::string mDragDescription;
    int mIconSize = -1;
    int mActionIconSize = -1;
    int mOptionalTextHeight = -1;
    juce::Colour mSavedBackground{0x00000000u};
    bool mBackgroundSaved = false;
};

} // namespace Vantrel::JuceVantrelLib

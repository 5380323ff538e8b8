#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A form dialog in a desktop window of its own above the editor, modal (the
// opening returns the position of the button that closed it, -1 otherwise)
// or not. It is also a component of the description ("dialog") and a small
// form builder: a description, rows of labelled text editors and toggles, an
// optional custom component and a right-aligned row of buttons. While it is
// shown a transparent panel covers its parent in the tree. Field values are
// collected by name when it closes. Message thread only.
class VantrelDialog : public DeclarativeUI::SmartComponent,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    // Button, toggle and editor callbacks. A button callback's true ends a
    // modal dialog with the button's position; an empty one counts as true.
    using Callback = std::function<bool(VantrelDialog*)>;

    // The desktop window of one opening.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(juce::Colour background, VantrelDialog& owner, bool alwaysOnTop);
        ~TempDialog() override;
        void paint(juce::Graphics& g) override;
        void closeButtonPressed() override;

    private:
        VantrelDialog& mOwner;
    };

    VantrelDialog(const std::string& name, int width, int height, juce::Component* centreAround,
                  bool alwaysOnTop);
    ~VantrelDialog() override;

    // The "dialog" element.
    static VantrelDialog* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    // juce::Component
    void visibilityChanged() override;
    void childBoundsChanged(juce::Component* child) override;

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;

    // Height -1: down to the button row. An empty text collapses the label.
    virtual void SetDescription(const std::string& text, int height);
    // The description in bold red, 30 high.
    virtual void ShowError(const std::string& text, bool acceptEnabled);

    // juce::Button::Listener
    void buttonClicked(juce::Button* button) override;
    virtual void OnTextEditorEvent(juce::TextEditor& editor);
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;
    void comboBoxChanged(juce::ComboBox*) override {}

    void AddButton(const std::string& text, Callback callback);
    void AddTextEditor(const std::string& fieldName, const std::string& labelText,
                       const std::string& initialText, int height, int maxLength, Callback callback,
                       bool skipNameCheck = false);
    void AddToggle(const std::string& fieldName, const std::string& text, bool initialState, int height,
                   Callback callback);
    void SetCustomComponent(juce::Component* component, std::function<void()> callback);
    void SetModal(bool modal) { mModal = modal; }
    void SetDarkeningParent(bool darkening);
    void SetWindowTitle(const std::string& title) { mWindowTitle = title; }

    // The value collected under that name; empty and a log line when none.
    std::string GetAttributeValue(const std::string& fieldName) const;

    // Blocks until the dialog closes: the position of the button whose
    // callback returned true, or -1.
    int ShowModal();
    void ShowNonModal();

    juce::TextButton* GetButton(size_t index) const;
    juce::TextEditor* GetTextEditor(size_t index) const;
    juce::ToggleButton* GetToggle(size_t index) const;
    juce::Label& GetDescriptionLabel() { return mDescription; }
    TempDialog* GetWindow() const { return mWindow.get(); }
    juce::Component& GetTransparentPanel() { return mTransparentPanel; }
    bool IsModal() const { return mModal; }

    int mMargin = 10;
    int mButtonSpacing = 20;
    int mPaddingW = 100;
    int mGap = 5;
    int mButtonRowHeight = 32;

protected:
    void CollectValues();
    void DestroyWindow();
    // Ends the modal loop of the window, when there is one, with result.
    void EndModal(int result);
    bool HasTextEditors() const { return !mTextEditors.empty(); }
    std::vector<juce::TextEditor*> TextEditors() const;
    const std::vector<bool>& SkipNameCheck() const { return mSkipNameCheck; }
    const std::vector<std::unique_ptr<juce::ComboBox>>& ComboBoxes() const { return mComboBoxes; }
    const std::function<void()>& CustomCallback() const { return mCustomCallback; }
    juce::Component* CustomComponent() const { return mCustomComponent; }

    int mEditLength = 128;

private:
    struct CloseNonModalMessage : public juce::Message
    {
    };

    void OpenWindow(bool modal);
    static void Run(const Callback& callback, VantrelDialog* dialog);

    bool mModal = true;
    bool mAlwaysOnTop;
    std::string mWindowTitle;
    int mBaseWidth;
    int mBaseHeight;
    std::vector<std::pair<std::unique_ptr<juce::TextButton>, Callback>> mTextButtons;
    juce::Label mDescription;
    std::vector<std::pair<std::unique_ptr<juce::ToggleButton>, Callback>> mToggles;
    std::vector<std::unique_ptr<juce::ComboBox>> mComboBoxes;
    std::vector<std::pair<std::unique_ptr<juce::TextEditor>, Callback>> mTextEditors;
    std::vector<bool> mSkipNameCheck;
    std::vector<std::unique_ptr<juce::Label>> mEditorLabels;
    juce::Component* mCustomComponent = nullptr;
    std::function<void()> mCustomCallback;
    juce::Component* mCentreAround;
    std::vector<juce::Component*> mRows;
    std::map<std::string, std::string> mValues;
    std::unique_ptr<TempDialog> mWindow;
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
    DeclarativeUI::SmartComponent mTransparentPanel;
    boost::signals2::signal<void()> mCloseSignal;
};

} // namespace Vantrel::JuceVantrelLib

#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// One labelled field of the component mover: a label n and a text field.
class ComponentAttributeEditor : public SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& name);

    SmartComponent& GetLabel() { return mLabel; }
    juce::TextEditor& GetEditor() { return mEditor; }

private:
    SmartComponent mLabel;
    juce::TextEditor mEditor;
};

// The layout debugging tool: Alt and a click select a component, Alt and a
// drag or the arrow keys move it inside its parent, and a row of fields shows
// and edits its name, x, y, width and height (Return applies them).
class SmartComponentMover : public ISmartComponentListener,
                            public SmartComponent,
                            public juce::TextEditor::Listener
{
public:
    explicit SmartComponentMover(const std::string& name);
    ~SmartComponentMover() override;

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override { ApplyEditors(); }
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor&) override {}
    void textEditorFocusLost(juce::TextEditor&) override {}

    void Select(SmartComponent* component);
    void Deselect();
    SmartComponent* GetSelectedComponent() const { return mSelected; }
    ComponentAttributeEditor* FindEditor(const std::string& name) const;
    void SetEditorText(const std::string& name, const std::string& text);
    // The field's text as an expression, truncated; 0 for no such field.
    // Throws CException for text that is no expression.
    int GetEditorValue(const std::string& name) const;
    void RefreshEditors();
    // A field that does not evaluate leaves the bounds as they are (logged).
    void ApplyEditors();

private:
    // Moves the selection by (dx, dy) inside its parent and updates its entry.
    void MoveSelectionTo(SmartComponent& component, int x, int y);

    SmartComponent* mSelected = nullptr;
    juce::Point<int> mSelectionOrigin;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mEditors;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

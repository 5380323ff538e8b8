/*
 * Lets a user pick a component with Alt and the mouse, drag it or nudge it with the arrow keys,
 * and see its name and bounds in a row of five fields. The mouse callbacks change the selection
 * through Select and Deselect, and moves by drag or key go through MoveSelectionTo, which also
 * updates the parent's stored entry. The methods share mSelected, a plain pointer, so
 * onSmartComponentDeleted has to clear it when that component goes away. RefreshEditors copies the
 * selection into the fields, and ApplyEditors copies the four numbers back.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponentMover.h"

#include "DeclarativeUI/UINumbers.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

ComponentAttributeEditor::ComponentAttributeEditor(const std::string& name)
    : SmartComponent(name), mLabel(name + "_label")
{
    const juce::Colour text = AColour::GetInstance()->GetColour("popupmenu-text");
    mLabel.SetTextColor(text);
    mLabel.SetTextDisableColour(text);
    mLabel.ApplyTextColour();
    mLabel.setBounds(0, 0, 30, 30);
    mLabel.UpdateDrawablesSize();
    mLabel.SetText(name);
    mEditor.setBounds(30, 5, 50, 20);
    addAndMakeVisible(mLabel);
    addAndMakeVisible(mEditor);
}

SmartComponentMover::SmartComponentMover(const std::string& name)
    : ISmartComponentListener(name), SmartComponent(name)
{
    int x = 0;
    for (const char* field : {"title", "x", "y", "w", "h"})
    {
        // The field name is also the name FindEditor later searches for.
        auto editor = std::make_unique<ComponentAttributeEditor>(field);
        if (std::string(field) == "title")
        {
            // The label takes the first 30 pixels and the title field the other 150.
            editor->setSize(180, 30);
            editor->GetEditor().setSize(150, 20);
        }
        // Fields without a larger width get 80, the 30 of the label plus the 50 of the input. With
        // four of these after the title, they start at 180, 260, 340 and 420, and the row is 500
        // wide.
        const int width = std::max(80, editor->getWidth());
        editor->setBounds(x, 0, width, 30);
        x += width;
        addAndMakeVisible(*editor);
        editor->GetEditor().addListener(this);
        mEditors.push_back(std::move(editor));
    }
    setSize(x, 30);
}

SmartComponentMover::~SmartComponentMover()
{
    // The editors are members and still exist here, so the listener is removed before either side
    // is destroyed.
    for (auto& editor : mEditors)
    {
        editor->GetEditor().removeListener(this);
    }
}

void SmartComponentMover::Select(SmartComponent* component)
{
    // The old highlight goes first, so selecting the same component again ends with it
    // highlighted. A null component just clears the selection.
    if (mSelected != nullptr)
    {
        mSelected->SetHighlighted(false);
        mSelected->repaint();
    }
    mSelected = component;
    if (mSelected != nullptr)
    {
        mSelected->SetHighlighted(true);
        mSelected->repaint();
        // Drag offsets are measured from the mouse press, so the position at that moment is kept
        // as their base.
        mSelectionOrigin = mSelected->getPosition();
    }
    // Arrow keys reach keyPressed only while this component has the keyboard focus.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void SmartComponentMover::Deselect()
{
    // With nothing selected the focus is left where it is, so ordinary clicks do not disturb it.
    if (mSelected == nullptr)
    {
        return;
    }
    mSelected->SetHighlighted(false);
    mSelected->repaint();
    mSelected = nullptr;
    // Hands the focus on to whoever wants it next.
    setWantsKeyboardFocus(false);
    giveAwayKeyboardFocus();
}

void SmartComponentMover::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event)
{
    if (event.mods.isAltDown())
    {
        Select(component);
    }
    else
    {
        Deselect();
    }
    RefreshEditors();
}

void SmartComponentMover::MoveSelectionTo(SmartComponent& component, int x, int y)
{
    component.setTopLeftPosition(x, y);
    // The parent's entry follows the new bounds. Under any other kind of parent the component is
    // just moved.
    if (SmartComponent* parent = dynamic_cast<SmartComponent*>(component.getParentComponent()))
    {
        parent->UpdateEntryBounds(&component, component.getBounds());
    }
}

void SmartComponentMover::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isAltDown() || component == nullptr)
    {
        return;
    }
    if (auto* parent = dynamic_cast<SmartComponent*>(component->getParentComponent()))
    {
        const juce::Point<int> offset = event.getOffsetFromDragStart();
        // The offset is added to the position at selection, not the current one, so successive
        // drag events do not add up. In a parent 200 wide, a component 50 wide that started at 100
        // and was dragged by 80 stops at 150. One wider than its parent stays at 0.
        const int x =
            std::max(0, std::min(parent->getWidth() - component->getWidth(), mSelectionOrigin.x + offset.x));
        const int y = std::max(
            0, std::min(parent->getHeight() - component->getHeight(), mSelectionOrigin.y + offset.y));
        MoveSelectionTo(*component, x, y);
    }
    RefreshEditors();
}

void SmartComponentMover::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mSelected)
    {
        mSelected = nullptr;
    }
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    // Returning false lets the key travel on to other handlers.
    if (mSelected == nullptr)
    {
        return false;
    }
    int dx = 0;
    int dy = 0;
    if (key.isKeyCode(juce::KeyPress::upKey))
        dy = -1;
    else if (key.isKeyCode(juce::KeyPress::downKey))
        dy = 1;
    else if (key.isKeyCode(juce::KeyPress::leftKey))
        dx = -1;
    else if (key.isKeyCode(juce::KeyPress::rightKey))
        dx = 1;
    else
        return false;
    const juce::Component* parent = mSelected->getParentComponent();
    // Without a parent the component's own right and bottom edges are the limits, so it can move
    // left or up but not right or down.
    const int parentW = parent != nullptr ? parent->getWidth() : mSelected->getRight();
    const int parentH = parent != nullptr ? parent->getHeight() : mSelected->getBottom();
    // An axis the key does not move keeps its value without clamping, so a component lying partly
    // outside is not pulled in sideways by an up or down key.
    const int x = dx == 0 ? mSelected->getX()
                          : std::max(0, std::min(parentW - mSelected->getWidth(), mSelected->getX() + dx));
    const int y = dy == 0 ? mSelected->getY()
                          : std::max(0, std::min(parentH - mSelected->getHeight(), mSelected->getY() + dy));
    MoveSelectionTo(*mSelected, x, y);
    return true;
}

ComponentAttributeEditor* SmartComponentMover::FindEditor(const std::string& name) const
{
    for (const auto& editor : mEditors)
    {
        if (editor->getName().toStdString() == name)
        {
            return editor.get();
        }
    }
    return nullptr;
}

void SmartComponentMover::SetEditorText(const std::string& name, const std::string& text)
{
    if (ComponentAttributeEditor* editor = FindEditor(name))
    {
        editor->GetEditor().setText(juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size())),
                                    true);
    }
}

int SmartComponentMover::GetEditorValue(const std::string& name) const
{
    const ComponentAttributeEditor* editor = FindEditor(name);
    if (editor == nullptr)
    {
        return 0;
    }
    const std::string text =
        const_cast<ComponentAttributeEditor*>(editor)->GetEditor().getText().toStdString();
    // The text is evaluated as an expression and then fitted to an int. What the evaluation throws
    // is left to ApplyEditors to catch.
    return SaturatingTruncate<int>(EvaluateExpression(text, {}));
}

void SmartComponentMover::RefreshEditors()
{
    if (mSelected == nullptr)
    {
        SetEditorText("title", "Undefined");
        for (const char* field : {"x", "y", "w", "h"})
        {
            SetEditorText(field, "");
        }
        return;
    }
    SetEditorText("title", mSelected->getName().toStdString());
    SetEditorText("x", std::to_string(mSelected->getX()));
    SetEditorText("y", std::to_string(mSelected->getY()));
    SetEditorText("w", std::to_string(mSelected->getWidth()));
    SetEditorText("h", std::to_string(mSelected->getHeight()));
}

void SmartComponentMover::ApplyEditors()
{
    if (mSelected == nullptr)
    {
        return;
    }
    try
    {
        // All four values are computed before setBounds runs, so an exception from any field
        // leaves the component's bounds unchanged.
        const juce::Rectangle<int> bounds(GetEditorValue("x"), GetEditorValue("y"), GetEditorValue("w"),
                                          GetEditorValue("h"));
        mSelected->setBounds(bounds);
    }
    catch (const std::exception& error)
    {
        UILog("gui", 3, "Component mover: bounds not applied: ", error.what());
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

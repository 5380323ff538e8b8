/*
 * Opens a text box over a button's label so that the label can be rewritten in place, and manages
 * the optional icon buttons, grey text and drag around it. A release of the mouse that ends no
 * drag goes to Button first and then, if the button is editable, opens the box; the text editor
 * callbacks close it again, and Return alone copies the typed text through SetText. Child
 * components are created on demand, handed to the child list with AddChild and also kept as raw
 * pointers, where null means absent. LayoutChildren positions whichever exist, so code that adds
 * one calls it afterwards.
 */
#include "widgets/EditableButton.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ComponentFlasher.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Maths = WidgetModels;

namespace
{
// In pixels, and the distance has to exceed it: 6 is still a click, 7 starts a drag.
constexpr int kDragThreshold = 6;
const std::string kDeleteGlyph = "\xEE\xA4\x85";   // U+E905
const std::string kEditGlyph = "\xEE\xA7\xBE";     // U+E9FE
const std::string kExpandGlyph = "\xEE\xA4\x86";   // U+E906
const std::string kCollapseGlyph = "\xEE\xA4\x93"; // U+E913
constexpr int kTextFlash = ComponentFlasher::kText;
} // namespace

// The node must not be null, as it is dereferenced at once for its style. The unique_ptr frees the
// button if reading the description throws; on success the caller receives the raw pointer.
EditableButton* EditableButton::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    auto button = std::make_unique<EditableButton>(
        name, GetBoolAttribute("editable", node, style, false, shared.mNumericConstants));
    button->ApplyDescription(node, style, shared);
    return button.release();
}

// Kept apart from Create so that derived classes can apply the same description to their own
// objects. The name filter set here reaches the text box when ShowEditor first builds it.
void EditableButton::ApplyDescription(const XmlNode* node, const XmlNode* style, SShared& shared)
{
    SetEditable(mEditable);
    SetToggleAttributes(*this, GetToggleAttribute(node, shared));
    SetBorderColour(juce::Colour(0x00FFFFFFu));
    SetTextFilter(Maths::kBrowserNameMaxLength, Maths::kBrowserNameCharacters);
    mRespectTextDisplay =
        GetBoolAttribute("respect-text-display", node, style, false, shared.mNumericConstants);
}

EditableButton::EditableButton(const std::string& name, bool editable)
    : Button(name, true), MouseEnterGroup(this), mEditable(editable)
{
}

EditableButton::~EditableButton()
{
    // The child pointers are cleared one by one while the object is still whole, because
    // DeleteExpandButton runs LayoutChildren, which looks at all of them.
    DeleteDeleteButton();
    DeleteEditButton();
    DeleteExpandButton();
    DeleteOptionalText();
    if (mEditor != nullptr)
    {
        // The listener goes first, so that no editor callback can reach this half-destroyed button
        // while the box is being removed.
        mEditor->RemoveEditorListener(this);
        SmartComponent* editor = mEditor;
        mEditor = nullptr;
        RemoveOwnedChild(editor);
    }
}

// Detaches the child from the SmartComponent list and from its JUCE parent before deleting it, so
// neither keeps a dangling pointer. Callers pass a local SmartComponent* copy, since a Button* or
// TextBox* member cannot bind to this reference; they must therefore null the member themselves.
void EditableButton::RemoveOwnedChild(SmartComponent*& child)
{
    if (child == nullptr)
    {
        return;
    }
    ReleaseChild(child);
    removeChildComponent(child);
    delete child;
    child = nullptr;
}

bool EditableButton::IsEditing() const
{
    return mEditor != nullptr && mEditor->isVisible();
}

// Turning editing off while the box is open closes it through HideEditor, which drops the typed
// text and, unlike FinishEditing, leaves the toggle state alone.
void EditableButton::SetEditable(bool editable)
{
    if (mEditor != nullptr)
    {
        mEditor->SetEditable(editable);
        if (!editable && mEditor->isVisible())
        {
            HideEditor();
        }
    }
    mEditable = editable;
}

// Only stores the limits. They are handed to the text box when ShowEditor creates it, so set them
// before the first edit.
void EditableButton::SetTextFilter(int maxLength, const std::string& allowedCharacters)
{
    mMaxInputLength = maxLength;
    mAllowedCharacters = allowedCharacters;
}

void EditableButton::SetDraggable(bool enabled, const std::string& description)
{
    mDragEnabled = enabled;
    mDragDescription = description;
}

// Creates the text box on first use and reuses it afterwards. Fonts, colours and input limits are
// therefore copied once, at creation; later changes to the button do not pass through here to the
// box. Unless mRespectTextDisplay is set, the label is hidden while the box covers it.
void EditableButton::ShowEditor()
{
    if (!mRespectTextDisplay)
    {
        SetTextDisplayed(false);
    }
    if (mEditor == nullptr)
    {
        auto editor =
            std::make_unique<TextBox>(getName().toStdString() + "_textEditor", TextBox::STextBoxAttribute{});
        editor->setEnabled(false);
        editor->setVisible(false);
        editor->SetFont(GetFont());
        editor->SetBgColour(GetBgColour());
        editor->SetTextColor(GetTextColour());
        editor->SetFont(GetFont());
        editor->SetInputRestrictions(mMaxInputLength, juce::String(mAllowedCharacters));
        editor->SetEditable(mEditable);
        mEditor = editor.release();
        addChildComponent(mEditor);
        AddChild(mEditor);
        mEditor->AddEditorListener(this);
        LayoutChildren();
    }
    mEditor->setEnabled(true);
    mEditor->setVisible(true);
    // The box runs from the start of the label to the right edge: with a width of 200 and a text x
    // of 30 it gets x 30 and width 170. This comes after LayoutChildren because that call places
    // the box too.
    const int x = GetTextX();
    mEditor->setBounds(x, 0, getWidth() - x, getHeight());
    mEditor->ShowEditor(true);
    repaint();
}

// Closes the box without saving. It is harmless when no box exists yet, and the box is kept,
// emptied and disabled, for the next ShowEditor.
void EditableButton::HideEditor()
{
    if (!mRespectTextDisplay)
    {
        SetTextDisplayed(true);
    }
    else if (!GetTextDisplayed())
    {
        ADrawable::SetText({});
    }
    if (mEditor != nullptr)
    {
        mEditor->setEnabled(false);
        mEditor->setVisible(false);
        mEditor->SetText({});
        mEditor->ShowEditor(false);
    }
    LayoutChildren();
    repaint();
}

// Ends an edit started by a click: besides closing the box it switches the toggle off, so the
// button does not stay on after the edit.
void EditableButton::FinishEditing()
{
    HideEditor();
    SetToggleState(false);
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (!IsEditing())
    {
        return;
    }
    // The typed text, whatever order the box's own handling runs in.
    SetText(editor.getText().toStdString());
    // Has to follow SetText, because closing the box erases the text just read from it.
    FinishEditing();
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!IsEditing())
    {
        return;
    }
    // Writes the label directly instead of through SetText, so mFullText keeps its value.
    ADrawable::SetText(mEditor->ADrawable::GetText());
    FinishEditing();
}

// Losing focus closes the box without copying its text to the label. The check turns a focus loss
// that arrives after the box was hidden into a no-op.
void EditableButton::textEditorFocusLost(juce::TextEditor&)
{
    if (IsEditing())
    {
        FinishEditing();
    }
}

// With a display limit the whole text is kept in mFullText and the label holds the shortened form;
// without one the label is the only copy. Set the limit before the text, since changing it later
// does not shorten the label again.
void EditableButton::SetText(const std::string& text)
{
    mSettingText = true;
    if (mMaxDisplayLength > 0)
    {
        mFullText = text;
    }
    Button::SetText(Maths::ShortenLabel(text, mMaxDisplayLength));
    mSettingText = false;
}

std::string EditableButton::GetText() const
{
    const std::string displayed = ADrawable::GetText();
    // While SetText runs, mFullText already holds the new text but the label may still hold the
    // old one, so the two are not combined; callers inside Button::SetText see the label as it
    // stands.
    if (mSettingText)
    {
        return displayed;
    }
    return Maths::LabelText(displayed, mFullText, mMaxDisplayLength);
}

// A non-empty onGlyph makes the child a toggle that swaps between the two glyphs. The child list
// owns the result, and the returned pointer is for access only.
Button* EditableButton::MakeIconButton(const std::string& suffix, const std::string& glyph,
                                       const std::string& onGlyph, float size)
{
    auto child = std::make_unique<Button>(getName().toStdString() + suffix, !onGlyph.empty());
    SIconAttributes icon;
    icon.mIconText = glyph;
    icon.mIconFontName = "Vantrel.ttf";
    // The size is a factor of this button's own icon font: a height of 20 and a factor of 0.8 give
    // 16. Without icon mode the result is 0, so set the icon up before adding children.
    icon.mIconFontSize = (IsIconMode() ? GetIconFont().getHeight() : 0.0f) * size;
    child->SetIconAttributes(icon);
    if (!onGlyph.empty())
    {
        SToggleAttributes toggle;
        toggle.mIconTextActive = onGlyph;
        SetToggleAttributes(*child, toggle);
    }
    child->SetBgColour(juce::Colours::transparentBlack);
    // A transparent button without image refuses every point when its alpha
    // decides: the glyph's box takes the clicks instead of the row below.
    child->SetBoundsOnlyHitTest(true);
    child->SetTextColoursOnOff(GetTextColourOn(), GetTextColourOff());
    child->SetTextColor(GetTextColour());
    Button* raw = child.release();
    addAndMakeVisible(raw);
    AddChild(raw);
    raw->repaint();
    return raw;
}

// Does nothing if the button exists, even when the glyph or size differs; delete it first to
// change them.
void EditableButton::CreateDeleteButton(const std::string& glyph, float size)
{
    if (mDeleteButton == nullptr)
    {
        // The standard glyph is drawn at 80 percent of the requested size, other glyphs at the
        // full size.
        const float factor = glyph == kDeleteGlyph ? 0.8f : 1.0f;
        mDeleteButton = MakeIconButton(" delete", glyph, {}, size * factor);
        // If the mouse is already over the group, no new enter event will come to reveal the
        // button, so its visibility starts from the current state.
        mDeleteButton->setVisible(IsReportedInside());
        LayoutChildren();
    }
}

void EditableButton::CreateEditButton(float size)
{
    if (mEditButton == nullptr)
    {
        mEditButton = MakeIconButton(" edit", kEditGlyph, {}, size);
        mEditButton->setVisible(IsReportedInside());
        LayoutChildren();
    }
}

// Unlike the delete and edit buttons, this one stays visible whether or not the mouse is over the
// row.
void EditableButton::CreateExpandButton(float size)
{
    if (mExpandButton == nullptr)
    {
        mExpandButton = MakeIconButton(" expand", kExpandGlyph, kCollapseGlyph, size);
        LayoutChildren();
    }
}

void EditableButton::DeleteDeleteButton()
{
    SmartComponent* child = mDeleteButton;
    mDeleteButton = nullptr;
    RemoveOwnedChild(child);
}

void EditableButton::DeleteEditButton()
{
    SmartComponent* child = mEditButton;
    mEditButton = nullptr;
    RemoveOwnedChild(child);
}

void EditableButton::DeleteExpandButton()
{
    SmartComponent* child = mExpandButton;
    mExpandButton = nullptr;
    RemoveOwnedChild(child);
    // The label's start depends on whether an expand button exists, so it is recomputed once the
    // button is gone.
    LayoutChildren();
}

void EditableButton::CreateOptionalText(const std::string& text)
{
    if (mOptionalText != nullptr)
    {
        return;
    }
    auto label = std::make_unique<SmartComponent>(getName().toStdString() + "_optionalText");
    label->ADrawable::SetText(text);
    // Lets clicks and hovering pass through the text to the button beneath it.
    label->setInterceptsMouseClicks(false, false);
    label->SetResizeFont(true);
    label->SetFont(GetFont());
    label->SetBgColour(juce::Colours::transparentBlack);
    label->SetTextColor(juce::Colour(0xFF808080u));
    mOptionalText = label.release();
    addAndMakeVisible(mOptionalText);
    AddChild(mOptionalText);
    mOptionalTextFlasher = new ComponentFlasher("flash-box-opt-" + getName().toStdString(),
                                                ComponentFlasherAttributes(20, 200, 600));
    // Flashes the text towards the on colour.
    mOptionalTextFlasher->AddComponentToFlash(mOptionalText, kTextFlash, GetTextColourOn());
    LayoutChildren();
    mOptionalText->repaint();
}

void EditableButton::DeleteOptionalText()
{
    // The flasher was given a pointer to the text component, so it is deleted before that
    // component.
    delete mOptionalTextFlasher;
    mOptionalTextFlasher = nullptr;
    SmartComponent* child = mOptionalText;
    mOptionalText = nullptr;
    RemoveOwnedChild(child);
}

void EditableButton::SetOptionalText(const std::string& text)
{
    if (mOptionalText != nullptr)
    {
        mOptionalText->ADrawable::SetText(text);
        mOptionalText->repaint();
    }
}

std::string EditableButton::GetOptionalText() const
{
    return mOptionalText != nullptr ? mOptionalText->ADrawable::GetText() : std::string();
}

// Button's layout runs first because the computation below starts from the text x it leaves. Null
// children are skipped, so this may run at any stage of construction or removal.
void EditableButton::LayoutChildren()
{
    Button::LayoutChildren();
    const Maths::SEditableButtonLayout layout =
        Maths::LayoutEditableButton(getWidth(), getHeight(), mIconSize, mOptionalTextHeight,
                                    mExpandButton != nullptr, GetTextX(), mActionIconSize);
    auto place = [](juce::Component* child, const Maths::SBox& box)
    {
        if (child != nullptr)
        {
            child->setBounds(box.mX, box.mY, box.mW, box.mH);
        }
    };
    place(mExpandButton, layout.mExpand);
    if (mExpandButton != nullptr)
    {
        SetTextX(layout.mLabelX);
    }
    place(mEditor, layout.mEditor);
    place(mDeleteButton, layout.mDelete);
    place(mEditButton, layout.mEdit);
    place(mOptionalText, layout.mOptionalText);
    if (mActionIconSize >= 0 && (mDeleteButton != nullptr || mEditButton != nullptr) && getWidth() > 0)
    {
        // The label stops short of the icons, shown or not, so that hovering
        // never moves it.
        const int end =
            Maths::LabelEndBesideIcons(layout, getWidth(), mDeleteButton != nullptr, mEditButton != nullptr);
        // Leaves a gap of a quarter icon before the first icon: an end of 160, an icon size of 16
        // and a text x of 30 give 160 - 4 - 30 = 126. The text x is read again here because the
        // expand button may have moved it. The clamp covers rows too narrow for any label.
        SetTextWidth(std::max(0, end - mActionIconSize / 4 - GetTextX()));
    }
    repaint();
}

// While the group still counts the mouse as inside, Button's exit handling is skipped and only the
// text colour is refreshed; the icons and hover background wait for onGroupMouseExit.
void EditableButton::mouseExit(const juce::MouseEvent& event)
{
    if (IsReportedInside())
    {
        ApplyTextColour(GetToggleState());
        repaint();
        return;
    }
    Button::mouseExit(event);
}

void EditableButton::mouseDrag(const juce::MouseEvent& event)
{
    // mDragStarted limits a press to one drag, however far the mouse moves afterwards.
    if (!mDragEnabled || event.getDistanceFromDragStart() <= kDragThreshold || mDragStarted)
    {
        return;
    }
    // Without a drag container among the parents nothing starts and the mark stays clear, so the
    // release still counts as a click.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this))
    {
        mDragStarted = true;
        container->startDragging(juce::var(juce::String(mDragDescription)), this, juce::ScaledImage(), false);
    }
}

// The mark is cleared nowhere else, so a mouseUp override that bypasses this call would block
// later drags.
bool EditableButton::TakeDragStarted()
{
    const bool started = mDragEnabled && mDragStarted;
    mDragStarted = false;
    return started;
}

void EditableButton::mouseUp(const juce::MouseEvent& event)
{
    if (TakeDragStarted())
    {
        // A drag is no click.
        return;
    }
    // A click handler may delete this button, so members are touched again only if the pointer
    // survived.
    const juce::Component::SafePointer<juce::Component> alive(this);
    Button::mouseUp(event);
    if (alive != nullptr && mEditable)
    {
        ShowEditor();
    }
}

void EditableButton::onGroupMouseEnter(const juce::MouseEvent& event)
{
    if (mDeleteButton != nullptr || mEditButton != nullptr)
    {
        // Must be read before the hover colour replaces it, as onGroupMouseExit restores this
        // value.
        mSavedBackground = GetBgColour();
        mBackgroundSaved = true;
        const juce::Colour hover = GetHoverColour();
        // Transparent white stands for no hover colour, and the background is then left as it is.
        if (hover != juce::Colour(0x00FFFFFFu))
        {
            SetBgColour(hover);
        }
        for (Button* child : {mDeleteButton, mEditButton})
        {
            if (child != nullptr)
            {
                child->setVisible(true);
            }
        }
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

void EditableButton::onGroupMouseExit(const juce::MouseEvent& event)
{
    if (mDeleteButton != nullptr || mEditButton != nullptr)
    {
        // An icon button created while the mouse was already inside leads to an exit with no
        // matching save; the flag stops an unset or old colour from being applied.
        if (mBackgroundSaved)
        {
            SetBgColour(mSavedBackground);
            mBackgroundSaved = false;
        }
        ApplyTextColour(GetToggleState());
        for (Button* child : {mDeleteButton, mEditButton})
        {
            if (child != nullptr)
            {
                child->setVisible(false);
            }
        }
    }
    ApplyTextColour(GetToggleState());
    repaint();
    SmartComponent::mouseExit(event);
}

} // namespace Vantrel::JuceVantrelLib

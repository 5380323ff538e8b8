/*
 * Builds an editable text box out of a component that draws its own text and an embedded
 * juce::TextEditor used for typing. GetTextBoxAttribute turns XML attributes into a record, Create
 * picks the plain or the parameter-bound box, and the constructor applies the record. Text set by
 * code or typed by the user goes through ApplyText, which filters it, stores it, mirrors it in the
 * editor and reports a real change. The stored text is the full one, while the editor may hold a
 * shortened copy. mEditorOpen records whether editing is in progress, and keyboard focus moves
 * between box and editor along with it.
 */
#include "jucevantrellib/widgets/TextBox.h"

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/TextBoxControlled.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/TextBox";
// Transparent white marks a colour that was not given. GetTextBoxAttribute rejects it as an
// explicit value, so IsSet stays unambiguous for colours read from XML.
const juce::Colour kUnsetColour{0x00FFFFFFu};

template <typename Signal, typename... Args>
void Emit(const std::unique_ptr<Signal>& signal, const Args&... args)
{
    if (signal != nullptr)
    {
        (*signal)(args...);
    }
}

juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != kUnsetColour.getARGB();
}

} // namespace

RemoveCharactersFilter::RemoveCharactersFilter(const juce::String& forbidden, int maxLength)
    : mForbidden(forbidden), mMaxLength(maxLength)
{
}

juce::String RemoveCharactersFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    // Selected characters are about to be replaced by the input, so they do not count towards the
    // limit: 10 characters with 4 selected give 6.
    const int existing = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    const std::u32string kept =
        Widgets::FilterCharacters(Widgets::DecodeUtf8(newInput.toStdString()), U"",
                                  Widgets::DecodeUtf8(mForbidden.toStdString()), mMaxLength, existing);
    return ToJuce(Widgets::EncodeUtf8(kept));
}

TextBox::TextBox(const std::string& name, const STextBoxAttribute& attributes)
    : SmartComponent(name), mDataType(static_cast<DataType>(attributes.mDataType)),
      mEditor(ToJuce(name + " TextEditor")), mEmptyText(attributes.mEmptyText)
{
    SetTextDisplayed(false);
    // Must be read before enablementChanged runs below, because that call paints either this
    // colour or the disabled one.
    mNormalBgColour = GetBgColour();
    if (!attributes.mEditable)
    {
        // During construction virtual calls stop at TextBox, so a derived OnTextChanged cannot run
        // from here.
        CommitEditorText();
        ShowEditor(false);
    }
    mEditor.setEnabled(attributes.mEditable);
    mEditable = attributes.mEditable;
    enablementChanged();

    addAndMakeVisible(mEditor);
    mEditor.addListener(this);
    // Clicks fall through the editor to the box, which decides whether editing may start and then
    // forwards the events itself.
    mEditor.setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(true);

    mMaxLength = attributes.mMaxLength;
    switch (mDataType)
    {
    case DataType::kFilename:
        // The editor takes ownership of the filter (second argument). The length limit is passed
        // to the filter because setInputRestrictions would install a filter of its own in place of
        // this one.
        mEditor.setInputFilter(new RemoveCharactersFilter(Widgets::kFilenameForbidden, mMaxLength), true);
        break;
    case DataType::kLimitedString:
        SetInputRestrictions(mMaxLength, Widgets::kLimitedStringAllowed);
        break;
    case DataType::kDec:
        SetInputRestrictions(mMaxLength, Widgets::kDecAllowed);
        break;
    case DataType::kHex:
        SetInputRestrictions(mMaxLength, Widgets::kHexAllowed);
        break;
    default:
        SetInputRestrictions(mMaxLength, {});
        break;
    }
    mPasswordChar = attributes.mPasswordChar;
    if (mPasswordChar != 0)
    {
        mEditor.setPasswordCharacter(static_cast<juce::juce_wchar>(mPasswordChar));
    }
    // The editor paints no background, outline or shadow, so the box's own background and border
    // show through.
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::focusedOutlineColourId,
                         juce::TextEditor::outlineColourId, juce::TextEditor::shadowColourId})
    {
        mEditor.setColour(id, juce::Colours::transparentBlack);
    }
    mShowScrollbars = attributes.mShowScrollbar;
    mEditor.setScrollbarsShown(mShowScrollbars);
    SetBgColour(juce::Colours::black);
    SetTextColor(juce::Colours::white);
    SetBorderColour(juce::Colours::white);
    if (IsSet(attributes.mHighlightColour))
    {
        SetHighlightColour(attributes.mHighlightColour);
    }
    if (IsSet(attributes.mHighlightedTextColour))
    {
        SetHighlightedTextColour(attributes.mHighlightedTextColour);
    }
    mFocusedBorderColour = attributes.mFocusedBorderColour;
    // Has to be set before the ShowEditor call below, which uses it to choose between the editor
    // and the drawn text.
    mHideEditor = attributes.mHideEditorIfNotFocused;
    SetMultiLine(attributes.mMultiline, attributes.mReturnStartsNewLine);
    ShowEditor(false);
    mImmediateUpdate = attributes.mImmediateTextUpdate;
    mDiscreteOffset = attributes.mDiscreteOffset;
    mEllipsize = attributes.mEllipsize;
    mDontEditOnSimpleClick = attributes.mDontEditOnSimpleClick;
}

TextBox::~TextBox()
{
    // The editor is a member and is destroyed after this body, so the box detaches while both
    // still exist.
    mEditor.removeListener(this);
}

// Reads the attributes from the node together with its predefined style. Attributes that are
// tested for presence first leave the record's default in place when missing. Throws CException
// for an unknown data type, a password character that is not a single UTF-16 unit, or a colour
// equal to kUnsetColour.
TextBox::STextBoxAttribute TextBox::GetTextBoxAttribute(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    const std::string tag(node->name(), node->name_size());
    STextBoxAttribute record;
    if (const XmlAttribute* type = GetAttribute("data-type", node, style))
    {
        const std::string keyword(type->value(), type->value_size());
        Widgets::ETextBoxDataType parsed = Widgets::ETextBoxDataType::kString;
        if (!Widgets::ParseTextBoxDataType(keyword, parsed))
        {
            throw CException(tag + ": unknown data type '" + keyword + "'", kUnit, __LINE__);
        }
        record.mDataType = static_cast<int32_t>(parsed);
    }
    const std::string password =
        GetStringAttribute("password-char", node, style, "", shared.mStringConstants);
    if (!password.empty())
    {
        const juce::String converted = ToJuce(password);
        const juce::CharPointer_UTF16 units = converted.toUTF16();
        // sizeInBytes counts the terminator, so one unit plus terminator makes 4 bytes. A
        // character outside the basic plane needs two units, giving 6 bytes, and is refused.
        if (units.sizeInBytes() != 2 * sizeof(juce::CharPointer_UTF16::CharType))
        {
            throw CException(tag + ": password-char: must be only one unicode character.", kUnit, __LINE__);
        }
        record.mPasswordChar = static_cast<int32_t>(*units.getAddress());
    }
    record.mEditable = GetBoolAttribute("editable", node, style, false, numeric);
    record.mShowScrollbar = GetBoolAttribute("show-scrollbar", node, style, false, numeric);
    if (const auto [has, length] = GetNumberAttribute("max-length", node, style, numeric); has)
    {
        // Fractions are cut towards zero, so 12.9 becomes 12.
        record.mMaxLength = static_cast<int32_t>(std::trunc(length));
    }
    // return-starts-new-line is looked at only when multiline is present; on its own it has no
    // effect.
    if (GetAttribute("multiline", node, style) != nullptr)
    {
        record.mMultiline = GetBoolAttribute("multiline", node, style, false, numeric);
        record.mReturnStartsNewLine = GetBoolAttribute("return-starts-new-line", node, style, false, numeric);
    }
    // Unlike the other switches here, this one is on unless the XML turns it off.
    record.mImmediateTextUpdate = GetBoolAttribute("immediate-text-update", node, style, true, numeric);
    // Leaves the field untouched when the attribute is absent, so the constructor can later tell a
    // missing colour from a given one.
    const auto colour = [&](const char* name, juce::Colour& field)
    {
        if (GetAttribute(name, node, style) == nullptr)
        {
            return;
        }
        field = GetColourAttribute(name, node, style, kUnsetColour, shared);
        if (!IsSet(field))
        {
            throw CException(std::string("Cannot use transparentwhite colour for attribute ") + name +
                                 " on component " + tag + " as it is the default value",
                             "GetTextBoxAttribute", __LINE__);
        }
    };
    colour("highlight-color", record.mHighlightColour);
    colour("highlighted-text-color", record.mHighlightedTextColour);
    colour("focused-border-color", record.mFocusedBorderColour);
    if (const XmlAttribute* empty = GetAttribute("empty-text", node, style))
    {
        record.mEmptyText =
            ReplaceAliases(std::string(empty->value(), empty->value_size()), shared.mStringConstants);
    }
    record.mDontEditOnSimpleClick =
        GetBoolAttribute("dont-edit-on-simple-click", node, style, false, numeric);
    record.mDiscreteOffset = GetBoundedAttribute<int>("discrete-offset", node, style, 0, numeric, 2147483647);
    record.mEllipsize = GetBoolAttribute("ellipsize", node, style, false, numeric);
    record.mHideEditorIfNotFocused =
        GetBoolAttribute("hide-editor-if-not-focused", node, style, false, numeric);
    return record;
}

SmartComponent* TextBox::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Parsed before anything is allocated, so a bad attribute throws without leaving a half-made
    // box behind.
    const STextBoxAttribute record = GetTextBoxAttribute(node, shared);
    if (GetAttribute("param", node, style) != nullptr)
    {
        const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
        return new TextBoxControlled(name, record, parameters.mParamId, shared.mParameterControllerGenerator);
    }
    return new TextBox(name, record);
}

std::string TextBox::FilterInputText(const std::string& text) const
{
    return Widgets::FilterInputText(text, mDataType, mMaxLength, IsPassword());
}

// Measures with the editor's present font and width, so the same text can shorten differently
// after a resize or a font change.
std::string TextBox::EllipsizeToWidth(const std::string& text) const
{
    const juce::Font font = mEditor.getFont();
    const float width = static_cast<float>(mEditor.getWidth());
    return Widgets::EllipsizeToWidth(
        text, width, [&font](const std::string& t) { return font.getStringWidthFloat(ToJuce(t)); });
}

// Keeps one view of the text visible at a time, the editor or the drawn text. While closed, an
// empty box still shows the editor, which is what displays the empty-text hint.
void TextBox::ApplyHideEditorRule(const std::string& text)
{
    if (IsPassword())
    {
        // The masking editor is the only view of a password.
        mEditor.setVisible(true);
        SetTextDisplayed(false);
        return;
    }
    if (mHideEditor && !mEditorOpen)
    {
        mEditor.setVisible(text.empty());
        SetTextDisplayed(!text.empty());
    }
}

void TextBox::ApplyText(const std::string& text)
{
    // Copied before the stored text is overwritten, for the comparison at the end.
    const std::string previous = GetText();
    const std::string filtered = FilterInputText(text);
    ADrawable::SetText(filtered);
    const std::string shown = mEllipsize ? EllipsizeToWidth(filtered) : filtered;
    // The false argument suppresses the editor's change message. Otherwise textEditorTextChanged
    // would commit again from inside this call when immediate update is on.
    mEditor.setText(ToJuce(shown), false);
    ApplyHideEditorRule(filtered);
    repaint();
    // Input that filters back to the stored text still corrects the editor, but notifies nobody.
    // OnTextChanged runs before the signal, so a bound parameter is handled first.
    if (filtered != previous)
    {
        OnTextChanged();
        Emit(mTextChanged, filtered);
    }
}

// Takes over what the editor holds. Without the check for an untouched shortened text, merely
// opening and leaving an ellipsized box would replace the full text with its shortened form.
void TextBox::CommitEditorText()
{
    const std::string typed = mEditor.getText().toStdString();
    // An untouched shortened text stands for the full one it shows.
    if (mEllipsize && typed == EllipsizeToWidth(GetText()))
    {
        return;
    }
    ApplyText(typed);
}

void TextBox::SetText(const std::string& text)
{
    ApplyText(text);
    mEditor.moveCaretToStartOfLine(false);
    // The tooltip gets the full filtered text, which helps when the box shows it shortened. A
    // password box gets none, so the tooltip cannot reveal what the editor masks.
    SetTooltip(IsPassword() ? std::string() : GetText());
}

// Hook for derived boxes: TextBoxControlled extends it to write the parameter. It runs from
// ApplyText on a change, and also from the Escape handler.
void TextBox::OnTextChanged()
{
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentTextUpdated(this); });
}

// The flag is true after Return or an outside click, and false after Escape.
void TextBox::NotifyEditingEnded(bool accepted)
{
    ForEachListener([this, accepted](ISmartComponentListener* l)
                    { l->onSmartComponentEditEnded(this, accepted); });
}

void TextBox::SetEditable(bool editable)
{
    if (!editable)
    {
        // Pending typing is committed before the editor is disabled, so it is not lost.
        CommitEditorText();
        ShowEditor(false);
    }
    mEditor.setEnabled(editable);
    mEditable = editable;
    // Called by hand because mEditable is separate from JUCE's enabled state, and changing it
    // triggers no callback. mEditable must already hold its new value.
    enablementChanged();
}

// Switches border and caret between editing and idle. With no focused border colour the border
// stays as it is and the caret takes the text colour. Leaving restores mNormalBorderColour, which
// UpdateAfterChildrenLoading captures.
void TextBox::UpdateFocusLook(bool editing)
{
    if (editing)
    {
        if (IsSet(mFocusedBorderColour))
        {
            SetBorderColour(mFocusedBorderColour);
        }
        mEditor.setColour(juce::CaretComponent::caretColourId,
                          IsSet(mFocusedBorderColour) ? mFocusedBorderColour : GetTextColour());
    }
    else
    {
        SetBorderColour(mNormalBorderColour);
    }
    repaint();
}

// Opens or closes editing: records the state, updates the look, picks the visible view, then moves
// the focus. It does not commit, so callers that want to keep typed text call CommitEditorText
// first.
void TextBox::ShowEditor(bool open)
{
    mEditorOpen = open;
    UpdateFocusLook(open);
    if (mHideEditor && !IsPassword())
    {
        const bool visible = open || mEditor.isEmpty();
        mEditor.setVisible(visible);
        SetTextDisplayed(!visible);
    }
    // With focus management off, the state and the visible view still change, but caret and focus
    // stay where they are.
    if (!manageKeyboardFocus)
    {
        return;
    }
    if (open)
    {
        if (mEditor.isShowing())
        {
            mEditor.grabKeyboardFocus();
        }
        return;
    }
    mEditor.setCaretPosition(0);
    if (isShowing())
    {
        // The box stops wanting focus while its editor holds it (see
        // focusOfChildComponentChanged), and grabKeyboardFocus does not give focus to a component
        // that does not want it. The flag is therefore raised for the call and then put back.
        const bool wanted = getWantsKeyboardFocus();
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        setWantsKeyboardFocus(wanted);
    }
}

void TextBox::MoveCaretToEnd()
{
    if (mEditable && isEnabled())
    {
        mEditor.moveCaretToEnd();
        repaint();
    }
}

// Does nothing unless the editor, or a child of it, has the keyboard focus.
void TextBox::CloseEditor()
{
    if (mEditor.hasKeyboardFocus(true))
    {
        CommitEditorText();
        ShowEditor(false);
    }
}

void TextBox::SelectAllText()
{
    mEditor.selectAll();
}

void TextBox::SetEmptyText(const std::string& text)
{
    // Kept so that SetTextColor can apply the hint again; its colour is the text colour at 70%
    // opacity.
    mEmptyText = text;
    mEditor.setTextToShowWhenEmpty(ToJuce(text), GetTextColour().withAlpha(0.7f));
}

void TextBox::SetInputRestrictions(int maxLength, const juce::String& allowedCharacters)
{
    // Remembered as well as handed to the editor, because FilterInputText applies the same limit
    // to text that arrives through SetText.
    mMaxLength = maxLength;
    mAllowedCharacters = allowedCharacters;
    mEditor.setInputRestrictions(maxLength, allowedCharacters);
}

void TextBox::SetMultiLine(bool multiline, bool returnStartsNewLine)
{
    mEditor.setMultiLine(multiline, true);
    mEditor.setReturnKeyStartsNewLine(returnStartsNewLine);
}

void TextBox::SetHighlightColour(juce::Colour colour)
{
    mEditor.setColour(juce::TextEditor::highlightColourId, colour);
}

void TextBox::SetHighlightedTextColour(juce::Colour colour)
{
    mEditor.setColour(juce::TextEditor::highlightedTextColourId, colour);
}

// The normal background needs both the box's own editable flag and JUCE's enabled state. Since
// this overwrites the current background, mNormalBgColour must be captured beforehand.
void TextBox::enablementChanged()
{
    SetBgColour(mEditable && isEnabled() ? mNormalBgColour : GetDisableColour());
    SmartComponent::enablementChanged();
}

void TextBox::mouseDown(const juce::MouseEvent& event)
{
    // The base handler may run code that deletes this box. The pointer then turns null, and it is
    // tested before any member is read.
    const juce::Component::SafePointer<juce::Component> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr || !mEditable || !isEnabled())
    {
        return;
    }
    if (mEditor.isShowing())
    {
        mEditor.grabKeyboardFocus();
    }
    // When a simple click must not start editing, the current state is applied again: an open
    // editor stays open and a closed one stays closed.
    ShowEditor(mDontEditOnSimpleClick ? mEditorOpen : true);
    // The editor does not receive clicks itself, so the event is passed on in the editor's
    // coordinates to place the caret.
    mEditor.mouseDown(event.getEventRelativeTo(&mEditor));
    repaint();
}

// Opens editing even when simple clicks do not, and selects the whole line holding the caret. The
// selection comes last, after the editor has become visible and has focus.
void TextBox::mouseDoubleClick(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<juce::Component> alive(this);
    SmartComponent::mouseDoubleClick(event);
    if (alive == nullptr || !mEditable || !isEnabled())
    {
        return;
    }
    mEditorOpen = true;
    UpdateFocusLook(true);
    if (mHideEditor)
    {
        mEditor.setVisible(true);
        SetTextDisplayed(false);
    }
    if (manageKeyboardFocus && mEditor.isShowing())
    {
        mEditor.grabKeyboardFocus();
    }
    mEditor.moveCaretToStartOfLine(false);
    mEditor.moveCaretToEndOfLine(true);
    repaint();
}

void TextBox::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mEditable && isEnabled() && mEditor.isCaretVisible() && !mEditor.isReadOnly())
    {
        mEditor.mouseDrag(event.getEventRelativeTo(&mEditor));
    }
}

void TextBox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The editor may hand an unused wheel event to its parent, which is this box. The guard ends
    // that round trip, which would otherwise recurse without end.
    if (mWheelGuard)
    {
        return;
    }
    juce::Component::mouseWheelMove(event, wheel);
    mWheelGuard = true;
    if (mShowScrollbars)
    {
        mEditor.mouseWheelMove(event.getEventRelativeTo(&mEditor), wheel);
    }
    mWheelGuard = false;
}

void TextBox::focusGained(FocusChangeType cause)
{
    // Tab and direct clicks pass the focus on to the editor. Focus taken by code, as
    // ShowEditor(false) does, stays on the box; passing it on would put it straight back into the
    // editor being closed.
    if (cause == focusChangedByTabKey || (cause == focusChangedByMouseClick && isMouseOver(true)))
    {
        mEditor.grabKeyboardFocus();
        mEditor.moveCaretToEnd();
    }
}

void TextBox::focusOfChildComponentChanged(FocusChangeType cause)
{
    const bool editing = mEditable && isEnabled() && mEditor.hasKeyboardFocus(true);
    setWantsKeyboardFocus(!editing);
    UpdateFocusLook(editing);
    if (!editing)
    {
        // Setting the caret to its present position drops the selection, so no highlight remains
        // after editing.
        mEditor.setCaretPosition(mEditor.getCaretPosition());
    }
    juce::Component::focusOfChildComponentChanged(cause);
}

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    // When off, typed text waits in the editor until Return, focus loss or closing commits it.
    if (mImmediateUpdate)
    {
        CommitEditorText();
    }
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // In a multi-line box where Return starts a new line, the key belongs to the text and does not
    // end editing.
    if (!mEditor.isEnabled() || (mEditor.isMultiLine() && mEditor.getReturnKeyStartsNewLine()))
    {
        return;
    }
    // Signal receivers may delete the box, so this is tested before the listeners are called. The
    // commit comes first so that receivers read the new text.
    const juce::Component::SafePointer<juce::Component> alive(this);
    CommitEditorText();
    ShowEditor(false);
    Emit(mReturnKeyPressed);
    if (alive == nullptr)
    {
        return;
    }
    NotifyEditingEnded(true);
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentReturnKeyPressed(this); });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled())
    {
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    // Puts back the stored text, shortened as ApplyText would show it. With immediate update on,
    // keystrokes have already been stored, so they remain.
    mEditor.setText(ToJuce(mEllipsize ? EllipsizeToWidth(GetText()) : GetText()), false);
    ShowEditor(false);
    // Called directly, past ApplyText's comparison, so listeners hear of it although the stored
    // text is the same; mTextChanged is not emitted.
    OnTextChanged();
    Emit(mEscapeKeyPressed);
    if (alive != nullptr)
    {
        NotifyEditingEnded(false);
    }
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus moving between the box and its editor does not count as leaving.
    if (focused != this && focused != &mEditor)
    {
        mEditorOpen = false;
    }
    CommitEditorText();
    if (mClosedByOutsideClick)
    {
        // Cleared before notifying, so a nested focus loss cannot report the same end twice.
        mClosedByOutsideClick = false;
        NotifyEditingEnded(true);
    }
}

// A signal object exists only once its name has been registered, which is why Emit tests for null.
// Names not known here go to the base class.
bool TextBox::RegisterSignalImpl(const std::string& name)
{
    const auto make = [this, &name](std::unique_ptr<VoidSignal>& member)
    {
        member = std::make_unique<VoidSignal>();
        RegisterSignal<void()>(name, e_void_void, member.get());
        return true;
    };
    if (name == "ReturnKeyPressed")
        return make(mReturnKeyPressed);
    if (name == "EscapeKeyPressed")
        return make(mEscapeKeyPressed);
    return SmartComponent::RegisterSignalImpl(name);
}

bool TextBox::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetTextBoxText")
    {
        RegisterSlot(
            name, e_void_string,
            std::function<void(const std::string&)>([this](const std::string& text) { SetText(text); }));
        return true;
    }
    if (name == "SetEditable")
    {
        // Switches arrive as integers, and any non-zero value means on.
        RegisterSlot(name, e_void_int, std::function<void(int)>([this](int on) { SetEditable(on != 0); }));
        return true;
    }
    if (name == "OpenEditor")
    {
        RegisterSlot(name, e_void_int, std::function<void(int)>([this](int on) { ShowEditor(on != 0); }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void TextBox::PlaceEditor()
{
    mEditor.setBounds(GetTextBounds());
    if (!mEditor.isMultiLine())
    {
        const juce::Font font = GetFont();
        mEditor.setBorder(juce::BorderSize<int>(0));
        // Centres a single line vertically through the top indent: an editor 30 high with a font
        // 16 high gets (30 - 16) / 2 = 7. The bounds must be set first, since the height is read
        // here.
        mEditor.setIndents(
            4, static_cast<int>((static_cast<float>(mEditor.getHeight()) - font.getHeight()) / 2.0f));
    }
    mEditor.setFont(GetFont());
    mEditor.applyFontToAllText(GetFont());
}

// Reads the final colours, border and font, replacing the placeholders from the constructor, and
// captures the normal look that later focus and enablement changes return to.
void TextBox::UpdateAfterChildrenLoading()
{
    PlaceEditor();
    mEditor.setColour(juce::TextEditor::textColourId, GetTextColour());
    mEditor.applyColourToAllText(GetTextColour());
    if (!mEmptyText.empty())
    {
        SetEmptyText(mEmptyText);
    }
    if (GetBorder())
    {
        mNormalBorderColour = GetBorderColour();
    }
    else
    {
        // A box without a border gets an invisible one, and the border is then switched on, so
        // that the focused colour has something to tint.
        mNormalBorderColour = kUnsetColour;
        SetBorderColour(kUnsetColour);
    }
    SetBorder(true);
    mNormalBgColour = GetBgColour();
    enablementChanged();
}

void TextBox::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    PlaceEditor();
}

void TextBox::SetTextColor(const juce::Colour& colour)
{
    SmartComponent::SetTextColor(colour);
    mEditor.setColour(juce::TextEditor::textColourId, GetTextColour());
    SetEmptyText(mEmptyText);
    const juce::String text = mEditor.getText();
    // setText ignores a text equal to the current one, so the editor is emptied first. The text is
    // then inserted again in the new colour.
    mEditor.clear();
    mEditor.setText(text, false);
    repaint();
}

void TextBox::SetFont(const juce::Font& font)
{
    SmartComponent::SetFont(font);
    mEditor.setFont(GetFont());
    // setFont affects text added later; the existing text needs this second call.
    mEditor.applyFontToAllText(GetFont());
}

} // namespace Vantrel::JuceVantrelLib

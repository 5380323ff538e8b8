/*
 * Shows a parameter's value as text and lets the user type a new one. Typing goes through three
 * states held in mArmed and mTyping: a press arms the slider and takes the keyboard focus, the
 * first accepted key is passed to a hidden text editor, and the editor's change callback then
 * shows it in place of the text. Return commits the number. Escape, lost focus or a press
 * elsewhere drops it. StopEditing is the way back to the idle state for all of these. The editor
 * is created in UpdateAfterChildrenLoading, and until then a press does not arm the slider.
 */
#include "jucevantrellib/widgets/sliders/SliderViews.h"

#include "widgets/sliders/SliderViewsInternal.h"

namespace Vantrel::JuceVantrelLib
{

using namespace SliderViewDetail;

// ---------------------------------------------------------------- TextSlider

namespace
{

// The toolkit's lenient conversion: the longest leading number, 0 when none.
double LenientNumber(const std::string& text)
{
    return juce::String(text).getDoubleValue();
}

// An absent attribute returns the value passed in. The callers pass the field itself, so the
// field's initial value is the default.
bool ReadStrictBool(const char* name, const XmlNode* node, const XmlNode* style, bool value)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    return attribute == nullptr ? value
                                : xml_tools::ParseBoolAttribute(attribute->value(), node->name(), name);
}

} // namespace

TextSlider::TextSlider(const std::string& name, const ISliderAttribute& attributes,
                       IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
    SetTooltipPopup(false);
}

TextSlider::~TextSlider()
{
    // An armed slider listens to the whole desktop: it must stop before it goes.
    if (mEditor != nullptr)
    {
        // StopEditing still uses the editor, so it runs before the listener is removed and while
        // both objects are whole.
        StopEditing();
        mEditor->removeListener(this);
    }
    // Does nothing if StopEditing has just ended the listening; it matters when there is no
    // editor.
    ListenToDesktop(false);
}

void TextSlider::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    mDisplayMapping = ReadStrictBool("display-mapping", node, style, mDisplayMapping);
    // Unit and precision settings belong to the mapped display and are read only when it is on at
    // loading time. Switching it on later through the slot does not read them.
    if (mDisplayMapping)
    {
        mDisplayUnit = ReadStrictBool("display-unit", node, style, mDisplayUnit);
        mAdaptPrecision = ReadStrictBool("adapt-precision", node, style, mAdaptPrecision);
    }
    mPrecisionDisplayed = GetBoundedAttribute<int>("precision-displayed", node, style, mPrecisionDisplayed,
                                                   shared.mNumericConstants, kIntMax);
    if (const XmlAttribute* first = GetAttribute("text-for-value", node, style); first != nullptr)
    {
        // The attribute may be repeated. All entries come from the one element that holds the
        // first: if that is the node, entries in the style are not added.
        for (const XmlAttribute* a = first; a != nullptr; a = a->next_attribute("text-for-value"))
        {
            const std::string text = a->value();
            // Only the first semicolon splits, so the text may hold more of them: "0.5;a;b" gives
            // the key 0.5 and the text "a;b".
            const size_t semicolon = text.find(';');
            if (semicolon == std::string::npos)
            {
                throw CException(std::string("text-for-value") + " attribute malformed in " +
                                     getName().toStdString() + ". Should be 'value_in_float;text'.",
                                 kLocation, 1488);
            }
            const auto key =
                static_cast<float>(EvaluateExpression(text.substr(0, semicolon), shared.mNumericConstants));
            // When two entries have the same key, the later one wins.
            mTextsForValues[key] = text.substr(semicolon + 1);
        }
    }
    mSpanHeight = FloatAttr("span-height", node, style, mSpanHeight, shared);
    mValueMarker = BoolAttr("value-marker", node, style, mValueMarker, shared);
}

void TextSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

void TextSlider::UpdateAfterChildrenLoading()
{
    // The "value" release position divides by this height.
    ISlider::UpdateAfterChildrenLoading();
    RegisterSlot<void(int)>("DisplayMapping", e_void_int,
                            [this](int on)
                            {
                                // Zero and negative numbers switch the mapping off. The text is
                                // then rebuilt at once, since it is stored and not worked out
                                // while painting.
                                mDisplayMapping = on > 0;
                                UpdateViewFromModel(ShownParamId());
                            });
    UpdateCursor();
    // Loading can run again, so an earlier editor is detached from this slider before it is
    // replaced.
    if (mEditor != nullptr)
    {
        mEditor->removeListener(this);
        removeChildComponent(mEditor.get());
    }
    // A password character of 0 means the typed text is shown as it is.
    mEditor = std::make_unique<juce::TextEditor>(juce::String(), static_cast<juce::juce_wchar>(0));
    mEditor->addListener(this);
    // Adds the editor without making it visible; textEditorTextChanged shows it later.
    addChildComponent(mEditor.get());
    mEditor->toFront(false);
    // Puts the new editor in its idle state: hidden, empty, taking neither focus nor clicks.
    StopEditing();
    mEditor->setInputRestrictions(SL::kTypedMaxLength, SL::kTypedCharacters);
    const juce::Colour text = GetTextColour();
    mEditor->setColour(juce::TextEditor::backgroundColourId, kUnset);
    mEditor->setColour(juce::TextEditor::textColourId, text);
    mEditor->setColour(juce::TextEditor::highlightColourId, text);
    mEditor->setColour(juce::CaretComponent::caretColourId, text);
    mEditor->setColour(juce::TextEditor::outlineColourId, text);
    mEditor->setColour(juce::TextEditor::focusedOutlineColourId, text);
    // Selected text is drawn on a highlight in the text colour, so it needs the background colour
    // to stay readable.
    mEditor->setColour(juce::TextEditor::highlightedTextColourId, GetBgColour());
    mEditor->setFont(GetFont());
    UpdateNumericItems();
    if (mValueMarker)
    {
        // With a value marker the main text keeps the upper half, rounded up: a height of 21
        // leaves it 11. DrawContent uses the same formula.
        SetTextHeight((getHeight() + 1) / 2);
    }
}

// Works out beforehand whether the shown parameter's item names are all numbers, and in which
// order they run, for Commit to use. It must run again whenever another parameter is shown.
void TextSlider::UpdateNumericItems()
{
    mItemOrder = SL::EItemOrder::kUnordered;
    IParameterController& c = GetParameterController(ShownParamId());
    const std::vector<std::string>& names = c.GetTextArray();
    // The empty list has to be caught here, because all_of is true for an empty range and would
    // mark it as numeric.
    if (!c.IsDiscrete() || names.empty())
    {
        mNumericItems = false;
        return;
    }
    mNumericItems = std::all_of(names.begin(), names.end(), SL::IsNumericName);
    if (!mNumericItems)
    {
        return;
    }
    std::vector<double> numbers;
    numbers.reserve(names.size());
    for (const std::string& name : names)
    {
        numbers.push_back(LenientNumber(name));
    }
    // Fewer than two items have no order to compare, so they count as ascending.
    mItemOrder = c.GetNbItems() < 2 ? SL::EItemOrder::kAscending : SL::NumericItemOrder(numbers);
}

// Chooses the text in this order: a text given for the exact value, the item name or formatted
// value with its unit, or, without mapping, the plain number.
void TextSlider::UpdateViewFromModel(uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId != ShownParamId())
    {
        return;
    }
    IParameterController& c = GetParameterController(paramId);
    float v = c.GetValue();
    // A value that is not a number or is infinite is shown as 0 and never reaches the lookup or
    // the formatting.
    if (!std::isfinite(v))
    {
        v = 0.0f;
    }
    if (mReverse)
    {
        // Affects only the text lookup and the plain number. Item names and mapped values come
        // from the controller and are not reversed here.
        v = 1.0f - v;
    }
    std::string text;
    if (mDisplayMapping)
    {
        // The lookup uses the value after reversal: in a reversed slider a controller value of
        // 0.25 finds the text for 0.75. A text found here gets no unit.
        if (const auto found = mTextsForValues.find(v); found != mTextsForValues.end())
        {
            text = found->second;
        }
        else
        {
            if (c.IsDiscrete())
            {
                const std::vector<std::string>& names = c.GetTextArray();
                const int32_t index = c.GetItemIndex();
                text = index >= 0 && static_cast<size_t>(index) < names.size()
                           ? names[static_cast<size_t>(index)]
                           : std::string();
            }
            else
            {
                text = GetParamValueString(paramId);
            }
            if (mDisplayUnit && !c.GetUnit().empty())
            {
                text += " " + c.GetUnit();
            }
        }
    }
    else
    {
        text = SL::FixedText(v, mPrecisionDisplayed);
    }
    SetText(text);
    repaint();
}

void TextSlider::SetParamIdxToPaint(unsigned index)
{
    ISlider::SetParamIdxToPaint(index);
    // Both calls ask for the shown parameter, so they must follow the base class's change of
    // index.
    UpdateNumericItems();
    UpdateViewFromModel(ShownParamId());
}

void TextSlider::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const float w = static_cast<float>(getWidth());
    const int hInt = mValueMarker ? (getHeight() + 1) / 2 : getHeight();
    const float h = static_cast<float>(hInt);
    // Four corner marks tell the user that the slider is armed and waits for a key. They vanish
    // once typing starts and are left out with rounded corners, whose shape they would not follow.
    if (mArmed && !mTyping && GetRoundedCorners() == 0)
    {
        // Each mark's arm is 15 percent of the text height: 3 pixels for a height of 20.
        const float c = 0.15f * h;
        g.setColour(GetTextColour());
        const auto corner = [&g](float x0, float y0, float x1, float y1, float x2, float y2)
        {
            juce::Path path;
            path.startNewSubPath(x0, y0);
            path.lineTo(x1, y1);
            path.lineTo(x2, y2);
            g.strokePath(path, juce::PathStrokeType(1.0f));
        };
        corner(0, c, 0, 0, c, 0);
        corner(w - c, 0, w, 0, w, c);
        corner(w, h - c, w, h, w - c, h);
        corner(c, h, 0, h, 0, h - c);
    }
    if (!GetBindings().empty() && GetMidiAssignable(ShownParamId()).PaintOverlay(g))
    {
        // Fills with the colour g holds after PaintOverlay, over the text part only.
        g.fillRect(0, 0, getWidth(), hInt);
    }
    // The smart component's own drawing has laid the disabled colour already.
}

void TextSlider::DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float,
                              float length, bool twoSided)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    g.setColour(colour.overlaidWith(overlay));
    const float cx = 0.5f * width;
    const float w = (cx - 1.0f) * length;
    const float sh = mSpanHeight * height;
    g.fillRect(juce::Rectangle<float>(length < 0.0f ? cx + w : cx, height - sh - 1.0f, std::fabs(w), sh));
    if (twoSided)
    {
        // The mirrored bar on the other side is half as thick and shares the same lower edge, one
        // pixel above the bottom.
        g.fillRect(juce::Rectangle<float>(length > 0.0f ? cx - w : cx, height - 0.5f * sh - 1.0f,
                                          std::fabs(w), 0.5f * sh));
    }
}

void TextSlider::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                                 int paramId)
{
    if (!mValueMarker)
    {
        return;
    }
    g.setFont(GetFont());
    g.setColour(colour.overlaidWith(overlay));
    std::string text;
    // A paramId of -1 means there is a value but no parameter behind it, so only the plain number
    // can be shown.
    if (paramId != -1 && mDisplayMapping)
    {
        const auto id = static_cast<uint32_t>(paramId);
        IParameterController& c = GetParameterController(id);
        if (c.IsDiscrete())
        {
            const std::vector<std::string>& names = c.GetTextArray();
            const int32_t index = c.GetItemIndex();
            if (index >= 0 && static_cast<size_t>(index) < names.size())
            {
                text = names[static_cast<size_t>(index)];
            }
        }
        else
        {
            text = GetParamValueString(id);
            if (mDisplayUnit && !c.GetUnit().empty())
            {
                text += " " + c.GetUnit();
            }
        }
    }
    else
    {
        text = SL::FixedText(value, mPrecisionDisplayed);
    }
    const int half = getHeight() / 2;
    g.drawText(text, juce::Rectangle<int>(0, half, getWidth(), half),
               juce::Justification(GetTextJustification()), true);
}

// Used here for its side effect: a press arms the slider for typing. It returns false on every
// path and leaves the third argument untouched.
bool TextSlider::PickEditedParam(int gesture, const juce::MouseEvent&, int&)
{
    if (gesture != kPress || mEditor == nullptr)
    {
        return false;
    }
    // An armed slider that has lost the focus is armed again. Passing true counts focus held by a
    // child, so the editor having it is enough.
    if (!mArmed || !hasKeyboardFocus(true))
    {
        mEditor->clear();
        // Typing switches this off, and JUCE does not give the focus to a component that doesn't
        // want it, so it must come before the grab.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        mArmed = true;
        ListenToDesktop(true);
        repaint();
    }
    return false;
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    if (!mArmed || mTyping || mEditor == nullptr)
    {
        return false;
    }
    const juce::juce_wchar c = key.getTextCharacter();
    const bool typed = c != 0 && juce::String(SL::kTypedCharacters).containsChar(c);
    if (typed || key.getKeyCode() == juce::KeyPress::escapeKey ||
        key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // The editor is still hidden and gets the key by hand. If the key changes its text,
        // textEditorTextChanged makes the switch to typing.
        return mEditor->keyPressed(key);
    }
    // A key that can't start a number disarms the slider. Returning false lets JUCE offer the key
    // to the parent, so shortcuts still work.
    StopEditing();
    return false;
}

// Runs its body only for the first character: it sets mTyping, and the test at the top then turns
// away the calls for later ones.
void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    if (!mArmed || mTyping)
    {
        return;
    }
    mEditor->setBounds(GetTextBounds());
    juce::Font font = GetFont();
    // Limits the font to two pixels above the editor's height: an editor 14 high cuts a font of 20
    // down to 16.
    font.setHeight(std::min(static_cast<float>(mEditor->getHeight() + 2), font.getHeight()));
    mEditor->applyFontToAllText(font);
    mTyping = true;
    SetTextDisplayed(false);
    mEditor->setWantsKeyboardFocus(true);
    mEditor->setVisible(true);
    mEditor->setInterceptsMouseClicks(true, true);
    mEditor->setCaretVisible(true);
    // The slider gives up its own wish for focus before the editor takes it, so keys go to the
    // editor from here on.
    setWantsKeyboardFocus(false);
    mEditor->grabKeyboardFocus();
    repaint();
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mTyping)
    {
        Commit();
    }
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    StopEditing();
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    StopEditing();
}

// Turns the typed number into a normalised value and writes it. Each early return skips
// StopEditing, so a refused entry leaves the editor open with its text.
bool TextSlider::Commit()
{
    try
    {
        const double x = LenientNumber(mEditor->getText().toStdString());
        IParameterController& c = GetParameterController(ShownParamId());
        const int32_t n = c.GetNbItems();
        float v = 0.0f;
        if (c.IsDiscrete())
        {
            int32_t index = 0;
            if (mNumericItems)
            {
                std::vector<double> numbers;
                for (const std::string& name : c.GetTextArray())
                {
                    numbers.push_back(LenientNumber(name));
                }
                // The numbers are rebuilt in the same sequence UpdateNumericItems used, because
                // mItemOrder describes that sequence. A negative result means no item fits.
                index = SL::CommitItemIndex(numbers, mItemOrder, x);
                if (index < 0)
                {
                    return false;
                }
            }
            else
            {
                // The item names are not numbers, so the typed number is taken to choose the item
                // itself.
                index = SL::CommitIndexFromNumber(x);
            }
            // Spreads the items evenly over 0 to 1: index 2 of 5 gives 2 / 4 = 0.5. One item or
            // none gives 0 and avoids dividing by zero.
            v = n <= 1 ? 0.0f : static_cast<float>(static_cast<double>(index) / static_cast<double>(n - 1));
        }
        else
        {
            // A number beyond the parameter's range ends at the nearest limit and is not refused.
            v = std::clamp(mMapping.ValueToNormalised(static_cast<float>(x)), 0.0f, 1.0f);
        }
        const uint32_t id = CurrentParamId();
        const MappingTools::Mapping& mapping =
            mHasMapping ? mMapping : GetParameterController(id).GetMapping();
        // A typed value is one edit for the host, as a drag is.
        IParameterController& current = GetParameterController(id);
        current.BeginEdit();
        WriteValue(static_cast<int>(id), mapping, false, v);
        current.EndEdit();
    }
    catch (const std::out_of_range&)
    {
        UILog("gui", 4, getName().toStdString(), " std::out_of_range");
        return false;
    }
    catch (const std::invalid_argument&)
    {
        UILog("gui", 4, getName().toStdString(), " std::invalid_argument");
        return false;
    }
    StopEditing();
    return true;
}

// Returns to the idle state from any other. It writes nothing to the parameter, so typed text that
// was not committed is lost here.
void TextSlider::StopEditing()
{
    mTyping = false;
    SetTextDisplayed(true);
    if (mEditor != nullptr)
    {
        mEditor->setWantsKeyboardFocus(false);
        mEditor->setVisible(false);
        mEditor->setInterceptsMouseClicks(false, false);
        mEditor->setCaretVisible(false);
        mEditor->clear();
    }
    ListenToDesktop(false);
    mArmed = false;
    repaint();
}

void TextSlider::ListenToDesktop(bool on)
{
    // Repeated calls with the same state do nothing, so the listener is registered at most once
    // and each add has one matching removal.
    if (on == mListeningToDesktop)
    {
        return;
    }
    if (on)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(&mPressElsewhere);
    }
    else
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&mPressElsewhere);
    }
    mListeningToDesktop = on;
}

// Hears presses on the whole desktop while the slider is armed. Presses on the slider itself are
// left to PickEditedParam, and those on the editor or its inner components must reach it for
// placing the caret; the rest end the editing.
void TextSlider::PressElsewhere::mouseDown(const juce::MouseEvent& e)
{
    juce::Component* target = e.eventComponent;
    juce::TextEditor* editor = mOwner.GetEditor();
    const bool onEditor = editor != nullptr && (target == editor || editor->isParentOf(target));
    if (target != &mOwner && !onEditor)
    {
        mOwner.StopEditing();
    }
}

} // namespace Vantrel::JuceVantrelLib

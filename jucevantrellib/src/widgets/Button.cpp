/*
 * Implements the two-state button: it reads attributes from a description node, holds an on and an
 * off look, and draws image, text and an optional icon glyph. Create reads the attributes into
 * plain structs and applies them, then UpdateAfterChildrenLoading takes the finished look as the
 * off state and turns icon pixel sizes into proportions. After that, clicks, slots and the reset
 * timer go through SetToggleState, which swaps texts and colours, stores the state and then tells
 * signals and listeners. Signals exist only once they are asked for by name, so emitting tolerates
 * a missing one. Layout changes lead back to UpdateIconLayout, which works from the proportions.
 */
#include "jucevantrellib/widgets/Button.h"

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"
#include "widgets/logic/WidgetGeometry.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <functional>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = WidgetNames;

namespace
{

// A signal member stays null until RegisterSignalImpl is asked for its name, so a null pointer
// means nobody can be connected and the call does nothing.
template <typename Signal, typename... Args>
void Emit(const std::unique_ptr<Signal>& signal, const Args&... args)
{
    if (signal != nullptr)
    {
        (*signal)(args...);
    }
}

// The button's member owns the signal and the registration gets only the raw pointer, so the
// member must not be reset while the registration is in use. The constant true lets
// RegisterSignalImpl return the result directly.
template <typename Sig>
bool MakeSignal(SmartComponent& owner, const std::string& name,
                std::unique_ptr<boost::signals2::signal<Sig>>& member)
{
    member = std::make_unique<boost::signals2::signal<Sig>>();
    owner.RegisterSignal<Sig>(name, FunctionTypeOf<Sig>::kValue, member.get());
    return true;
}

// NoColour marks a colour that was not given. The whole ARGB value is compared, not just the
// alpha, so another fully transparent colour still counts as set.
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != NoColour().getARGB();
}

// The style node found here goes along with the element's own node in each attribute lookup, so an
// attribute may come from either of them.
const XmlNode* StyleOf(const XmlNode* node, const SShared& shared)
{
    return GetPredefinedStyleNode(node->first_attribute("predefined-style"), shared.mPredefinedStyles,
                                  shared.mStringConstants);
}

// Scans row by row and stops at the first visible pixel, so only a truly empty image costs a full
// pass. FillOver needs the answer because such an image is useless as a mask.
bool IsFullyTransparent(const juce::Image& image)
{
    if (!image.hasAlphaChannel())
    {
        return false;
    }
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            if (data.getPixelColour(x, y).getAlpha() != 0)
            {
                return false;
            }
        }
    }
    return true;
}

juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace

// ---------------------------------------------------------------- attributes

SToggleAttributes GetToggleAttribute(const XmlNode* node, SShared& shared)
{
    // The image attributes are read from general to specific, and a later one overwrites an
    // earlier one. Changing the order of these blocks changes which attribute wins.
    const XmlNode* style = StyleOf(node, shared);
    const auto text = [&](const std::string& name, const std::string& fallback)
    { return GetStringAttribute(name, node, style, fallback, shared.mStringConstants); };
    SToggleAttributes a;
    if (GetAttribute(Names::kImgPath, node, style) != nullptr)
    {
        const std::string prefix = text(Names::kImgPath, "");
        const bool noHover =
            GetBoolAttribute(Names::kNoHoverImg, node, style, false, shared.mNumericConstants);
        // A prefix "play" gives playOn.png, playOff.png, playHoverOn.png and playHoverOff.png.
        // With the no-hover flag the hover paths equal the plain ones, so HasDistinctHoverOffImage
        // finds no difference.
        const std::string hover = noHover ? "" : "Hover";
        a.mImgOn = prefix + "On.png";
        a.mImgOff = prefix + "Off.png";
        a.mImgHoverOn = prefix + hover + "On.png";
        a.mImgHoverOff = prefix + hover + "Off.png";
    }
    if (GetAttribute(Names::kImgOn, node, style) != nullptr)
    {
        // One attribute sets the plain and the hover image together, because GetImageForState does
        // not fall back from a missing hover image to the plain one.
        a.mImgOn = a.mImgHoverOn = text(Names::kImgOn, "");
    }
    if (GetAttribute(Names::kImgOff, node, style) != nullptr)
    {
        a.mImgOff = a.mImgHoverOff = text(Names::kImgOff, "");
    }
    // The value found so far serves as the fallback, so an explicit hover or disabled image wins
    // and an absent attribute changes nothing.
    a.mImgDisable = text(Names::kImgDisable, a.mImgDisable);
    a.mImgHoverOff = text(Names::kImgHoverOff, a.mImgHoverOff);
    a.mImgHoverOn = text(Names::kImgHoverOn, a.mImgHoverOn);

    // A monostable button is on only while it is held: PressRule switches it on and ReleaseRule
    // switches it off again. That is why the press becomes the trigger here.
    if (GetBoolAttribute(Names::kMonostable, node, style, false, shared.mNumericConstants))
    {
        a.mToggle = false;
        a.mTriggerOnMouseDown = true;
    }
    a.mRightClickOnly =
        GetBoolAttribute(Names::kRightClickOnly, node, style, false, shared.mNumericConstants);
    // Read after the monostable block with its result as the fallback, so an explicit attribute
    // overrides the trigger chosen there.
    a.mTriggerOnMouseDown = GetBoolAttribute(Names::kIsTrigOnMouseDown, node, style, a.mTriggerOnMouseDown,
                                             shared.mNumericConstants);

    // An absent attribute leaves the target untouched. A given colour equal to NoColour is
    // refused, since IsSet could not tell it from one that was never given.
    const auto colour = [&](const std::string& name, juce::Colour& target)
    {
        if (GetAttribute(name, node, style) == nullptr)
        {
            return;
        }
        target = GetColourAttribute(name, node, style, NoColour(), shared);
        if (!IsSet(target))
        {
            throw CException("Cannot use transparentwhite colour for attribute " + name + " on component " +
                                 std::string(node->name()) + "as it is the default value",
                             "GetToggleAttribute", __LINE__);
        }
    };
    colour(Names::kTextColorActive, a.mTextColourActive);
    colour(Names::kTextColorHover, a.mTextColourHover);
    colour(Names::kBgActiveColor, a.mBgActiveColour);
    colour(Names::kBorderHoverColor, a.mBorderHoverColour);
    colour(Names::kBorderActiveColor, a.mBorderActiveColour);
    colour(Names::kHoverActiveColor, a.mHoverActiveColour);

    a.mTextActive = text(Names::kTextActive, "");
    a.mIconTextActive = text(Names::kIconTextActive, "");
    a.mTextGlowActive =
        GetBoolAttribute(Names::kTextGlowActive, node, style, false, shared.mNumericConstants);
    const std::string shadow = text(Names::kInnerShadowActive, "");
    // "backlight" gives 1 and "linear-backlight" gives 2. Any other text, including a missing
    // attribute, gives 0.
    a.mInnerShadowActive = shadow == "backlight" ? 1 : shadow == "linear-backlight" ? 2 : 0;
    return a;
}

// Copies the parsed values onto the button and marks its state colours as managed. The off colours
// are not known yet at this point of Create; UpdateAfterChildrenLoading picks them up once the
// element is complete.
void SetToggleAttributes(Button& button, const SToggleAttributes& a)
{
    const std::pair<const std::string*, const std::string*> images[] = {
        {&Names::kImgOn, &a.mImgOn},           {&Names::kImgOff, &a.mImgOff},
        {&Names::kImgHoverOn, &a.mImgHoverOn}, {&Names::kImgHoverOff, &a.mImgHoverOff},
        {&Names::kImgDisable, &a.mImgDisable},
    };
    for (const auto& [name, path] : images)
    {
        // An empty path means the image is not used and is skipped. A path that was given but
        // cannot be loaded stops the build with an exception.
        if (!path->empty() && !button.AddImage(*name, *path, false))
        {
            throw CException("Can't find image for button " + button.getName().toStdString(),
                             "SetToggleAttributes", __LINE__);
        }
    }
    // The on image sets the size, so it has to be added by the loop above first.
    button.SetSizeFromImage(Names::kImgOn);
    button.SetClickOnMouseDown(a.mTriggerOnMouseDown);
    button.mRightClickOnly = a.mRightClickOnly;
    button.mTextColourOn = a.mTextColourActive;
    button.mTextHoverColour = a.mTextColourHover;
    button.mBgColourOn = a.mBgActiveColour;
    button.mBorderColourOn = a.mBorderActiveColour;
    button.mBorderHoverColour = a.mBorderHoverColour;
    button.mHoverColourOn = a.mHoverActiveColour;
    button.mTextOn = a.mTextActive;
    button.mIconTextOn = a.mIconTextActive;
    button.mTextGlowOn = a.mTextGlowActive;
    button.mInnerShadowOn = a.mInnerShadowActive;
    // These flags make ApplyStateColours replace text, background and border colours at a state
    // change. Without them the button would keep one look in both states.
    button.mTextColoursSet = true;
    button.mBgColoursSet = true;
    button.mBorderColoursSet = true;
    // Only the on look is applied, because the off colours have not been captured yet. A button
    // that is off keeps its present colours.
    if (button.mState)
    {
        button.ApplyTextColour(true);
        button.SetBgColour(button.mBgColourOn);
        button.SetBorderColour(button.mBorderColourOn);
    }
    button.SetTextGlow(button.mState);
}

SIconAttributes GetIconAttribute(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const std::string element(node->name());
    SIconAttributes a;
    a.mIconFontName =
        GetStringAttribute(Names::kIconFont, node, style, a.mIconFontName, shared.mStringConstants);
    a.mIconText = GetStringAttribute(Names::kIconText, node, style, "", shared.mStringConstants);
    // Leaves the target at its default when the attribute is absent and reports whether it was
    // present. The exclusion checks below depend on that answer, not on the value.
    const auto number = [&](const std::string& name, float& target)
    {
        const auto [present, value] = GetNumberAttribute(name, node, style, shared.mNumericConstants);
        if (present)
        {
            target = static_cast<float>(value);
        }
        return present;
    };
    number(Names::kIconFontSize, a.mIconFontSize);
    float margin = -1.0f;
    const bool hasMargin = number(Names::kIconMargin, margin);
    const bool hasBefore = number(Names::kIconMarginBefore, a.mMarginBefore);
    const bool hasAfter = number(Names::kIconMarginAfter, a.mMarginAfter);
    const bool hasVertical = GetAttribute(Names::kVerticalIcon, node, style) != nullptr;
    const bool hasTextBefore = GetAttribute(Names::kTextBeforeIcon, node, style) != nullptr;
    a.mVerticalIcon = GetBoolAttribute(Names::kVerticalIcon, node, style, false, shared.mNumericConstants);
    a.mTextBeforeIcon =
        GetBoolAttribute(Names::kTextBeforeIcon, node, style, false, shared.mNumericConstants);
    bool box = false;
    // The call stands left of the "or" on purpose of evaluation: with box first, a found x would
    // short-circuit the rest and y, w and h would never be read.
    box = number(Names::kIconX, a.mIconX) || box;
    box = number(Names::kIconY, a.mIconY) || box;
    box = number(Names::kIconW, a.mIconW) || box;
    box = number(Names::kIconH, a.mIconH) || box;
    // An explicit box places the icon by itself, while margins, vertical and text-before only
    // steer the automatic layout. Mixing both is an error, even when the flag attribute is given
    // as false, because presence is what counts.
    if (box && (hasMargin || hasBefore || hasAfter || hasVertical || hasTextBefore))
    {
        throw CException(element + ": icon-[x/y/w/h] incompatible with " + Names::kIconMargin + ", " +
                             Names::kVerticalIcon + " and " + Names::kTextBeforeIcon + ".",
                         "GetIconAttribute", __LINE__);
    }
    // The common margin stands for both sides, so it cannot be combined with a margin for one
    // side.
    if (hasMargin && (hasBefore || hasAfter))
    {
        throw CException(element + ": Can't set " + Names::kIconMargin + " if " + Names::kIconMarginBefore +
                             " or " + Names::kIconMarginAfter + " is set.",
                         "GetIconAttribute", __LINE__);
    }
    if (hasMargin)
    {
        a.mMarginBefore = a.mMarginAfter = margin;
    }
    // A single one of x, y, w or h is enough to turn the automatic layout off.
    a.mAutomaticIconBox = !box;
    // Given margins are in pixels and must still be divided by the width, which UpdateIconLayout
    // does once. Without any margin there is nothing to convert, so the flag starts as true.
    a.mMarginsConverted = !(hasMargin || hasBefore || hasAfter);
    return a;
}

// ---------------------------------------------------------------- reset timer

void ButtonTimerReset::Apply(const Widgets::ButtonResetTicks::SStep& step)
{
    // A negative alpha means that this step leaves the opacity alone.
    if (step.mAlpha >= 0.0f)
    {
        mOwner->setAlpha(step.mAlpha);
    }
    if (step.mSwitchOff)
    {
        // The plain button's operation: a bound button's parameter is not written.
        mOwner->Button::SetToggleState(false);
    }
    if (step.mRestart)
    {
        // The interval is kept at 1 ms or more, so a step of 0 ms still asks for a valid timer
        // interval.
        startTimer(std::max(1, step.mIntervalMs));
    }
}

// Starting again during a running reset drops the pending tick and begins the sequence anew, with
// the button's present state as input.
void ButtonTimerReset::Start()
{
    if (mOwner == nullptr)
    {
        return;
    }
    stopTimer();
    Apply(mTicks.Start(mDurationMs, mOwner->GetToggleState()));
}

void ButtonTimerReset::timerCallback()
{
    if (mOwner == nullptr)
    {
        return;
    }
    // JUCE timers repeat until stopped. Stopping first leaves it to the step alone whether another
    // tick follows.
    stopTimer();
    Apply(mTicks.Tick());
}

// ---------------------------------------------------------------- button

Button::Button(const std::string& name, bool toggle) : SmartComponent(name), mToggle(toggle) {}

Button::~Button() = default;

// The unique_ptr frees the button if a missing image or a bad icon attribute throws on the way. On
// success release passes ownership to the caller as a raw pointer.
Button* Button::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<Button>(name, toggle.mToggle);
    SetToggleAttributes(*button, toggle);
    // Only the icon button element reads the icon attributes; for other elements mIconMode is not
    // switched on here.
    if (std::string(node->name()) == Names::kIconButton)
    {
        button->SetIconAttributes(GetIconAttribute(node, shared));
    }
    return button.release();
}

// Marks the text colours as managed, so later state changes keep switching between this pair.
void Button::SetTextColoursOnOff(juce::Colour on, juce::Colour off)
{
    mTextColourOn = on;
    mTextColourOff = off;
    mTextColoursSet = true;
    ApplyTextColour(mState);
}

void Button::SetBgColourOff(juce::Colour colour)
{
    // When no background pair exists yet, the present background becomes the on colour before the
    // new off colour is stored. The on state then keeps the look the button had.
    if (!mBgColoursSet && !IsSet(mBgColourOn))
    {
        mBgColourOn = GetBgColour();
    }
    mBgColourOff = colour;
    mBgColoursSet = true;
    if (!mState)
    {
        SetBgColour(colour);
    }
    repaint();
}

void Button::SetBgColoursOnOff(juce::Colour on, juce::Colour off)
{
    mBgColourOn = on;
    mBgColourOff = off;
    mBgColoursSet = true;
    SetBgColour(mState ? on : off);
    repaint();
}

void Button::ApplyTextColour(bool on)
{
    SetTextColor(on ? mTextColourOn : mTextColourOff);
}

// Must run only on a real change of state. A second call with on would save the active text as the
// off text, and the original would be lost.
void Button::SwapTexts(bool on)
{
    // With an active icon text of its own, label and glyph are swapped independently, each with
    // its own saved value.
    if (!mIconTextOn.empty())
    {
        if (!mTextOn.empty())
        {
            if (on)
            {
                mSavedOffText = GetText();
                SetText(mTextOn);
            }
            else
            {
                SetText(mSavedOffText);
            }
        }
        if (mIconMode)
        {
            if (on)
            {
                mSavedIconText = mIconText;
                mIconText = mIconTextOn;
            }
            else
            {
                mIconText = mSavedIconText;
            }
        }
        UpdateIconLayout();
    }
    else if (!mTextOn.empty())
    {
        // Without a separate active icon text, an icon button uses mTextOn for the glyph and
        // leaves the label alone. mSavedOffText then holds the glyph, not the label.
        if (mIconMode)
        {
            if (on)
            {
                mSavedOffText = mIconText;
                mIconText = mTextOn;
            }
            else
            {
                mIconText = mSavedOffText;
            }
            // Another glyph may have another width, so the automatic layout has to be computed
            // again.
            UpdateIconLayout();
        }
        else if (on)
        {
            mSavedOffText = GetText();
            SetText(mTextOn);
        }
        else
        {
            SetText(mSavedOffText);
        }
    }
}

// Takes the target state as an argument because SetToggleState calls it before mState changes. It
// also runs when the state stays the same and then simply refreshes the colours.
void Button::ApplyStateColours(bool on)
{
    if (mTextColoursSet)
    {
        ApplyTextColour(on);
    }
    if (mBgColoursSet)
    {
        SetBgColour(on ? mBgColourOn : mBgColourOff);
        // The off hover colour is saved only the first time. Later GetHoverColour may return the
        // on colour set below, and saving that would lose the original.
        if (!mHoverColourSaved)
        {
            mSavedHoverColour = GetHoverColour();
            mHoverColourSaved = true;
        }
        // In the on state the hover falls back to the on background when no active hover colour
        // was given. Going off brings back the saved colour.
        const juce::Colour hover =
            on ? (IsSet(mHoverColourOn) ? mHoverColourOn : mBgColourOn) : mSavedHoverColour;
        SetHoverColour(hover);
        // With an invisible hover colour, repainting at each mouse move in or out would show
        // nothing new, so it is switched off.
        setRepaintsOnMouseActivity(hover.getAlpha() != 0);
    }
    if (mBorderColoursSet)
    {
        SetBorderColour(on ? mBorderColourOn : mBorderColourOff);
    }
    if (mTextGlowOn)
    {
        SetTextGlow(on);
    }
    // The shadow style is switched only when the radius is above 0; without a radius the setting
    // is left as it is.
    if (GetInnerShadowRadius() > 0.0f)
    {
        SetInnerShadow(on ? mInnerShadowOn : mInnerShadowOff);
    }
}

// Texts and colours change first, then mState, then the notifications, so a listener that asks for
// the state already gets the new one. Setting the present state again sends only the status
// signal.
void Button::SetToggleState(bool on)
{
    const bool changed = on != mState;
    if (changed)
    {
        SwapTexts(on);
    }
    ApplyStateColours(on);
    if (changed)
    {
        mState = on;
        // Slots and listeners run outside code that may delete this button. The pointer is tested
        // after the listeners so that neither the repaint nor the status signal touches a deleted
        // object.
        const juce::Component::SafePointer<juce::Component> alive(this);
        Emit(mToggleStateChanged, on ? 1 : 0);
        Emit(mToggleStateChangedInverted, on ? 0 : 1);
        if (on)
        {
            Emit(mToggleOn);
        }
        else
        {
            Emit(mToggleOff);
        }
        ForEachListener([this](ISmartComponentListener* listener)
                        { listener->onSmartComponentToggled(this); });
        if (alive == nullptr)
        {
            return;
        }
        repaint();
    }
    // Unlike the other signals this one is sent at each call, changed or not, and carries 1 or 0.
    Emit(mToggleStatus, mState ? 1 : 0);
}

void Button::SetIconText(const std::string& text)
{
    mIconText = text;
    UpdateIconLayout();
    repaint();
}

void Button::SetIconAttributes(const SIconAttributes& a)
{
    mIconMode = true;
    mIconText = a.mIconText;
    mIconFontName = a.mIconFontName;
    mIconFontSize = a.mIconFontSize;
    mIconX = a.mIconX;
    mIconY = a.mIconY;
    mIconW = a.mIconW;
    mIconH = a.mIconH;
    mMarginBefore = a.mMarginBefore;
    mMarginAfter = a.mMarginAfter;
    mVerticalIcon = a.mVerticalIcon;
    mTextBeforeIcon = a.mTextBeforeIcon;
    mMarginsConverted = a.mMarginsConverted;
    mAutomaticIconBox = a.mAutomaticIconBox;
    // Without a size of its own the icon uses the height of the label's font.
    const float height = mIconFontSize > 0.0f ? mIconFontSize : GetFont().getHeight();
    mIconFont = AFont::GetInstance()->GetFont(mIconFontName).withHeight(height);
    // Until the build ends the size is in pixels: the font keeps it.
    mIconFontFollowsWidth = false;
    // Has an effect only if the button already has a width, for instance from its image. Otherwise
    // the layout waits for a later call.
    UpdateIconLayout();
    SetRoundedCorners(kCornerAll);
    // White at alpha 0x44, about 27 per cent, serves as the hover tint that DrawWithImage lays
    // over the image.
    SetHoverColour(juce::Colour(0x44FFFFFFu));
    setRepaintsOnMouseActivity(true);
    SetBgColour(juce::Colours::black);
    SetDisableColour(juce::Colours::white.withAlpha(0.5f));
}

// Brings the icon font, the margins and the two boxes in line with the present width. It is called
// after each change of glyph, size or attributes and does nothing for a button without an icon.
void Button::UpdateIconLayout()
{
    const float width = static_cast<float>(getWidth());
    // Without a width the margins stay in pixels and unconverted, since dividing by 0 would ruin
    // them for good.
    if (!mIconMode || width <= 0.0f)
    {
        return;
    }
    // Once the font follows the width, mIconFontSize is a proportion. At 0.2 a button 120 wide
    // gets a font of height 24, and at 180 wide one of 36. The tolerance avoids making a new font
    // for rounding noise.
    if (mIconFontFollowsWidth && std::abs(mIconFont.getHeight() - width * mIconFontSize) > 1e-4f)
    {
        mIconFont = mIconFont.withHeight(width * mIconFontSize);
    }
    // Runs once: a margin of 12 pixels at width 120 becomes 0.1 and then scales with the button.
    // The value -1 means not given and has to survive the division unchanged.
    if (!mMarginsConverted)
    {
        if (mMarginBefore != -1.0f)
        {
            mMarginBefore /= width;
        }
        if (mMarginAfter != -1.0f)
        {
            mMarginAfter /= width;
        }
        mMarginsConverted = true;
    }
    // An explicit box was placed by the description, so neither the icon nor the text box is
    // moved.
    if (!mAutomaticIconBox)
    {
        return;
    }
    Widgets::SIconLayoutInput input;
    input.mWidth = width;
    input.mHasIconText = !mIconText.empty();
    input.mGlyphWidth = input.mHasIconText ? mIconFont.getStringWidthFloat(ToJuce(mIconText)) : 0.0f;
    input.mHasText = !GetText().empty();
    input.mVertical = mVerticalIcon;
    input.mTextBeforeIcon = mTextBeforeIcon;
    input.mMarginBefore = mMarginBefore;
    input.mMarginAfter = mMarginAfter;
    Widgets::SBoxF icon{mIconX, mIconY, mIconW, mIconH};
    const juce::Rectangle<float> box = GetRelativeTextBox();
    Widgets::SBoxF text{box.getX(), box.getY(), box.getWidth(), box.getHeight()};
    // Both boxes go in with their present proportions and come back changed, so the results are
    // written to the icon fields and to the label's text box.
    Widgets::LayOutIcon(input, icon, text);
    mIconX = icon.mX;
    mIconY = icon.mY;
    mIconW = icon.mW;
    mIconH = icon.mH;
    SetRelativeTextBox({text.mX, text.mY, text.mW, text.mH});
}

// The disabled image comes first, then state and hover choose one of four names. A name without an
// image gives null, with no fallback to another state's image.
juce::Image* Button::GetImageForState(bool on)
{
    if (!isEnabled() && HasImage(Names::kImgDisable))
    {
        return FindImage(Names::kImgDisable);
    }
    const bool hovered = IsHovered();
    const std::string& name = on ? (hovered ? Names::kImgHoverOn : Names::kImgOn)
                                 : (hovered ? Names::kImgHoverOff : Names::kImgOff);
    return HasImage(name) ? FindImage(name) : nullptr;
}

// Asks the main mouse source for any button, wherever the pointer is, so a press that began
// outside this button counts too.
bool Button::IsMouseButtonDown() const
{
    return juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers().isAnyMouseButtonDown();
}

void Button::FillOver(juce::Graphics& g, juce::Image* image, juce::Colour colour)
{
    g.setColour(colour);
    // The last argument of drawImage fills the image's alpha shape with the current colour, so the
    // tint follows the outline. No image, or an empty one, has no shape to follow, and the whole
    // area is filled instead.
    if (image == nullptr || !image->isValid() || IsFullyTransparent(*image))
    {
        g.fillRect(getLocalBounds());
    }
    else
    {
        g.drawImage(*image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
    }
}

void Button::DrawWithImage(juce::Graphics& g, juce::Image* image)
{
    if (image != nullptr && image->isValid())
    {
        g.drawImage(*image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        // The tint is left out while a mouse button is down, so a press shows the bare image.
        if (IsHovered() && !IsMouseButtonDown() && isEnabled() && GetHoverColour().getAlpha() > 0)
        {
            FillOver(g, image, GetHoverColour());
        }
        else if (!isEnabled())
        {
            // The second pass makes partly transparent pixels denser before the disable colour is
            // laid over the image's shape.
            g.drawImage(*image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            FillOver(g, image, GetDisableColour());
        }
    }
    // The base content and the icon are drawn even without an image, and after it, so they stay on
    // top.
    SmartComponent::DrawContent(g);
    DrawIcon(g);
}

void Button::DrawContent(juce::Graphics& g)
{
    DrawWithImage(g, GetCurrentImage());
}

void Button::DrawIcon(juce::Graphics& g)
{
    if (!mIconMode || mIconText.empty())
    {
        return;
    }
    juce::Colour colour = GetTextColour();
    if (isEnabled())
    {
        // The managed on colour takes priority over the hover colour, the same rule that
        // mouseEnter applies to the label.
        if (IsSet(mTextHoverColour) && IsHovered() && !IsMouseButtonDown() && !(mTextColoursSet && mState))
        {
            colour = mTextHoverColour;
        }
    }
    else
    {
        // A disabled icon starts from the disabled text colour if there is one, else from the
        // normal one, and is then covered with the disable colour.
        const juce::Colour base = IsSet(GetTextDisableColour()) ? GetTextDisableColour() : GetTextColour();
        colour = base.overlaidWith(GetDisableColour());
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The icon box is stored as proportions of the button: x 0.1 and width 0.3 at 200 pixels give
    // a box from 20 to 80.
    const juce::Rectangle<float> box(mIconX * w, mIconY * h, mIconW * w, mIconH * h);
    // In the automatic horizontal layout the glyph sits at the right edge of its box. A vertical
    // or explicit box centres it.
    const juce::Justification justification = !mAutomaticIconBox || mVerticalIcon
                                                  ? juce::Justification::centred
                                                  : juce::Justification::centredRight;
    const juce::String glyphs = ToJuce(mIconText);
    if (!GetTextGlow())
    {
        g.setColour(colour);
        g.setFont(mIconFont);
        g.drawText(glyphs, box, justification, false);
        return;
    }
    // The glow strokes the outline of the glyphs, so they are turned into a path first and drawn
    // from that path rather than as text.
    juce::GlyphArrangement arrangement;
    arrangement.addFittedText(mIconFont, glyphs, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                              justification, 1);
    juce::Path path;
    arrangement.createPath(path);
    const juce::Colour glow = colour.withAlpha(0.07f);
    const float spread = h / 4.0f;
    float q = 0.0f;
    // Strokes run from wide to narrow along a bell curve. At height 40 the spread is 10: n = 20
    // aims at exp(-4), about 0.02, n = 10 at exp(-1), about 0.37, and n = 0 at 1.
    for (int n = static_cast<int>(std::floor(h / 2.0f)); n >= 0; --n)
    {
        const float ratio = spread > 0.0f ? static_cast<float>(n) / spread : 0.0f;
        const float t = std::exp(-ratio * ratio);
        // q is the coverage reached by the wider strokes below. k is the share of the remainder
        // that lifts it exactly to t, so the update of q ends at t. The test on q avoids a
        // division by 0.
        const float k = q < 1.0f ? (t - q) / (1.0f - q) : 0.0f;
        g.setColour(glow.withMultipliedAlpha(k));
        g.strokePath(path, juce::PathStrokeType(static_cast<float>(n) + 1.0f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        q = q + (1.0f - q) * k;
    }
    g.setColour(colour);
    g.fillPath(path);
}

// Tells whether hovering over the off state changes the image. If both paths are equal, no repaint
// is needed for it.
bool Button::HasDistinctHoverOffImage() const
{
    return HasImage(Names::kImgHoverOff) && GetImagePath(Names::kImgHoverOff) != GetImagePath(Names::kImgOff);
}

void Button::mouseEnter(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (IsSet(mTextHoverColour))
    {
        // A button that is on keeps its managed on colour under the mouse. Only otherwise does the
        // hover colour show.
        SetTextColor(mTextColoursSet && mState ? mTextColourOn : mTextHoverColour);
        repaint();
    }
    if (IsSet(mBorderHoverColour))
    {
        SetBorderColour(mBorderColoursSet && mState ? mBorderColourOn : mBorderHoverColour);
        repaint();
    }
    if (HasDistinctHoverOffImage())
    {
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

void Button::mouseExit(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    // Undoes what mouseEnter changed, choosing by the present state, because a click may have
    // toggled the button while the mouse was over it.
    if (IsSet(mTextHoverColour) || IsSet(mBorderHoverColour))
    {
        if (IsSet(mTextHoverColour))
        {
            ApplyTextColour(mState);
        }
        if (IsSet(mBorderHoverColour))
        {
            SetBorderColour(mState ? mBorderColourOn : mBorderColourOff);
        }
        // One repaint covers both colours as well as a hover image or tint; the other branch is
        // for buttons that have only the latter two.
        repaint();
    }
    else if (GetHoverColour().getAlpha() != 0 || HasDistinctHoverOffImage())
    {
        repaint();
    }
    SmartComponent::mouseExit(event);
}

// Toggles at the press if the button triggers there. In right-click-only mode a left press changes
// nothing.
void Button::PressRule(const juce::MouseEvent& event)
{
    if (GetClickOnMouseDown() && (!mRightClickOnly || event.mods.isRightButtonDown()))
    {
        SetToggleState(!mState);
    }
}

// Returns whether the release lies inside the button; mouseUp hands the event to the base class
// only then.
bool Button::ReleaseRule(const juce::MouseEvent& event)
{
    // Comes before the position test, so a monostable button goes off even when the mouse is
    // released outside it.
    if (!mToggle)
    {
        SetToggleState(false);
    }
    // The release's own position: the toolkit's containment test also asks
    // the parents and the window, which a button being built has not got.
    if (!getLocalBounds().contains(event.getPosition()))
    {
        return false;
    }
    // Only a toggle button that did not already act on the press switches here. Without the first
    // condition one click would toggle twice and end where it began.
    if (!GetClickOnMouseDown() && mToggle && (!mRightClickOnly || event.mods.isRightButtonDown()))
    {
        SetToggleState(!mState);
    }
    return true;
}

void Button::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    // Toggling runs slots and listeners that may delete the button, so the base class gets the
    // event only if it still exists.
    const juce::Component::SafePointer<juce::Component> alive(this);
    PressRule(event);
    if (alive != nullptr)
    {
        SmartComponent::mouseDown(event);
    }
}

void Button::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    // ReleaseRule has to stand on the left: it may trigger the deletion that the second operand
    // checks for.
    if (ReleaseRule(event) && alive != nullptr)
    {
        SmartComponent::mouseUp(event);
    }
}

// Decides by the shape of the image where there is one, so clicks on its transparent parts fall
// through to what lies behind.
bool Button::hitTest(int x, int y)
{
    bool self = true;
    bool children = true;
    getInterceptsMouseClicks(self, children);
    if (!self)
    {
        // Told to let clicks through (a row's fold arrow): the toolkit's own
        // answer, whatever the box or the image.
        return juce::Component::hitTest(x, y);
    }
    const bool inside = x >= 0 && y >= 0 && x < getWidth() && y < getHeight();
    // In bounds-only mode any point inside counts, whatever the image shows there.
    if (GetBoundsOnlyHitTest() && inside)
    {
        return true;
    }
    // The plain image of the state defines the shape, never the hover or disabled one, so the
    // clickable area does not change when the mouse enters.
    const std::string& name = mState ? Names::kImgOn : Names::kImgOff;
    juce::Image* image = HasImage(name) ? FindImage(name) : nullptr;
    if (image != nullptr && image->isValid() && getWidth() > 0 && getHeight() > 0)
    {
        if (!inside)
        {
            return false;
        }
        // Scales the point to image pixels: x = 25 on a button 50 wide with an image 100 wide
        // reads column 50. The inside test above keeps the result within the image.
        const int px = static_cast<int>(static_cast<float>(x) * static_cast<float>(image->getWidth()) /
                                        static_cast<float>(getWidth()));
        const int py = static_cast<int>(static_cast<float>(y) * static_cast<float>(image->getHeight()) /
                                        static_cast<float>(getHeight()));
        return image->getPixelAt(px, py).getFloatAlpha() >= GetAlphaHitTestThreshold();
    }
    // Without an image the button takes clicks only where it has a visible background.
    return inside && GetBgColour().getAlpha() != 0;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    const bool enabled = isEnabled();
    // An image shows the disabled state by itself or through the tint in DrawWithImage. Only a
    // button without one has its foreground colour changed here.
    const bool hasImage = (!enabled && HasImage(Names::kImgDisable)) || GetImageForState(mState) != nullptr;
    if (!hasImage)
    {
        SetFgColour(enabled ? mEnabledFgColour : GetDisableColour());
        repaint();
    }
}

// Creates a signal at the moment its name is asked for; names not known here go on to the base
// class.
bool Button::RegisterSignalImpl(const std::string& name)
{
    if (name == Names::kToggleStateChanged)
        return MakeSignal(*this, name, mToggleStateChanged);
    if (name == Names::kToggleStateChangedInverted)
        return MakeSignal(*this, name, mToggleStateChangedInverted);
    if (name == Names::kToggleOn)
        return MakeSignal(*this, name, mToggleOn);
    if (name == Names::kToggleOff)
        return MakeSignal(*this, name, mToggleOff);
    if (name == Names::kToggleStatus)
        return MakeSignal(*this, name, mToggleStatus);
    return SmartComponent::RegisterSignalImpl(name);
}

bool Button::RegisterSlotImpl(const std::string& name)
{
    using VoidSlot = std::function<void()>;
    using IntSlot = std::function<void(int)>;
    using StringSlot = std::function<void(const std::string&)>;
    // Registers a function under the requested name and returns true, which ends the search. The
    // type passed along must match the function's signature.
    const auto slot = [this, &name](auto function, FunctionType type)
    {
        RegisterSlot(name, type, function);
        return true;
    };
    // Builds the slot for one state colour. It stores the colour, marks the pair as managed and
    // applies it at once only if the button is in that state; otherwise the next state change
    // shows it. The captures are copies because the slot outlives this call.
    const auto colourSlot = [&](juce::Colour Button::*field, bool Button::*set, bool applyWhenOn,
                                std::function<void(Button&)> apply)
    {
        return slot(StringSlot(
                        [this, field, set, applyWhenOn, apply](const std::string& text)
                        {
                            this->*field = ColourFromHexStringOr(text);
                            this->*set = true;
                            if (mState == applyWhenOn)
                            {
                                apply(*this);
                            }
                            repaint();
                        }),
                    e_void_string);
    };
    if (name == Names::kSwitchOn)
        return slot(VoidSlot(
                        [this]
                        {
                            SetToggleState(true);
                            repaint();
                        }),
                    e_void_void);
    if (name == Names::kSwitchOff)
        return slot(VoidSlot(
                        [this]
                        {
                            SetToggleState(false);
                            repaint();
                        }),
                    e_void_void);
    if (name == Names::kInverseToggleState)
        return slot(VoidSlot(
                        [this]
                        {
                            SetToggleState(!mState);
                            repaint();
                        }),
                    e_void_void);
    if (name == Names::kChangeToggleState)
        return slot(IntSlot(
                        [this](int value)
                        {
                            SetToggleState(value != 0);
                            repaint();
                        }),
                    e_void_int);
    if (name == Names::kChangeToggleStateBasedOnMiddle)
        return slot(std::function<void(double)>(
                        [this](double value)
                        {
                            // Exactly 0.5 still counts as off.
                            SetToggleState(value > 0.5);
                            repaint();
                        }),
                    e_void_double);
    if (name == Names::kSetTextInactive)
        return slot(StringSlot(
                        [this](const std::string& text)
                        {
                            // Kept as the text to restore at the next switch to off, and shown
                            // right away if the button is off already.
                            mSavedOffText = text;
                            if (!mState)
                            {
                                SetText(text);
                            }
                            repaint();
                        }),
                    e_void_string);
    if (name == Names::kSetTextActive)
        return slot(StringSlot(
                        [this](const std::string& text)
                        {
                            // A non-empty text also turns on the swapping in SwapTexts for a
                            // button that had no active text before.
                            mTextOn = text;
                            if (mState)
                            {
                                SetText(text);
                            }
                            repaint();
                        }),
                    e_void_string);
    if (name == Names::kSetTextColorInactive)
        return colourSlot(&Button::mTextColourOff, &Button::mTextColoursSet, false,
                          [](Button& b) { b.ApplyTextColour(false); });
    if (name == Names::kSetTextColorActive)
        return colourSlot(&Button::mTextColourOn, &Button::mTextColoursSet, true,
                          [](Button& b) { b.ApplyTextColour(true); });
    if (name == Names::kSetBackgroundColorInactive)
        return colourSlot(&Button::mBgColourOff, &Button::mBgColoursSet, false,
                          [](Button& b) { b.SetBgColour(b.mBgColourOff); });
    if (name == Names::kSetBackgroundColorActive)
        return colourSlot(&Button::mBgColourOn, &Button::mBgColoursSet, true,
                          [](Button& b) { b.SetBgColour(b.mBgColourOn); });
    if (name == Names::kSetBorderColorInactive)
        return colourSlot(&Button::mBorderColourOff, &Button::mBorderColoursSet, false,
                          [](Button& b) { b.SetBorderColour(b.mBorderColourOff); });
    if (name == Names::kSetBorderColorActive)
        return colourSlot(&Button::mBorderColourOn, &Button::mBorderColoursSet, true,
                          [](Button& b) { b.SetBorderColour(b.mBorderColourOn); });
    if (name == Names::kSetIconText)
        return slot(StringSlot([this](const std::string& text) { SetIconText(text); }), e_void_string);
    return SmartComponent::RegisterSlotImpl(name);
}

// Takes the look the description produced as the off state and completes the on state from it. It
// must run once for an icon button: a second pass would divide the icon size by the width again.
void Button::UpdateAfterChildrenLoading()
{
    mTextColourOff = GetTextColour();
    // An on colour that was not given takes the off colour, so the button then looks the same in
    // both states. Background and border follow the same rule.
    if (!IsSet(mTextColourOn))
    {
        mTextColourOn = mTextColourOff;
    }
    mBgColourOff = GetBgColour();
    if (!IsSet(mBgColourOn))
    {
        mBgColourOn = mBgColourOff;
    }
    mBorderColourOff = GetBorderColour();
    if (!IsSet(mBorderColourOn))
    {
        mBorderColourOn = mBorderColourOff;
    }
    // Remembered so that enablementChanged can bring the foreground back after the disabled state.
    if (IsSet(GetFgColour()))
    {
        mEnabledFgColour = GetFgColour();
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (mIconMode && width > 0.0f)
    {
        // Turns the size from pixels into a proportion of the width: 18 pixels on a button 90 wide
        // become 0.2. From here on UpdateIconLayout scales the font.
        mIconFontSize = (mIconFontSize > 0.0f ? mIconFontSize : GetFont().getHeight()) / width;
        mIconFontFollowsWidth = true;
        if (!mAutomaticIconBox)
        {
            // An explicit box was given in pixels and becomes proportions, which is the form
            // DrawIcon expects.
            const Widgets::SBoxF box =
                Widgets::IconBoxProportions({mIconX, mIconY, mIconW, mIconH}, width, height);
            mIconX = box.mX;
            mIconY = box.mY;
            mIconW = box.mW;
            mIconH = box.mH;
        }
    }
    if (GetInnerShadowRadius() > 0.0f)
    {
        // The shadow has to be read as the off style before the next line may replace it with the
        // on style.
        mInnerShadowOff = GetInnerShadow();
        SetInnerShadow(mState ? mInnerShadowOn : mInnerShadowOff);
    }
    UpdateIconLayout();
}

void Button::InitAfterAllGUILoaded(SmartComponent*)
{
    // Reports the starting state although nothing has changed, so whatever is connected to the
    // status signal begins with the right value.
    Emit(mToggleStatus, mState ? 1 : 0);
}

void Button::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A new width changes the icon font and, with an automatic box, the places of glyph and label.
    UpdateIconLayout();
}

} // namespace Vantrel::JuceVantrelLib

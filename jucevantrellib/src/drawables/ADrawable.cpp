/*
 * Holds a decoration's geometry, border, font and text settings, mostly as fractions of a size, so
 * that it scales when the parent is resized. Position and size are fractions of the parent; corner
 * radius and dash length are fractions of the drawable's own width, but are kept as pixels until
 * that width is known. Setters take pixels and convert them, and getters multiply by the present
 * size. Parent bounds therefore come first, then SetRelBounds, then the pixel setters; a setter
 * that would divide by zero logs a warning and keeps the old value.
 */
#include "jucevantrellib/drawables/ADrawable.h"

#include "jucevantrellib/style/AColour.h"

#include "DeclarativeUI/UINumbers.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SaturatingTruncate;

namespace
{

constexpr float kMinBorderPixels = 0.1f;

// Goes through a saturating conversion because a plain cast of a float outside the int range is
// undefined in C++.
int Truncate(float value)
{
    return SaturatingTruncate<int32_t>(static_cast<double>(value));
}

} // namespace

void IDrawable::CheckParentBounds() const
{
    if (mParentBounds.getWidth() == 0)
    {
        throw CException("Parent Component WIDTH of drawable " + mName + " is null", "CheckParentBounds",
                         __LINE__);
    }
    if (mParentBounds.getHeight() == 0)
    {
        throw CException("Parent Component HEIGHT of drawable " + mName + " is null", "CheckParentBounds",
                         __LINE__);
    }
}

ADrawable::ADrawable(const std::string& name)
    : IDrawable(name), mFont(15.0f), mBgColour(NoColour()), mGradientColour(NoColour()),
      mGradientOutlineColour(NoColour()), mBorderColour(NoColour()),
      mTextColour(AColour::GetInstance()->GetColour("sc-default-text"))
{
}

ADrawable::~ADrawable() = default;

float ADrawable::PixelWidth() const
{
    return static_cast<float>(mParentBounds.getWidth()) * mRelW;
}

float ADrawable::PixelHeight() const
{
    return static_cast<float>(mParentBounds.getHeight()) * mRelH;
}

// Decides how the corner radius and dash length are stored: as fractions of the width when true,
// as plain pixels when false. The setters and getters must use the same test.
bool ADrawable::WidthKnown() const
{
    return mParentBounds.getWidth() > 0 && mRelW > 0.0f;
}

void ADrawable::WarnZeroDivisor(const char* operation) const
{
    DeclarativeUI::UILog("gui", 3, "Drawable ", mName, ": ", operation,
                         " ignored while the size it is relative to is 0");
}

void ADrawable::SetParentBounds(int width, int height)
{
    // Read before the base call overwrites it, since the conversion below must run only when the
    // width first becomes known.
    const int previousWidth = mParentBounds.getWidth();
    IDrawable::SetParentBounds(width, height);
    // A negative mRelFontHeight means that it has not been worked out yet. Once set, it is left
    // alone here, so later resizes scale the font.
    if (width > 0 && height > 0 && mRelFontHeight < 0.0f)
    {
        const float pixelHeight = static_cast<float>(height) * mRelH;
        if (pixelHeight > 0.0f)
        {
            mRelFontHeight = mFont.getHeightInPoints() / pixelHeight;
        }
    }
    // Pixel values set earlier now become fractions. A radius of 10 in a drawable 100 wide is
    // stored as 0.1; when the parent doubles in width, the getter returns 20.
    if (previousWidth == 0 && width > 0)
    {
        const float w = PixelWidth();
        if (w > 0.0f)
        {
            if (mRoundedCornersSize > 0.0f)
            {
                mRoundedCornersSize /= w;
            }
            if (mBorderDashLength > 0.0f)
            {
                mBorderDashLength /= w;
            }
        }
    }
}

// Turns pixels into fractions of the parent, so it throws while the parent has no size. The font,
// radius and dash length keep their pixel size at the new bounds and scale from there.
void ADrawable::SetRelBounds(int x, int y, int w, int h)
{
    const float pw = static_cast<float>(mParentBounds.getWidth());
    const float ph = static_cast<float>(mParentBounds.getHeight());
    if (pw == 0.0f || ph == 0.0f)
    {
        throw CException("Parent Bounds should be defined before parsing the line", "SetRelBounds", __LINE__);
    }
    const float previousRelW = mRelW;
    mRelX = static_cast<float>(x) / pw;
    mRelY = static_cast<float>(y) / ph;
    mRelW = static_cast<float>(w) / pw;
    mRelH = static_cast<float>(h) / ph;
    if (h != 0)
    {
        mRelFontHeight = mFont.getHeightInPoints() / static_cast<float>(h);
    }
    else
    {
        WarnZeroDivisor("the relative font height");
    }
    if (w == 0)
    {
        WarnZeroDivisor("the relative corner radius and dash length");
        return;
    }
    // The fractions refer to the drawable's width, so a new width needs new fractions. With a
    // parent of 200, going from 100 to 50 wide turns 0.1 into 0.2, which is 10 pixels both times.
    // With no earlier width the values are still pixels and are divided by w.
    if (previousRelW > 0.0f)
    {
        mRoundedCornersSize *= previousRelW / mRelW;
        mBorderDashLength *= previousRelW / mRelW;
    }
    else
    {
        mRoundedCornersSize /= static_cast<float>(w);
        mBorderDashLength /= static_cast<float>(w);
    }
}

juce::Rectangle<int> ADrawable::GetBounds() const
{
    const float pw = static_cast<float>(mParentBounds.getWidth());
    const float ph = static_cast<float>(mParentBounds.getHeight());
    return {Truncate(pw * mRelX), Truncate(ph * mRelY), Truncate(PixelWidth()), Truncate(PixelHeight())};
}

int ADrawable::GetTextX() const
{
    return Truncate(static_cast<float>(mParentBounds.getWidth()) * (mRelX + mTextX));
}

int ADrawable::GetTextY() const
{
    return Truncate(static_cast<float>(mParentBounds.getHeight()) * (mRelY + mTextY));
}

// Without a text width of its own, the text gets what remains to the right of its offset. In a
// parent of 200, a drawable 100 wide with mTextX at 0.1 leaves 100 - 20 = 80.
int ADrawable::GetTextWidth() const
{
    const float w = PixelWidth();
    return Truncate(mTextW > 0.0f ? mTextW * w : w - static_cast<float>(mParentBounds.getWidth()) * mTextX);
}

int ADrawable::GetTextHeight() const
{
    const float h = PixelHeight();
    return Truncate(mTextH > 0.0f ? mTextH * h : h - static_cast<float>(mParentBounds.getHeight()) * mTextY);
}

juce::Rectangle<int> ADrawable::GetTextBounds() const
{
    return {GetTextX(), GetTextY(), GetTextWidth(), GetTextHeight()};
}

void ADrawable::SetTextX(int x)
{
    if (mParentBounds.getWidth() == 0)
    {
        WarnZeroDivisor("SetTextX");
        return;
    }
    mTextX = static_cast<float>(x) / static_cast<float>(mParentBounds.getWidth());
}

void ADrawable::SetTextY(int y)
{
    if (mParentBounds.getHeight() == 0)
    {
        WarnZeroDivisor("SetTextY");
        return;
    }
    mTextY = static_cast<float>(y) / static_cast<float>(mParentBounds.getHeight());
}

void ADrawable::SetTextWidth(int w)
{
    if (mParentBounds.getWidth() == 0)
    {
        WarnZeroDivisor("SetTextWidth");
        return;
    }
    mTextW = static_cast<float>(w) / static_cast<float>(mParentBounds.getWidth());
}

void ADrawable::SetTextHeight(int h)
{
    if (mParentBounds.getHeight() == 0)
    {
        WarnZeroDivisor("SetTextHeight");
        return;
    }
    mTextH = static_cast<float>(h) / static_cast<float>(mParentBounds.getHeight());
}

void ADrawable::SetRoundedCornersSize(float px)
{
    mRoundedCornersSize = WidthKnown() ? px / PixelWidth() : px;
}

float ADrawable::GetRoundedCornersSize() const
{
    return WidthKnown() ? mRoundedCornersSize * PixelWidth() : mRoundedCornersSize;
}

void ADrawable::SetBorderDashLength(float px)
{
    mBorderDashLength = WidthKnown() ? px / PixelWidth() : px;
}

float ADrawable::GetBorderDashLength() const
{
    return WidthKnown() ? mBorderDashLength * PixelWidth() : mBorderDashLength;
}

// The unit depends on mBorderResize: pixels when it is off, a fraction of the width when it is on.
// The resize mode should therefore be chosen before the thickness is set.
void ADrawable::SetBorderThickness(float px)
{
    if (!mBorderResize)
    {
        mBorderThickness = px;
        return;
    }
    const float w = PixelWidth();
    if (w == 0.0f)
    {
        WarnZeroDivisor("SetBorderThickness");
        return;
    }
    mBorderThickness = px / w;
}

// A resizing border is held at 0.1 pixel or more so that it does not vanish in a small drawable:
// 0.01 of a width of 5 is 0.05 and is raised to 0.1. A thickness of exactly 0 stays 0.
float ADrawable::GetConfiguredBorderThickness() const
{
    if (!mBorderResize || mBorderThickness == 0.0f)
    {
        return mBorderThickness;
    }
    return std::max(mBorderThickness * PixelWidth(), kMinBorderPixels);
}

float ADrawable::GetBorderThickness() const
{
    return mBorder ? GetConfiguredBorderThickness() : 0.0f;
}

// Converts the stored thickness along with the mode: 2 pixels at a width of 100 become 0.02, and
// the reverse. Resizing cannot be turned on while the width is 0, and the mode then stays off.
void ADrawable::SetBorderResize(bool resize)
{
    if (resize == mBorderResize)
    {
        return;
    }
    const float w = PixelWidth();
    if (resize && w == 0.0f)
    {
        WarnZeroDivisor("SetBorderResize");
        return;
    }
    const float px = mBorderResize ? std::max(mBorderThickness * w, kMinBorderPixels) : mBorderThickness;
    mBorderResize = resize;
    mBorderThickness = resize ? px / w : px;
}

// The stored radius is a multiple of the border thickness: 3 with a border of 2 pixels gives 6.
// Without a border there is no inner shadow.
float ADrawable::GetInnerShadowRadius() const
{
    return mBorder ? mInnerShadowRadius * GetConfiguredBorderThickness() : 0.0f;
}

void ADrawable::SetGradient(int direction, bool down, juce::Colour colour, float size, bool invertOnHover)
{
    mGradientDirection = direction;
    mGradientDown = down;
    mGradientColour = colour;
    mGradientSize = size;
    mGradientInvertOnHover = invertOnHover;
}

void ADrawable::SetTextRotation(float radians, int style)
{
    mTextRotation = radians;
    mTextRotationStyle = style;
}

// Multiline and fitted text exclude each other. Turning one on turns the other off, while turning
// one off leaves the other as it is.
void ADrawable::SetTextMultiline(bool on)
{
    mTextMultiline = on;
    if (on)
    {
        mTextFitted = false;
    }
}

void ADrawable::SetTextFitted(bool on, int maxLines)
{
    mTextFitted = on;
    // A negative count means "not given" and keeps the earlier limit.
    if (maxLines >= 0)
    {
        mFittedMaxLines = maxLines;
    }
    if (on)
    {
        mTextMultiline = false;
    }
}

// The style is stored first because SetSkin reads it to look up the colour. With an empty style,
// the present text colour stays.
void ADrawable::SetTextColourStyle(const std::string& style, const std::string& skin)
{
    mTextColourStyle = style;
    // The decoration's own colours only: an owner that is a component gives
    // SetSkin the meaning of switching the whole interface's skin.
    ADrawable::SetSkin(skin);
}

void ADrawable::SetSkin(const std::string& skin)
{
    if (!mTextColourStyle.empty())
    {
        SetTextColour(AColour::GetInstance()->GetStyleColour(skin, mTextColourStyle));
    }
}

void ADrawable::SetText(const std::string& text)
{
    mText = text;
}

void ADrawable::SetTextColour(juce::Colour colour)
{
    mTextColour = colour;
}

std::string ADrawable::GetText() const
{
    return mText;
}

// Stores the font's height relative to the drawable, so that GetFont can scale it. While the
// parent height is unknown, only the font itself is stored.
void ADrawable::SetFont(const juce::Font& font)
{
    mFont = font;
    if (mParentBounds.getHeight() > 0)
    {
        const float h = PixelHeight();
        if (h > 0.0f)
        {
            mRelFontHeight = font.getHeightInPoints() / h;
        }
        else
        {
            WarnZeroDivisor("the relative font height");
        }
    }
}

// A font of 12 points set in a drawable 24 high has the fraction 0.5 and comes back as 24 points
// when the height is 48. Without resizing, or before the fraction is known, the font is returned
// as it was set.
juce::Font ADrawable::GetFont() const
{
    if (mResizeFont && mRelFontHeight >= 0.0f)
    {
        return mFont.withPointHeight(mRelFontHeight * PixelHeight());
    }
    return mFont;
}

} // namespace Vantrel::JuceVantrelLib

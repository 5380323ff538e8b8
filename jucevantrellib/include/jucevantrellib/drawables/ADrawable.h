#pragma once

#include "jucevantrellib/drawables/IDrawable.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The full decoration of a component: background (plain or gradient, with
// rounded corners and a bevelled outline), border with inner shadow and
// dashes, and a text box. Geometry is kept relative to the parent's size, so
// the decoration follows the component when it is resized; W and H below are
// the drawable's own pixel size (parent size x relative size).
class ADrawable : public IDrawable
{
public:
    enum eGradientDirection
    {
        kGradientUp = 0,
        kGradientDown = 1,
        kGradientLeft = 2,
        kGradientRight = 3
    };
    enum eInnerShadow
    {
        kInnerShadowDownPos = 0,
        kInnerShadowBacklight = 1,
        kInnerShadowLinearBacklight = 2
    };
    enum eCorners
    {
        kCornerTop = 1,
        kCornerBottom = 2,
        kCornerLeft = 4,
        kCornerRight = 8,
        kCornerAll = 15
    };
    static constexpr int32_t kRotateLeft = 1;
    static constexpr int32_t kCentred = 36;

    explicit ADrawable(const std::string& name);
    ADrawable(const ADrawable&) = default;
    ~ADrawable() override;

    void SetParentBounds(int width, int height) override;
    // Background, border, then text.
    void Draw(juce::Graphics& g) override;
    void SetSkin(const std::string& skin) override;
    virtual void SetText(const std::string& text);
    virtual void SetTextColour(juce::Colour colour);
    virtual std::string GetText() const;
    virtual void SetFont(const juce::Font& font);
    virtual void DrawOutline(juce::Graphics& g, juce::Colour light, juce::Colour dark, bool down, float x,
                             float y, float width, float height, float cornerSize);

    // Geometry (pixels in, relative values stored).
    void SetRelBounds(int x, int y, int w, int h);
    juce::Rectangle<int> GetBounds() const;
    int GetTextX() const;
    int GetTextY() const;
    int GetTextWidth() const;
    int GetTextHeight() const;
    juce::Rectangle<int> GetTextBounds() const;
    void SetTextX(int x);
    void SetTextY(int y);
    void SetTextWidth(int w);
    void SetTextHeight(int h);
    void SetRoundedCornersSize(float px);
    float GetRoundedCornersSize() const;
    void SetBorderDashLength(float px);
    float GetBorderDashLength() const;
    void SetBorderThickness(float px);
    // 0 while the border is off.
    float GetBorderThickness() const;
    float GetConfiguredBorderThickness() const;
    void SetBorderResize(bool resize);
    bool GetBorderResize() const { return mBorderResize; }
    void SetInnerShadowRadius(float factor) { mInnerShadowRadius = factor; }
    void SetInnerShadow(int mode) { mInnerShadowMode = mode; }
    int GetInnerShadow() const { return mInnerShadowMode; }
    // 0 while the border is off, else the factor x the border's pixel thickness.
    float GetInnerShadowRadius() const;

    void SetRoundedCorners(int flags) { mRoundedCorners = flags; }
    int GetRoundedCorners() const { return mRoundedCorners; }
    void SetBgColour(juce::Colour colour) { mBgColour = colour; }
    void SetBorderColour(juce::Colour colour) { mBorderColour = colour; }
    void SetBorder(bool on) { mBorder = on; }
    void SetBorderDashed(bool on) { mBorderDashed = on; }
    void SetBorderBottom(bool on) { mBorderBottom = on; }
    void SetGradient(int direction, bool down, juce::Colour colour, float size, bool invertOnHover);
    void SetGradientOutlineColour(juce::Colour colour) { mGradientOutlineColour = colour; }
    void SetGradientVerticalOutline(bool on) { mGradientVerticalOutline = on; }
    void SetTooltip(const std::string& tooltip) { mTooltip = tooltip; }
    void SetTextJustification(juce::Justification justification)
    {
        mTextJustification = justification.getFlags();
    }
    void SetTextDisplayed(bool on) { mTextDisplayed = on; }
    void SetUpperCase(int upperCase) { mUpperCase = upperCase; }
    void SetTextRotation(float radians, int style);
    void SetTextGlow(bool on) { mTextGlow = on; }
    void SetFittedHorizontalSqueeze(float squeeze) { mFittedHorizontalSqueeze = squeeze; }
    void SetResizeFont(bool on) { mResizeFont = on; }
    void SetTextMultiline(bool on);
    // maxLines is kept only when it is 0 or more.
    void SetTextFitted(bool on, int maxLines);
    void SetTextColourStyle(const std::string& style, const std::string& skin);
    // The font, its height following H when resize-font is on.
    juce::Font GetFont() const;

    // Painting (in the owner's coordinates).
    void DrawBackground(juce::Graphics& g, bool pressed, bool hovered, juce::Colour overrideColour,
                        bool useGradient);
    void DrawBorder(juce::Graphics& g);
    // An empty rectangle stands for the drawable's own bounds and is written back.
    void DrawBorderPath(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float>& rect,
                        float thickness);
    void DrawText(juce::Graphics& g, bool useEllipsis);
    void LayoutText(juce::GlyphArrangement& arrangement, const std::string& text, int x, int y, int w, int h,
                    bool truncate, float& dy) const;
    juce::Rectangle<float> GetTextGlyphBounds(bool truncate) const;
    // The fitted layout of the text box with the font that the shrink loop
    // ends on.
    juce::Font LayoutFittedText(juce::GlyphArrangement& arrangement, const std::string& text, int x, int y,
                                int w, int h, bool shrink) const;

    // Read-only views of the fields.
    juce::Colour GetBgColour() const { return mBgColour; }
    juce::Colour GetBorderColour() const { return mBorderColour; }
    juce::Colour GetTextColour() const { return mTextColour; }
    juce::Colour GetGradientColour() const { return mGradientColour; }
    juce::Colour GetGradientOutlineColour() const { return mGradientOutlineColour; }
    int GetGradientDirection() const { return mGradientDirection; }
    bool GetGradientDown() const { return mGradientDown; }
    float GetGradientSize() const { return mGradientSize; }
    bool GetGradientInvertOnHover() const { return mGradientInvertOnHover; }
    bool GetGradientVerticalOutline() const { return mGradientVerticalOutline; }
    bool GetBorder() const { return mBorder; }
    bool GetBorderDashed() const { return mBorderDashed; }
    bool GetBorderBottom() const { return mBorderBottom; }
    bool GetTextDisplayed() const { return mTextDisplayed; }
    const std::string& GetTooltip() const { return mTooltip; }
    float GetRelFontHeight() const { return mRelFontHeight; }
    bool GetResizeFont() const { return mResizeFont; }
    int GetTextJustification() const { return mTextJustification; }
    float GetTextRotation() const { return mTextRotation; }
    int GetTextRotationStyle() const { return mTextRotationStyle; }
    bool GetTextMultiline() const { return mTextMultiline; }
    bool GetTextFitted() const { return mTextFitted; }
    int GetFittedMaxLines() const { return mFittedMaxLines; }
    float GetFittedHorizontalSqueeze() const { return mFittedHorizontalSqueeze; }
    const std::string& GetTextColourStyle() const { return mTextColourStyle; }
    int GetUpperCase() const { return mUpperCase; }
    bool GetTextGlow() const { return mTextGlow; }
    juce::Rectangle<float> GetRelativeBounds() const { return {mRelX, mRelY, mRelW, mRelH}; }
    juce::Rectangle<float> GetRelativeTextBox() const { return {mTextX, mTextY, mTextW, mTextH}; }
    // The text box as proportions of this drawable (the icon buttons share
    // the width between glyph and text).
    void SetRelativeTextBox(juce::Rectangle<float> box)
    {
        mTextX = box.getX();
        mTextY = box.getY();
        mTextW = box.getWidth();
        mTextH = box.getHeight();
    }
    // The stored values as they are (relative or pixels).
    float GetStoredRoundedCornersSize() const { return mRoundedCornersSize; }
    float GetStoredBorderThickness() const { return mBorderThickness; }
    const juce::Font& GetStoredFont() const { return mFont; }

private:
    float PixelWidth() const;
    float PixelHeight() const;
    bool WidthKnown() const;
    // Logs that a setter had nothing to divide by and kept its field.
    void WarnZeroDivisor(const char* operation) const;
    juce::Path BackgroundShape(float x, float y, float w, float h, float cornerSize) const;
    bool CornerTopLeft() const { return (mRoundedCorners & 5) != 0; }
    bool CornerTopRight() const { return (mRoundedCorners & 9) != 0; }
    bool CornerBottomLeft() const { return (mRoundedCorners & 6) != 0; }
    bool CornerBottomRight() const { return (mRoundedCorners & 10) != 0; }

    juce::Font mFont;
    float mBorderThickness = 0.0f;
    float mInnerShadowRadius = 0.0f;
    int32_t mInnerShadowMode = kInnerShadowDownPos;
    float mRoundedCornersSize = 0.0f;
    bool mBorderResize = true;
    bool mBorderBottom = true;
    float mRelX = 0.0f;
    float mRelY = 0.0f;
    float mRelW = 1.0f;
    float mRelH = 1.0f;
    int32_t mRoundedCorners = 0;
    juce::Colour mBgColour;
    int32_t mGradientDirection = kGradientUp;
    bool mGradientDown = false;
    juce::Colour mGradientColour;
    float mGradientSize = 1.0f;
    bool mGradientInvertOnHover = false;
    juce::Colour mGradientOutlineColour;
    bool mGradientVerticalOutline = false;
    juce::Colour mBorderColour;
    bool mBorder = false;
    bool mBorderDashed = false;
    float mBorderDashLength = 5.0f;
    bool mTextDisplayed = true;
    std::string mTooltip;
    float mRelFontHeight = -1.0f;
    bool mResizeFont = true;
    int32_t mTextJustification = kCentred;
    std::string mText;
    float mTextRotation = 0.0f;
    int32_t mTextRotationStyle = 0;
    float mTextX = 0.0f;
    float mTextY = 0.0f;
    float mTextW = 0.0f;
    float mTextH = 0.0f;
    bool mTextMultiline = false;
    bool mTextFitted = false;
    int32_t mFittedMaxLines = 1000;
    float mFittedHorizontalSqueeze = 0.0f;
    juce::Colour mTextColour;
    std::string mTextColourStyle;
    int32_t mUpperCase = 0;
    bool mTextGlow = false;
};

// Reads a drawable's attributes from its element (and its predefined style).
// The owner has set the parent bounds first; coversParent is true for a
// component's own drawable, which always spans its component.
void GetDrawableAttribute(const DeclarativeUI::XmlNode* node, ADrawable& drawable,
                          DeclarativeUI::SShared& shared, bool coversParent);
// Justification flags from a number or one or two letters (l r j t b c).
int GetJustificationFromAttribute(const std::string& text, const std::string& drawableName);
// Corner flags from a number (1 is all) or one or two letters (a t b l r).
int GetCornerFromAttribute(const std::string& text, const std::string& elementName);

// A soft shadow inside a path: nested strokes whose opacity falls off as
// exp(-(i / (radius / 2))^2) from the path's line inward.
void DrawSoftShadow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float radius,
                    float thickness);

} // namespace Vantrel::JuceVantrelLib

/*
 * Computes where a window's close button and title go, and how a button's area is split between
 * icon and text. The functions work on their arguments alone. Window places are in pixels, while
 * icon and text boxes are fractions of the button.
 */
#include "widgets/logic/WidgetGeometry.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::Widgets
{

int CloseButtonSize(int titleHeight, int closeButtonSize)
{
    return closeButtonSize != 0 ? closeButtonSize : std::max(titleHeight - 10, 40);
}

SCloseButtonPlace PlaceCloseButton(int windowWidth, int titleHeight, int buttonWidth, int buttonHeight)
{
    // A 40 px button in a 30 px band gives a margin of -5, so it overhangs the band's top and the
    // window's right edge by 5 px.
    const int margin = (titleHeight - buttonHeight) / 2;
    return {windowWidth - buttonWidth - margin, margin, buttonWidth};
}

int TitleTextX(float titleTextX, float displayScale)
{
    return static_cast<int>(titleTextX * displayScale);
}

void LayOutIcon(const SIconLayoutInput& input, SBoxF& icon, SBoxF& text)
{
    icon.mX = 0.0f;
    icon.mY = 0.0f;
    icon.mH = 1.0f;
    text.mH = 1.0f;
    if (!input.mHasIconText)
    {
        icon.mW = 0.0f;
        text.mW = 1.0f - text.mX;
        return;
    }
    const float glyph = input.mWidth > 0.0f ? input.mGlyphWidth / input.mWidth : 0.0f;
    if (!input.mHasText)
    {
        icon.mW = glyph;
        icon.mX = input.mMarginBefore != -1.0f ? input.mMarginBefore : (1.0f - glyph) * 0.5f;
        return;
    }
    if (input.mVertical)
    {
        icon.mW = glyph;
        icon.mH = 0.5f;
        icon.mX = (1.0f - glyph) * 0.5f;
        text.mX = 0.0f;
        text.mW = 1.0f;
        text.mH = 0.5f;
        // Both boxes are half the height and overlap on purpose of these offsets: 0.1 to 0.6 and
        // 0.45 to 0.95.
        text.mY = input.mTextBeforeIcon ? 0.1f : 0.45f;
        icon.mY = input.mTextBeforeIcon ? 0.45f : 0.1f;
        return;
    }
    const float before = input.mMarginBefore != -1.0f ? input.mMarginBefore : 8.0f / input.mWidth;
    const float after = input.mMarginAfter != -1.0f ? input.mMarginAfter : 8.0f / input.mWidth;
    if (input.mTextBeforeIcon)
    {
        text.mX = 0.0f;
        icon.mX = 1.0f - glyph - after;
        icon.mW = glyph;
        text.mW = icon.mX - before;
    }
    else
    {
        // The icon box starts at 0 and includes the margin before the glyph, capped at half the
        // free width. With glyph 0.2 and before 0.1 it is 0.3 wide, and the text starts at 0.3 +
        // after.
        icon.mW = std::min((1.0f - glyph) * 0.5f, before) + glyph;
        text.mX = icon.mW + after;
        text.mW = 1.0f - text.mX;
    }
}

SBoxF IconBoxProportions(const SBoxF& pixels, float width, float height)
{
    SBoxF box;
    box.mX = width > 0.0f ? pixels.mX / width : 0.0f;
    // With x = 20 and no width on a 100 px button, x becomes 0.2 and the width 0.8.
    box.mW = pixels.mW != 0.0f && width > 0.0f ? pixels.mW / width : 1.0f - box.mX;
    box.mY = height > 0.0f ? pixels.mY / height : 0.0f;
    box.mH = pixels.mH != 0.0f && height > 0.0f ? pixels.mH / height : 1.0f - box.mY;
    return box;
}

} // namespace Vantrel::JuceVantrelLib::Widgets

#pragma once

namespace Vantrel::JuceVantrelLib::Widgets
{

// A window's close button: square, placed at the right end of the title
// band, centred on it (so a button taller than the band overhangs it).
struct SCloseButtonPlace
{
    int mX = 0;
    int mY = 0;
    int mSize = 0;
};

// size 0 is automatic: the larger of (title height - 10) and 40.
int CloseButtonSize(int titleHeight, int closeButtonSize);
SCloseButtonPlace PlaceCloseButton(int windowWidth, int titleHeight, int buttonWidth, int buttonHeight);
// The left edge of a window title given in build pixels, at a display scale.
int TitleTextX(float titleTextX, float displayScale);

// Boxes as proportions of the button's width (x, w) and height (y, h).
struct SBoxF
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mW = 0.0f;
    float mH = 0.0f;
};

// What the icon layout of an icon button reads. Margins are proportions of
// the width, or -1 when unset.
struct SIconLayoutInput
{
    float mWidth = 0.0f;
    float mGlyphWidth = 0.0f; // the icon text's width in the icon font, pixels
    bool mHasIconText = false;
    bool mHasText = false;
    bool mVertical = false;
    bool mTextBeforeIcon = false;
    float mMarginBefore = -1.0f;
    float mMarginAfter = -1.0f;
};

// Shares the button between icon and text. text is the drawable's text box,
// rewritten in place (its x is read where the text keeps its start).
void LayOutIcon(const SIconLayoutInput& input, SBoxF& icon, SBoxF& text);

// An explicit icon box given in pixels, as proportions (a zero width or
// height takes the rest of the button).
SBoxF IconBoxProportions(const SBoxF& pixels, float width, float height);

} // namespace Vantrel::JuceVantrelLib::Widgets

#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(BrowserWidgetMaths, LabelShorteningTable)
{
    struct SCase
    {
        std::string mText;
        int mMax;
        std::string mShown;
    };
    const SCase cases[] = {
        {"ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
        {"ABCDEFGHIJK", 10, "ABCDEF...HIJK"},
        {"ABCDEFGHIJKLMNOP", 10, "ABCDEF...MNOP"},
        {"ABCDEFGH", 4, "...EFGH"},
        // Lengths below 4 cannot be handled and leave the text whole.
        {"ABCDEFGH", 3, "ABCDEFGH"},
        {"ABCDEFGH", 1, "ABCDEFGH"},
        {"", 10, ""},
        {"Tarnholt Meridian", 0, "Tarnholt Mer."},
        {"Tarnholt Meridian", -1, "Tarnholt Mer."},
        {"Tarnholt Meridian X", 0, "Tarnholt Meridian X"},
        // With a display length the demo label is an ordinary text.
        {"Tarnholt Meridian", 40, "Tarnholt Meridian"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ShortenLabel(c.mText, c.mMax), c.mShown) << c.mText << " / " << c.mMax;
    }
}

TEST(BrowserWidgetMaths, LabelAnswersTheFullText)
{
    EXPECT_EQ(LabelText("ABCDEF...HIJK", "ABCDEFGHIJK", 10), "ABCDEFGHIJK");
    EXPECT_EQ(LabelText("Tarnholt Mer.", "", 0), "Tarnholt Meridian");
    EXPECT_EQ(LabelText("Plain", "stale", 0), "Plain");
}

TEST(BrowserWidgetMaths, ButtonLayout)
{
    // 200 x 24: icon 18, margin 3.
    const SEditableButtonLayout plain = LayoutEditableButton(200, 24, -1, -1, false, 5);
    EXPECT_EQ(plain.mIconSize, 18);
    EXPECT_EQ(plain.mEditor, (SBox{5, 0, 195, 24}));
    EXPECT_EQ(plain.mDelete, (SBox{177, 3, 18, 18})); // 200 - 3 - 19.8
    EXPECT_EQ(plain.mEdit, (SBox{154, 3, 18, 18}));   // 200 - 6 - 39.6
    EXPECT_EQ(plain.mOptionalText, (SBox{200 - 72 - 12, 3, 36, 18}));

    const SEditableButtonLayout expand = LayoutEditableButton(200, 24, -1, -1, true, 5);
    EXPECT_EQ(expand.mExpand, (SBox{1, 3, 18, 18}));
    EXPECT_EQ(expand.mLabelX, 21);
    EXPECT_EQ(expand.mEditor, (SBox{21, 0, 179, 24}));

    // A fixed icon larger than the height has no margin.
    const SEditableButtonLayout big = LayoutEditableButton(100, 10, 12, 6, false, 0);
    EXPECT_EQ(big.mDelete, (SBox{86, 0, 12, 12}));
    EXPECT_EQ(big.mOptionalText, (SBox{100 - 24 - 8, 2, 12, 6}));

    // Without a side of their own the delete and edit buttons stay where
    // they were.
    const SEditableButtonLayout same = LayoutEditableButton(200, 24, -1, -1, false, 5, -1);
    EXPECT_EQ(same.mDelete, plain.mDelete);
    EXPECT_EQ(same.mEdit, plain.mEdit);
}

// The playlist rows at the list's two scales: the fold arrow, the label, the
// pencil and the bin side by side from left to right, never over each other,
// with room left for a short name.
TEST(BrowserWidgetMaths, RowIconsLieBesideTheLabel)
{
    struct SCase
    {
        int mWidth;
        int mHeight;
        int mIcon;
        int mAction;
    };
    const SCase cases[] = {{234, 88, 71, 35}, {234, 71, 71, 28}, {175, 66, 53, 26}, {175, 53, 53, 21}};
    for (const SCase& c : cases)
    {
        const SEditableButtonLayout l =
            LayoutEditableButton(c.mWidth, c.mHeight, c.mIcon, -1, true, 0, c.mAction);
        const std::string where = std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight);
        EXPECT_LE(l.mExpand.mX + l.mExpand.mW, l.mLabelX) << where;
        EXPECT_LE(l.mEdit.mX + l.mEdit.mW, l.mDelete.mX) << where;
        EXPECT_LE(l.mDelete.mX + l.mDelete.mW, c.mWidth) << where;
        EXPECT_EQ(l.mDelete.mW, c.mAction) << where;
        EXPECT_EQ(l.mEdit.mY, (c.mHeight - c.mAction) / 2) << where;
        // A quarter of the row at least for the name.
        const int end = LabelEndBesideIcons(l, c.mWidth, true, true);
        EXPECT_EQ(end, l.mEdit.mX) << where;
        EXPECT_GE(end - l.mLabelX, c.mWidth / 4) << where;
        EXPECT_EQ(LabelEndBesideIcons(l, c.mWidth, true, false), l.mDelete.mX) << where;
        EXPECT_EQ(LabelEndBesideIcons(l, c.mWidth, false, false), c.mWidth) << where;
    }
}

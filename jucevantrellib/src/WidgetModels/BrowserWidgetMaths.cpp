/*
 * Shortens and restores browser labels and lays out the parts of an editable button. ShortenLabel
 * and LabelText form a pair around the two demo labels when no maximum is set. The longer
 * LayoutEditableButton starts from the shorter one and can replace its delete and edit icons, and
 * LabelEndBesideIcons reads either result to find where the label must stop.
 */
#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

const std::string kBrowserNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
const std::string kLongDemoLabel = "Tarnholt Meridian";
const std::string kShortDemoLabel = "Tarnholt Mer.";

namespace
{
constexpr int kKeptTail = 4;
const std::string kEllipsis = "...";
} // namespace

std::string ShortenLabel(const std::string& text, int maxDisplayLength)
{
    if (maxDisplayLength <= 0)
    {
        return text == kLongDemoLabel ? kShortDemoLabel : text;
    }
    // Too short a maximum leaves nothing to cut.
    if (maxDisplayLength <= kKeptTail - 1 || text.size() <= static_cast<size_t>(maxDisplayLength))
    {
        return text;
    }
    const size_t head = static_cast<size_t>(maxDisplayLength - kKeptTail);
    // With a maximum of 10, 6 characters stay in front and 4 at the end: abcdefghijklmnopqrst
    // becomes abcdef...qrst.
    return text.substr(0, head) + kEllipsis + text.substr(text.size() - kKeptTail);
}

std::string LabelText(const std::string& displayed, const std::string& fullText, int maxDisplayLength)
{
    // A cut label cannot be restored from what is displayed, so the full text is used.
    if (maxDisplayLength > 0)
    {
        return fullText;
    }
    return displayed == kShortDemoLabel ? kLongDemoLabel : displayed;
}

SEditableButtonLayout LayoutEditableButton(int width, int height, int iconSize, int optionalTextHeight,
                                           bool hasExpandButton, int labelX)
{
    SEditableButtonLayout layout;
    // Height 40 without a set size gives s = 30 and m = 5; at width 200 delete then starts at 162
    // and edit at 124.
    const int s = iconSize == -1 ? height * 3 / 4 : iconSize;
    const int m = std::max(0, (height - s) / 2);
    layout.mIconSize = s;
    layout.mLabelX = labelX;
    if (hasExpandButton)
    {
        layout.mExpand = {m / 2, m, s, s};
        layout.mLabelX = m + s;
    }
    layout.mEditor = {layout.mLabelX, 0, width - layout.mLabelX, height};
    layout.mDelete = {static_cast<int>(width - m - 1.1 * s), m, s, s};
    layout.mEdit = {static_cast<int>(width - 2 * m - 2.2 * s), m, s, s};
    const int e = optionalTextHeight == -1 ? s : optionalTextHeight;
    const int g = (height - e) / 2;
    layout.mOptionalText = {width - 4 * e - 4 * g, g, 2 * e, e};
    return layout;
}

SEditableButtonLayout LayoutEditableButton(int width, int height, int iconSize, int optionalTextHeight,
                                           bool hasExpandButton, int labelX, int actionIconSize)
{
    SEditableButtonLayout layout =
        LayoutEditableButton(width, height, iconSize, optionalTextHeight, hasExpandButton, labelX);
    if (actionIconSize < 0)
    {
        return layout;
    }
    const int a = actionIconSize;
    // The margin comes from the base icon size, not the action size: width 200, height 40, base 30
    // and action size 20 put delete at 175 and edit at 150.
    const int margin = std::max(0, (height - layout.mIconSize) / 2);
    const int y = std::max(0, (height - a) / 2);
    layout.mDelete = {width - margin - a, y, a, a};
    layout.mEdit = {layout.mDelete.mX - a / 4 - a, y, a, a};
    return layout;
}

int LabelEndBesideIcons(const SEditableButtonLayout& layout, int width, bool hasDelete, bool hasEdit)
{
    int end = width;
    if (hasDelete)
    {
        end = std::min(end, layout.mDelete.mX);
    }
    if (hasEdit)
    {
        end = std::min(end, layout.mEdit.mX);
    }
    return end;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

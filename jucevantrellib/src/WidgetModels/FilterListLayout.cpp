/*
 * Turns list metrics into pixel boxes for filter buttons, either in equal columns or in wrapped
 * lines. Both layouts walk the items in order, skip hidden ones and store the original index
 * beside each box, so a position in the result is not an item index. Fractional heights and gaps
 * are kept in double and cut to whole pixels late, which stops rounding errors from growing down
 * the list.
 */
#include "WidgetModels/FilterListLayout.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{
constexpr int kTextMargin = 10;

// At least one pixel between two cells, at every scale.
double Gap(int padding, float scale)
{
    return std::max(1.0, static_cast<double>(padding) * static_cast<double>(scale));
}
} // namespace

// Takes the perRow - 1 gaps off the width and rounds down: width 100, 3 per row and a gap of 4
// give 92 / 3, so 30.
int FilterGridItemWidth(int width, int perRow, int padding, float scale)
{
    if (perRow < 1)
    {
        return width;
    }
    return static_cast<int>((static_cast<double>(width) - Gap(padding, scale) * (perRow - 1)) / perRow);
}

SFilterListLayout LayoutFilterGrid(const SFilterListMetrics& metrics, int perRow,
                                   const std::vector<bool>& visible)
{
    SFilterListLayout layout;
    if (perRow < 1)
    {
        return layout;
    }
    // For two or more columns this gap is replaced by the pixels left over after rounding: 100 - 3
    // * 30 over 2 gaps is 5, so columns start at 0, 35 and 70. The same gap then separates the
    // rows.
    double gap = Gap(metrics.mPadding, metrics.mScale);
    const int w = FilterGridItemWidth(metrics.mWidth, perRow, metrics.mPadding, metrics.mScale);
    if (perRow >= 2)
    {
        // The row fills the whole width.
        gap = static_cast<double>(metrics.mWidth - w * perRow) / (perRow - 1);
    }
    const double scaledHeight =
        static_cast<double>(metrics.mItemHeight) * static_cast<double>(metrics.mScale);
    const int h = static_cast<int>(scaledHeight);
    int placed = 0;
    for (std::size_t i = 0; i < visible.size(); ++i)
    {
        if (!visible[i])
        {
            continue;
        }
        // Counting placed buttons instead of i closes the holes that hidden ones would leave.
        const int column = placed % perRow;
        const int row = placed / perRow;
        if (column == 0)
        {
            ++layout.mLines;
        }
        SPlacedFilterItem entry;
        entry.mIndex = i;
        entry.mBox = {static_cast<int>(column * (w + gap)), static_cast<int>(row * scaledHeight + row * gap),
                      w, h};
        layout.mPlaced.push_back(entry);
        ++placed;
    }
    return layout;
}

SFilterListLayout LayoutFilterFlow(const SFilterListMetrics& metrics, std::size_t count,
                                   const std::function<SFlowItem(std::size_t)>& item,
                                   const std::function<int(std::size_t)>& textWidth)
{
    SFilterListLayout layout;
    const double gap = Gap(metrics.mPadding, metrics.mScale);
    const double lineHeight = static_cast<double>(metrics.mItemHeight) * static_cast<double>(metrics.mScale);
    const int h = static_cast<int>(lineHeight);
    int x = 0;
    int line = 1;
    for (std::size_t i = 0; i < count; ++i)
    {
        const SFlowItem spec = item(i);
        if (!spec.mHasText || !spec.mVisible)
        {
            continue;
        }
        int w = textWidth(i) + kTextMargin + spec.mExtraWidth;
        w = std::max({w, spec.mKeepWidth, 2 * h});
        // The gap after the button must fit as well: at x = 100 in a list 200 wide with a gap of
        // 4, a width of 96 stays and 97 wraps.
        if (static_cast<double>(x + w) + gap > static_cast<double>(metrics.mWidth))
        {
            ++line;
            x = 0;
        }
        SPlacedFilterItem entry;
        entry.mIndex = i;
        entry.mBox = {x, static_cast<int>((line - 1) * (lineHeight + gap)), w, h};
        layout.mPlaced.push_back(entry);
        x += w + static_cast<int>(gap);
    }
    // line starts at 1, so a list with nothing placed needs its own 0.
    layout.mLines = layout.mPlaced.empty() ? 0 : line;
    return layout;
}

int FilterListHeight(const SFilterListMetrics& metrics, int lines)
{
    const double scale = static_cast<double>(metrics.mScale);
    if (lines <= 0)
    {
        return static_cast<int>(scale);
    }
    // One padding more than lines, for the space above and below: 3 lines of 20 with padding 4 at
    // scale 1.5 give 1.5 * (60 + 16) = 114.
    return static_cast<int>(scale * (lines * metrics.mItemHeight + (lines + 1) * metrics.mPadding));
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

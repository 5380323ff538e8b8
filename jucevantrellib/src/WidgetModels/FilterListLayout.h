#pragma once

#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"

#include <cstddef>
#include <functional>
#include <vector>

// Where the buttons of a browser filter list go, without a GUI: a grid with a
// fixed number of buttons per row, or a flow that wraps buttons sized by
// their text. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

struct SPlacedFilterItem
{
    std::size_t mIndex = 0;
    SBox mBox;
};

struct SFilterListLayout
{
    std::vector<SPlacedFilterItem> mPlaced;
    int mLines = 0;
};

// The list's common figures: its width, the padding between buttons and the
// item height (both unscaled), the current scale.
struct SFilterListMetrics
{
    int mWidth = 0;
    int mPadding = 1;
    int mItemHeight = 0;
    float mScale = 1.0f;
};

// perRow buttons of equal width per line, the gap widened so that a full row
// fills the width; visible[i] false skips button i (it takes no cell).
SFilterListLayout LayoutFilterGrid(const SFilterListMetrics& metrics, int perRow,
                                   const std::vector<bool>& visible);

// What the flow needs of one button.
struct SFlowItem
{
    bool mHasText = true; // a button without text is skipped
    bool mVisible = true; // a hidden one is skipped too
    int mKeepWidth = 0;   // a width kept when larger than the measured one
    int mExtraWidth = 0;  // corner and icon room beside the text
};

// Buttons in order on lines as wide as the list; a button that does not fit
// after the gap opens a new line, the first of a line too (a button wider
// than the list leaves an empty line above it). Widths are the text width
// (textWidth (i)) + 10 + the extra width, at least twice the button height.
SFilterListLayout LayoutFilterFlow(const SFilterListMetrics& metrics, std::size_t count,
                                   const std::function<SFlowItem(std::size_t)>& item,
                                   const std::function<int(std::size_t)>& textWidth);

// The list's height for that many lines: lines and paddings scaled, or one
// scaled pixel for an empty list.
int FilterListHeight(const SFilterListMetrics& metrics, int lines);

// The width of one button of a grid row (the templates of the list's
// buttons are sized with it).
int FilterGridItemWidth(int width, int perRow, int padding, float scale);

} // namespace Vantrel::JuceVantrelLib::WidgetModels

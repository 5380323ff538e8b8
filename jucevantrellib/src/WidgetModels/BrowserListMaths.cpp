/*
 * Works out, from plain numbers, where a result row's squares lie, which rows a drag carries,
 * which drags a drop slot takes and how strongly it flashes. DraggedRows yields the rows, and
 * DragImageOffset expects such a list to place the image under the pointer. The functions keep no
 * state and change none of their arguments.
 */
#include "WidgetModels/BrowserListMaths.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

float StarGlyphHeight(float fontHeight, int rowHeight)
{
    // The row limits a large font: a height of 20 allows 17, so font height 14, wanting 32.2,
    // gives 17.
    const float fitted = 0.85f * static_cast<float>(rowHeight > 0 ? rowHeight : 0);
    const float wanted = 2.3f * (fontHeight > 0.0f ? fontHeight : 0.0f);
    return wanted < fitted ? wanted : fitted;
}

bool IsInStarSquare(int x, int width, int rowHeight)
{
    return x > width - rowHeight && x < width;
}

int RecommendationSquareX(int width, int rowHeight)
{
    return static_cast<int>(static_cast<double>(width) - rowHeight - 0.8 * rowHeight);
}

bool IsInRecommendationSquare(int x, int width, int rowHeight)
{
    const int left = RecommendationSquareX(width, rowHeight);
    return x > left && x < left + rowHeight;
}

std::vector<int32_t> DraggedRows(const std::vector<int32_t>& selection, int32_t pressedRow, int32_t rowCount,
                                 SDragModifiers modifiers)
{
    if (static_cast<int>(selection.size()) > kMaxDraggedRows || pressedRow < 0 || pressedRow >= rowCount)
    {
        return {};
    }
    std::vector<int32_t> rows = selection;
    const bool selected = std::find(rows.begin(), rows.end(), pressedRow) != rows.end();
    if (modifiers.mCommand)
    {
        if (selected)
        {
            rows.erase(std::remove(rows.begin(), rows.end(), pressedRow), rows.end());
        }
        else
        {
            rows.push_back(pressedRow);
        }
    }
    else if (modifiers.mShift && !rows.empty())
    {
        // The last selected row is read in the caller's order, so sorting has to wait: {2, 5} and
        // pressed row 8 add 6, 7 and 8.
        const int32_t last = rows.back();
        for (int32_t r = std::min(last, pressedRow); r <= std::max(last, pressedRow); ++r)
        {
            if (std::find(rows.begin(), rows.end(), r) == rows.end())
            {
                rows.push_back(r);
            }
        }
    }
    else if (!selected)
    {
        rows = {pressedRow};
    }
    // std::unique removes neighbouring duplicates, so it needs the sorted order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

SDragOffset DragImageOffset(int pointerX, int rowHeight, const std::vector<int32_t>& draggedRows,
                            int32_t pressedRow)
{
    const auto found = std::find(draggedRows.begin(), draggedRows.end(), pressedRow);
    const int k = found != draggedRows.end() ? static_cast<int>(found - draggedRows.begin()) + 1
                                             : static_cast<int>(draggedRows.size());
    // Pressing 5 among {3, 5, 8} gives k = 2, and with row height 20 a y of 10 - 40 = -30.
    return {-pointerX, rowHeight / 2 - k * rowHeight};
}

bool AcceptsPresetDrop(const SDropRequest& request, bool dragOnly, uint32_t slot)
{
    if (!request.mPresetRowDrag || !request.mFromResultList)
    {
        return false;
    }
    if (dragOnly)
    {
        return true;
    }
    if (request.mRowCount != 1 || !request.mRowKnown)
    {
        return false;
    }
    return slot == 0 || !request.mMultiInstrumentPreset;
}

uint8_t FlashAlpha(uint8_t colourAlpha, int counter)
{
    // Alpha 128 at counter 5 gives about 0.251, which becomes 64. The limits below also keep the
    // cast within uint8_t.
    const double fraction = colourAlpha / 255.0 * counter / 10.0;
    if (fraction <= 0.0)
    {
        return 0;
    }
    if (fraction >= 1.0)
    {
        return 255;
    }
    return static_cast<uint8_t>(fraction * 255.996);
}

bool StartsFlash(bool dragOnly, int multi, uint32_t slot)
{
    return !dragOnly && !(multi == 1 && slot != 0);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

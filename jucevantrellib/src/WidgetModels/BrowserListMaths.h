#pragma once

#include <cstdint>
#include <vector>

// The preset browser's result list and its drop slots without a GUI: the
// star and recommendation squares of a row, the rows a drag carries and
// where its image sits under the pointer, which drags a slot takes and how
// its highlight fades. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// A list wider than this many selected rows starts no drag.
constexpr int kMaxDraggedRows = 128;

// x strictly inside the star square (W - H < x < W).
bool IsInStarSquare(int x, int width, int rowHeight);
// The favourite star's glyph height for a list font of height fontHeight:
// 2.3 times it, but never more than 85 % of the row, so the star stays in
// its own row whatever the list's width and row height.
float StarGlyphHeight(float fontHeight, int rowHeight);
// The left edge of the recommendation square: integer part of W - H - 0.8 H.
int RecommendationSquareX(int width, int rowHeight);
// x strictly inside the recommendation square.
bool IsInRecommendationSquare(int x, int width, int rowHeight);

struct SDragModifiers
{
    bool mCommand = false;
    bool mShift = false;
};

// The rows a drag from the pressed row carries, ascending: the selection as
// a click there would change it (command toggles the row, shift extends
// from the last selected row, an unselected row alone otherwise, a selected
// row keeps the selection). Empty when more than kMaxDraggedRows rows are
// selected or the row is outside the rows.
std::vector<int32_t> DraggedRows(const std::vector<int32_t>& selection, int32_t pressedRow, int32_t rowCount,
                                 SDragModifiers modifiers);

// The drag image's offset from the pointer: (-pointer x, H / 2 - k H), with k
// one plus the pressed row's position among the dragged rows (their count
// when it is not among them).
struct SDragOffset
{
    int mX = 0;
    int mY = 0;
};
SDragOffset DragImageOffset(int pointerX, int rowHeight, const std::vector<int32_t>& draggedRows,
                            int32_t pressedRow);

// Whether a drop slot takes a preset row drag: only the result list's
// "ROW_PRESET_DRAG"; drag-only slots take any of them, others exactly one
// row, and a numbered slot (not 0) no preset of the multi-instrument host.
struct SDropRequest
{
    bool mPresetRowDrag = false;
    bool mFromResultList = false;
    int32_t mRowCount = 0;
    bool mRowKnown = false;
    bool mMultiInstrumentPreset = false;
};
bool AcceptsPresetDrop(const SDropRequest& request, bool dragOnly, uint32_t slot);

// The alpha of the drop slot's flash: the colour's alpha times counter / 10,
// clamped to 0..255 the way a colour's float alpha is (x 255.996, truncated).
uint8_t FlashAlpha(uint8_t colourAlpha, int counter);
// Whether a drag start flashes the slot (not drag-only; a multi-part preset
// flashes only slot 0).
bool StartsFlash(bool dragOnly, int multi, uint32_t slot);

} // namespace Vantrel::JuceVantrelLib::WidgetModels

/*
 * Turns query rows into the store's result list, steps through that list with the previous and
 * next buttons, and points the browser's filter and scroll functions at the store while it is
 * open. A step moves the selection at once and starts a timer; LoadSteppedResultRow stops it and
 * loads the preset of the row reached. With the store closed, stepping, filters and scrolling go
 * to PresetBrowserController.
 */
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "PresetBrowser/RowReaders.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr int kPreviewDelayMs = 1000;

std::string ColumnText(char** values, int column)
{
    // A null pointer stands for an SQL NULL, and constructing a std::string from it is undefined.
    return values[column] == nullptr ? std::string() : std::string(values[column]);
}
} // namespace

// context must point to a vector of StoreResultListRow, to which one row is appended. A row of
// another shape is skipped and still returns 0, since a nonzero value from such an SQLite callback
// would end the query.
int ReadStoreResultRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // The browser's result columns, with or without the flag column and the
    // rank; any other shape is not a row of the store's query.
    if (context == nullptr || values == nullptr || columnCount < 17 || columnCount > 19)
    {
        return 0;
    }
    StoreResultListRow row;
    row.mPresetName = ColumnText(values, 1);
    row.mTypeName = ColumnText(values, 2);
    row.mPackName = ColumnText(values, 3);
    row.mPresetKey = ParseRowIndex(values[4]);
    row.mFilePath = ColumnText(values, 5);
    row.mSoundDesigner = ColumnText(values, 6);
    const int32_t instrument = ParseRowIndex(values[11]);
    // Test the sign before the cast: -1 would become 4294967295 as an unsigned index.
    row.mInstrumentName =
        instrument < 0 ? std::string() : GetInstrumentDisplayName(static_cast<uint32_t>(instrument));
    // The row's default is disabled, and LoadSteppedResultRow passes over disabled rows.
    row.mEnabled = true;
    static_cast<std::vector<StoreResultListRow>*>(context)->push_back(std::move(row));
    return 0;
}

// The navigation row goes before the selection, whose first row is used when there is none; no
// value means there is nothing to step from. mStoreView must not be null here.
std::optional<int32_t> SoundStoreController::GetResultStepOrigin() const
{
    const int32_t navigation = mStoreView->GetNavigationRow();
    if (navigation != -1)
    {
        return navigation;
    }
    const std::vector<int32_t> selection = mStoreView->GetSelectedResultRows();
    if (selection.empty())
    {
        return std::nullopt;
    }
    return selection.front();
}

void SoundStoreController::StepResultRow(int32_t row)
{
    mStoreView->SetSelectedResultRow(row);
    mStoreView->HoveredRowChanged(row);
    // Each step waits again, so quick steps load only the row reached last.
    startTimer(kPreviewTimer, kPreviewDelayMs);
}

void SoundStoreController::LoadPreviousPreset(bool pressed, bool stepPresets)
{
    if (!mStoreOpen)
    {
        PresetBrowserController::LoadPreviousPreset(pressed, stepPresets);
        return;
    }
    // Set before the early return, so releasing the button also updates its state.
    SetStepButtonPressed(0, pressed);
    if (!pressed || mStoreView == nullptr || !mStoreView->HasResultList())
    {
        return;
    }
    const std::optional<int32_t> current = GetResultStepOrigin();
    // Row 0 and a missing origin both stay put; there is no wrap to the end.
    if (current.has_value() && *current > 0)
    {
        StepResultRow(*current - 1);
    }
}

void SoundStoreController::LoadNextPreset(bool pressed, bool stepPresets)
{
    if (!mStoreOpen)
    {
        PresetBrowserController::LoadNextPreset(pressed, stepPresets);
        return;
    }
    // Only the pack page steps forwards.
    if (mStoreView == nullptr || mStoreView->GetCurrentPage() != kStoreOtherPage)
    {
        return;
    }
    SetStepButtonPressed(1, pressed);
    if (!pressed || !mStoreView->HasResultList())
    {
        return;
    }
    const int32_t count = mStoreView->GetResultRowCount();
    // Without an origin, -1 + 1 starts at row 0. With 5 rows and origin 4, next is 5 and the step
    // ends at the check below.
    const int32_t next = GetResultStepOrigin().value_or(-1) + 1;
    // A list without rows has no row 0 to select.
    if (next >= count)
    {
        return;
    }
    StepResultRow(next);
}

void SoundStoreController::LoadSteppedResultRow()
{
    // A JUCE timer repeats until it is stopped, so this comes before the early returns.
    stopTimer(kPreviewTimer);
    if (mStoreView == nullptr || !mStoreView->HasResultList())
    {
        return;
    }
    const int32_t row = mStoreView->GetNavigationRow();
    StoreResultListRow entry;
    if (row < 0 || !mStoreView->GetResultRow(row, entry))
    {
        return;
    }
    if (entry.mEnabled && !entry.mFilePath.empty())
    {
        mStoreView->SetSelectedResultRows({row});
        LoadPresetFile(0, entry.mFilePath, true);
    }
}

void SoundStoreController::ForEachPackTiles(std::initializer_list<PurchasablePacksController*> lists,
                                            const std::function<void(IPackTilesView&)>& call)
{
    for (PurchasablePacksController* list : lists)
    {
        // The cast also gives null for a list without a component, so such a list is skipped; the
        // list pointers themselves must not be null.
        if (auto* tiles = dynamic_cast<IPackTilesView*>(list->GetComponent()))
        {
            call(*tiles);
        }
    }
}

std::vector<std::pair<SmartFilledController*, int32_t>> SoundStoreController::GetFilterControllers()
{
    if (mStoreView == nullptr || !mStoreOpen)
    {
        return PresetBrowserController::GetFilterControllers();
    }
    switch (mStoreView->GetCurrentPage())
    {
    case kStoreHomePage:
        return {{&mPromosList, 9}, {&mLatestList, 10}, {&mBanksList, 11}};
    case kStoreLibraryPage:
        return {{&mLibraryList, 12}};
    default:
        return {};
    }
}

std::vector<SHardwareItem> SoundStoreController::GetFilterSections()
{
    if (mStoreView == nullptr || !mStoreOpen)
    {
        return PresetBrowserController::GetFilterSections();
    }
    return {};
}

void SoundStoreController::ScrollFilterPanelToItem(const SHardwareItem& item)
{
    // The browser's own filter lists scroll the browser's filter panel while
    // the store page is closed.
    if (mStoreView == nullptr || !mStoreOpen)
    {
        PresetBrowserController::ScrollFilterPanelToItem(item);
        return;
    }
    std::optional<int32_t> reference;
    if (item.mFamily != nullptr && item.mFamily->GetComponent() != nullptr)
    {
        reference = item.mFamily->GetComponent()->GetScreenY();
    }
    mStoreView->ScrollBanksViewport(GetHardwareItemOffset(item), 2 * GetHardwareItemHeight(item), 10000,
                                    reference);
}

} // namespace Vantrel::JuceVantrelLib

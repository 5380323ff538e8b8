/*
 * Turns the result list's user events into a preset load, a favourite change or a new sort order.
 * The sort handlers write to mResultQuery and then ask for a refresh, which builds its ORDER BY
 * from those fields. The query holds a primary and a secondary sort id, and the handlers tell
 * which list column the primary belongs to by the id alone.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "jucevantrellib/Preset/IPresetManager.h"

#include "basictools/logger/CLog.h"

#include <set>
#include <string>

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char* kFirstColumnPreference = "Pref_presetbrowserresultlist_column1_type";
constexpr const char* kSecondColumnPreference = "Pref_presetbrowserresultlist_column2_type";

// The first column offers the featured order and the name; the second the
// type, sound designer, pack and instrument. Any other choice sorts nothing.
int32_t SortColumnOfChoice(int32_t column, int32_t choice)
{
    // Maps a menu position to the sort id that GetSortExpression understands. Choice 2 of the
    // second column gives 5, the pack name; 0 has no sort expression.
    if (column == 0)
    {
        return choice == 0 ? 6 : choice == 1 ? 1 : 0;
    }
    static constexpr int32_t kSecond[] = {2, 3, 5, 4};
    return choice >= 0 && choice < 4 ? kSecond[choice] : 0;
}

bool IsFirstColumnSort(int32_t id)
{
    // Any other id, 0 included, counts as belonging to the second column.
    return id == 1 || id == 6;
}
} // namespace

bool PresetBrowserController::OnResultClicked(int32_t row)
{
    return LoadResultAtIndex(row);
}

void PresetBrowserController::OnResultSelectionChanged()
{
    if (mBrowserView != nullptr)
    {
        mBrowserView->RefreshResultCount();
    }
}

void PresetBrowserController::OnResultFavoriteToggled(int32_t row, const SBrowserRow& listRow)
{
    if (row < 0 || static_cast<std::size_t>(row) >= mModel.mResultRows.size())
    {
        return;
    }
    const SPresetResultRow& toggled = mModel.mResultRows[static_cast<std::size_t>(row)];
    SetShownFavorites({SShownPreset{std::to_string(toggled.mKey), toggled.mFilePath}}, listRow.mFavorite);
    if (row == mModel.mSelectedRow && mPresetManager != nullptr)
    {
        // A copy: a listener may remove itself while it is told.
        const std::set<IPresetManager::IListener*> listeners = mPresetManager->GetListeners();
        for (IPresetManager::IListener* listener : listeners)
        {
            // A std::exception from one listener is logged and the loop goes on, so the other
            // listeners are told and the list is still refreshed.
            try
            {
                listener->OnPresetInfoChanged(mPresetManager->GetCurrentEditedPreset(),
                                              mPresetManager->mEditedSlot, -1);
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance()->Log("preset", 4, "OnResultFavoriteToggled: ", error.what());
            }
        }
    }
    filterResultList(true, true);
}

void PresetBrowserController::OnColumnTypeChanged(int32_t column, int32_t choice)
{
    const int32_t id = SortColumnOfChoice(column, choice);
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetPreferenceValue(
            IsFirstColumnSort(id) ? kFirstColumnPreference : kSecondColumnPreference, static_cast<float>(id));
    }
    // The new id replaces whichever sort key its column holds.
    const bool primaryIsFirstColumn = IsFirstColumnSort(mResultQuery.mPrimaryColumn);
    // With primary 6 and secondary 2, choosing pack (5) changes the secondary to 5, while choosing
    // name (1) changes the primary to 1. The directions stay as they are.
    if (IsFirstColumnSort(id) == primaryIsFirstColumn)
    {
        mResultQuery.mPrimaryColumn = id;
    }
    else
    {
        mResultQuery.mSecondaryColumn = id;
    }
    filterResultList(true, true);
}

void PresetBrowserController::OnColumnSortChanged(int32_t column, int32_t choice, bool ascending)
{
    const int32_t id = SortColumnOfChoice(column, choice);
    const bool primaryIsFirstColumn = IsFirstColumnSort(mResultQuery.mPrimaryColumn);
    // Sorting by a column makes it the primary one and moves the old primary to second place. With
    // primary 2 and secondary 6, sorting the first column by name gives primary 1 and secondary 2.
    // If the column is already primary, neither branch runs and only the direction changes.
    if (IsFirstColumnSort(id) && !primaryIsFirstColumn)
    {
        mResultQuery.mSecondaryColumn = mResultQuery.mPrimaryColumn;
        mResultQuery.mSecondaryDescending = mResultQuery.mPrimaryDescending;
        mResultQuery.mPrimaryColumn = id;
    }
    else if (!IsFirstColumnSort(id) && primaryIsFirstColumn)
    {
        mResultQuery.mSecondaryColumn = mResultQuery.mPrimaryColumn;
        mResultQuery.mPrimaryColumn = id;
    }
    mResultQuery.mPrimaryDescending = !ascending;
    filterResultList(true, true);
}

void PresetBrowserController::OnFavoritesFirstChanged(bool on)
{
    mResultQuery.mFavoritesFirst = on;
    // This may run after the handler has returned, so it captures by value and looks up the
    // current preset only when it runs, in the order then shown.
    auto scroll = [this, on]
    {
        if (mBrowserView != nullptr)
        {
            mBrowserView->ScrollResultListToRow(
                on ? 0 : FindPresetInResults(mModel.mCurrentId, mModel.mSelectedRow));
        }
    };
    // RequestResults is called directly because it can carry the scroll along as an action for
    // later; filterResultList cannot.
    if (RefreshesOffThread())
    {
        // Scrolled once the new order is shown.
        RequestResults(false, true, true, scroll);
        return;
    }
    filterResultList(true, true);
    scroll();
}

} // namespace Vantrel::JuceVantrelLib

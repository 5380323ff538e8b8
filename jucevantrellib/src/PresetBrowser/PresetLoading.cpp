/*
 * Takes load requests by path, by result row or by stepping, and carries them to the preset
 * manager's loader. Both direct loads call InitPresetToLoad and pass its result to
 * FinishLoadRequest, which records it, shows it and starts a pending load; OnPresetLoaded then
 * brings the model, the view and the toolbar in line with the loaded preset. The next and previous
 * buttons share one order of choices: live mode, delegation to the view, then result list, filter
 * groups or playlist. The hot-swap slot kept here goes along with each load request.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "jucevantrellib/Preset/IPresetManager.h"

#include "basictools/logger/CLog.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

// True means that the loader was asked, not that it took the file: its answer is in
// mLastLoadResult. An empty path is turned away for slot 0 only; for another slot it reaches the
// loader as it is.
bool PresetBrowserController::LoadPresetFile(int32_t slot, const std::string& path, bool checkAgainstFiles)
{
    if (slot == 0 && path.empty())
    {
        return false;
    }
    if (mPresetManager != nullptr && mPresetManager->mInfoEditing)
    {
        CLog::GetInstance()->Log("preset", 3,
                                 "Do not load the preset when we changed its info through the info panel");
        return false;
    }
    // No stored or playlist path names a parent folder: one that does is
    // refused before it is looked at, absolute or not.
    for (const fs::path& part : fs::path(path))
    {
        // Compares whole path parts: "a/../b" is refused, while a file named "a..b" passes.
        if (part == "..")
        {
            CLog::GetInstance()->Log("preset", 4, "Preset path outside the preset folder: ", path);
            return false;
        }
    }
    std::string resolved = path;
    std::error_code error;
    if (!path.empty() && !fs::exists(fs::path(path), error))
    {
        // A stored relative path: the root and the path as they are, which
        // must still name something below the root.
        const std::string root = mModel.GetDatabasePath();
        // Joined as text, because the path operator / would drop the root before an absolute path:
        // "/p/" and a missing "/x/y" give "/p/x/y".
        const fs::path joined = fs::path(root + path).lexically_normal();
        if (!IsPathInside(joined, fs::path(root).lexically_normal()))
        {
            CLog::GetInstance()->Log("preset", 4, "Preset path outside the preset folder: ", path);
            return false;
        }
        resolved = joined.string();
    }
    if (mPresetManager == nullptr)
    {
        return false;
    }
    IPresetLoader& loader = mPresetManager->GetBrowserPresetLoader();
    const int32_t result = loader.InitPresetToLoad(
        slot, resolved, mHotswapSlot, static_cast<int32_t>(mOwnInstrumentId), checkAgainstFiles, false);
    // A refused file leaves the loaded preset, and so its playlist entry.
    if (slot == 0 && result == IPresetLoader::kLoadPending)
    {
        mPlaylistController->SelectPreset(-1);
    }
    FinishLoadRequest(loader, result);
    return true;
}

// The result is stored and shown even when nothing is pending, and LoadResultAtIndex reads it back
// afterwards. A pending preset without a name or a pack is not started here.
void PresetBrowserController::FinishLoadRequest(IPresetLoader& loader, int32_t result)
{
    mLastLoadResult = result;
    if (mPresetToolbar != nullptr)
    {
        mPresetToolbar->ShowLoadResult(result);
    }
    const PresetData& pending = loader.GetPendingPreset();
    if (result == IPresetLoader::kLoadPending && !pending.mId.mName.empty() && !pending.mId.mPack.empty())
    {
        loader.LoadPendingNow();
    }
}

bool PresetBrowserController::SelectResultAtIndex(int32_t index)
{
    EnsureResults();
    const auto& rows = mModel.mResultRows;
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
    {
        return false;
    }
    // Asks for the half-open range of one row, for index 7 rows 7 to 8, before its path is read;
    // an empty path afterwards means there is nothing to select.
    mModel.EnsureRows(static_cast<std::size_t>(index), static_cast<std::size_t>(index) + 1);
    const SPresetResultRow& row = rows[static_cast<std::size_t>(index)];
    if (row.mFilePath.empty())
    {
        return false;
    }
    // Copies, so that the model is not handed references into its own result list.
    const PresetDataId id = row.mId;
    const std::string path = row.mFilePath;
    mModel.SetCurrentPreset(id, path, index);
    return true;
}

// The row is selected and highlighted before the manager is looked for, so a false return can
// still leave a new selection behind.
bool PresetBrowserController::LoadResultAtIndex(int32_t index)
{
    if (!SelectResultAtIndex(index))
    {
        return false;
    }
    if (mBrowserView != nullptr)
    {
        mBrowserView->SelectResultRow(index, true);
    }
    if (mPresetManager == nullptr)
    {
        return false;
    }
    IPresetLoader& loader = mPresetManager->GetBrowserPresetLoader();
    FinishLoadRequest(loader, loader.InitPresetToLoad(0, mModel.mCurrentFilePath, mHotswapSlot,
                                                      static_cast<int32_t>(mOwnInstrumentId), true, false));
    if (mLastLoadResult == IPresetLoader::kLoadPending)
    {
        mPlaylistController->SelectPreset(-1);
    }
    return true;
}

void PresetBrowserController::OnPresetLoaded(int32_t slot)
{
    // Only slot 0 changes the model's current preset; the view and the toolbar are refreshed for
    // the other slots too.
    if (slot == 0 && mPresetManager != nullptr)
    {
        const PresetDataId id = mPresetManager->GetCurrentEditedPreset();
        const std::string path = GetFilePathOfPreset(id);
        mModel.SetCurrentPreset(id, path, FindResultRowByPath(path));
    }
    if (mBrowserView != nullptr)
    {
        mBrowserView->OnPresetLoaded();
    }
    if (mPresetToolbar != nullptr)
    {
        mPresetToolbar->RefreshAfterPresetLoad();
    }
}

void PresetBrowserController::RequestPresetLoad(int32_t step, bool fast)
{
    EnsureResults();
    if (mPresetToolbar != nullptr && mPresetToolbar->IsPopupShowing())
    {
        return;
    }
    BrowsePreset(step);
    // No loader is called here: the highlight has moved at once, and timer 1 starts its wait of
    // 100 or 1000 ms afresh with each step. The popup check above also keeps the timer from
    // starting.
    startTimer(1, fast ? 100 : 1000);
}

IPresetBrowserController::DisplayLines PresetBrowserController::BrowsePreset(int32_t step)
{
    RequestPopulation();
    if (mPresetToolbar != nullptr && mPresetToolbar->IsPopupShowing())
    {
        return {};
    }
    if (mLiveMode)
    {
        PlaylistController& playlists = *mPlaylistController;
        if (step > 0)
        {
            playlists.BrowseNextEntry();
        }
        else if (step < 0)
        {
            playlists.BrowsePreviousEntry();
        }
        return {playlists.GetBrowsedPlaylistName(), playlists.GetHighlightedRowText()};
    }
    const int64_t count = static_cast<int64_t>(mModel.mResultRows.size());
    if (count == 0)
    {
        return {};
    }
    // Stepping goes on from the browsed row, or without one from the current preset's row, or
    // failing both from row 0.
    int64_t position = mModel.mBrowsedRow;
    if (position == -1)
    {
        position = FindPresetInResults(mModel.mCurrentId, mModel.mSelectedRow);
    }
    if (position < 0 || position >= count)
    {
        position = 0;
    }
    DisplayLines texts;
    // Rows whose first text is empty are passed over by repeating the step; the limit of count
    // tries ends the loop when no row has one.
    for (int64_t tries = 0; tries < count; ++tries)
    {
        // Adding count lifts a negative remainder back into range: with 5 rows, position 0 and
        // step -1, the value goes -1, 4, 4.
        position = ((position + step % count) % count + count) % count;
        texts = mModel.BrowseToRow(static_cast<int32_t>(position));
        if (!texts.first.empty())
        {
            break;
        }
    }
    if (mBrowserView != nullptr)
    {
        mBrowserView->SetSelectedRow(mModel.mBrowsedRow);
    }
    return texts;
}

// Release only records the button state; the press acts. Filter mode moves by playlist or filter
// group instead of by preset, unless stepPresets overrides it.
void PresetBrowserController::LoadNextPreset(bool pressed, bool stepPresets)
{
    EnsureResults();
    mButtonStates[1] = pressed;
    if (!pressed)
    {
        return;
    }
    PlaylistController& playlists = *mPlaylistController;
    if (mLiveMode)
    {
        if (mFilterMode && !stepPresets)
        {
            playlists.SelectNextPlaylist();
        }
        else
        {
            playlists.SelectNextEntry();
        }
        playlists.ScrollToRow(-1);
        return;
    }
    // The press ends here even when the view has no result list to move in.
    if (mPreviousNextDelegated)
    {
        if (mBrowserView != nullptr && mBrowserView->HasResultList())
        {
            mBrowserView->SelectNextRow();
        }
        return;
    }
    const bool stepPresetsNow = !mFilterMode || stepPresets;
    // Without a current playlist entry the step goes through the result list or the filter groups,
    // otherwise through the playlists.
    if (playlists.GetCurrentEntry() == -1)
    {
        if (stepPresetsNow)
        {
            RequestPresetLoad(+1, true);
        }
        else
        {
            SelectNextFilterGroup();
        }
    }
    else if (stepPresetsNow)
    {
        playlists.SelectNextEntry();
    }
    else
    {
        playlists.SelectNextPlaylist();
    }
}

// Mirrors LoadNextPreset choice by choice, with button state 0 and a step of -1; a change to the
// order of checks belongs in both.
void PresetBrowserController::LoadPreviousPreset(bool pressed, bool stepPresets)
{
    EnsureResults();
    mButtonStates[0] = pressed;
    if (!pressed)
    {
        return;
    }
    PlaylistController& playlists = *mPlaylistController;
    if (mLiveMode)
    {
        if (mFilterMode && !stepPresets)
        {
            playlists.SelectPreviousPlaylist();
        }
        else
        {
            playlists.SelectPreviousEntry();
        }
        playlists.ScrollToRow(-1);
        return;
    }
    if (mPreviousNextDelegated)
    {
        if (mBrowserView != nullptr && mBrowserView->HasResultList())
        {
            mBrowserView->SelectPreviousRow();
        }
        return;
    }
    const bool stepPresetsNow = !mFilterMode || stepPresets;
    if (playlists.GetCurrentEntry() == -1)
    {
        if (stepPresetsNow)
        {
            RequestPresetLoad(-1, true);
        }
        else
        {
            SelectPreviousFilterGroup();
        }
    }
    else if (stepPresetsNow)
    {
        playlists.SelectPreviousEntry();
    }
    else
    {
        playlists.SelectPreviousPlaylist();
    }
}

void PresetBrowserController::SetHotswapSlot(int32_t slot)
{
    if (mLiveMode)
    {
        return;
    }
    if (slot < 0 || slot > 2)
    {
        CLog::GetInstance()->Log("preset", 3, "No hot-swap slot ", slot);
        return;
    }
    CLog::GetInstance()->Log("preset", 3, "Hotswap mode for slot ", slot);
    if (slot == mHotswapSlot)
    {
        return;
    }
    const int32_t previous = mHotswapSlot;
    mHotswapSlot = slot;
    bool restored = false;
    // Category 4 is left for 0 when a slot is chosen and comes back with slot 0. From category 4,
    // slots 0, 1, 2, 0 give categories 4, 0, 0, 4; the flag remembers the way back in between.
    if (slot != 0 && mInstrumentCategory == 4)
    {
        mCategoryWasMulti = true;
        SetInstrumentCategory(0);
    }
    else if (slot == 0 && mCategoryWasMulti)
    {
        SetInstrumentCategory(4);
        mCategoryWasMulti = false;
        restored = true;
    }
    if (mBrowserView != nullptr)
    {
        mBrowserView->OnHotswapSlotChanged(slot);
    }
    // Going from one slot to another, such as 1 to 2, keeps the result list; only entering or
    // leaving hot-swap filters it again.
    if (previous != 0 && slot != 0)
    {
        return;
    }
    // No sound store in this product: its open page never holds the list.
    filterResultList(true, restored);
}

} // namespace Vantrel::JuceVantrelLib

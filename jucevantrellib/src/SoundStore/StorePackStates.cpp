/*
 * Drives packs from selection through download to installation. The current pack steps through
 * mCurrentPackState: 1 on selection, 2 once a download request is accepted, 3 when its files are
 * there, 7 when it can be installed and 8 when it is installed. mCurrentPackBusy remembers that an
 * install was asked for, so a finished download can carry on with it. Other packs bypass these
 * states: their finished downloads go into mInstallQueue, which is emptied one pack at a time.
 * mDownloading and mPackStates are kept per product, apart from the current pack's state.
 */
#include "jucevantrellib/SoundStore/PackInstallGuard.h"
#include "jucevantrellib/SoundStore/PurchasablePacksController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/timing/CTiming.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
constexpr int kRetryDelayMs = 500;
constexpr int kInstallQueueIntervalMs = 50;
// Bit n stands for state n. Passed as leavingSends, 4 covers leaving state 2, and the mask below,
// 12, covers leaving 2 or 3.
constexpr uint32_t kLeaving2 = 1u << 2;
constexpr uint32_t kLeaving2Or3 = (1u << 2) | (1u << 3);

void RemoveIfPresent(const fs::path& path)
{
    std::error_code error;
    // symlink_status looks at a link itself, so a dangling link is found and removed too. Errors
    // are dropped, so the removal is best effort.
    if (fs::exists(fs::symlink_status(path, error)))
    {
        fs::remove_all(path, error);
    }
}
} // namespace

void SoundStoreController::SetPackDownloadService(std::unique_ptr<IPackDownloadService> service)
{
    mDownloadService = std::move(service);
}

void SoundStoreController::ChangeCurrentPackState(int32_t state, uint32_t leavingSends)
{
    // Setting the same state again sends no signal and refreshes nothing.
    if (state == mCurrentPackState)
    {
        return;
    }
    const int32_t old = mCurrentPackState;
    mCurrentPackState = state;
    // The range test guards the shift, which is undefined for a negative count or one of 32 and
    // more. Going from 2 to 3 with a mask of 0 sends nothing, while going from 3 to 7 with
    // kLeaving2Or3 sends the signal.
    if (old >= 0 && old < 32 && (leavingSends & (1u << old)) != 0)
    {
        SendSignal("PackDownloading", 0);
    }
    if (mPackInfoViewer != nullptr)
    {
        mPackInfoViewer->UpdatePriceText(mCurrentPackState);
    }
    UpdateCurrentPackDisplayState();
}

void SoundStoreController::PurchasablePackSelected(SmartFilledController& list)
{
    WrapperLib::CTiming("[SoundStore] PurchasablePackSelected", 2);
    const std::vector<std::string> selected = list.GetSelectedItems();
    if (selected.empty())
    {
        RefreshResultList();
        SetCurrentPackState(0);
        return;
    }
    if (mCurrentList != nullptr && mCurrentList != &list)
    {
        mCurrentList->ClearSelection(false);
    }
    // Set before RefreshResultList runs, since that builds its filter from mCurrentList.
    mCurrentList = &list;
    if (!mStoreOpen)
    {
        list.ClearSelection(false);
        return;
    }
    // Only a change of pack restarts the state machine. Selecting the same pack again just
    // refreshes the results and shows its page, so a running download keeps its state.
    if (selected.front() != mLastSelectedPackName)
    {
        mLastSelectedPackName = selected.front();
        UpdateTestPack();
        // The pack info must be loaded before the state changes and advances, because those steps
        // work on mCurrentPack.
        InitCurrentPresetPackInfo();
        ChangeCurrentPackState(1, kLeaving2);
        mCurrentPackBusy = false;
        RefreshResultList();
        ShowPackPage();
        AdvanceCurrentPack();
        return;
    }
    RefreshResultList();
    ShowPackPage();
}

void SoundStoreController::ShowPackPage()
{
    if (mStoreView != nullptr)
    {
        mStoreView->OpenPackPage();
        mStoreView->SelectFirstPreset();
    }
}

void SoundStoreController::AdvanceCurrentPack()
{
    // A pack already on disk runs through 1, 3 and 7 in one call. If it is downloaded but not
    // installed it rests at 7 until an install is asked for; if it is installed it ends at 8.
    switch (mCurrentPackState)
    {
    case 1:
    {
        const bool downloaded = IsCurrentPackDownloaded();
        if (!downloaded && !IsCurrentPackInstalled())
        {
            DownloadPack(mCurrentPack.productId, mCurrentPack.name, 1);
            return;
        }
        if (GetModel().GetResultCount() == 0)
        {
            AddPackPresetsToDB(mCurrentPack.productId, downloaded);
        }
        ChangeCurrentPackState(3, 0);
        AdvanceCurrentPack();
        return;
    }
    case 3:
        ChangeCurrentPackState(7, kLeaving2Or3);
        AdvanceCurrentPack();
        return;
    case 7:
        if (IsCurrentPackInstalled())
        {
            // The temporary copy is no longer needed once the pack is installed. The folder and
            // name are checked first because they form the paths that are removed with all their
            // contents.
            if (IsCurrentPackDownloaded() && !mTemporaryFolder.empty() &&
                IsInstallablePackName(mCurrentPack.name))
            {
                const fs::path pack = fs::path(mTemporaryFolder) / mCurrentPack.name;
                RemoveIfPresent(pack / "Presets");
                RemoveIfPresent(pack / "Samples");
                RemoveIfPresent(pack / "Shared" / mCurrentPack.name);
                // Runs after the folders are gone, so that presets whose files were just deleted
                // count as missing.
                removeMissingPresets();
            }
            ChangeCurrentPackState(8, kLeaving2Or3);
            mCurrentPackBusy = false;
        }
        else if (mCurrentPackBusy)
        {
            InstallCurrentPack();
        }
        return;
    default:
        return;
    }
}

void SoundStoreController::DownloadPack(int32_t productId, const std::string& packName, int32_t retries)
{
    SetPackState(productId, 5);
    CLog::GetInstance()->Log("timing", 2, "[SoundStore] Download starting...");
    mDownloadRetries = retries;
    IPresetManager* manager = GetPresetManager();
    // A refused download still leaves the product in display state 5, set above; only the current
    // pack's pending install is dropped.
    if (productId == 0 || manager == nullptr || mTemporaryFolder.empty() || !IsInstallablePackName(packName))
    {
        if (mCurrentPack.productId != 0)
        {
            mCurrentPackBusy = false;
        }
        return;
    }
    EnsureFolderExists(mTemporaryFolder);
    const std::string destination = (fs::path(mTemporaryFolder) / packName).string();
    // Marked before the request, so the mark is already in place if the service answers during the
    // call.
    SetDownloading(productId, true);
    if (manager->RequestPackDownload(productId, destination))
    {
        if (productId == mCurrentPack.productId)
        {
            SetCurrentPackState(2);
        }
        return;
    }
    // The old value decides: with retries 1, left is 1, the retry timer starts and the counter
    // drops to 0. A call with retries 0 gets left 0 and clears the download mark instead.
    const int32_t left = mDownloadRetries--;
    if (left <= 0)
    {
        SetDownloading(productId, false);
    }
    else
    {
        startTimer(kRetryTimer, kRetryDelayMs);
    }
}

bool SoundStoreController::RequestFromInstalledService(int32_t productId, const std::string& destination)
{
    return mDownloadService != nullptr && mDownloadService->Request(productId, destination, *this);
}

void SoundStoreController::SetDownloading(int32_t productId, bool downloading)
{
    mDownloading[productId] = downloading;
    // The progress goes back to zero both when a download starts and when it ends.
    OnDownloadProgress(productId, 0.0f);
    const std::string name = GetPackName(productId);
    ForEachPackTiles({&mLibraryList, &mPromosList, &mLatestList, &mBanksList},
                     [&name](IPackTilesView& tiles) { tiles.RefreshDownloadState(name); });
}

void SoundStoreController::OnDownloadProgress(int32_t productId, float fraction)
{
    const std::string name = GetPackName(productId);
    ForEachPackTiles({&mLibraryList, &mBanksList, &mPromosList, &mLatestList},
                     [&name, fraction](IPackTilesView& tiles)
                     { tiles.ShowDownloadProgress(name, fraction); });
    // Product 0 means no pack, so it never moves the pack page's progress bar.
    if (productId != 0 && productId == mCurrentPack.productId && mPackInfoViewer != nullptr)
    {
        mPackInfoViewer->SetProgress(fraction);
    }
}

void SoundStoreController::OnDownloadFinished(int32_t productId, bool success)
{
    CLog::GetInstance()->Log("timing", 2,
                             success ? "[SoundStore] Download OK" : "[SoundStore] Download failed");
    const bool current = productId != 0 && productId == mCurrentPack.productId;
    if (success && !current)
    {
        AddPackPresetsToDB(productId, true);
        // InstallPack returns early for a product still marked as downloading, so the mark is
        // cleared before it is queued. SetDownloading is not used here because it would report a
        // progress of 0 rather than 1.
        mDownloading[productId] = false;
        OnDownloadProgress(productId, 1.0f);
        mInstallQueue.push_back(productId);
        if (!isTimerRunning(kInstallQueueTimer))
        {
            startTimer(kInstallQueueTimer, kInstallQueueIntervalMs);
        }
        return;
    }
    if (success)
    {
        // The mask is 0 here, so "PackDownloading" 0 is sent only when AdvanceCurrentPack leaves
        // state 3. That call also installs the pack if mCurrentPackBusy was set during the
        // download.
        ChangeCurrentPackState(3, 0);
        AddPackPresetsToDB(productId, true);
        SetDownloading(productId, false);
        AdvanceCurrentPack();
        // The pack page shows: its first preset plays.
        if (mStoreView != nullptr && mStoreView->GetCurrentPage() == kStoreOtherPage)
        {
            mStoreView->SelectFirstPreset();
        }
        return;
    }
    if (current)
    {
        // Back to state 1, from which AdvanceCurrentPack can request the download again.
        ChangeCurrentPackState(1, kLeaving2Or3);
    }
    SetDownloading(productId, false);
    mCurrentPackBusy = false;
}

void SoundStoreController::RunInstallQueue()
{
    if (mInstallQueue.empty())
    {
        stopTimer(kInstallQueueTimer);
        return;
    }
    const int32_t productId = mInstallQueue.front();
    // One pack is taken per timer tick, so three queued packs need three ticks, and the third also
    // stops the timer. OnDownloadFinished starts it again for later packs.
    mInstallQueue.pop_front();
    InstallPack(productId, GetPackName(productId));
    if (mInstallQueue.empty())
    {
        stopTimer(kInstallQueueTimer);
    }
}

bool SoundStoreController::IsPackDownloadedOrInstalled(int32_t productId)
{
    return IsPackDownloaded(productId) || IsPackInstalled(productId);
}

bool SoundStoreController::IsCurrentPackDownloaded()
{
    return IsPresetsFolderMarker(mCurrentPack.name, false);
}

bool SoundStoreController::IsCurrentPackInstalled()
{
    // "Test Pack" counts as installed without a folder check, so it is never downloaded and goes
    // straight on to state 8.
    return mCurrentPack.name == "Test Pack" || IsPresetsFolderMarker(mCurrentPack.name, true);
}

bool SoundStoreController::CopyDownloadedPack(const std::string& packName)
{
    const std::string root = GetModel().GetDatabasePath();
    if (mTemporaryFolder.empty() || root.empty())
    {
        return false;
    }
    SPackInstallTargets targets;
    targets.mPresetRoot = root;
    // "Shared" lies beside the preset root: a root of "/a/Presets" gives "/a/Shared".
    targets.mSharedFolder = (fs::path(root).parent_path() / "Shared").string();
    targets.mSamplesFolder = UserFolders::GetSamplesFolder("");
    const std::string pack = (fs::path(mTemporaryFolder) / packName).string();
    // Only the presets decide the result. Callers check packName with IsInstallablePackName first,
    // since it becomes part of a path.
    return InstallDownloadedPack(pack, packName, targets).mPresetsInstalled;
}

void SoundStoreController::InstallPack(int32_t productId, const std::string& packName)
{
    WrapperLib::CTiming timing("[SoundStore] InstallPack", 2);
    // find is used because operator[] would add an entry for a product that was never downloaded.
    const auto downloading = mDownloading.find(productId);
    if (IsPackInstalled(productId) || (downloading != mDownloading.end() && downloading->second))
    {
        return;
    }
    if (!IsPackDownloaded(productId))
    {
        // Only the download starts here; for a pack that is not the current one,
        // OnDownloadFinished queues the install that follows.
        DownloadPack(productId, packName, 1);
        return;
    }
    SetPackState(productId, 5);
    // Unsafe names never reach the file system: the pack stays busy.
    if (!IsInstallablePackName(packName) || !CopyDownloadedPack(packName))
    {
        return;
    }
    if (productId == mCurrentPack.productId)
    {
        ChangeCurrentPackState(8, kLeaving2Or3);
        mCurrentPackBusy = false;
    }
    removeMissingPresets();
    // The second argument is false now that the installed copy is meant; after a download it is
    // true.
    AddPackPresetsToDB(productId, false);
    SetDownloading(productId, false);
    RefreshPackState(productId);
}

void SoundStoreController::InstallCurrentPack()
{
    WrapperLib::CTiming timing("[SoundStore] InstallCurrentPack", 2);
    // While a download or its retry is pending, the request is only noted. When the files arrive,
    // AdvanceCurrentPack reaches state 7, finds mCurrentPackBusy set and calls this method again,
    // which then copies the pack.
    if (mCurrentPackState == 2 || isTimerRunning(kRetryTimer))
    {
        mCurrentPackBusy = true;
        return;
    }
    const bool downloaded = IsCurrentPackDownloaded();
    if (!downloaded && !IsCurrentPackInstalled())
    {
        mCurrentPackBusy = true;
        AdvanceCurrentPack();
        return;
    }
    if (GetModel().GetResultCount() == 0)
    {
        AddPackPresetsToDB(mCurrentPack.productId, downloaded);
    }
    // Files are copied only from state 7, so in state 8 a further call has no effect on them.
    if (mCurrentPackState != 7)
    {
        return;
    }
    if (IsCurrentPackInstalled())
    {
        ChangeCurrentPackState(8, kLeaving2Or3);
        mCurrentPackBusy = false;
        return;
    }
    // A failed copy leaves the state at 7 and mCurrentPackBusy as it was.
    if (!IsInstallablePackName(mCurrentPack.name) || !CopyDownloadedPack(mCurrentPack.name))
    {
        return;
    }
    ChangeCurrentPackState(8, kLeaving2Or3);
    removeMissingPresets();
    AddPackPresetsToDB(mCurrentPack.productId, false);
    mCurrentPackBusy = false;
}

void SoundStoreController::PerformPackAction()
{
    // A product without a display state gets one, 0, as the map lookup did.
    const int32_t state = mPackStates[mCurrentPack.productId];
    // This 2 is a display state from mPackStates, not the 2 that mCurrentPackState holds during a
    // download. Any other display state makes the action do nothing.
    if (state == 2)
    {
        InstallCurrentPack();
    }
}

void PurchasablePacksController::Refilter()
{
    // With a store controller attached, a selection change goes through the pack state machine
    // instead of the base class's filtering.
    if (mStoreController != nullptr)
    {
        mStoreController->PurchasablePackSelected(*this);
        return;
    }
    SmartFilledController::Refilter();
}

} // namespace Vantrel::JuceVantrelLib

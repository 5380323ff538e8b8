/*
 * Picks the first visible store page, remembers the page a pack was chosen from, and answers two
 * database queries for the store controller.
 */
#include "SoundStore/StorePages.h"

#include "jucevantrellib/SoundStore/SoundStoreController.h"

namespace Vantrel::JuceVantrelLib
{

int32_t FirstVisibleStorePage(bool homeVisible, bool browseVisible, bool libraryVisible)
{
    if (homeVisible)
    {
        return kStoreHomePage;
    }
    if (browseVisible)
    {
        return kStoreBrowsePage;
    }
    return libraryVisible ? kStoreLibraryPage : kStoreOtherPage;
}

void StorePageHistory::OnPackChosen(int32_t page)
{
    // The test relies on the home page having the lowest constant and kStoreOtherPage the one
    // above the remembered pages.
    if (page >= kStoreHomePage && page < kStoreOtherPage)
    {
        mLastPage = page;
    }
}

const char* StorePageHistory::GoBackSignal() const
{
    switch (mLastPage)
    {
    case kStoreHomePage:
        return "ShowHomePage";
    case kStoreLibraryPage:
        return "ShowLibraryPage";
    default:
        return nullptr;
    }
}

// ---- What the store page asks of the controller.

int32_t SoundStoreController::CountCataloguePacks()
{
    // DISTINCT counts a product once even when several of its rows are in the table.
    const uint64_t count =
        Db().executeToInteger(SqlText("SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp"));
    // Clamp before the cast: 3000000000 would not fit in int32_t, so the largest int32_t is
    // returned instead.
    return count > 2147483647u ? 2147483647 : static_cast<int32_t>(count);
}

std::string SoundStoreController::GetPresetComment(const std::string& presetPath)
{
    SqlText query("SELECT comment FROM `Preset_Id` WHERE file_path=");
    query.Text(ResolvePath(presetPath));
    std::string comment;
    Db().executeToString(query, comment);
    return comment;
}

} // namespace Vantrel::JuceVantrelLib

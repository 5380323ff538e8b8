#include "SoundStore/StorePages.h"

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

} // namespace Vantrel::JuceVantrelLib

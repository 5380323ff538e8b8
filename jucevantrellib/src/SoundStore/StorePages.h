#pragma once

#include "jucevantrellib/SoundStore/StoreViews.h"

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// The first visible of the home, browse and library pages.
int32_t FirstVisibleStorePage(bool homeVisible, bool browseVisible, bool libraryVisible);

// Where "back" leads from the pack page: the page on which the last pack
// was chosen. Home at first.
class StorePageHistory
{
public:
    // A pack was chosen while that page showed; kStoreOtherPage keeps the
    // page remembered before.
    void OnPackChosen(int32_t page);
    int32_t GetLastPage() const { return mLastPage; }
    // The signal that shows the page again: "ShowHomePage",
    // "ShowLibraryPage", or null after the browse page (which has no
    // signal of its own: back does nothing there).
    const char* GoBackSignal() const;

private:
    int32_t mLastPage = kStoreHomePage;
};

} // namespace Vantrel::JuceVantrelLib

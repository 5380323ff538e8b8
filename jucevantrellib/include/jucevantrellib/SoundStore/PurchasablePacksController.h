#pragma once

#include "jucevantrellib/PresetBrowser/FilterControllers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class SoundStoreController;

// One pack list of the store over the catalogue table "Purchasable_Packs":
// its kind bits choose the rows, its extra order goes first in the ORDER BY.
class PurchasablePacksController : public PacksController
{
public:
    enum eListFlags : int32_t
    {
        kLibrary = 0x01,
        kLatestFive = 0x08,
        kSkipLatestFive = 0x10,
        kPromotions = 0x20,
    };

    // The base's configuration; the owner as a store controller, or null.
    SoundStoreController* ConfigureList(const SFilterFamilyRecord& record, PresetBrowserController* owner);
    void Configure(const SFilterFamilyRecord& record, PresetBrowserController* owner) override
    {
        ConfigureList(record, owner);
    }
    // The names query over the alias "pp" (the only alias the store uses):
    // extra columns and condition, the instrument restriction, the
    // promotions condition, the order and the limit of the kind bits.
    SqlText GetNamesQuery(const SqlText& extraColumns, const SqlText& extraCondition) const;
    // The condition and joins that the selected packs add to the store's
    // preset query.
    void GetCondition(const char* separator, SqlText& condition, SqlText& joins) override;
    // A change of the selection makes the first selected pack the store's
    // current pack (the browser's own refilter without a store controller).
    void Refilter() override;
    // The store's lists keep their items.
    void DeletePack(const std::string& /*name*/) override {}

    void SetListFlags(int32_t flags) { mListFlags = flags; }
    int32_t GetListFlags() const { return mListFlags; }
    // The search rank first in the ORDER BY (" search_found ASC"), or not.
    void SetRankedOrder(bool ranked) { mRankedOrder = ranked; }
    std::string GetExtraOrder() const { return mRankedOrder ? " search_found ASC" : ""; }
    SoundStoreController* GetStoreController() const { return mStoreController; }
    // 2 downloading, else 3 installed, else 1; 0 without a store controller.
    int32_t GetDownloadStatus(const std::string& name) const;

private:
    int32_t mListFlags = 0;
    SoundStoreController* mStoreController = nullptr;
    bool mRankedOrder = false;
};

} // namespace Vantrel::JuceVantrelLib

/*
 * Builds the SQL behind one list of store packs: a query that lists pack names, and a condition
 * that narrows the preset results to the selected packs. ConfigureList checks the table and its
 * columns and keeps the outcome in mValid, which both builders test before they name the table in
 * SQL. The selection is held as names, so GetCondition first runs a query of its own to turn them
 * into product ids. Download status is asked of the owner when that owner is a store controller.
 */
#include "jucevantrellib/SoundStore/PurchasablePacksController.h"

#include "jucevantrellib/SoundStore/SoundStoreController.h"

namespace Vantrel::JuceVantrelLib
{

SoundStoreController* PurchasablePacksController::ConfigureList(const SFilterFamilyRecord& record,
                                                                PresetBrowserController* owner)
{
    mRecord = record;
    mOwner = owner;
    // The catalogue table has no key column of its own: the base's check of
    // a family table does not apply, only the table and its columns.
    mValid =
        FindCatalogueTable(mRecord.mTable, mTableId) && IsCatalogueColumn(mRecord.mTable, "name") &&
        IsCatalogueColumn(mRecord.mTable, "product_id") &&
        (mRecord.mConditionColumn.empty() || IsCatalogueColumn(mRecord.mTable, mRecord.mConditionColumn));
    // Null when there is no owner or the owner is another kind of browser; the methods below test
    // for that before using it.
    mStoreController = dynamic_cast<SoundStoreController*>(owner);
    return mStoreController;
}

SqlText PurchasablePacksController::GetNamesQuery(const SqlText& extraColumns,
                                                  const SqlText& extraCondition) const
{
    if (!mValid)
    {
        return {};
    }
    SqlText query("SELECT DISTINCT pp.name ");
    query.Append(extraColumns);
    query << " FROM ";
    query.Name(mTableId);
    query << " pp";
    SqlText conditions;
    AppendSqlCondition(conditions, extraCondition);
    if (!mRecord.mConditionColumn.empty() && mOwner != nullptr)
    {
        SqlText restriction("pp.");
        restriction.ColumnOf(mTableId, mRecord.mConditionColumn);
        restriction << " = ";
        // The instrument id is a number: bound as an integer.
        restriction.Int(ReadColumnInteger(mRecord.mConditionValue));
        AppendSqlCondition(conditions, restriction);
    }
    if ((mListFlags & kPromotions) != 0)
    {
        AppendSqlCondition(conditions, " (is_currently_free=1 OR discount <> '' OR price != base_price)");
    }
    query.Append(conditions);
    query << " ORDER BY ";
    // This method does not define search_found itself: with ranking on, the caller's extra columns
    // have to supply it.
    if (mRankedOrder)
    {
        query << " search_found ASC, ";
    }
    query << "pp.product_id DESC";
    // Higher product ids come first, so of 12 packs the latest list shows 5 and the skipping list
    // the other 7. SQLite accepts OFFSET only after a LIMIT, and LIMIT -1 means no limit.
    if ((mListFlags & kLatestFive) != 0)
    {
        query << " LIMIT 5 ";
    }
    else if ((mListFlags & kSkipLatestFive) != 0)
    {
        query << " LIMIT -1 OFFSET 5 ";
    }
    return query;
}

void PurchasablePacksController::GetCondition(const char* /*separator*/, SqlText& condition, SqlText& joins)
{
    // The condition starts afresh on each call, whereas joins is only appended to and keeps what
    // the caller already put there.
    condition = SqlText();
    if (mSelected.empty())
    {
        joins << " LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = 1";
        if (mStoreController != nullptr && mStoreController->IsStoreOpen())
        {
            // This matches no row: an open store with no pack selected lists no presets.
            condition << "1=0";
        }
        return;
    }
    if (!mValid || mOwner == nullptr)
    {
        return;
    }
    SqlText idsQuery("SELECT product_id FROM ");
    idsQuery.Name(mTableId);
    idsQuery << " WHERE name IN (";
    bool first = true;
    for (const std::string& name : mSelected)
    {
        if (!first)
        {
            idsQuery << ",";
        }
        idsQuery.Text(name);
        first = false;
    }
    idsQuery << ")";
    if (!mRecord.mConditionColumn.empty())
    {
        idsQuery << " AND ";
        idsQuery.ColumnOf(mTableId, mRecord.mConditionColumn);
        idsQuery << " = ";
        idsQuery.Int(ReadColumnInteger(mRecord.mConditionValue));
    }
    std::vector<int64_t> ids;
    mOwner->Db().executeRows(idsQuery,
                             [&ids](const SqlRow& row)
                             {
                                 if (row.Count() >= 1 && !row.IsNull(0))
                                 {
                                     ids.push_back(row.Key(0));
                                 }
                                 return 0;
                             });
    // An empty pair of brackets would not be valid SQL, so names without a product leave the
    // condition empty.
    if (ids.empty())
    {
        return;
    }
    joins << " LEFT OUTER JOIN Preset_ProductIds prod_ids ON pi.key_id = prod_ids.preset_key ";
    joins << " LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = 1";
    // Ids 7 and 9 give (prod_ids.product_id=7 OR prod_ids.product_id=9); the brackets keep the
    // alternatives together when further conditions are joined on.
    condition << "(";
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i != 0)
        {
            condition << " OR ";
        }
        condition << "prod_ids.product_id=";
        condition.Int(ids[i]);
    }
    condition << ")";
}

// Answers 0 without a store, 1 for a pack not installed, 2 while it downloads and 3 once
// installed. Downloading is tested first, so an installed pack that is being fetched again reports
// 2.
int32_t PurchasablePacksController::GetDownloadStatus(const std::string& name) const
{
    if (mStoreController == nullptr)
    {
        return 0;
    }
    const int32_t product = mStoreController->GetProductId(name);
    if (mStoreController->IsDownloading(product))
    {
        return 2;
    }
    return mStoreController->IsPackInstalled(product) ? 3 : 1;
}

} // namespace Vantrel::JuceVantrelLib

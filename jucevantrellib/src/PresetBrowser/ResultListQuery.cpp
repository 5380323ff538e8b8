#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/ResultJoins.h"

#include "Preset/PresetUtils.h"
#include "Tools/CTiming.h"
#include "basictools/logger/CLog.h"

#include <charconv>

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kResultJoins[] = "INNER JOIN Types t ON t.key_id = pi.type INNER JOIN Instruments i ON i.key_id = "
                            "pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Variations v ON "
                            "v.key_id = pi.instrument_variation_key_id INNER JOIN Sound_Designers sd ON sd.key_id = "
                            "pi.sound_designer ";

const char kResultColumns[] = " pi.name AS pName, t.name AS tName, p.name AS pkName, pi.key_id AS pKey, "
                              "pi.file_path AS pPath, sd.name AS sdName, p.name AS packName, t.name AS typeName, "
                              "i.name AS iName, pi.key_id AS pID, pi.instrument_key, pi.favorite, p.factory, "
                              "pi.mode, pi.featured_idx, v.variation_idx";

// Leading digits of a column value; anything else reads as 0.
int64_t LenientNumber(std::string_view text)
{
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Name matches rank 1, comment matches 2; the text is one bound LIKE
// pattern whose wildcards match themselves, spaces and case ignored.
SqlText BuildSearchRankColumn(const std::string& searchText)
{
    SqlText column(" CASE WHEN REPLACE(LOWER(pi.name), ' ', '') LIKE REPLACE(LOWER(");
    column.LikeContains(searchText);
    column << "), ' ', '') ESCAPE '\\' THEN 1 WHEN REPLACE(LOWER(pi.comment), ' ', '') LIKE REPLACE(LOWER(";
    column.LikeContains(searchText);
    column << "), ' ', '') ESCAPE '\\' THEN 2 END search_found ";
    return column;
}

SqlText BuildInstrumentIdSelect(const std::string& searchText)
{
    SqlText select("SELECT DISTINCT(v.instrument_id),");
    select << kResultColumns << ", ";
    select.Append(BuildSearchRankColumn(searchText));
    select << " FROM Preset_Id pi ";
    return select;
}

SqlText GetSortExpression(int32_t column)
{
    switch (column)
    {
    case 1:
        return SqlText("LOWER(pi.name)");
    case 2:
        return SqlText("LOWER(t.name)");
    case 3:
        return SqlText("LOWER(sd.name)");
    case 4:
        return SqlText("LOWER(i.name)");
    case 5:
        return SqlText("LOWER(p.name)");
    case 6:
        return SqlText("pi.featured_idx, LOWER(pi.name)");
    default:
        return {};
    }
}

SqlText AppendSortDirection(bool descending, SqlText expression)
{
    if (!expression.IsEmpty())
    {
        if (descending)
        {
            expression << " DESC ";
        }
        else
        {
            expression << " ASC ";
        }
    }
    return expression;
}

SqlText BuildOrderByClause(bool favoritesFirst, int32_t primaryColumn, bool primaryDescending,
                           int32_t secondaryColumn, bool secondaryDescending, bool hasSearchText)
{
    const SqlText primary = AppendSortDirection(primaryDescending, GetSortExpression(primaryColumn));
    SqlText clause;
    if (primary.IsEmpty())
    {
        return clause;
    }
    const SqlText secondary = AppendSortDirection(secondaryDescending, GetSortExpression(secondaryColumn));
    clause << " ORDER BY ";
    if (secondary.IsEmpty())
    {
        clause.Append(primary);
        return clause;
    }
    if (hasSearchText)
    {
        clause << " search_found ASC, ";
    }
    if (favoritesFirst)
    {
        clause << " favorite DESC, ";
    }
    clause.Append(primary);
    clause << ", ";
    clause.Append(secondary);
    return clause;
}

SqlText Joined(const SqlText& first, const SqlText& second)
{
    SqlText joined = first;
    joined.Append(second);
    return joined;
}

SqlText WithConditions(const SqlText& base, std::initializer_list<const SqlText*> conditions)
{
    SqlText all = base;
    for (const SqlText* condition : conditions)
    {
        AppendSqlCondition(all, *condition);
    }
    return all;
}
} // namespace

void PresetBrowserController::ConfigureFilterFamilies()
{
    const bool active = mOwnInstrumentId != 1;
    mPacks.Configure({"Packs", "pack", "Banks", "", "", 0, false, false}, this);
    mPacks.SetActive(true);
    mTypes.Configure({"Types", "type", "Types", "", "", 0, true, false}, this);
    mTypes.SetActive(active);
    mVariations.Configure({"Variations", "instrument_variation_key_id", "Instruments", "", "", 0, true, false},
                          this);
    mVariations.SetActive(active);
    mCharacteristics.Configure({"Characteristics", "", "Styles", "", "", 0, true, true}, this);
    mCharacteristics.SetActive(active);
    mTags.Configure({"Tags", "", "Tags", "", std::to_string(mOwnInstrumentId), 0, true, true}, this);
    mTags.SetActive(active);
}

std::vector<std::string> PresetBrowserController::CollectNames(const SqlText& statement)
{
    std::vector<std::string> names;
    if (statement.IsEmpty())
    {
        return names;
    }
    Db().executeRows(statement, [&names](const SqlRow& row) {
        if (row.Count() >= 1 && !row.IsNull(0))
        {
            names.push_back(row.String(0));
        }
        return 0;
    });
    return names;
}

SqlText BuildResultJoins()
{
    return SqlText(kResultJoins);
}

SqlText PresetBrowserController::GetVisibilityCondition(bool /*baseOnly*/) const
{
    return SqlText("(pi.hide_in_browser = 0)");
}

SqlText PresetBrowserController::BuildResultSelect(const std::string& searchText) const
{
    SqlText select("SELECT DISTINCT(pi.key_id),");
    select << kResultColumns << ", ";
    select.Append(BuildSearchRankColumn(searchText));
    select << " FROM Preset_Id pi ";
    return select;
}

void PresetBrowserController::SetMetadataFilter(const std::string& name, const std::string& value)
{
    SqlText condition("(metadata.name=");
    condition.Text(name);
    condition << " AND metadata.value=";
    condition.Text(value);
    condition << ")";
    mMetadataCondition = condition;
}

PresetBrowserController::SFilterConditions
PresetBrowserController::BuildFilterConditions(const std::string& searchText, int32_t multiMode, bool baseOnly)
{
    SFilterConditions out;
    if (!baseOnly)
    {
        mCharacteristics.GetCondition(" AND ", out.mCharacteristics, out.mJoins);
        mPacks.GetCondition(" OR ", out.mPacks, out.mJoins);
        mTypes.GetCondition(" OR ", out.mTypes, out.mJoins);
        mVariations.GetCondition(" OR ", out.mVariations, out.mJoins);
    }
    std::vector<int64_t> ids;
    for (int64_t id : mModel.GetInstrumentIdValues())
    {
        if (mInstrumentCategory == 0 || GetInstrumentCategory(static_cast<uint32_t>(id)) == mInstrumentCategory)
        {
            ids.push_back(id);
        }
    }
    out.mInstruments = BuildInstrumentCondition(ids, false, mShowLegacyPresets);
    if (multiMode == 1)
    {
        AppendSqlCondition(out.mBase, "(instrument_key='1')");
    }
    else if (multiMode == 0)
    {
        AppendSqlCondition(out.mBase, "(instrument_key!='1')");
    }
    AppendSqlCondition(out.mBase, GetVisibilityCondition(baseOnly));
    AppendSqlCondition(out.mBase, GetInstrumentExclusionCondition(mOwnInstrumentId, mShowLegacyPresets));
    if (!searchText.empty())
    {
        out.mSearch << " search_found ";
    }
    if (!mMetadataCondition.IsEmpty())
    {
        out.mJoins << " LEFT OUTER JOIN Preset_Metadata metadata ON metadata.preset_key = pi.key_id ";
        if (!out.mSearch.IsEmpty())
        {
            out.mSearch << " AND ";
        }
        out.mSearch << " ";
        out.mSearch.Append(mMetadataCondition);
    }
    return out;
}

SqlText PresetBrowserController::BuildResultStatement(const SFilterConditions& c, const std::string& searchText,
                                                     bool favoritesFirst, int32_t primaryColumn,
                                                     bool primaryDescending, int32_t secondaryColumn,
                                                     bool secondaryDescending, SqlText& all) const
{
    all = WithConditions(c.mBase, {&c.mPacks, &c.mTypes, &c.mCharacteristics, &c.mInstruments, &c.mVariations,
                                   &c.mSearch});
    const std::size_t characteristicCount = mCharacteristics.GetSelected().size();
    if (mCharacteristics.IsEnabled() && characteristicCount >= 1)
    {
        all << " GROUP BY pi.key_id  HAVING COUNT(pi.key_id) = ";
        all.Int(static_cast<int64_t>(characteristicCount));
        all << " ";
    }
    SqlText statement = BuildResultSelect(searchText);
    statement << kResultJoins;
    statement.Append(c.mJoins);
    statement.Append(all);
    statement.Append(BuildOrderByClause(favoritesFirst, primaryColumn, primaryDescending, secondaryColumn,
                                        secondaryDescending, !searchText.empty()));
    return statement;
}

void PresetBrowserController::filterPresetList(const std::string& searchText, bool favoritesFirst,
                                               int32_t multiMode, int32_t primaryColumn, bool primaryDescending,
                                               int32_t secondaryColumn, bool secondaryDescending)
{
    mResultQuery.mSearchText = searchText;
    mResultQuery.mFavoritesFirst = favoritesFirst;
    mResultQuery.mMultiMode = multiMode;
    mResultQuery.mPrimaryColumn = primaryColumn;
    mResultQuery.mPrimaryDescending = primaryDescending;
    mResultQuery.mSecondaryColumn = secondaryColumn;
    mResultQuery.mSecondaryDescending = secondaryDescending;
    WrapperLib::CTiming timing("Time to filterPresetList", 2);

    const SFilterConditions c = BuildFilterConditions(searchText, multiMode, false);
    SqlText all;
    const SqlText statement = BuildResultStatement(c, searchText, favoritesFirst, primaryColumn, primaryDescending,
                                                   secondaryColumn, secondaryDescending, all);
    CLog::GetInstance()->Log("database", 1, "[Filter Query] ", statement.GetText());

    mModel.ClearRows();
    Db().executeRows(statement, [this](const SqlRow& row) {
        if (row.Count() < 17)
        {
            return 1;
        }
        SPresetResultRow result;
        result.mId.mName = row.String(1);
        result.mId.mType = row.String(2);
        result.mId.mPack = row.String(3);
        result.mKey = LenientNumber(row.Text(4));
        result.mFilePath = row.String(5);
        result.mId.mSoundDesigner = row.String(6);
        result.mId.mInstrumentId = static_cast<int32_t>(LenientNumber(row.Text(11)));
        result.mId.mFavorite = row.Text(12) == "1";
        result.mId.mFactory = row.Text(13) == "1";
        result.mId.mMode = static_cast<int32_t>(LenientNumber(row.Text(14)));
        result.mFeatured = !row.IsNull(15) && row.Text(15) != "10000";
        result.mId.mVariation = static_cast<int32_t>(LenientNumber(row.Text(16)));
        mModel.mResultRows.push_back(std::move(result));
        return 0;
    });
    if (mRandomOrder)
    {
        mModel.ShuffleRows(mShuffleGenerator);
    }

    const SqlText joins = Joined(SqlText(kResultJoins), c.mJoins);
    SqlText extra(", ");
    extra.Append(BuildSearchRankColumn(searchText));
    if (mCharacteristics.IsEnabled())
    {
        mCharacteristics.SetMatchingNames(CollectNames(mCharacteristics.GetNamesQuery(joins, all, "c", extra)));
    }
    if (mVariations.IsEnabled())
    {
        const SqlText conditions = WithConditions(
            c.mBase, {&c.mPacks, &c.mTypes, &c.mCharacteristics, &c.mInstruments, &c.mSearch});
        mVariations.SetMatchingNames(CollectNames(mVariations.GetNamesQuery(joins, conditions, "v", extra)));
    }
    if (mTypes.IsEnabled())
    {
        const SqlText conditions = WithConditions(
            c.mBase, {&c.mPacks, &c.mCharacteristics, &c.mInstruments, &c.mVariations, &c.mSearch});
        mTypes.SetMatchingNames(CollectNames(mTypes.GetNamesQuery(joins, conditions, "t", extra)));
    }
    if (mPacks.IsEnabled())
    {
        const SqlText conditions = WithConditions(
            c.mBase, {&c.mTypes, &c.mCharacteristics, &c.mInstruments, &c.mVariations, &c.mSearch});
        mPacks.SetMatchingNames(CollectNames(mPacks.GetOrderedNamesQuery(joins, conditions, "p", extra)));
    }

    SqlText categories = BuildInstrumentIdSelect(searchText);
    categories << kResultJoins;
    categories.Append(c.mJoins);
    SqlText categoryConditions = c.mBase;
    AppendSqlConditions(categoryConditions, c.mPacks, c.mTypes, c.mCharacteristics, c.mVariations);
    AppendSqlCondition(categoryConditions, c.mSearch);
    categories.Append(categoryConditions);
    std::array<bool, 5> present{};
    Db().executeRows(categories, [&present](const SqlRow& row) {
        if (row.Count() >= 1 && !row.IsNull(0))
        {
            const std::string_view text = row.Text(0);
            int64_t value = 0;
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
            if (parsed.ec == std::errc() && value >= 0 && value <= UINT32_MAX)
            {
                const int32_t category = GetInstrumentCategory(static_cast<uint32_t>(value));
                if (category >= 0 && category <= 4)
                {
                    present[static_cast<std::size_t>(category)] = true;
                }
            }
        }
        return 0;
    });
    mCategoryEntries[0].mAvailable = true;
    for (std::size_t k = 1; k < mCategoryEntries.size(); ++k)
    {
        mCategoryEntries[k].mAvailable = present[k];
    }
    if (mSoundDesignMode)
    {
        ApplySoundDesignFilter();
    }
}

void PresetBrowserController::filterResultList(bool requery, bool select)
{
    if (mRefilterGuard)
    {
        return;
    }
    mRefilterGuard = true;
    WrapperLib::CTiming timing("filterResultList", 2);
    if (mResultsStale)
    {
        // The first list asked for: the names come first, and the rows are
        // read whatever the caller asked.
        mResultsStale = false;
        RequestPopulation();
        UpdateSmartFilledControllers(false);
        requery = true;
    }
    if (requery)
    {
        // No sound store in this product, so favourites-first always holds.
        filterPresetList(mResultQuery.mSearchText, mResultQuery.mFavoritesFirst, mHotswapSlot != 0 ? 0 : 2,
                         mResultQuery.mPrimaryColumn, mResultQuery.mPrimaryDescending, mResultQuery.mSecondaryColumn,
                         mResultQuery.mSecondaryDescending);
    }
    if (mBrowserView != nullptr)
    {
        mBrowserView->RefreshResultList(select);
    }
    UpdateFilterAvailability();
    mRefilterGuard = false;
}

void PresetBrowserController::Refilter()
{
    filterResultList(true, true);
}

void PresetBrowserController::EnsureResults()
{
    RequestPopulation();
    if (mResultsStale)
    {
        filterResultList(true, true);
    }
}

void PresetBrowserController::UpdateSmartFilledControllers(bool refilter)
{
    RequestPopulation();
    WrapperLib::CTiming timing(refilter ? "UpdateSmartFilledControllers + Refilter" : "UpdateSmartFilledControllers",
                               2);
    const SFilterConditions c = BuildFilterConditions("", 2, true);
    const SqlText joins = Joined(SqlText(kResultJoins), c.mJoins);
    const SqlText none;
    const SqlText conditions = WithConditions(c.mBase, {&c.mInstruments});
    mTypes.UpdateNames(mTypes.GetNamesQuery(joins, conditions, "t", none));
    mCharacteristics.UpdateNames(mCharacteristics.GetNamesQuery(joins, conditions, "c", none));
    mTags.UpdateNames(mTags.GetNamesQuery(joins, conditions, "Tags", none));
    mVariations.UpdateNames(mVariations.GetNamesQuery(joins, conditions, "v", none));
    if (mOwnInstrumentId == 1)
    {
        const SqlText every = BuildInstrumentCondition(mModel.GetInstrumentIdValues(), false, mShowLegacyPresets);
        mPacks.UpdateNames(mPacks.GetOrderedNamesQuery(joins, WithConditions(c.mBase, {&every}), "p", none));
    }
    else
    {
        mPacks.UpdateNames(mPacks.GetOrderedNamesQuery(joins, conditions, "p", none));
    }
    UpdateFilterAvailability();
    if (refilter)
    {
        filterResultList(true, true);
    }
}

} // namespace Vantrel::JuceVantrelLib

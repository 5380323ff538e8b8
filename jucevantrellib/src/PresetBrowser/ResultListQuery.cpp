/*
 * Builds the SQL for the result list and the filter name lists, reads it on this thread or through
 * a worker, and puts the answers into the model and view. Both ways share the same fill and apply
 * methods. Each request takes a number from mQueryCounter; comparing issued with applied numbers
 * shows what is still owed and which answers are out of date. Off-thread rows may be shown before
 * all are read and are filled in later by TakeRowsRead. mRefilterGuard makes nested refreshes do
 * nothing while lists are being updated.
 */
#include "PresetBrowser/ResultJoins.h"
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"
#include "jucevantrellib/PresetBrowser/CatalogueQueries.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/logger/CLog.h"
#include "basictools/timing/CTiming.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <algorithm>
#include <charconv>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// The column list, the sort expressions and the name queries rely on these aliases. As the joins
// are inner, a preset whose type, instrument, pack, variation or designer key has no match is left
// out of the list. The trailing space lets more SQL follow directly.
const char kResultJoins[] =
    "INNER JOIN Types t ON t.key_id = pi.type INNER JOIN Instruments i ON i.key_id = "
    "pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Variations v ON "
    "v.key_id = pi.instrument_variation_key_id INNER JOIN Sound_Designers sd ON sd.key_id = "
    "pi.sound_designer ";

// Begins with a space and ends without a comma, so a caller can put its own key column before it
// and, if wanted, the search rank after it.
const char kResultColumns[] =
    " pi.name AS pName, t.name AS tName, p.name AS pkName, pi.key_id AS pKey, "
    "pi.file_path AS pPath, sd.name AS sdName, p.name AS packName, t.name AS typeName, "
    "i.name AS iName, pi.key_id AS pID, pi.instrument_key, pi.favorite, p.factory, "
    "pi.mode, pi.featured_idx, v.variation_idx";

// Name matches rank 1, comment matches 2; the text is one bound LIKE
// pattern whose wildcards match themselves, spaces and case ignored.
SqlText BuildSearchRankColumn(const std::string& searchText)
{
    // Both sides are lowered and stripped of spaces, so the search "Big Pad" finds a preset named
    // "BIGPAD Warm". A row matching neither name nor comment gets NULL, which counts as not true
    // when search_found is used as a condition. Sorting the rank ascending puts name matches
    // before comment matches.
    SqlText column(" CASE WHEN REPLACE(LOWER(pi.name), ' ', '') LIKE REPLACE(LOWER(");
    column.LikeContains(searchText);
    column << "), ' ', '') ESCAPE '\\' THEN 1 WHEN REPLACE(LOWER(pi.comment), ' ', '') LIKE REPLACE(LOWER(";
    column.LikeContains(searchText);
    column << "), ' ', '') ESCAPE '\\' THEN 2 END search_found ";
    return column;
}

// The rows' keys alone, in the result's order.
SqlText BuildResultKeySelect(const std::string& searchText)
{
    // The rank is selected along with the key because the conditions and the ORDER BY refer to
    // search_found. DISTINCT covers both columns, and one preset has only one rank, so a key
    // appears once.
    SqlText select("SELECT DISTINCT(pi.key_id), ");
    select.Append(BuildSearchRankColumn(searchText));
    select << " FROM Preset_Id pi ";
    return select;
}

// The columns of rows by their keys: the list of keys follows.
SqlText BuildRowsByKeyStatement()
{
    // SQL promises no order for an IN list, so the order has to come from the key statement and
    // not from this one.
    SqlText statement("SELECT pi.key_id,");
    statement << kResultColumns << " FROM Preset_Id pi " << kResultJoins << " WHERE pi.key_id IN ";
    return statement;
}

SqlText BuildInstrumentIdSelect(const std::string& searchText)
{
    // The alias v comes from the shared joins, so this select is valid only with kResultJoins
    // behind it.
    SqlText select("SELECT DISTINCT(v.instrument_id),");
    select << kResultColumns << ", ";
    select.Append(BuildSearchRankColumn(searchText));
    select << " FROM Preset_Id pi ";
    return select;
}

SqlText GetSortExpression(int32_t column)
{
    // These ids are the ones SortColumnOfChoice hands out. An unknown id, 0 included, gives empty
    // text, which the callers take as no sort.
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
        // The direction word is added behind the whole text, so it governs the name, while
        // featured_idx keeps SQL's ascending default.
        return SqlText("pi.featured_idx, LOWER(pi.name)");
    default:
        return {};
    }
}

SqlText AppendSortDirection(bool descending, SqlText expression)
{
    // Empty stays empty, so that BuildOrderByClause can still recognise a missing sort key instead
    // of receiving a lone direction word.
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
    // Without a primary key there is no ORDER BY at all, and without a secondary one the primary
    // stands alone. With both, the search rank comes first, then favourites, then the two keys.
    // For favourites first, no search text, primary 1 ascending and secondary 2 descending, the
    // terms are favorite DESC, LOWER(pi.name) ASC, LOWER(t.name) DESC.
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

constexpr std::size_t Family(eQueryFamily family)
{
    // The enum value serves as the index into the per-family arrays of queries and snapshots.
    return static_cast<std::size_t>(family);
}

SqlText WithConditions(const SqlText& base, std::initializer_list<const SqlText*> conditions)
{
    // The conditions arrive as pointers so that no SqlText is copied into the initializer list;
    // they must outlive this call.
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
    // For own instrument 1 the pack family alone is set active; types, variations, characteristics
    // and tags are switched off.
    const bool active = mOwnInstrumentId != 1;
    mPacks.Configure({"Packs", "pack", "Banks", "", "", 0, false, false}, this);
    mPacks.SetActive(true);
    mTypes.Configure({"Types", "type", "Types", "", "", 0, true, false}, this);
    mTypes.SetActive(active);
    mVariations.Configure(
        {"Variations", "instrument_variation_key_id", "Instruments", "", "", 0, true, false}, this);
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
    // Takes the first column of each row and skips NULLs, so a missing name does not turn up as an
    // empty one.
    Db().executeRows(statement,
                     [&names](const SqlRow& row)
                     {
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
    // This goes into the base conditions, so a preset with hide_in_browser set stays out of the
    // rows, the name lists and the category query alike.
    return SqlText("(pi.hide_in_browser = 0)");
}

SqlText PresetBrowserController::BuildResultSelect(const std::string& searchText) const
{
    // The full-column counterpart of BuildResultKeySelect. BuildResultStatement puts the same
    // joins, conditions and order behind either one.
    SqlText select("SELECT DISTINCT(pi.key_id),");
    select << kResultColumns << ", ";
    select.Append(BuildSearchRankColumn(searchText));
    select << " FROM Preset_Id pi ";
    return select;
}

void PresetBrowserController::SetMetadataFilter(const std::string& name, const std::string& value)
{
    // The name metadata is the alias of a join that BuildFilterConditions adds only while this
    // condition is set. Nothing is read again here; the condition takes effect when the next query
    // is built.
    SqlText condition("(metadata.name=");
    condition.Text(name);
    condition << " AND metadata.value=";
    condition.Text(value);
    condition << ")";
    mMetadataCondition = condition;
}

PresetBrowserController::SFilterConditions
PresetBrowserController::BuildFilterConditions(const std::string& searchText, int32_t multiMode,
                                               bool baseOnly)
{
    // The conditions stay separate for each family so that FillRowsQuery can leave one of them out
    // at a time, while the joins all gather in mJoins. With baseOnly the user's choices in the
    // families are left out and only the instrument, visibility and exclusion conditions remain,
    // plus any search or metadata filter.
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
        // Category 0 lets every instrument id through.
        if (mInstrumentCategory == 0 ||
            GetInstrumentCategory(static_cast<uint32_t>(id)) == mInstrumentCategory)
        {
            ids.push_back(id);
        }
    }
    out.mInstruments = BuildInstrumentCondition(ids, false, mShowLegacyPresets);
    // Mode 1 keeps only presets with instrument key 1, mode 0 keeps all the others, and any other
    // value, such as the 2 passed by FillNamesQuery, sets no limit.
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
    // The metadata test travels in mSearch, so it reaches every query that applies the search. The
    // outer join gives NULLs for a preset without metadata, and comparing NULL is not true, so
    // such a preset is still dropped.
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

SqlText PresetBrowserController::BuildResultStatement(const SFilterConditions& c,
                                                      const std::string& searchText, bool favoritesFirst,
                                                      int32_t primaryColumn, bool primaryDescending,
                                                      int32_t secondaryColumn, bool secondaryDescending,
                                                      SqlText& all, bool keysOnly) const
{
    // The finished conditions are also handed back through all, because FillRowsQuery uses them
    // again for the characteristics that still match.
    all = WithConditions(
        c.mBase, {&c.mPacks, &c.mTypes, &c.mCharacteristics, &c.mInstruments, &c.mVariations, &c.mSearch});
    const std::size_t characteristicCount = mCharacteristics.GetSelected().size();
    // With two characteristics selected, a preset passes only if its group holds exactly two
    // joined rows. The grouping has to follow the conditions and precede the ORDER BY, hence its
    // place at the end of all.
    if (mCharacteristics.IsEnabled() && characteristicCount >= 1)
    {
        all << " GROUP BY pi.key_id  HAVING COUNT(pi.key_id) = ";
        all.Int(static_cast<int64_t>(characteristicCount));
        all << " ";
    }
    SqlText statement = keysOnly ? BuildResultKeySelect(searchText) : BuildResultSelect(searchText);
    statement << kResultJoins;
    statement.Append(c.mJoins);
    statement.Append(all);
    statement.Append(BuildOrderByClause(favoritesFirst, primaryColumn, primaryDescending, secondaryColumn,
                                        secondaryDescending, !searchText.empty()));
    return statement;
}

void PresetBrowserController::filterPresetList(const std::string& searchText, bool favoritesFirst,
                                               int32_t multiMode, int32_t primaryColumn,
                                               bool primaryDescending, int32_t secondaryColumn,
                                               bool secondaryDescending)
{
    // FillRowsQuery reads its settings from mResultQuery and not from parameters, so they are
    // stored first. ReadResultsHere passes these very fields, in which case the assignments change
    // nothing.
    mResultQuery.mSearchText = searchText;
    mResultQuery.mFavoritesFirst = favoritesFirst;
    mResultQuery.mMultiMode = multiMode;
    mResultQuery.mPrimaryColumn = primaryColumn;
    mResultQuery.mPrimaryDescending = primaryDescending;
    mResultQuery.mSecondaryColumn = secondaryColumn;
    mResultQuery.mSecondaryDescending = secondaryDescending;
    WrapperLib::CTiming timing("Time to filterPresetList", 2);

    SCatalogueQuery query;
    FillRowsQuery(query);
    // Raising the issued number before the read makes any worker answer still on its way out of
    // date, so TakeSnapshot will drop it. Setting the applied numbers afterwards records that
    // neither rows nor matching names are owed.
    mRowsIssued = ++mQueryCounter;
    SCatalogueSnapshot snapshot = ReadCatalogueSnapshot(Db(), query);
    ApplyRows(snapshot);
    mRowsApplied = mRowsIssued;
    mFacetsApplied = mRowsIssued;
}

void PresetBrowserController::FillRowsQuery(SCatalogueQuery& query)
{
    const std::string& searchText = mResultQuery.mSearchText;
    // Everything the worker needs is written into the query here, so reading it later does not
    // depend on filter members that may have changed meanwhile.
    const SFilterConditions c = BuildFilterConditions(searchText, mResultQuery.mMultiMode, false);
    SqlText all;
    query.mReadRows = true;
    // The keys in order, then the rows by key: a windowed read and a
    // complete one give the same order.
    query.mKeyedRows = true;
    query.mKeyStatement = BuildRowsByKeyStatement();
    query.mRowStatement =
        BuildResultStatement(c, searchText, mResultQuery.mFavoritesFirst, mResultQuery.mPrimaryColumn,
                             mResultQuery.mPrimaryDescending, mResultQuery.mSecondaryColumn,
                             mResultQuery.mSecondaryDescending, all, true);
    CLog::GetInstance()->Log("database", 1, "[Filter Query] ", query.mRowStatement.GetText());

    // The conditions may test search_found, so each name query needs the rank column as well. It
    // starts with a comma because it extends a column list.
    const SqlText joins = Joined(SqlText(kResultJoins), c.mJoins);
    SqlText extra(", ");
    extra.Append(BuildSearchRankColumn(searchText));
    auto& matching = query.mMatchingStatements;
    // Characteristics use all the conditions, their own selection and grouping included, so the
    // names left are those found together with the ones already chosen.
    if (mCharacteristics.IsEnabled())
    {
        matching[Family(eQueryFamily::kCharacteristics)] =
            mCharacteristics.GetNamesQuery(joins, all, "c", extra);
    }
    if (mVariations.IsEnabled())
    {
        // The variations, types and packs each leave out their own condition. With type A and pack
        // B chosen, the type query is limited to pack B but not to type A, so the other types of
        // pack B still count as matching and can be picked.
        const SqlText conditions =
            WithConditions(c.mBase, {&c.mPacks, &c.mTypes, &c.mCharacteristics, &c.mInstruments, &c.mSearch});
        matching[Family(eQueryFamily::kVariations)] =
            mVariations.GetNamesQuery(joins, conditions, "v", extra);
    }
    if (mTypes.IsEnabled())
    {
        const SqlText conditions = WithConditions(
            c.mBase, {&c.mPacks, &c.mCharacteristics, &c.mInstruments, &c.mVariations, &c.mSearch});
        matching[Family(eQueryFamily::kTypes)] = mTypes.GetNamesQuery(joins, conditions, "t", extra);
    }
    if (mPacks.IsEnabled())
    {
        const SqlText conditions = WithConditions(
            c.mBase, {&c.mTypes, &c.mCharacteristics, &c.mInstruments, &c.mVariations, &c.mSearch});
        matching[Family(eQueryFamily::kPacks)] = mPacks.GetOrderedNamesQuery(joins, conditions, "p", extra);
    }

    // The instrument condition is left out for the same reason: with one category chosen, the
    // others must still be able to show as available.
    SqlText categories = BuildInstrumentIdSelect(searchText);
    categories << kResultJoins;
    categories.Append(c.mJoins);
    SqlText categoryConditions = c.mBase;
    AppendSqlConditions(categoryConditions, c.mPacks, c.mTypes, c.mCharacteristics, c.mVariations);
    AppendSqlCondition(categoryConditions, c.mSearch);
    categories.Append(categoryConditions);
    query.mCategoryStatement = categories;
}

void PresetBrowserController::DiscardRows(std::vector<SPresetResultRow>&& rows)
{
    // Without a worker nothing is moved, and the rows stay with the caller, who frees them.
    if (mQueryWorker != nullptr)
    {
        mQueryWorker->Discard(std::move(rows));
    }
}

void PresetBrowserController::ApplyRows(SCatalogueSnapshot& snapshot)
{
    // The list shown until now is freed off this thread.
    mModel.mResultRows.swap(snapshot.mRows);
    DiscardRows(std::move(snapshot.mRows));
    // After the swap the snapshot holds the old rows. If there was no worker to take them they are
    // still here, so they are cleared explicitly.
    snapshot.mRows.clear();
    mModel.mRowsComplete = !snapshot.mRowsPartial;
    // Shuffling and the sound design filter work on the rows just swapped in, so both come after
    // the swap and before the caller shows the list.
    if (mRandomOrder)
    {
        mModel.ShuffleRows(mShuffleGenerator);
    }
    if (snapshot.mHasFacets)
    {
        ApplyFacets(snapshot);
    }
    if (mSoundDesignMode)
    {
        ApplySoundDesignFilter();
    }
}

void PresetBrowserController::ApplyFacets(SCatalogueSnapshot& snapshot)
{
    // The families in the order their lists are refreshed.
    const std::pair<eQueryFamily, SmartFilledController*> families[] = {
        {eQueryFamily::kCharacteristics, &mCharacteristics},
        {eQueryFamily::kVariations, &mVariations},
        {eQueryFamily::kTypes, &mTypes},
        {eQueryFamily::kPacks, &mPacks}};
    for (const auto& [family, controller] : families)
    {
        // A family with no result in the snapshot keeps the matching names it has.
        if (auto& names = snapshot.mMatching[Family(family)])
        {
            controller->SetMatchingNames(*names);
        }
    }
    // Entry 0 does not depend on the query. The others are matched by index, so mCategoriesPresent
    // must be at least as long as mCategoryEntries.
    mCategoryEntries[0].mAvailable = true;
    for (std::size_t k = 1; k < mCategoryEntries.size(); ++k)
    {
        mCategoryEntries[k].mAvailable = snapshot.mCategoriesPresent[k];
    }
}

void PresetBrowserController::filterResultList(bool requery, bool select)
{
    // Refreshing a list can lead back here; while the guard is set such a nested call is dropped.
    if (mRefilterGuard)
    {
        return;
    }
    // Without requery there is nothing to read, so the rows at hand are shown again on this
    // thread.
    if (requery && RefreshesOffThread())
    {
        RequestResults(false, true, select);
        return;
    }
    ReadResultsHere(requery, select);
}

bool PresetBrowserController::RefreshesOffThread() const
{
    // The worker's answers arrive as messages, so without a message manager they would never be
    // delivered. In that case, or with no view attached, reading happens on this thread and the
    // rows are there on return.
    return mViewAttached && CanQueryOffThread() &&
           juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

void PresetBrowserController::ReadResultsHere(bool requery, bool select)
{
    if (mRefilterGuard)
    {
        return;
    }
    // Set only after the check above, and before the names and the view are refreshed, so that
    // calls coming back from either return at once.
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
        filterPresetList(mResultQuery.mSearchText, mResultQuery.mFavoritesFirst, CurrentMultiMode(),
                         mResultQuery.mPrimaryColumn, mResultQuery.mPrimaryDescending,
                         mResultQuery.mSecondaryColumn, mResultQuery.mSecondaryDescending);
    }
    ShowResults(select);
    // Released before the waiting action runs, because that action may itself ask for a refresh,
    // which the guard would swallow.
    mRefilterGuard = false;
    if (requery)
    {
        // A request still being read is answered by this refresh.
        RunAfterResultsShown();
    }
}

void PresetBrowserController::ShowResults(bool select)
{
    if (mBrowserView != nullptr)
    {
        mBrowserView->RefreshResultList(select);
    }
    UpdateFilterAvailability();
}

void PresetBrowserController::Refilter()
{
    filterResultList(true, true);
}

void PresetBrowserController::EnsureResults()
{
    RequestPopulation();
    // A reader of the rows sees those of the present filters, also while a
    // refresh of them is still being read.
    if (mResultsStale || mRowsIssued != mRowsApplied)
    {
        ReadResultsHere(true, true);
    }
}

void PresetBrowserController::FillNamesQuery(SCatalogueQuery& query)
{
    // Empty search text, mode 2 and baseOnly give the full name lists, independent of what the
    // user has picked in the families. Only the instruments and the base conditions narrow them.
    const SFilterConditions c = BuildFilterConditions("", 2, true);
    const SqlText joins = Joined(SqlText(kResultJoins), c.mJoins);
    const SqlText none;
    const SqlText conditions = WithConditions(c.mBase, {&c.mInstruments});
    auto& statements = query.mNameStatements;
    query.mReadNames = true;
    statements[Family(eQueryFamily::kTypes)] = mTypes.GetNamesQuery(joins, conditions, "t", none);
    statements[Family(eQueryFamily::kCharacteristics)] =
        mCharacteristics.GetNamesQuery(joins, conditions, "c", none);
    statements[Family(eQueryFamily::kTags)] = mTags.GetNamesQuery(joins, conditions, "Tags", none);
    statements[Family(eQueryFamily::kVariations)] = mVariations.GetNamesQuery(joins, conditions, "v", none);
    if (mOwnInstrumentId == 1)
    {
        // For own instrument 1 the packs are listed for all the model's instrument ids, while the
        // condition used by the other families holds only the ids of the chosen category.
        const SqlText every =
            BuildInstrumentCondition(mModel.GetInstrumentIdValues(), false, mShowLegacyPresets);
        statements[Family(eQueryFamily::kPacks)] =
            mPacks.GetOrderedNamesQuery(joins, WithConditions(c.mBase, {&every}), "p", none);
    }
    else
    {
        statements[Family(eQueryFamily::kPacks)] = mPacks.GetOrderedNamesQuery(joins, conditions, "p", none);
    }
}

bool PresetBrowserController::ApplyNames(SCatalogueSnapshot& snapshot)
{
    // The order must follow the values of eQueryFamily, since the same index picks the snapshot's
    // names.
    SmartFilledController* const families[kQueryFamilyCount] = {&mTypes, &mCharacteristics, &mTags,
                                                                &mVariations, &mPacks};
    bool selectionKept = true;
    for (std::size_t family = 0; family < kQueryFamilyCount; ++family)
    {
        const std::size_t selected = families[family]->GetSelectedCount();
        families[family]->SetNames(std::move(snapshot.mNames[family]));
        // New names can drop a selected one, which shows as a changed count. SetNames stands
        // outside the && expression, so every family is updated even after one has lost a
        // selection.
        selectionKept = selectionKept && families[family]->GetSelectedCount() == selected;
    }
    UpdateFilterAvailability();
    return selectionKept;
}

void PresetBrowserController::UpdateSmartFilledControllers(bool refilter)
{
    if (RefreshesOffThread())
    {
        RequestResults(true, refilter, true);
        return;
    }
    RequestPopulation();
    WrapperLib::CTiming timing(
        refilter ? "UpdateSmartFilledControllers + Refilter" : "UpdateSmartFilledControllers", 2);
    SCatalogueQuery query;
    FillNamesQuery(query);
    // The read below finishes on this thread, so the names are issued and applied under one
    // number, which also makes an older names answer from the worker out of date.
    mNamesIssued = ++mQueryCounter;
    mNamesApplied = mNamesIssued;
    SCatalogueSnapshot snapshot = ReadCatalogueSnapshot(Db(), query);
    if (!ApplyNames(snapshot) && mRowsIssued != mRowsApplied && !refilter)
    {
        // The rows being read were asked for with a selection that is gone.
        RequestResults(false, true, mRequestedSelect, std::move(mAfterResultsShown));
    }
    if (refilter)
    {
        filterResultList(true, true);
    }
}

bool PresetBrowserController::CanQueryOffThread() const
{
    return !IsSoundStoreController();
}

void PresetBrowserController::RequestResults(bool names, bool rows, bool select,
                                             std::function<void()> afterShown)
{
    if (!CanQueryOffThread())
    {
        // Names are refreshed before rows, since new names can change the selection that the row
        // query is built from.
        if (names)
        {
            UpdateSmartFilledControllers(false);
        }
        if (rows)
        {
            filterResultList(true, select);
        }
        if (afterShown)
        {
            afterShown();
        }
        return;
    }
    RequestPopulation();
    if (mResultsStale)
    {
        mResultsStale = false;
        names = true;
        rows = true;
    }
    // The worker reads only the latest request: it also reads what an
    // earlier one still owes.
    names = names || mNamesIssued != mNamesApplied;
    // A request for names alone takes over rows that are still owed, together with their select
    // flag and waiting action. If rows were issued as 7 and names are now asked for, both go out
    // as 8 and the answer to 7 is ignored. Rows whose matching names have not arrived yet count as
    // owed too.
    if (!rows && (mRowsIssued != mRowsApplied || mRowsIssued != mFacetsApplied))
    {
        rows = true;
        select = mRequestedSelect;
        afterShown = std::move(mAfterResultsShown);
    }
    if (!names && !rows)
    {
        return;
    }
    if (mQueryWorker == nullptr)
    {
        // The callback holds the shared pointer cell and not this, since a queued message may run
        // after the controller is gone. A null in the cell drops the answer.
        std::shared_ptr<std::atomic<PresetBrowserController*>> self = mSelf;
        mQueryWorker = std::make_unique<CatalogueQueryWorker>(
            mModel.GetDatabaseFilePath(),
            [self](uint64_t generation, SCatalogueSnapshot&& snapshot)
            {
                // The posted function must be copyable, so the snapshot is moved into shared
                // ownership instead of being copied with all its rows. TakeSnapshot then runs on
                // the message thread.
                auto shared = std::make_shared<SCatalogueSnapshot>(std::move(snapshot));
                juce::MessageManager::callAsync(
                    [self, generation, shared]
                    {
                        if (PresetBrowserController* controller = self->load())
                        {
                            controller->TakeSnapshot(generation, *shared);
                        }
                    });
            });
        // The observers are set before the first Submit, so they also see the first read.
        if (mQueryReadObserver)
        {
            mQueryWorker->SetReadObserver(mQueryReadObserver);
        }
        if (mQueryRestObserver)
        {
            mQueryWorker->SetRestObserver(mQueryRestObserver);
        }
    }
    SCatalogueQuery query;
    // One number covers both parts, so names and rows asked for together are recognised as the
    // same request when they come back.
    const uint64_t generation = ++mQueryCounter;
    if (names)
    {
        FillNamesQuery(query);
        mNamesIssued = generation;
    }
    if (rows)
    {
        // Has to be set before FillRowsQuery, which reads the mode from mResultQuery.
        mResultQuery.mMultiMode = CurrentMultiMode();
        FillRowsQuery(query);
        // A shuffled or file-filtered list needs every row at once.
        query.mWindowed = !mRandomOrder && !mSoundDesignMode;
        query.mWindowFirst = mShownFirst;
        query.mWindowRows = mWindowRows;
        query.mWindowPath = mModel.mCurrentFilePath;
        mRowsIssued = generation;
        mRequestedSelect = select;
        mAfterResultsShown = std::move(afterShown);
    }
    mQueryWorker->Submit(generation, std::move(query));
}

void PresetBrowserController::TakeSnapshot(uint64_t generation, SCatalogueSnapshot& snapshot)
{
    // Later parts of a list already shown take their own path; what remains here is names, first
    // rows and matching names.
    if (snapshot.mHasRest || snapshot.mHasWindow)
    {
        TakeRowsRead(generation, snapshot);
        return;
    }
    // Only the latest request of each list is shown: a result of an earlier
    // keystroke, or one that a refresh on this thread overtook, is dropped.
    const bool names = snapshot.mHasNames && generation == mNamesIssued;
    bool rows = snapshot.mHasRows && generation == mRowsIssued;
    // Matching names that arrive on their own are accepted only once the rows of the same request
    // are on show, so they never describe a different list.
    const bool facets = snapshot.mHasFacets && generation == mRowsIssued && mRowsApplied == generation;
    if (mSnapshotObserver)
    {
        mSnapshotObserver(generation, names || rows || facets);
    }
    if (!names && !rows && !facets)
    {
        // Rows nobody shows are freed off this thread.
        DiscardRows(std::move(snapshot.mRows));
        return;
    }
    WrapperLib::CTiming timing("Catalogue snapshot", 2);
    if (names)
    {
        // Names asked for before the rows now shown leave those rows' matching
        // names as they are, as when both had arrived in order.
        SmartFilledController* const matched[] = {&mCharacteristics, &mVariations, &mTypes, &mPacks};
        std::vector<std::vector<std::string>> matching;
        // If names were issued as 5 and rows 6 are already shown, the matching names of 6 are
        // saved here and put back once the names of 5 are in place. Otherwise the saved list stays
        // empty and the loop below does nothing.
        if (mRowsApplied > generation)
        {
            for (const SmartFilledController* family : matched)
            {
                matching.emplace_back(family->GetMatching().begin(), family->GetMatching().end());
            }
        }
        mNamesApplied = generation;
        const bool selectionKept = ApplyNames(snapshot);
        for (std::size_t i = 0; i < matching.size(); ++i)
        {
            matched[i]->SetMatchingNames(matching[i]);
        }
        // The waiting action moves on to the new request, and clearing rows leaves the present
        // list on screen until that answer arrives.
        if (!selectionKept && rows)
        {
            // The rows were read with a selection that the new names dropped.
            RequestResults(false, true, mRequestedSelect, std::move(mAfterResultsShown));
            rows = false;
        }
    }
    // The earlier value is put back at the end instead of false, so an outer guard stays in force.
    const bool guarded = mRefilterGuard;
    mRefilterGuard = true;
    if (rows)
    {
        mRowsApplied = generation;
        ApplyRows(snapshot);
        ShowResults(mRequestedSelect);
    }
    if (facets)
    {
        mFacetsApplied = generation;
        ApplyFacets(snapshot);
        UpdateFilterAvailability();
    }
    mRefilterGuard = guarded;
    // ApplyRows leaves this vector empty, so anything still in it was read for a list that is not
    // going to be shown.
    DiscardRows(std::move(snapshot.mRows));
    if (rows)
    {
        RunAfterResultsShown();
    }
}

void PresetBrowserController::TakeRowsRead(uint64_t generation, SCatalogueSnapshot& snapshot)
{
    // Zero marks that no window is outstanding, so ReadShownRows may ask again for rows that are
    // still missing.
    if (generation == mWindowAskedFor && snapshot.mHasWindow)
    {
        mWindowAskedFor = 0;
    }
    // Rows of the list shown now only, into rows still waiting for them.
    if (generation != mRowsApplied || mRowsApplied != mRowsIssued || mModel.mRowsComplete)
    {
        return;
    }
    std::vector<SPresetResultRow>& rows = mModel.mResultRows;
    // Equal size and equal first and last keys are taken as the same list, which spares a
    // comparison of every row. If they differ, the rows are merged one by one below.
    if (snapshot.mHasRest && snapshot.mRows.size() == rows.size() &&
        (rows.empty() || (rows.front().mKey == snapshot.mRows.front().mKey &&
                          rows.back().mKey == snapshot.mRows.back().mKey)))
    {
        // The same list, every row read: taken whole (rows read here since
        // are the same rows).
        rows.swap(snapshot.mRows);
        DiscardRows(std::move(snapshot.mRows));
        mModel.mRowsComplete = true;
        if (mBrowserView != nullptr)
        {
            mBrowserView->RepaintResultRows();
        }
        return;
    }
    // A window starts at its own offset: with mWindowFirst 40, the row read at index 3 belongs at
    // row 43. Any other read starts at row 0.
    const std::size_t first = snapshot.mHasWindow ? snapshot.mWindowFirst : 0;
    for (std::size_t i = 0; i < snapshot.mRows.size() && first + i < rows.size(); ++i)
    {
        SPresetResultRow& target = rows[first + i];
        SPresetResultRow& read = snapshot.mRows[i];
        // Rows already fetched are kept, and the key must agree so that no row's data lands on
        // another preset.
        if (!target.mFetched && read.mFetched && target.mKey == read.mKey)
        {
            target = std::move(read);
        }
    }
    mModel.mRowsComplete = AllRowsRead(rows);
    if (mBrowserView != nullptr)
    {
        mBrowserView->RepaintResultRows();
    }
}

void PresetBrowserController::ReadRowsHere(std::size_t first, std::size_t end)
{
    // Reads on this thread, for a caller that cannot wait for the worker. With mWindowRows 50 and
    // 200 rows, asking for row 10 alone reads rows 10 to 59; near the end the range is cut at 200.
    std::vector<SPresetResultRow>& rows = mModel.mResultRows;
    // Stepping reads the next rows with this one.
    end = std::min(rows.size(), std::max(end, first + mWindowRows));
    ReadRowsByKey(Db(), BuildRowsByKeyStatement(), rows, first, end);
    mModel.mRowsComplete = AllRowsRead(rows);
}

void PresetBrowserController::ReadShownRows(std::size_t first, std::size_t end,
                                            std::vector<SBrowserRow>& shown)
{
    const std::vector<SPresetResultRow>& rows = mModel.mResultRows;
    // The view's rows and the model's rows may differ in number, so the range is cut to the
    // shorter list.
    end = std::min({end, rows.size(), shown.size()});
    mShownFirst = first;
    const int32_t information =
        BrowserInformationColumn(mResultQuery.mPrimaryColumn, mResultQuery.mSecondaryColumn);
    bool missing = false;
    for (std::size_t i = first; i < end; ++i)
    {
        // Only rows still waiting for data are looked at; a row that is not pending is left as it
        // stands.
        if (!shown[i].mPending)
        {
            continue;
        }
        if (rows[i].mFetched)
        {
            BuildBrowserRow(rows[i], information, shown[i]);
        }
        else
        {
            missing = true;
        }
    }
    // A range inside the window already asked for under the same request number is not asked for
    // again, so scrolling within it does not flood the worker.
    const bool asked =
        mWindowAskedFor == mRowsApplied && first >= mWindowAskedFirst && end <= mWindowAskedEnd;
    // While newer rows are on their way no window is requested, because TakeRowsRead would drop
    // its answer.
    if (!missing || asked || mQueryWorker == nullptr || mRowsApplied != mRowsIssued)
    {
        return;
    }
    // The rows shown and as many each way.
    const std::size_t span = std::max<std::size_t>(mWindowRows, end - first);
    // With rows 100 to 119 shown and mWindowRows 50, the span is 50 and rows 50 to 169 are read.
    // With first at 30 the range starts at 0, as the unsigned subtraction would wrap. A missing
    // row was found, so first is below end and the span cannot wrap either.
    const std::size_t from = first > span ? first - span : 0;
    const std::size_t to = std::min(rows.size(), end + span);
    std::vector<int64_t> keys;
    keys.reserve(to - from);
    for (std::size_t i = from; i < to; ++i)
    {
        keys.push_back(rows[i].mKey);
    }
    // Recorded before the window is submitted, so that the next call can tell it is already
    // covered.
    mWindowAskedFor = mRowsApplied;
    mWindowAskedFirst = from;
    mWindowAskedEnd = to;
    mQueryWorker->SubmitWindow(mRowsApplied, from, std::move(keys), BuildRowsByKeyStatement());
}

void PresetBrowserController::RunAfterResultsShown()
{
    // The action is moved out and the member emptied before the call, so the action can start a
    // request with a follow-up of its own without that being erased. A moved-from std::function
    // has no specified content, hence the explicit nullptr.
    if (std::function<void()> action = std::move(mAfterResultsShown))
    {
        mAfterResultsShown = nullptr;
        action();
    }
}

} // namespace Vantrel::JuceVantrelLib

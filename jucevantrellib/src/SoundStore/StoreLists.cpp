/*
 * Fills the store's pack lists and the preset result list by composing SQL from the search text,
 * the selected pack and the sort choice. A new search text rebuilds all four pack lists, tells the
 * view which sections to show and then rebuilds the results, while a new sort choice rebuilds the
 * results alone. Both rebuilds stop early until IsPopulateIdle() is true; the search and sort
 * settings are stored first, so a later refresh uses them. Several methods also run without a
 * store view, so mStoreView is tested before use.
 */
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "PresetBrowser/ResultJoins.h"

#include "basictools/logger/CLog.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
// Lower-cased (as SQLite's LOWER does: ASCII only) and without spaces.
std::string FoldSearchText(const std::string& text)
{
    std::string folded;
    folded.reserve(text.size());
    for (char c : text)
    {
        if (c != ' ')
        {
            // The cast matters because a plain char can be negative for non-ASCII bytes, which
            // std::tolower does not accept.
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded;
}

// One rank term: the folded column LIKE the bound, escaped pattern.
void AppendRankTerm(SqlText& column, const char* rank, const std::string& folded)
{
    const std::string_view which(rank);
    column << " WHEN REPLACE(LOWER(";
    if (which == "1")
        column << "pp.name";
    else if (which == "2")
        column << "pp.baseline";
    else if (which == "3")
        column << "pp.sound_designer";
    else if (which == "4")
        column << "pp.description";
    else
        column << "pp.parents";
    // The column loses case and spaces just as the search text does, so a stored "Deep Bass" is
    // compared as "deepbass".
    column << "), ' ', '') LIKE ";
    column.LikeContains(folded);
    column << " ESCAPE '\\' THEN ";
    if (which == "1")
        column << "1";
    else if (which == "2")
        column << "2";
    else if (which == "3")
        column << "3";
    else if (which == "4")
        column << "4";
    else
        column << "5";
}
} // namespace

void SoundStoreController::BuildSearchRank(const std::string& text, SqlText& column, SqlText& condition)
{
    column = SqlText();
    condition = SqlText();
    if (text.empty())
    {
        return;
    }
    // The search text's "%" and "_" are matched as themselves.
    const std::string folded = FoldSearchText(text);
    // CASE stops at the first match, so a pack hit in both pp.name and pp.description ranks 1, not
    // 4. With no match the rank is NULL, which is not true as a condition, so such a pack is
    // filtered out.
    column << ", CASE";
    for (const char* rank : {"1", "2", "3", "4", "5"})
    {
        AppendRankTerm(column, rank, folded);
    }
    column << " ELSE NULL END AS search_found";
    condition << " search_found ";
}

void SoundStoreController::SetSearchText(const std::string& text)
{
    mSearchText = text;
    RefreshPackLists();
}

void SoundStoreController::RefreshPackLists()
{
    if (!IsPopulateIdle())
    {
        if (mStoreView != nullptr)
        {
            mStoreView->SendSignal("ShowPromos", 0);
            mStoreView->SendSignal("ShowLatest", 0);
            mStoreView->SendSignal("ShowCollection", 0);
            mStoreView->SendTextSignal("CollectionTitle", "COLLECTION");
        }
        return;
    }
    const bool searching = !mSearchText.empty();
    // These settings change before the loop below asks the lists for their queries. A search drops
    // kSkipLatestFive from the banks list, and only the banks and library lists switch to ranked
    // order.
    mBanksList.SetListFlags(searching ? 0 : PurchasablePacksController::kSkipLatestFive);
    mBanksList.SetRankedOrder(searching);
    mLibraryList.SetRankedOrder(searching);
    SqlText column;
    SqlText condition;
    BuildSearchRank(mSearchText, column, condition);
    for (PurchasablePacksController* list : {&mBanksList, &mPromosList, &mLatestList, &mLibraryList})
    {
        list->UpdateNames(list->GetNamesQuery(column, condition));
    }
    if (mStoreView != nullptr)
    {
        // The names were updated just above, so a section with no packs is hidden. During a search
        // the promo and latest sections are hidden whatever they hold, and the collection section
        // stays visible even with no match.
        mStoreView->SendSignal("ShowPromos", !searching && !mPromosList.GetNames().empty() ? 1 : 0);
        mStoreView->SendSignal("ShowLatest", !searching && !mLatestList.GetNames().empty() ? 1 : 0);
        mStoreView->SendSignal("ShowCollection", searching || !mBanksList.GetNames().empty() ? 1 : 0);
        mStoreView->SendTextSignal("CollectionTitle", searching ? "SEARCH RESULTS" : "COLLECTION");
    }
    RefreshResultList();
}

const char* SoundStoreController::GetSortColumnName(int32_t column)
{
    // RefreshResultList repeats this mapping in its own switch, so a new or renumbered column has
    // to change in both places.
    switch (column)
    {
    case 0:
        return "pi.name";
    case 1:
        return "sd.name";
    case 2:
        return "i.name";
    case 3:
        return "t.name";
    default:
        return "";
    }
}

void SoundStoreController::SetSort(int32_t column, bool ascending)
{
    mSortColumn = column;
    mSortAscending = ascending;
    RefreshResultList();
}

void SoundStoreController::RefreshResultList()
{
    if (!IsPopulateIdle())
    {
        return;
    }
    // Without a view, a current list that has no selection still goes on to the query; with a view
    // it empties the rows.
    if (mCurrentList == nullptr || (!mCurrentList->HasSelection() && mStoreView != nullptr))
    {
        mResultRows.clear();
        if (mStoreView != nullptr)
        {
            mStoreView->ShowResultRows(mResultRows);
        }
        return;
    }
    SqlText filter;
    SqlText joins;
    mCurrentList->GetCondition(" OR ", filter, joins);
    SqlText conditions;
    AppendSqlCondition(conditions, filter);
    AppendSqlCondition(conditions, GetVisibilityCondition(false));

    // The pieces must follow SQL order: select, fixed joins, the filter's own joins, conditions,
    // then the sort clause.
    SqlText query = BuildResultSelect(std::string());
    query.Append(BuildResultJoins());
    query.Append(joins);
    query.Append(conditions);
    // A column the header does not offer leaves the database's order.
    switch (mSortColumn)
    {
    case 0:
        query << " ORDER BY pi.name ";
        break;
    case 1:
        query << " ORDER BY sd.name ";
        break;
    case 2:
        query << " ORDER BY i.name ";
        break;
    case 3:
        query << " ORDER BY t.name ";
        break;
    default:
        break;
    }
    // The direction is valid only after an ORDER BY, so this range must match the cases above; a
    // column of 4 adds neither.
    if (mSortColumn >= 0 && mSortColumn <= 3)
    {
        if (mSortAscending)
        {
            query << "ASC";
        }
        else
        {
            query << "DESC";
        }
    }
    // Rows are collected aside and moved in, so the old results are replaced rather than added to.
    std::vector<StoreResultListRow> rows;
    Db().execute(query, ReadStoreResultRow, &rows);
    mResultRows = std::move(rows);
    if (mStoreView != nullptr)
    {
        mStoreView->ShowResultRows(mResultRows);
    }
}

SqlText SoundStoreController::GetVisibilityCondition(bool baseOnly) const
{
    SqlText base = PresetBrowserController::GetVisibilityCondition(baseOnly);
    // Only an open store with a temporary folder widens the base condition, which lets presets of
    // downloaded packs be listed.
    if (!IsStoreOpen() || baseOnly || mTemporaryFolder.empty())
    {
        return base;
    }
    std::error_code error;
    const bool exists = fs::is_directory(mTemporaryFolder, error);
    if (!error && !exists)
    {
        return base;
    }
    fs::path canonical;
    if (!error)
    {
        canonical = fs::canonical(mTemporaryFolder, error);
    }
    // An error from either file system call ends here: it is logged and the base condition is used
    // alone.
    if (error)
    {
        CLog::GetInstance()->Log("init", 4,
                                 "SoundStoreController: temporary directory error: ", error.message());
        return base;
    }
    // A prefix compared as text: quotes, "%" and "_" in the folder's path
    // are plain characters.
    const std::string prefix = canonical.string() + "/";
    // The outer parentheses hold the OR together when this is combined with other conditions. For
    // the prefix "/tmp/a/" the first 7 characters of pi.file_path are compared.
    SqlText condition("(");
    condition.Append(base);
    condition << " OR substr(pi.file_path, 1, length(";
    condition.Text(prefix);
    condition << ")) = ";
    condition.Text(prefix);
    condition << ")";
    return condition;
}

void SoundStoreController::SelectFilterItem(const std::string& packName)
{
    if (mStoreView == nullptr)
    {
        return;
    }
    RefreshPackLists();
    // The store is opened before selecting because PurchasablePackSelected clears a selection that
    // arrives while mStoreOpen is false.
    mStoreView->OpenStore();
    // The first list holding the name wins, so a pack in both the banks and promos lists is
    // selected in the banks list. An unknown name leaves the store open with no new selection.
    for (PurchasablePacksController* list : {&mBanksList, &mLibraryList, &mLatestList, &mPromosList})
    {
        if (list->HasName(packName))
        {
            list->SetSelectedItems({packName}, true);
            return;
        }
    }
}

bool SoundStoreController::SelectResultByName(const std::string& presetName)
{
    return mStoreView != nullptr && mStoreView->SelectPreset(presetName);
}

} // namespace Vantrel::JuceVantrelLib

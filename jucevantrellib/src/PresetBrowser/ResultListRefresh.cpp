/*
 * Keeps the browser's filter state, its buttons and its result list in step, and counts or finds
 * presets. Setting a category or clearing the filters changes the members first, then refilters
 * the list, and updates the view's widgets last. The lookups work on rows that may not have been
 * read yet: while mRowsComplete is false they ask the database for the matching keys, and compare
 * unread rows by key and read rows by their columns. The view is optional, so each use of it is
 * guarded and the model is updated without one.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "jucevantrellib/Preset/PresetUtils.h"

#include <charconv>
#include <unordered_set>

namespace Vantrel::JuceVantrelLib
{

// Both colours are set before Repaint, so that one repaint shows the pair for the current toggle
// state. A null button is ignored.
void ApplyToggleColours(ICategoryButton* button)
{
    if (button == nullptr)
    {
        return;
    }
    const bool on = button->GetToggleState();
    button->SetBackgroundColour(on ? button->GetOnBackgroundColour() : button->GetOffBackgroundColour());
    button->SetTextColour(on ? button->GetOnTextColour() : button->GetOffTextColour());
    button->Repaint();
}

void PresetBrowserController::FillCategoryEntries()
{
    // Entry 0 is the reset entry with id 0, so the loop starts at 1. From there the id equals the
    // array index: entry 3 gets id 3 and the name of category 3.
    mCategoryEntries[0].mTitle = "Clear";
    mCategoryEntries[0].mValue = "All Sounds";
    mCategoryEntries[0].mId = 0;
    for (uint32_t k = 1; k < mCategoryEntries.size(); ++k)
    {
        mCategoryEntries[k].mTitle = "Categories";
        mCategoryEntries[k].mValue = GetInstrumentCategoryName(k);
        mCategoryEntries[k].mId = static_cast<int32_t>(k);
    }
}

void PresetBrowserController::UpdateFilterAvailability()
{
    const uint32_t n = mOwnInstrumentId;
    const auto entry = kInstrumentVariations.find(n);
    // Instrument 1 has variations without a table entry. Any other instrument needs an entry that
    // is marked expanded; the test against end() must come first, as entry may only be
    // dereferenced when it was found.
    const bool variations = n == 1 || (entry != kInstrumentVariations.end() && entry->second.mExpanded);
    mVariations.SetEnabled(variations);
    mTypes.SetEnabled(true);
    mCharacteristics.SetEnabled(true);
    // Each family gets its own current state back, so none is asked to change; the call runs after
    // the SetEnabled calls above.
    for (SmartFilledController* family : {static_cast<SmartFilledController*>(&mCharacteristics), &mTypes,
                                          &mVariations, static_cast<SmartFilledController*>(&mPacks)})
    {
        family->SetActive(family->IsActive());
    }
    if (IPlaylistListView* playlists = mPlaylistController->GetListView())
    {
        const bool visible = playlists->IsPlaylistsAreaVisible();
        playlists->SetPanelToggleState(visible);
        playlists->SetPanelVisible(visible);
    }
    // Entry 0 keeps its flag, so the reset entry is not disabled with the others. Nothing in this
    // method sets a flag back to true.
    if (n != 1)
    {
        for (std::size_t k = 1; k < mCategoryEntries.size(); ++k)
        {
            mCategoryEntries[k].mAvailable = false;
        }
    }
    // Runs after the flags are settled, because mAvailable chooses between the toggle colours and
    // the disabled ones.
    for (SCategoryEntry& category : mCategoryEntries)
    {
        if (category.mButton == nullptr)
        {
            continue;
        }
        if (category.mAvailable)
        {
            ApplyToggleColours(category.mButton);
        }
        else
        {
            category.mButton->SetBackgroundColour(category.mButton->GetDisabledBackgroundColour());
            category.mButton->SetTextColour(category.mButton->GetDisabledTextColour());
            category.mButton->Repaint();
        }
    }
    if (mBrowserView != nullptr && n == 1)
    {
        // The hint is emptied and hidden first, so an empty install hint leaves no earlier text on
        // show.
        mBrowserView->SetHintText("");
        mBrowserView->SetHintVisible(false);
        const std::string hint = mBrowserView->GetBrowserInstallHint();
        if (!hint.empty())
        {
            mBrowserView->SetHintText(hint);
            mBrowserView->SetHintVisible(true);
        }
    }
}

void PresetBrowserController::SetInstrumentCategory(uint32_t category)
{
    // Categories run from 0 to 4, where 0 means all sounds. A larger number changes nothing, and
    // neither does a negative one, which arrives here as a huge unsigned value.
    if (category > 4)
    {
        return;
    }
    mInstrumentCategory = static_cast<int32_t>(category);
    if (mBrowserView != nullptr)
    {
        mBrowserView->EmitCategorySignal(mInstrumentCategory);
        // A category opens a family only when types, variations and characteristics are all
        // closed: 1 and 4 open the types, 2 and 3 the variations. Category 0 opens none, which
        // ClearAllFilters relies on. A family that is already open stays as the user left it.
        if (!mTypes.IsActive() && !mVariations.IsActive() && !mCharacteristics.IsActive() && category >= 1)
        {
            if (category == 1 || category == 4)
            {
                mTypes.SetActive(true);
            }
            else
            {
                mVariations.SetActive(true);
            }
        }
    }
    UpdateSmartFilledControllers(false);
    // No sound store in this product: its open page never holds the list.
    filterResultList(true, true);
    if (mBrowserView != nullptr)
    {
        mBrowserView->UpdateCategoryCombobox();
    }
}

bool PresetBrowserController::IsFilterActive() const
{
    // One selected type does not count as a filter, two do; for the other families a single
    // selection is enough. The category and the sound design filter are not looked at.
    return mTypes.GetSelectedCount() > 1 || mPacks.HasSelection() || mCharacteristics.HasSelection() ||
           mVariations.HasSelection() || !mResultQuery.mSearchText.empty();
}

// The search text, sound design filter and selections are emptied before anything refilters, so
// the list is built from the cleared state. SetInstrumentCategory(0) filters by itself: if a
// category was set, the list is refreshed even when refilter is false.
void PresetBrowserController::ClearAllFilters(bool refilter)
{
    mResultQuery.mSearchText.clear();
    mResultQuery.mSoundDesignFilter.clear();
    for (SmartFilledController* family :
         {static_cast<SmartFilledController*>(&mPacks), &mTypes,
          static_cast<SmartFilledController*>(&mCharacteristics), &mVariations})
    {
        family->ClearSelection(false);
    }
    SetHotswapSlot(0);
    if (mBrowserView != nullptr)
    {
        mBrowserView->ClearSearchFields();
    }
    if (mInstrumentCategory != 0)
    {
        mInstrumentCategory = 0;
        SetInstrumentCategory(0);
    }
    if (refilter)
    {
        filterResultList(true, true);
    }
    // Closing the families comes after the category reset, whose call leaves them closed because
    // it opens one only from category 1 up.
    if (mOwnInstrumentId == 1)
    {
        mCharacteristics.SetActive(false);
        mTypes.SetActive(false);
        mVariations.SetActive(false);
    }
    // Done last, since the filtering above may have rebuilt the rows that the view shows.
    if (mBrowserView != nullptr)
    {
        mBrowserView->SelectResultRow(mModel.mSelectedRow, true);
    }
}

namespace
{
// Gives the number only for a result of one row with one column. No row, a second row, another
// column count, or a text that does not start with an unsigned number in range gives 0: "42" reads
// as 42, "-1" as 0.
uint32_t SingleCount(Database& database, const SqlText& statement)
{
    uint32_t count = 0;
    bool one = false;
    database.executeRows(statement,
                         [&](const SqlRow& row)
                         {
                             if (row.Count() != 1 || one)
                             {
                                 one = false;
                                 return 1;
                             }
                             const std::string_view text = row.Text(0);
                             one = std::from_chars(text.data(), text.data() + text.size(), count).ec ==
                                   std::errc();
                             return 0;
                         });
    return one ? count : 0;
}
} // namespace

uint32_t PresetBrowserController::GetPresetCount()
{
    return SingleCount(Db(), SqlText("SELECT COUNT(key_id) FROM Preset_Id"));
}

// The inner join leaves out presets whose pack has no row in Packs, which GetPresetCount does
// count, so the two totals can differ by more than the instrument condition.
uint32_t PresetBrowserController::GetInstrumentPresetCount()
{
    SqlText statement(
        "SELECT COUNT(pi.key_id) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    statement.Append(BuildInstrumentCondition(mModel.GetInstrumentIdValues(), false, false));
    return SingleCount(Db(), statement);
}

namespace
{
// The keys the statement lists (one column).
std::unordered_set<int64_t> KeysOf(Database& database, const SqlText& statement)
{
    std::unordered_set<int64_t> keys;
    database.executeRows(statement,
                         [&keys](const SqlRow& row)
                         {
                             // A NULL key identifies no row and is skipped.
                             if (row.Count() >= 1 && !row.IsNull(0))
                             {
                                 keys.insert(row.Key(0));
                             }
                             return 0;
                         });
    return keys;
}

// The first row that matches: a row read by its columns, a row not read yet
// by its key; -1 for none.
template <typename Same>
int32_t FirstMatchingRow(const std::vector<SPresetResultRow>& rows, const std::unordered_set<int64_t>& keys,
                         Same&& same)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // The columns of an unread row are not filled in, so same() must not see it. With an empty
        // key set, unread rows never match.
        if (rows[i].mFetched ? same(rows[i]) : keys.count(rows[i].mKey) != 0)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}
} // namespace

// Matches by pack and name only; the instrument id is not compared. The hint is tried before the
// search, so a hint of 7 that matches is returned even if row 3 matches too. A negative or too
// large hint just leads to the search from the front.
int32_t PresetBrowserController::FindPresetInResults(const PresetDataId& id, int32_t hint) const
{
    const auto& rows = mModel.mResultRows;
    auto same = [&id](const SPresetResultRow& row)
    { return row.mId.mPack == id.mPack && row.mId.mName == id.mName; };
    std::unordered_set<int64_t> keys;
    // The query tests the same two names as the lambda, so read and unread rows are judged alike.
    // With all rows read, the database is not asked.
    if (!mModel.mRowsComplete)
    {
        SqlText statement(
            "SELECT pi.key_id FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ");
        statement.Text(id.mName);
        statement << " AND p.name = ";
        statement.Text(id.mPack);
        keys = KeysOf(Db(), statement);
    }
    if (hint >= 0 && static_cast<std::size_t>(hint) < rows.size())
    {
        const SPresetResultRow& row = rows[static_cast<std::size_t>(hint)];
        if (row.mFetched ? same(row) : keys.count(row.mKey) != 0)
        {
            return hint;
        }
    }
    return FirstMatchingRow(rows, keys, same);
}

int32_t PresetBrowserController::FindResultRowByPath(const std::string& path) const
{
    std::unordered_set<int64_t> keys;
    if (!mModel.mRowsComplete)
    {
        SqlText statement("SELECT key_id FROM Preset_Id WHERE file_path = ");
        statement.Text(path);
        keys = KeysOf(Db(), statement);
    }
    return FirstMatchingRow(mModel.mResultRows, keys,
                            [&path](const SPresetResultRow& row) { return row.mFilePath == path; });
}

bool PresetBrowserController::SelectResultByName(const std::string& name)
{
    // The loop reads the name column directly and has no key to fall back on, so every row must be
    // read first.
    mModel.EnsureAllRows();
    for (const SPresetResultRow& row : mModel.mResultRows)
    {
        if (row.mId.mName == name)
        {
            // row refers into the model's vector; the copies stay valid whatever the call does to
            // the model. If several packs hold this name, the first row wins.
            const PresetDataId id = row.mId;
            const std::string path = row.mFilePath;
            SelectResultByPath(id, path);
            return true;
        }
    }
    return false;
}

void PresetBrowserController::SelectResultByPath(const PresetDataId& id, const std::string& path)
{
    const int32_t index = FindResultRowByPath(path);
    // Without an instrument id or a path the model keeps its current preset, though the view is
    // still moved. A path missing from the list gives index -1: the preset becomes current with no
    // selected row.
    if (id.mInstrumentId != 0 && !path.empty())
    {
        mModel.mCurrentId = id;
        mModel.mCurrentFilePath = path;
        mModel.mSelectedRow = index;
        mModel.mBrowsedRow = -1;
    }
    if (mBrowserView != nullptr)
    {
        mBrowserView->SelectResultRow(index, true);
    }
}

} // namespace Vantrel::JuceVantrelLib

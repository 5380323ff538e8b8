/*
 * Holds one record, mRecord, describing the presets being edited, and turns edits of it into
 * database changes made through the controller. LoadSelection or LoadFromRecord fills the record
 * first; its key and path lists run in parallel, and the later calls work on the presets they
 * name. Links to tags and characteristics are read fresh from the database, combined with the
 * pending edits and handed back per preset. WriteRecord compares the edited fields with mRecord,
 * so the record must still hold what was shown when it is called. Favorites and deletion pass on
 * each key with its shown path.
 */
#include "PresetBrowser/PresetInfoEditModel.h"

#include "PresetBrowser/RowReaders.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// "(k1, k2, ...)" of the keys that are decimal numbers, each bound as an
// integer; false when none is.
bool AppendKeyList(SqlText& statement, const std::vector<std::string>& keys)
{
    bool any = false;
    // The parentheses are written even when no key qualifies, which leaves "()" in the statement.
    // A caller that gets false should therefore drop the statement rather than run it. Keys "12",
    // "x", "7" give "(12, 7)" and true.
    statement << "(";
    for (const std::string& key : keys)
    {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
        // from_chars stops without an error at the first character that is not a digit, so "12a"
        // would pass as 12. Comparing the end pointer demands that the whole key was consumed.
        if (key.empty() || error != std::errc() || end != key.data() + key.size())
        {
            continue;
        }
        // The separator depends on a key having been written, not on the loop position, so a
        // skipped first key leaves no leading comma.
        if (any)
        {
            statement << ", ";
        }
        statement.Int(value);
        any = true;
    }
    statement << ")";
    return any;
}
} // namespace

PresetInfoEditModel::PresetInfoEditModel(PresetBrowserController& controller) : mController(controller)
{
    ReloadCharacteristicMap();
}

void PresetInfoEditModel::ReloadCharacteristicMap()
{
    mCharacteristics.clear();
    mController.Db().execute("SELECT key_id, name FROM Characteristics", ReadNameKeyRow, &mCharacteristics);
    // The reader keys by name; the map is by key.
    std::map<std::string, std::string> byKey;
    for (const auto& [name, key] : mCharacteristics)
    {
        byKey[key] = name;
    }
    mCharacteristics = std::move(byKey);
}

PresetBrowserModel& PresetInfoEditModel::GetBrowserModel()
{
    return mController.GetModel();
}

// Rebuilds mRecord from the browser rows at the given indices. An empty selection or result list
// returns before anything is cleared, so the earlier record stays in place. Otherwise the record
// is cleared first, and it remains cleared when no index is in range.
void PresetInfoEditModel::LoadSelection(const std::vector<int32_t>& rows)
{
    // Only the keys are needed, which every row holds from the start.
    const std::vector<SPresetResultRow>& results = mController.GetModel().GetRowsReadSoFar();
    if (rows.empty() || results.empty())
    {
        return;
    }
    std::vector<std::string> keys;
    for (const int32_t row : rows)
    {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned value. Indices past the end, such as those kept from a longer result list, are
        // skipped.
        if (row >= 0 && static_cast<std::size_t>(row) < results.size())
        {
            keys.push_back(std::to_string(results[static_cast<std::size_t>(row)].mKey));
        }
    }
    ClearPresetInfoFields(mRecord);
    // The left joins keep a preset that has no type, instrument, sound designer or pack; an inner
    // join would drop it from the record.
    SqlText query(
        "SELECT pi.key_id, pi.comment, pi.name, p.key_id, i.name, sd.name, t.key_id, t.name, p.name, "
        "pi.favorite, pi.file_path FROM Preset_Id pi LEFT OUTER JOIN Types t ON t.key_id = pi.type "
        "LEFT OUTER JOIN Instruments i ON i.key_id = pi.instrument_key LEFT OUTER JOIN Sound_Designers sd "
        "ON sd.key_id = pi.sound_designer LEFT OUTER JOIN Packs p ON p.key_id = pi.pack WHERE pi.key_id IN ");
    if (!AppendKeyList(query, keys))
    {
        return;
    }
    mController.Db().execute(query, ReadPresetInfoRow, &mRecord);
    // The list showed these rows: an action checks against the file each
    // row named there, which another instance may have changed since.
    std::map<std::string, std::string> listedPaths;
    for (const int32_t row : rows)
    {
        if (row >= 0 && static_cast<std::size_t>(row) < results.size())
        {
            const SPresetResultRow& listed = results[static_cast<std::size_t>(row)];
            // A row that is not fetched yet, or has no path, adds nothing here, and its preset
            // keeps the path just read from the database.
            if (listed.mFetched && !listed.mFilePath.empty())
            {
                listedPaths[std::to_string(listed.mKey)] = listed.mFilePath;
            }
        }
    }
    for (std::size_t i = 0; i < mRecord.mPresetKeys.size() && i < mRecord.mPresetPaths.size(); ++i)
    {
        // Matching goes by key, not by position, since the query has no ORDER BY and its rows need
        // not follow the order of the selection.
        if (const auto found = listedPaths.find(mRecord.mPresetKeys[i]); found != listedPaths.end())
        {
            mRecord.mPresetPaths[i] = found->second;
        }
    }
    SqlText factory(
        "SELECT p.factory FROM Packs p INNER JOIN Preset_Id pi ON pi.pack = p.key_id WHERE pi.key_id IN ");
    // The result can be ignored here: the same keys already produced a non-empty list for the
    // first query.
    AppendKeyList(factory, keys);
    mController.Db().executeRows(factory,
                                 [this](const SqlRow& row)
                                 {
                                     // The flag is only ever raised, so one preset from a factory
                                     // pack marks the whole selection as factory, which IsEditable
                                     // then takes into account.
                                     if (row.Text(0) == "1")
                                     {
                                         mRecord.mFactory = true;
                                     }
                                     return 0;
                                 });
}

// Takes over the given fields and looks up the matching preset. A record with a file path is
// matched by path and name; without one, pack, instrument, name and factory flag must all agree
// and hidden presets are left out.
bool PresetInfoEditModel::LoadFromRecord(const PresetInfoFields& record)
{
    ClearPresetInfoFields(mRecord);
    mRecord = record;
    SqlText select;
    if (!record.mFilePath.empty())
    {
        select << "SELECT key_id, file_path FROM Preset_Id WHERE file_path = ";
        select.Text(record.mFilePath) << " AND name = ";
        select.Text(record.mPresetName);
    }
    else
    {
        select << "SELECT pi.key_id, pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                  "INNER JOIN Instruments i ON i.key_id = pi.instrument_key WHERE p.name = ";
        select.Text(record.mPackName) << " AND i.name = ";
        select.Text(record.mInstrumentName) << " AND pi.name = ";
        select.Text(record.mPresetName) << " AND p.factory = ";
        select.Int(record.mFactory ? 1 : 0) << " AND pi.hide_in_browser = 0";
    }
    std::string key;
    std::string path;
    mController.Db().executeRows(select,
                                 [&key, &path](const SqlRow& row)
                                 {
                                     // Each row overwrites the one before, so the last row
                                     // delivered decides when several match.
                                     key = row.String(0);
                                     path = row.Count() > 1 ? row.String(1) : std::string();
                                     return 0;
                                 });
    // Key and path are added together, even when nothing matched, so both lists stay the same
    // length. An empty key is harmless to the link queries, as AppendKeyList passes over it.
    mRecord.mPresetKeys.push_back(key);
    mRecord.mPresetPaths.push_back(path);
    return true;
}

// Reads the distinct names linked to one preset, or to any preset of the record when the index is
// outside the key list, for instance -1. With several presets the result is the union of their
// names, not the names they share.
void PresetInfoEditModel::GetLinkedNames(std::vector<std::string>& names, int32_t index, bool tags)
{
    std::vector<std::string> keys = mRecord.mPresetKeys;
    if (index >= 0 && static_cast<std::size_t>(index) < keys.size())
    {
        keys = {keys[static_cast<std::size_t>(index)]};
    }
    SqlText select(tags
                       ? SqlText("SELECT DISTINCT n.name FROM Tags n INNER JOIN Preset_Tags l ON l.tag_key = "
                                 "n.key_id WHERE l.preset_key IN ")
                       : SqlText("SELECT DISTINCT n.name FROM Characteristics n INNER JOIN "
                                 "Preset_Characteristics l ON l.characteristic_key = n.key_id WHERE "
                                 "l.preset_key IN "));
    // Without a numeric key no query runs and names is left as the caller passed it.
    if (!AppendKeyList(select, keys))
    {
        return;
    }
    select << " ORDER BY n.name ASC";
    mController.Db().executeToStrings(select, names);
}

void PresetInfoEditModel::GetCharacteristicNames(std::vector<std::string>& names, int32_t index)
{
    GetLinkedNames(names, index, false);
}

void PresetInfoEditModel::GetTagNames(std::vector<std::string>& names, int32_t index)
{
    GetLinkedNames(names, index, true);
}

// Works out the full list of names one preset should have after the edit. For a single preset,
// names is already that list and pending is ignored. For several, pending holds only the changes,
// applied to each preset's own links: current Bright and Dark with Dark off and Warm on gives
// Bright and Warm. Names not mentioned in pending stay as they are.
std::vector<std::string> PresetInfoEditModel::EditedNamesOf(std::size_t index,
                                                            const std::vector<std::string>& names,
                                                            const std::map<std::string, bool>& pending,
                                                            bool tags)
{
    if (mRecord.mPresetKeys.size() == 1)
    {
        return names;
    }
    std::vector<std::string> current;
    GetLinkedNames(current, static_cast<int32_t>(index), tags);
    // A set makes switching on a name that is already linked, or switching off one that is not,
    // change nothing.
    std::set<std::string> result(current.begin(), current.end());
    for (const auto& [name, on] : pending)
    {
        if (on)
        {
            result.insert(name);
        }
        else
        {
            result.erase(name);
        }
    }
    return std::vector<std::string>(result.begin(), result.end());
}

bool PresetInfoEditModel::WriteLinkedNames(const std::vector<std::string>& names,
                                           const std::map<std::string, bool>& pending, bool tags)
{
    // Every name a preset may be linked to must exist first.
    std::vector<std::string> known = names;
    for (const auto& [name, on] : pending)
    {
        // Names switched off are only removed from links, so they need not be created.
        if (on)
        {
            known.push_back(name);
        }
    }
    if (tags)
    {
        mController.InsertTags(known);
    }
    else
    {
        mController.InsertCharacteristics(known);
    }
    const std::vector<std::string>& keys = mRecord.mPresetKeys;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // The list is computed per preset, since with several presets each one starts from
        // different links.
        const std::vector<std::string> list = EditedNamesOf(i, names, pending, tags);
        if (tags)
        {
            mController.LinkPresetToTags(list, keys[i], true);
        }
        else
        {
            mController.linkPresetToCharacteristics(list, keys[i], true);
        }
    }
    return true;
}

bool PresetInfoEditModel::WriteCharacteristics(const std::vector<std::string>& names,
                                               const std::map<std::string, bool>& pending)
{
    return WriteLinkedNames(names, pending, false);
}

bool PresetInfoEditModel::WriteTags(const std::vector<std::string>& names,
                                    const std::map<std::string, bool>& pending)
{
    return WriteLinkedNames(names, pending, true);
}

// Writes the edited fields and links to each preset of the record and returns the failure
// messages, empty when all succeeded. An omitted characteristics or tags edit leaves that part of
// the links entry unset.
std::vector<std::string>
PresetInfoEditModel::WriteRecord(const PresetInfoFields& record,
                                 const std::optional<SLinkedNamesEdit>& characteristics,
                                 const std::optional<SLinkedNamesEdit>& tags)
{
    // A single preset may have its comment emptied. With several, an empty comment does not count
    // as an edit, so it does not wipe their individual comments.
    const bool comment = mRecord.mPresetKeys.size() == 1 || !record.mComment.empty();
    std::vector<std::string> failures;
    // Each preset's links are worked out before any preset changes, and go
    // into its own catalogue transaction.
    const std::vector<std::string> keys = mRecord.mPresetKeys;
    std::vector<PresetBrowserController::SPresetLinks> links(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (characteristics)
        {
            links[i].mCharacteristics =
                EditedNamesOf(i, characteristics->mNames, characteristics->mPending, false);
        }
        if (tags)
        {
            links[i].mTags = EditedNamesOf(i, tags->mNames, tags->mPending, true);
        }
    }
    // Taken once against mRecord, so all presets receive the same set of changed fields.
    const PresetInfoFields written = ChangedFieldsOf(record);
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        std::string failure = mController.updatePreset(written, ShownPreset(i), comment, links[i]);
        // An empty string means success. A failure is collected and the loop goes on, so the
        // remaining presets are still written.
        if (!failure.empty())
        {
            failures.push_back(std::move(failure));
        }
    }
    // These follow the loop so that they run once, on the final state, and they run even if some
    // presets failed.
    mController.RemoveUnusedReferences(true);
    mController.UpdateSmartFilledControllers(true);
    mController.GetPlaylists().SaveToFile(false);
    return failures;
}

// Adds the text typed into the selector as a new pack or type, then refills the selector from the
// database. Other table names are ignored. Empty text adds nothing but still refreshes the list.
void PresetInfoEditModel::AddNewName(IInfoNameSelector& selector, const std::string& table)
{
    const std::string text = selector.GetText();
    const int32_t current = selector.GetCurrentIndex();
    // Text equal to the selected item is an existing name, so there is nothing to add. Index 0 is
    // not covered by this shortcut and continues below.
    if (current > 0 && selector.GetItemText(current) == text)
    {
        return;
    }
    const bool packs = table == "Packs";
    if (!packs && table != "Types")
    {
        return;
    }
    if (!text.empty())
    {
        if (packs)
        {
            SqlText exists("SELECT COUNT(*) FROM Packs WHERE name = ");
            exists.Text(text);
            // The check is by name alone, so a pack with either factory value prevents the insert.
            if (mController.Db().executeToKey(exists) == 0)
            {
                SqlText insert("INSERT INTO Packs (name, factory) VALUES (");
                insert.Text(text) << ", ";
                insert.Int(mController.IsSoundDesignMode() ? 1 : 0) << ")";
                mController.Db().execute(insert);
            }
        }
        else
        {
            mController.GetOrAddType(text);
        }
    }
    std::vector<std::string> items;
    if (packs)
    {
        items = mController.GetPackNames(mController.IsSoundDesignMode() ? 2 : 1);
    }
    else
    {
        mController.GetTypeNames(items, selector.GetInstrumentCategory());
    }
    selector.SetItems(items);
    // Text that is not among the new items is put back, so refilling the list does not lose what
    // was typed.
    if (std::find(items.begin(), items.end(), text) == items.end())
    {
        selector.SetText(text);
    }
}

std::string PresetInfoEditModel::GetPackKey(const std::string& name, bool factory)
{
    if (name.empty())
    {
        return {};
    }
    SqlText select("SELECT key_id FROM Packs WHERE name = ");
    select.Text(name) << " AND factory = ";
    select.Int(factory ? 1 : 0);
    std::string key;
    mController.Db().executeToString(select, key);
    return key;
}

std::string PresetInfoEditModel::GetTypeKey(const std::string& name)
{
    if (name.empty())
    {
        return {};
    }
    SqlText select("SELECT key_id FROM Types WHERE name = ");
    select.Text(name);
    std::string key;
    mController.Db().executeToString(select, key);
    return key;
}

bool PresetInfoEditModel::IsBrowserViewAttached() const
{
    return mController.GetBrowserView() != nullptr;
}

// Editing is allowed in sound design mode, for a record without a factory preset, or while the
// currently edited preset is a playlist preset. The manager may be null, in which case only the
// first two count.
bool PresetInfoEditModel::IsEditable() const
{
    const IPresetManager* manager = mController.GetPresetManager();
    return mController.IsSoundDesignMode() || !mRecord.mFactory ||
           (manager != nullptr && manager->GetCurrentEditedPreset().mPlaylistPreset != 0);
}

bool PresetInfoEditModel::ShouldWriteComment() const
{
    return mRecord.mPresetKeys.size() == 1 || !mRecord.mComment.empty();
}

// Pairs a key with the path the user was shown. The index must be valid for the key list,
// otherwise at() throws; the path list may be shorter.
SShownPreset PresetInfoEditModel::ShownPreset(std::size_t index)
{
    const std::string& key = mRecord.mPresetKeys.at(index);
    // A record given keys alone acts on what their rows hold now.
    return {key, index < mRecord.mPresetPaths.size() ? mRecord.mPresetPaths[index]
                                                     : mController.GetFilePathByKey(key)};
}

std::vector<SShownPreset> PresetInfoEditModel::ShownPresets()
{
    std::vector<SShownPreset> shown;
    for (std::size_t i = 0; i < mRecord.mPresetKeys.size(); ++i)
    {
        shown.push_back(ShownPreset(i));
    }
    return shown;
}

// Returns a copy of the edited fields in which an empty value means "leave as it is". With the
// shown name Lead and the edited name Lead, the name comes back empty; edited to Lead 2, it is
// kept.
PresetInfoFields PresetInfoEditModel::ChangedFieldsOf(const PresetInfoFields& edited) const
{
    // A field the user left as shown is not written back: another instance
    // may have changed it since, and its change stands.
    PresetInfoFields written = edited;
    if (written.mPresetName == mRecord.mPresetName)
    {
        written.mPresetName.clear();
    }
    if (written.mPackName == mRecord.mPackName)
    {
        written.mPackName.clear();
        // The key goes with the name, so an unchanged pack is not written through its key either.
        written.mPackKey.clear();
    }
    // Presets that differ show no star.
    if ((written.mFavorite == "1") == (mRecord.mFavorite == "1"))
    {
        written.mFavorite.clear();
    }
    return written;
}

bool PresetInfoEditModel::SetFavorites(bool favorite)
{
    return mController.SetShownFavorites(ShownPresets(), favorite);
}

// Deletes each preset of the record and returns the failure messages. Paths of the presets that
// were deleted go to deletedPaths, which may be null. One failure does not stop the rest, and
// mRecord keeps its keys afterwards.
std::vector<std::string> PresetInfoEditModel::DeleteShownPresets(std::vector<std::string>* deletedPaths)
{
    // All keys and paths are collected before the first deletion, because ShownPreset may have to
    // look a path up by key.
    const std::vector<SShownPreset> shown = ShownPresets();
    std::vector<std::string> failures;
    for (const SShownPreset& preset : shown)
    {
        std::string failure = mController.DeletePreset(preset.mKey, preset.mFilePath);
        if (!failure.empty())
        {
            failures.push_back(std::move(failure));
        }
        else if (deletedPaths != nullptr)
        {
            deletedPaths->push_back(preset.mFilePath);
        }
    }
    return failures;
}

} // namespace Vantrel::JuceVantrelLib

/*
 * Writes preset rows, and the rows they refer to, into the browser's SQLite database. The names of
 * a preset's pack, sound designer, type and variation are first turned into integer keys, then the
 * Preset_Id row is inserted or updated with them, and its product ids, metadata and
 * characteristics go into link tables under the preset's key. Characteristic and tag names need
 * rows of their own before they can be linked. Bulk inserts share one chunking helper. Where a
 * function takes ownTransaction, true makes it open and commit its own transaction, and false
 * leaves both to the caller.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/logger/CLog.h"

#include <sys/stat.h>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Rows per multi-row insert: far below SQLite's limit of bound values.
constexpr std::size_t kRowsPerInsert = 400;

// The flag tells a failed stat from a file whose time really is 0; when ok is false the returned 0
// has no meaning.
uint64_t ModificationTime(const std::string& path, bool& ok)
{
    struct stat info
    {
    };
    ok = ::stat(path.c_str(), &info) == 0;
    return ok ? static_cast<uint64_t>(info.st_mtime) : 0;
}

// Zero means that no time was given. A saveTime of 1700000000 comes back unchanged without
// touching the disk; 0 gives the file's modification time, or the current time when stat fails,
// for example because the file does not exist.
uint64_t SaveTimeOf(const std::string& path, uint64_t saveTime)
{
    if (saveTime != 0)
    {
        return saveTime;
    }
    bool ok = false;
    const uint64_t time = ModificationTime(path, ok);
    return ok ? time : static_cast<uint64_t>(GetCurrentTimeOfDay());
}

// One multi-row INSERT per chunk of rows; the row writer binds one row.
template <typename Container, typename WriteRow>
void InsertRows(Database& database, const SqlText& head, const Container& rows, WriteRow writeRow)
{
    // The iterator outlives each chunk, so every statement resumes where the last one stopped: 900
    // rows go out as 400, 400 and 100. An empty container never enters the loop, so no INSERT
    // without values is sent.
    auto it = rows.begin();
    while (it != rows.end())
    {
        SqlText statement = head;
        std::size_t count = 0;
        for (; it != rows.end() && count < kRowsPerInsert; ++it, ++count)
        {
            // The row writer adds only values and commas, so the brackets come from here. The
            // first row opens one; each later row closes the one before it and opens its own,
            // which gives "(a), (b)" for two rows.
            if (count == 0)
            {
                statement << "(";
            }
            else
            {
                statement << "), (";
            }
            writeRow(statement, *it);
        }
        statement << ")";
        database.execute(statement);
    }
}

// An empty list appends nothing. Both callers deal with that case before they open the NOT IN
// bracket.
void AppendIntegerList(SqlText& statement, const std::vector<int64_t>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
        {
            statement << ",";
        }
        statement.Int(values[i]);
    }
}
} // namespace

// Expects the pack, sound designer and type rows to exist: their keys are only looked up here,
// whereas addOrUpdatePreset creates missing ones. An exception inside the try block is logged and
// turned into -1, so the caller has to check the result.
int64_t PresetBrowserController::addPresetFromFile(const PresetDataId& id, const std::string& filePath,
                                                   uint64_t saveTime, bool ownTransaction, bool hidden)
{
    // Declared outside the if block so that the transaction lasts until the function ends. Left
    // empty, the writes become part of whatever the caller has open.
    std::optional<DatabaseTransaction> transaction;
    if (ownTransaction)
    {
        transaction.emplace(Db());
    }
    try
    {
        saveTime = SaveTimeOf(filePath, saveTime);
        // A pack is looked up by name and factory flag together, so a user pack and a factory pack
        // of the same name are told apart.
        SqlText pack("SELECT key_id FROM Packs WHERE name = ");
        pack.Text(id.mPack) << " AND factory = ";
        pack.Int(id.mFactory ? 1 : 0);
        const int64_t packKey = QueryInteger(pack);
        SqlText designer("SELECT key_id FROM Sound_Designers WHERE name = ");
        designer.Text(id.mSoundDesigner);
        const int64_t designerKey = QueryInteger(designer);
        SqlText type("SELECT key_id FROM Types WHERE name = ");
        type.Text(id.mType);
        const int64_t typeKey = QueryInteger(type);
        const int64_t variationKey =
            GetVariationKey(id.mVariation, static_cast<uint32_t>(id.mInstrumentId), false);
        const int64_t key = InsertPresetRow(id, typeKey, id.mInstrumentId, designerKey, packKey, variationKey,
                                            filePath, saveTime, id.mComment, id.mMode, id.mFavorite,
                                            id.mProductIds, id.mMetadata, hidden);
        // Needs the key, so it follows the row insert. Passing false keeps the links in the same
        // transaction as the row.
        linkPresetToCharacteristics(id.mCharacteristics, key, false);
        if (transaction)
        {
            transaction->Commit();
        }
        return key;
    }
    catch (...)
    {
        // Without an own transaction, statements that ran before the failure belong to the
        // caller's transaction, and the caller decides on -1 whether to keep them.
        CLog::GetInstance()->Log("database", 4, "Error on addPresetFromFile ", id.ToString());
        return -1;
    }
}

// Inserts the row or, when the path is already stored, overwrites it, then writes the product id
// and metadata links. Characteristics are left to the callers, and so is the transaction.
int64_t PresetBrowserController::InsertPresetRow(const PresetDataId& id, int64_t typeKey, int64_t instrument,
                                                 int64_t soundDesignerKey, int64_t packKey,
                                                 int64_t variationKey, const std::string& filePath,
                                                 uint64_t saveTime, const std::string& comment, int32_t mode,
                                                 bool favorite, const std::vector<int32_t>& productIds,
                                                 const std::map<std::string, std::string>& metadata,
                                                 bool hidden)
{
    // The insert and the key lookup below must use the same resolved path; with two spellings of
    // it the lookup could miss the row just written.
    const std::string path = ResolvePath(filePath);
    // A row that already holds the path keeps its key, so that its links
    // stay its own; the columns a new row would take by default are reset.
    SqlText statement("INSERT INTO Preset_Id (name, type, instrument_key, sound_designer, pack, "
                      "instrument_variation_key_id, file_path, time_last_save, comment, mode, favorite, "
                      "hide_in_browser) VALUES (");
    statement.Text(id.mName) << ",";
    statement.Int(typeKey) << ",";
    statement.Int(instrument) << ",";
    statement.Int(soundDesignerKey) << ",";
    statement.Int(packKey) << ",";
    statement.Int(variationKey) << ",";
    statement.Text(path) << ",";
    statement.Text(std::to_string(saveTime)) << ",";
    statement.Text(comment) << ",";
    statement.Int(mode) << ",";
    statement.Int(favorite ? 1 : 0) << ",";
    // "excluded" holds the values this INSERT tried to store. If the path belongs to a row with
    // key 12 and rating 4.0, that row keeps key 12, takes the new values and drops to rating 0.0.
    // The clause depends on file_path being unique in the table.
    statement.Int(hidden ? 1 : 0)
        << ") ON CONFLICT(file_path) DO UPDATE SET name=excluded.name, type=excluded.type, "
           "instrument_key=excluded.instrument_key, sound_designer=excluded.sound_designer, "
           "pack=excluded.pack, "
           "instrument_variation_key_id=excluded.instrument_variation_key_id, "
           "time_last_save=excluded.time_last_save, comment=excluded.comment, mode=excluded.mode, "
           "favorite=excluded.favorite, hide_in_browser=excluded.hide_in_browser, rating=0.0, "
           "featured_idx=10000, sample_duration=0";
    Db().execute(statement);
    // The key is read back by path because SQLite's last insert id does not change when the
    // conflict branch updates an existing row.
    SqlText read("SELECT key_id FROM Preset_Id WHERE file_path=");
    read.Text(path);
    const int64_t key = QueryInteger(read);
    LinkPresetToProductIds(key, productIds);
    LinkPresetToMetadata(key, metadata);
    return key;
}

// Stores a preset whether or not its path is already known. Nothing is caught here, so an
// exception from a database call skips the commit and reaches the caller, where addPresetFromFile
// would return -1.
int64_t PresetBrowserController::addOrUpdatePreset(const PresetDataId& id, const std::string& filePath,
                                                   uint64_t saveTime, bool ownTransaction)
{
    std::optional<DatabaseTransaction> transaction;
    if (ownTransaction)
    {
        transaction.emplace(Db());
    }
    saveTime = SaveTimeOf(filePath, saveTime);
    // The instrument, pack, sound designer and type rows come first because the preset row stores
    // their keys.
    InsertOrReplaceInstrument(static_cast<uint32_t>(id.mInstrumentId));
    const int64_t packKey = GetOrAddPack(id.mPack, id.mFactory);
    const int64_t designerKey = GetOrAddSoundDesigner(id.mSoundDesigner);
    const int64_t typeKey = GetOrAddType(id.mType);
    const int64_t variationKey =
        GetVariationKey(id.mVariation, static_cast<uint32_t>(id.mInstrumentId), false);

    SqlText read("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path=");
    read.Text(filePath);
    bool found = false;
    int64_t key = 0;
    bool hidden = false;
    Db().executeRows(read,
                     [&](const SqlRow& row)
                     {
                         if (row.Count() == 2)
                         {
                             found = true;
                             key = row.Key(0);
                             // Any text but "0" counts as hidden. The stored flag is carried into
                             // the update because UpdatePresetRow writes that column on every
                             // call; saving a hidden preset again must not reveal it.
                             hidden = row.Text(1) != "0";
                         }
                         return 0;
                     });
    // The update leaves rating, featured_idx and sample_duration as they are, while
    // InsertPresetRow resets them when it meets a stored path. That is why a known preset does not
    // simply go through the insert.
    if (found)
    {
        SRowUpdate update;
        update.mSoundDesignerKey = designerKey;
        update.mFavorite = id.mFavorite;
        update.mComment = id.mComment;
        update.mSaveTime = saveTime;
        update.mMode = id.mMode;
        update.mTypeKey = typeKey;
        update.mPackKey = packKey;
        update.mVariationKey = variationKey;
        update.mName = id.mName;
        update.mFilePath = filePath;
        // An empty comment, a cleared favorite and an empty metadata map are real values here. The
        // write flags make them replace what is stored instead of being skipped.
        update.mWriteComment = true;
        update.mWriteFavorite = true;
        update.mHidden = hidden;
        update.mMetadata = id.mMetadata;
        update.mWriteMetadata = true;
        UpdatePresetRow(key, update);
    }
    else
    {
        key = InsertPresetRow(id, typeKey, id.mInstrumentId, designerKey, packKey, variationKey, filePath,
                              saveTime, id.mComment, id.mMode, id.mFavorite, id.mProductIds, id.mMetadata,
                              false);
    }
    // Linking looks the names up and changes nothing if one has no row, so the names have to be
    // added first.
    InsertCharacteristics(id.mCharacteristics);
    linkPresetToCharacteristics(id.mCharacteristics, key, false);
    if (transaction)
    {
        transaction->Commit();
    }
    return key;
}

// Builds the SET list from the fields that are present. time_last_save always comes first and
// hide_in_browser last, so each optional column can start with a comma and the statement is valid
// even with none of them. With only a mode of 2, the list is time_last_save, mode=2,
// hide_in_browser.
void PresetBrowserController::UpdatePresetRow(int64_t key, const SRowUpdate& update)
{
    SqlText statement("UPDATE Preset_Id SET time_last_save=");
    statement.Text(std::to_string(update.mSaveTime));
    // The test is for presence, not value: a key of 0, which GetOrAddSoundDesigner returns for an
    // empty name, is still written.
    if (update.mSoundDesignerKey)
    {
        statement << ", sound_designer=";
        statement.Int(*update.mSoundDesignerKey);
    }
    if (update.mWriteFavorite)
    {
        statement << ", favorite=";
        statement.Int(update.mFavorite ? 1 : 0);
    }
    if (update.mWriteComment)
    {
        statement << ", comment=";
        statement.Text(update.mComment);
    }
    if (update.mTypeKey)
    {
        statement << ", type=";
        statement.Int(*update.mTypeKey);
    }
    if (update.mPackKey)
    {
        statement << ", pack=";
        statement.Int(*update.mPackKey);
    }
    if (update.mVariationKey)
    {
        statement << ", instrument_variation_key_id=";
        statement.Int(*update.mVariationKey);
    }
    // Name and path have no write flag. An empty string means that the column stays as it is, so
    // neither can be cleared through this function.
    if (!update.mName.empty())
    {
        statement << ", name=";
        statement.Text(update.mName);
    }
    if (!update.mFilePath.empty())
    {
        statement << ", file_path=";
        statement.Text(update.mFilePath);
    }
    if (update.mMode)
    {
        statement << ", mode=";
        statement.Int(*update.mMode);
    }
    // Written on every call, so callers must set mHidden to the wanted state even when they mean
    // to change another column.
    statement << ", hide_in_browser=";
    statement.Int(update.mHidden ? 1 : 0) << " WHERE key_id = ";
    statement.Int(key);
    Db().execute(statement);
    // Metadata lives in its own table and is replaced as a whole; with the flag set, an empty map
    // removes the preset's entries.
    if (update.mWriteMetadata)
    {
        LinkPresetToMetadata(key, update.mMetadata);
    }
}

// When the text does not parse as a key, nothing is written and no result tells the caller. The
// other overloads with a text key behave the same way.
void PresetBrowserController::UpdatePresetRow(const std::string& key, const SRowUpdate& update)
{
    int64_t value = 0;
    if (ParseKey(key, value, "UpdatePresetRow"))
    {
        UpdatePresetRow(value, update);
    }
}

// An already stored pack makes the insert a no-op, and the read then finds the old or the new row
// alike, so repeated calls with the same arguments give the same key. This relies on a uniqueness
// constraint in the table. An empty name adds no row and gives 0.
int64_t PresetBrowserController::GetOrAddPack(const std::string& name, bool factory)
{
    if (name.empty())
    {
        return 0;
    }
    SqlText insert("INSERT OR IGNORE INTO Packs (name, factory) VALUES (");
    insert.Text(name) << ", ";
    insert.Int(factory ? 1 : 0) << " )";
    Db().execute(insert);
    SqlText read("SELECT key_id FROM Packs WHERE name = ");
    read.Text(name) << " AND factory = ";
    read.Int(factory ? 1 : 0);
    return QueryInteger(read);
}

// Inserts, then reads, as GetOrAddPack does, but by name alone. The read is needed because an
// ignored insert yields no new row id.
int64_t PresetBrowserController::GetOrAddSoundDesigner(const std::string& name)
{
    if (name.empty())
    {
        return 0;
    }
    SqlText insert("INSERT OR IGNORE INTO Sound_Designers (name) VALUES (");
    insert.Text(name) << ")";
    Db().execute(insert);
    SqlText read("SELECT key_id FROM Sound_Designers WHERE name = ");
    read.Text(name);
    return QueryInteger(read);
}

// An empty type name gives key 0, and the callers store that 0 in the preset's type column.
int64_t PresetBrowserController::GetOrAddType(const std::string& name)
{
    if (name.empty())
    {
        return 0;
    }
    SqlText insert("INSERT OR IGNORE INTO Types (name) VALUES (");
    insert.Text(name) << ")";
    Db().execute(insert);
    SqlText read("SELECT key_id FROM Types WHERE name = ");
    read.Text(name);
    return QueryInteger(read);
}

// Overwrites where the GetOrAdd functions keep: a changed display name, version or category
// replaces the stored row. SQLite deletes the old row first, but key_id is given explicitly, so
// the new row has the same key that presets refer to.
void PresetBrowserController::InsertOrReplaceInstrument(uint32_t instrument)
{
    if (instrument == 0)
    {
        return;
    }
    SqlText statement("INSERT OR REPLACE INTO Instruments (key_id, name, version, category_id) VALUES (");
    statement.Int(instrument) << ", ";
    statement.Text(GetInstrumentDisplayName(instrument)) << ", ";
    statement.Text(std::to_string(GetInstrumentVersion(instrument))) << ", ";
    statement.Int(GetInstrumentCategory(instrument)) << ")";
    Db().execute(statement);
}

// Leaves instruments that are already stored untouched, so it does not refresh their name or
// version; InsertOrReplaceInstrument does that.
void PresetBrowserController::InsertInstruments(const std::set<uint32_t>& instruments)
{
    InsertRows(Db(), "INSERT OR IGNORE INTO Instruments (key_id, name, version, category_id) VALUES ",
               instruments,
               [](SqlText& row, uint32_t id)
               {
                   // These four values must follow the order of the column list in the head, since
                   // the helper cannot check one against the other.
                   row.Int(id) << ",";
                   row.Text(GetInstrumentDisplayName(id)) << ",";
                   row.Text(std::to_string(GetInstrumentVersion(id))) << ",";
                   row.Int(GetInstrumentCategory(id));
               });
}

void PresetBrowserController::InsertTypes(const std::set<std::string>& names)
{
    InsertRows(Db(), "INSERT OR IGNORE INTO Types (name) VALUES ", names,
               [](SqlText& row, const std::string& name) { row.Text(name); });
}

void PresetBrowserController::InsertSoundDesigners(const std::set<std::string>& names)
{
    InsertRows(Db(), "INSERT OR IGNORE INTO Sound_Designers (name) VALUES ", names,
               [](SqlText& row, const std::string& name) { row.Text(name); });
}

// ("Bass", true) and ("Bass", false) are different entries of the set and are sent as two rows.
void PresetBrowserController::InsertPacks(const std::set<std::pair<std::string, bool>>& packs)
{
    InsertRows(Db(), "INSERT OR IGNORE INTO Packs (name,factory) VALUES ", packs,
               [](SqlText& row, const std::pair<std::string, bool>& pack)
               {
                   row.Text(pack.first) << ",";
                   row.Int(pack.second ? 1 : 0);
               });
}

void PresetBrowserController::InsertCharacteristics(const std::set<std::string>& names)
{
    InsertRows(Db(), "INSERT OR IGNORE INTO Characteristics (name) VALUES ", names,
               [](SqlText& row, const std::string& name) { row.Text(name); });
}

// The set drops repeated names, so "Warm", "Dark", "Warm" sends two rows.
void PresetBrowserController::InsertCharacteristics(const std::vector<std::string>& names)
{
    InsertCharacteristics(std::set<std::string>(names.begin(), names.end()));
}

void PresetBrowserController::InsertTags(const std::vector<std::string>& names)
{
    InsertRows(Db(), "INSERT OR IGNORE INTO Tags (name) VALUES ",
               std::set<std::string>(names.begin(), names.end()),
               [](SqlText& row, const std::string& name) { row.Text(name); });
}

// Matches the stored links to the list and leaves common ones alone. With 1, 2, 3 stored and 2, 4
// given, 1 and 3 are deleted, the insert of 2 is ignored and 4 is added.
void PresetBrowserController::LinkPresetToProductIds(int64_t key, const std::vector<int32_t>& productIds)
{
    SqlText remove("DELETE FROM Preset_ProductIds WHERE preset_key = ");
    remove.Int(key);
    // An empty list means that no product is linked, so the delete runs without its NOT IN part
    // and removes all of the preset's links.
    if (productIds.empty())
    {
        Db().execute(remove);
        return;
    }
    std::vector<int64_t> ids(productIds.begin(), productIds.end());
    remove << " AND product_id NOT IN (";
    AppendIntegerList(remove, ids);
    remove << ")";
    Db().execute(remove);
    InsertRows(Db(), "INSERT OR IGNORE INTO Preset_ProductIds (preset_key, product_id) VALUES ", ids,
               [key](SqlText& row, int64_t id)
               {
                   row.Int(key) << ",";
                   row.Int(id);
               });
}

void PresetBrowserController::LinkPresetToProductIds(const std::string& key,
                                                     const std::vector<int32_t>& productIds)
{
    int64_t value = 0;
    if (ParseKey(key, value, "LinkPresetToProductIds"))
    {
        LinkPresetToProductIds(value, productIds);
    }
}

// A value can change under an unchanged name, so the entries are all deleted and written anew
// rather than compared. Stored a=1, b=2 and a map of b=3 leave only b=3.
void PresetBrowserController::LinkPresetToMetadata(int64_t key,
                                                   const std::map<std::string, std::string>& metadata)
{
    SqlText remove("DELETE FROM Preset_Metadata WHERE preset_key = ");
    remove.Int(key);
    Db().execute(remove);
    if (metadata.empty())
    {
        return;
    }
    InsertRows(Db(), "INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES ", metadata,
               [key](SqlText& row, const std::pair<const std::string, std::string>& entry)
               {
                   row.Int(key) << ",";
                   row.Text(entry.first) << ",";
                   row.Text(entry.second);
               });
}

void PresetBrowserController::LinkPresetToMetadata(const std::string& key,
                                                   const std::map<std::string, std::string>& metadata)
{
    int64_t value = 0;
    if (ParseKey(key, value, "LinkPresetToMetadata"))
    {
        LinkPresetToMetadata(value, metadata);
    }
}

// Shared by characteristics and tags, which differ only in the tables, the link column and the
// operation name used for logging. Afterwards the preset is linked to exactly the listed names, or
// its links are unchanged if a name has no row. The names must be distinct, since IN returns a
// matching row once however often its name is listed.
void PresetBrowserController::LinkPresetToNames(eTable names, eTable links, eColumn linkColumn,
                                                const char* operation, const std::vector<std::string>& list,
                                                int64_t key, bool ownTransaction)
{
    std::optional<DatabaseTransaction> transaction;
    if (ownTransaction)
    {
        transaction.emplace(Db());
    }
    // Only built at this point. It runs as it stands for an empty list, or with a NOT IN condition
    // once the keys are known.
    SqlText remove("DELETE FROM ");
    remove.Name(links) << " WHERE preset_key = ";
    remove.Int(key);
    if (list.empty())
    {
        Db().execute(remove);
        if (transaction)
        {
            transaction->Commit();
        }
        return;
    }
    SqlText select("SELECT key_id FROM ");
    select.Name(names) << " WHERE name IN (";
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (i > 0)
        {
            select << ",";
        }
        select.Text(list[i]);
    }
    select << ")";
    std::vector<int64_t> keys;
    Db().executeRows(select,
                     [&keys](const SqlRow& row)
                     {
                         if (row.Count() == 1 && !row.IsNull(0))
                         {
                             keys.push_back(row.Key(0));
                         }
                         return 0;
                     });
    // Three names with two rows found give 2 against 3 and end here, before the delete has run, so
    // the old links survive. An own transaction is left uncommitted, with nothing written in it.
    if (keys.size() != list.size())
    {
        CLog::GetInstance()->SoftAssert(false, "keys.size() == names.size()", __LINE__,
                                        "PresetBrowserController", "database", operation,
                                        " : Some characteristics are missing in the database");
        return;
    }
    // Outdated links go first, then missing ones are added. With 5 and 6 stored and keys 6 and 8
    // found, 5 is deleted, 6 stays and 8 is new.
    remove << " AND ";
    remove.Name(linkColumn) << " NOT IN (";
    AppendIntegerList(remove, keys);
    remove << ")";
    Db().execute(remove);
    SqlText head("INSERT OR IGNORE INTO ");
    head.Name(links) << " (preset_key, ";
    head.Name(linkColumn) << ") VALUES ";
    InsertRows(Db(), head, keys,
               [key](SqlText& row, int64_t linked)
               {
                   row.Int(key) << ",";
                   row.Int(linked);
               });
    if (transaction)
    {
        transaction->Commit();
    }
}

void PresetBrowserController::linkPresetToCharacteristics(const std::vector<std::string>& names, int64_t key,
                                                          bool ownTransaction)
{
    LinkPresetToNames(eTable::kCharacteristics, eTable::kPresetCharacteristics, eColumn::kCharacteristicKey,
                      "linkPresetToCharacteristics", names, key, ownTransaction);
}

void PresetBrowserController::linkPresetToCharacteristics(const std::vector<std::string>& names,
                                                          const std::string& key, bool ownTransaction)
{
    int64_t value = 0;
    if (ParseKey(key, value, "linkPresetToCharacteristics"))
    {
        linkPresetToCharacteristics(names, value, ownTransaction);
    }
}

// Takes only the characteristics from the identity; the preset itself is chosen by the key.
void PresetBrowserController::linkPresetToCharacteristics(const PresetDataId& id, int64_t key,
                                                          bool ownTransaction)
{
    linkPresetToCharacteristics(id.mCharacteristics, key, ownTransaction);
}

// The tags need rows before this call, which InsertTags can add; a single unknown name stops the
// whole change.
void PresetBrowserController::LinkPresetToTags(const std::vector<std::string>& names, int64_t key,
                                               bool ownTransaction)
{
    LinkPresetToNames(eTable::kTags, eTable::kPresetTags, eColumn::kTagKey, "LinkPresetToTags", names, key,
                      ownTransaction);
}

void PresetBrowserController::LinkPresetToTags(const std::vector<std::string>& names, const std::string& key,
                                               bool ownTransaction)
{
    int64_t value = 0;
    if (ParseKey(key, value, "LinkPresetToTags"))
    {
        LinkPresetToTags(names, value, ownTransaction);
    }
}

} // namespace Vantrel::JuceVantrelLib

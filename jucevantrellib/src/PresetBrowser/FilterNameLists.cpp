/*
 * Builds and runs the SELECT statements behind the browser's name lists and preset records.
 * Conditions are gathered in a separate SqlText and then appended to a SELECT with its joins, so
 * an alias used in a condition must exist in that SELECT. Some argument values switch a filter off
 * instead of being matched: mode 2, an instrument equal to kInstrumentCount, and categories 0 and
 * 5. Type and characteristic lists are topped up from per-category defaults after the database
 * names. Preset records are read by column position, which ties the SELECT text to the row reader.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <charconv>

namespace Vantrel::JuceVantrelLib
{

namespace
{
template <typename T> T Number(std::string_view text)
{
    // from_chars leaves value unchanged when it cannot parse or the number does not fit T, so
    // empty text, "abc" and an overflow all give 0. Parsing stops at the first other character:
    // "12x" gives 12.
    T value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Writes the list and the closing parenthesis; the caller has already written "IN (". Ids 3 and 7
// give "3,7)".
void AppendGroupedIds(SqlText& statement)
{
    const std::vector<uint32_t> ids = GetGroupedInstrumentIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i > 0)
        {
            statement << ",";
        }
        statement.Int(ids[i]);
    }
    statement << ")";
}

void AppendNames(Database& database, const SqlText& statement, std::vector<std::string>& names)
{
    database.executeRows(statement,
                         [&names](const SqlRow& row)
                         {
                             for (int i = 0; i < row.Count(); ++i)
                             {
                                 if (!row.IsNull(i))
                                 {
                                     names.push_back(row.String(i));
                                 }
                             }
                             return 0;
                         });
}

// Adds the defaults of one category behind the names already present, without duplicates. Names
// "Pad" with defaults "Bass" and "Pad" become "Pad", "Bass". A category outside the lists adds
// nothing. The comparison is exact, so names that differ in case both stay.
void AppendDefaults(std::vector<std::string>& names, const std::vector<std::vector<std::string>>& lists,
                    int32_t category)
{
    if (category < 0 || static_cast<std::size_t>(category) >= lists.size())
    {
        return;
    }
    for (const std::string& name : lists[static_cast<std::size_t>(category)])
    {
        if (std::find(names.begin(), names.end(), name) == names.end())
        {
            names.push_back(name);
        }
    }
}

// These are inner joins, so a preset whose instrument, type, sound designer or pack row is missing
// does not appear in the results.
const char kPresetJoins[] =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types t ON "
    "t.key_id = pi.type INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
    "INNER JOIN Packs p ON p.key_id = pi.pack ";

} // namespace

void AppendModeAndInstrument(SqlText& conditions, int32_t mode, int32_t instrument)
{
    if (mode != 2)
    {
        SqlText condition(" pi.mode =");
        condition.Int(mode);
        AppendSqlCondition(conditions, condition);
    }
    // Instrument numbers run from 0 to kInstrumentCount - 1, which leaves the count itself free to
    // mean every instrument.
    if (instrument != static_cast<int32_t>(kInstrumentCount))
    {
        SqlText condition(" pi.instrument_key =");
        condition.Int(instrument);
        AppendSqlCondition(conditions, condition);
    }
}

// The preset-record statement: thirteen columns and their joins.
SqlText PresetRecordSelect()
{
    SqlText select(
        "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, "
        "sd.name AS sdName, t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, p.factory as "
        "pkFactory, pi.comment, pi.mode, pi.time_last_save, pi.instrument_variation_key_id ");
    select << " FROM Preset_Id pi " << kPresetJoins;
    return select;
}

// The thirteen columns of the preset-record statement; NULL reads as empty.
void ReadPresetRow(PresetDataId& id, const SqlRow& row)
{
    // The positions follow the column order in PresetRecordSelect; column 0, the key, is not
    // copied. A column inserted there shifts all later positions here and must also change the
    // count of 13 that GetPresetsWhere tests, or every row is passed over.
    id.mName = row.String(1);
    id.mInstrumentId = Number<int32_t>(row.Text(2));
    id.mInstrumentVersion = row.String(3);
    id.mSoundDesigner = row.String(4);
    id.mType = row.String(5);
    id.mPack = row.String(6);
    id.mFavorite = row.Text(7) == "1";
    id.mFactory = row.Text(8) == "1";
    id.mComment = row.String(9);
    id.mMode = Number<int32_t>(row.Text(10));
    id.mTimeLastSave = Number<uint64_t>(row.Text(11));
    id.mVariation = Number<int32_t>(row.Text(12));
}

std::vector<std::string> PresetBrowserController::GetPackNames(int32_t packKind)
{
    SqlText statement(
        "SELECT DISTINCT(p.name) FROM Packs p  LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ");
    SqlText conditions;
    if (packKind == 0)
    {
        AppendSqlCondition(conditions, " p.factory = 1");
    }
    else if (packKind == 1)
    {
        AppendSqlCondition(conditions, " p.factory = 0");
    }
    if (packKind != 1)
    {
        // The outer join keeps packs without presets, whose pi columns are NULL. NOT of a
        // comparison with NULL is again NULL and would drop them, hence the separate IS NULL test.
        AppendSqlCondition(conditions,
                           " (pi.instrument_key IS NULL OR NOT(pi.instrument_key == 26 AND pi.mode == 0))");
    }
    // A NULL instrument_key fails the IN test, so packs without presets are left out for a grouped
    // instrument.
    if (mGroupedInstrument)
    {
        SqlText grouped(" pi.instrument_key IN (");
        AppendGroupedIds(grouped);
        AppendSqlCondition(conditions, grouped);
    }
    statement.Append(conditions);
    statement << " ORDER BY p.key_id";
    std::vector<std::string> names;
    AppendNames(Db(), statement, names);
    return names;
}

std::vector<std::string> PresetBrowserController::GetPackNamesByMode(int32_t packKind, int32_t mode,
                                                                     int32_t instrument)
{
    // packKind 0 lists factory packs and 1 the others; any other value adds no factory condition,
    // and the last argument is then ignored.
    const bool withFactory = packKind == 0 || packKind == 1;
    return GetTableNames(eTable::kPacks, mode, instrument, eColumn::kPack, withFactory, packKind == 0);
}

std::vector<std::string> PresetBrowserController::GetTableNames(eTable table, int32_t mode,
                                                                int32_t instrument, eColumn column,
                                                                bool withFactoryCondition, bool factory)
{
    SqlText statement("SELECT DISTINCT(t.name) FROM ");
    // Table and column are enum values written through Name, so no caller text enters the
    // statement here.
    statement.Name(table) << " t  INNER JOIN Preset_Id pi ON pi.";
    statement.Name(column) << " = t.key_id ";
    if (instrument != static_cast<int32_t>(kInstrumentCount))
    {
        statement << " INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
    }
    SqlText conditions;
    AppendModeAndInstrument(conditions, mode, instrument);
    if (withFactoryCondition)
    {
        SqlText condition("t.");
        condition.Name(eColumn::kFactory) << " = ";
        condition.Int(factory ? 1 : 0);
        AppendSqlCondition(conditions, condition);
    }
    statement.Append(conditions);
    statement << " ORDER BY LOWER(t.name) ASC";
    std::vector<std::string> names;
    AppendNames(Db(), statement, names);
    return names;
}

// Appends to names without clearing it, and entries already there also count as duplicates for the
// defaults. Category 0 applies no category filter but still adds the defaults of list 0; category
// 5 applies no filter and adds none.
void PresetBrowserController::GetTypeNames(std::vector<std::string>& names, int32_t category)
{
    SqlText statement(
        "SELECT DISTINCT(t.name) FROM Types t  INNER JOIN Preset_Id pi ON pi.type = t.key_id  INNER "
        "JOIN Instruments i ON i.key_id = pi.instrument_key ");
    SqlText conditions;
    if (category != 0 && category != 5)
    {
        SqlText condition("i.category_id =");
        condition.Int(category);
        AppendSqlCondition(conditions, condition);
    }
    if (mGroupedInstrument)
    {
        SqlText grouped("pi.instrument_key IN (");
        AppendGroupedIds(grouped);
        AppendSqlCondition(conditions, grouped);
    }
    statement.Append(conditions);
    statement << " ORDER BY LOWER(t.name) ASC";
    AppendNames(Db(), statement, names);
    if (category != 5)
    {
        AppendDefaults(names, kPresetTypesByCategory, category);
    }
}

namespace
{
void AppendCategory(SqlText& statement, int32_t category)
{
    if (category != 0 && category != 5)
    {
        statement << " WHERE i.category_id =";
        statement.Int(category);
    }
}
} // namespace

void PresetBrowserController::GetCharacteristicNames(std::vector<std::string>& names, int32_t category)
{
    SqlText statement(
        "SELECT DISTINCT c.name FROM Characteristics c INNER JOIN Preset_Characteristics pc ON "
        "pc.characteristic_key = c.key_id INNER JOIN Preset_Id pi ON pi.key_id = pc.preset_key INNER "
        "JOIN Instruments i ON i.key_id = pi.instrument_key ");
    AppendCategory(statement, category);
    // The comparison is 1 for the one matching name and 0 otherwise, so DESC places it ahead of
    // the alphabetical rest.
    statement << " ORDER BY c.name == ";
    statement.Text(kVintageFactoryCharacteristic) << " DESC, LOWER(c.name) ASC";
    AppendNames(Db(), statement, names);
    if (category != 5)
    {
        AppendDefaults(names, kCharacteristicsByCategory, category);
    }
}

void PresetBrowserController::GetTagNames(std::vector<std::string>& names, int32_t category)
{
    SqlText statement(
        "SELECT DISTINCT ta.name FROM Tags ta INNER JOIN Preset_Tags pt ON pt.tag_key = ta.key_id "
        "INNER JOIN Preset_Id pi ON pi.key_id = pt.preset_key INNER JOIN Instruments i ON i.key_id = "
        "pi.instrument_key ");
    AppendCategory(statement, category);
    statement << " ORDER BY ta.name == ";
    statement.Text(kVintageFactoryCharacteristic) << " DESC, LOWER(ta.name) ASC";
    // Unlike types and characteristics, tags get no defaults, so only tags linked to a preset are
    // listed.
    AppendNames(Db(), statement, names);
}

std::vector<PresetDataId> PresetBrowserController::GetAllPresets(int32_t mode, int32_t instrument)
{
    SqlText conditions;
    AppendModeAndInstrument(conditions, mode, instrument);
    return GetPresetsWhere(conditions);
}

std::vector<PresetDataId> PresetBrowserController::GetPresetsWhere(const SqlText& conditions)
{
    // The count uses the same joins and conditions as the SELECT below, so it equals the number of
    // rows to come. The cap of 1000000 limits only the memory reserved in advance; further rows
    // are still added.
    SqlText count("SELECT COUNT(pi.key_id) ");
    count << " FROM Preset_Id pi " << kPresetJoins;
    count.Append(conditions);
    std::vector<PresetDataId> presets;
    presets.reserve(static_cast<std::size_t>(std::min<uint64_t>(Db().executeToInteger(count), 1000000)));

    SqlText select = PresetRecordSelect();
    select.Append(conditions);
    select << " ORDER BY LOWER(pi.name) ASC";
    Db().executeRows(select,
                     [&presets](const SqlRow& row)
                     {
                         if (row.Count() == 13)
                         {
                             PresetDataId id;
                             ReadPresetRow(id, row);
                             presets.push_back(std::move(id));
                         }
                         return 0;
                     });
    return presets;
}

} // namespace Vantrel::JuceVantrelLib

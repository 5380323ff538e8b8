/*
 * Builds SQL statements as text plus a list of values to bind, and holds the names of the
 * catalogue's tables and columns. A value goes in as a question mark while the value itself joins
 * the list, so the two stay in the same order through every append. Names that arrive as text are
 * compared with the table of known names before they enter a statement. The free functions at the
 * end join conditions into one WHERE clause and double single quotes.
 */
#include "jucevantrellib/PresetBrowser/SqlText.h"

#include <array>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

namespace
{
struct STableColumns
{
    const char* mName;
    std::vector<const char*> mColumns;
};

// The position of a row is the numeric value of its eTable entry, so the rows must follow the
// order of that enum. A row too few still compiles and leaves a null name at the end, which
// FindCatalogueTable must not compare with.
const std::array<STableColumns, kCatalogueTableCount>& Tables()
{
    static const std::array<STableColumns, kCatalogueTableCount> tables = {{
        {"Status", {"name", "value", "timestamp"}},
        {"Booleans", {"value"}},
        {"Characteristics", {"key_id", "name"}},
        {"Instruments", {"key_id", "name", "version", "category_id"}},
        {"Packs", {"key_id", "name", "factory"}},
        {"Preset_Characteristics", {"key_id", "preset_key", "characteristic_key"}},
        {"Preset_Id",
         {"key_id", "name", "type", "instrument_key", "sound_designer", "rating", "pack", "comment",
          "file_path", "time_last_save", "favorite", "instrument_variation_key_id", "featured_idx", "mode",
          "hide_in_browser", "sample_duration"}},
        {"Preset_Recommendation_Names", {"key_id", "file_path"}},
        {"Preset_Recommendation_Coords", {"key_id", "note_value", "coordinates", "preset_id"}},
        {"Sound_Designers", {"key_id", "name"}},
        {"Types", {"key_id", "name"}},
        {"Variations", {"key_id", "name", "variation_idx", "instrument_id"}},
        {"Preset_Playlists", {"key_id", "preset_key", "playlist_key", "idx"}},
        {"Playlists", {"key_id", "name", "idx", "instrument_id", "factory"}},
        {"Preset_ProductIds", {"key_id", "preset_key", "product_id"}},
        {"Purchasable_Packs",
         {"product_id",    "instrument_id", "name",     "buy_url",      "baseline",
          "description",   "price",         "is_free",  "preset_count", "icons_folder",
          "parents",       "title_color",   "bg_color", "base_price",   "is_currently_free",
          "offer_label",   "discount",      "owned",    "in_cart",      "is_new",
          "sound_designer"}},
        {"Purchasable_Packs_Preview", {"key_id", "product_id", "instrument_id", "name"}},
        {"Purchasable_Packs_Presets", {"key_id", "product_id", "name"}},
        {"Preset_Metadata", {"key_id", "preset_key", "name", "value"}},
        {"Tags", {"key_id", "name"}},
        {"Preset_Tags", {"key_id", "preset_key", "tag_key"}},
    }};
    return tables;
}
} // namespace

// The index is not checked, so the value must be a real table of the enum.
const char* GetTableName(eTable table)
{
    return Tables()[static_cast<std::size_t>(table)].mName;
}

const char* GetColumnName(eColumn column)
{
    switch (column)
    {
    case eColumn::kKeyId:
        return "key_id";
    case eColumn::kName:
        return "name";
    case eColumn::kPack:
        return "pack";
    case eColumn::kType:
        return "type";
    case eColumn::kSoundDesigner:
        return "sound_designer";
    case eColumn::kCharacteristicKey:
        return "characteristic_key";
    case eColumn::kTagKey:
        return "tag_key";
    case eColumn::kFactory:
        return "factory";
    }
    // Reached only by a value outside the listed columns.
    return "key_id";
}

// The comparison is exact, so "packs" does not find "Packs". When it returns false, table is left
// as it was.
bool FindCatalogueTable(std::string_view name, eTable& table)
{
    const auto& tables = Tables();
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        if (name == tables[i].mName)
        {
            table = static_cast<eTable>(i);
            return true;
        }
    }
    return false;
}

// The column must belong to that very table: "factory" is accepted for "Packs" and refused for
// "Types".
bool IsCatalogueColumn(std::string_view table, std::string_view column)
{
    eTable found;
    if (!FindCatalogueTable(table, found))
    {
        return false;
    }
    for (const char* name : Tables()[static_cast<std::size_t>(found)].mColumns)
    {
        if (column == name)
        {
            return true;
        }
    }
    return false;
}

SqlValue SqlValue::Int(int64_t value)
{
    SqlValue result;
    result.mKind = eKind::kInt;
    result.mInt = value;
    return result;
}

SqlValue SqlValue::Real(double value)
{
    SqlValue result;
    result.mKind = eKind::kReal;
    result.mReal = value;
    return result;
}

SqlValue SqlValue::Text(std::string_view value)
{
    SqlValue result;
    result.mKind = eKind::kText;
    // Copied with its length, so the caller's text may go away and a zero byte inside does not cut
    // it short.
    result.mText.assign(value.data(), value.size());
    return result;
}

SqlValue SqlValue::Null()
{
    // Relies on a default-constructed value being of the null kind.
    return SqlValue();
}

SqlText& SqlText::Name(eTable table)
{
    mText += GetTableName(table);
    return *this;
}

SqlText& SqlText::Name(eColumn column)
{
    mText += GetColumnName(column);
    return *this;
}

// On false nothing was added, so the caller must look at the result before it goes on with the
// statement. The name is written without quotes, which works because only names from the table get
// this far.
bool SqlText::ColumnOf(eTable table, std::string_view column)
{
    if (!IsCatalogueColumn(GetTableName(table), column))
    {
        return false;
    }
    mText.append(column);
    return true;
}

// The mark and its value are added in one step, so the n-th question mark belongs to the n-th
// value. The typed methods below all go through here.
SqlText& SqlText::Value(const SqlValue& value)
{
    mText += '?';
    mValues.push_back(value);
    return *this;
}

SqlText& SqlText::Int(int64_t value)
{
    return Value(SqlValue::Int(value));
}

SqlText& SqlText::Real(double value)
{
    return Value(SqlValue::Real(value));
}

SqlText& SqlText::Text(std::string_view value)
{
    return Value(SqlValue::Text(value));
}

SqlText& SqlText::Null()
{
    return Value(SqlValue::Null());
}

// Wildcards in the text are escaped to match themselves: "50%_a" becomes "%50\%\_a%". The
// statement has to add ESCAPE '\' after the mark, as this method writes only the mark.
SqlText& SqlText::LikeContains(std::string_view value)
{
    std::string pattern;
    pattern.reserve(value.size() + 2);
    pattern += '%';
    for (char c : value)
    {
        if (c == '%' || c == '_' || c == '\\')
        {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    return Text(pattern);
}

// Text and values are both appended at the end, which keeps marks and values in step. The other
// statement must be a different object, because a vector cannot insert a range of itself.
SqlText& SqlText::Append(const SqlText& other)
{
    mText += other.mText;
    mValues.insert(mValues.end(), other.mValues.begin(), other.mValues.end());
    return *this;
}

// Writes the digits into the statement itself, with no mark and no bound value.
SqlText& SqlText::ProgramInteger(int64_t value)
{
    mText += std::to_string(value);
    return *this;
}

// A quote inside the name is doubled so that it does not end the identifier: my"tab becomes
// "my""tab".
SqlText& SqlText::QuotedIdentifier(const std::string& name)
{
    mText += '"';
    for (char c : name)
    {
        mText += c;
        if (c == '"')
        {
            mText += '"';
        }
    }
    mText += '"';
    return *this;
}

// The first condition brings WHERE and later ones bring AND, while empty ones are skipped. So a,
// nothing and b give " WHERE a AND b". A condition that contains OR needs its own brackets to keep
// its meaning after AND.
void AppendSqlCondition(SqlText& conditions, const SqlText& condition)
{
    if (condition.IsEmpty())
    {
        return;
    }
    if (conditions.IsEmpty())
    {
        conditions << " WHERE ";
    }
    else
    {
        conditions << " AND ";
    }
    conditions.Append(condition);
}

void AppendSqlConditions(SqlText& conditions, const SqlText& first, const SqlText& second,
                         const SqlText& third, const SqlText& fourth)
{
    AppendSqlCondition(conditions, first);
    AppendSqlCondition(conditions, second);
    AppendSqlCondition(conditions, third);
    AppendSqlCondition(conditions, fourth);
}

// Doubles single quotes, so O'Neil becomes O''Neil. The surrounding quotes are left to the caller.
std::string EscapeSqlString(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        result += c;
        if (c == '\'')
        {
            result += '\'';
        }
    }
    return result;
}

} // namespace Vantrel::JuceVantrelLib

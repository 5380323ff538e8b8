#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The catalogue's tables, in creation order.
enum class eTable
{
    kStatus,
    kBooleans,
    kCharacteristics,
    kInstruments,
    kPacks,
    kPresetCharacteristics,
    kPresetId,
    kPresetRecommendationNames,
    kPresetRecommendationCoords,
    kSoundDesigners,
    kTypes,
    kVariations,
    kPresetPlaylists,
    kPlaylists,
    kPresetProductIds,
    kPurchasablePacks,
    kPurchasablePacksPreview,
    kPurchasablePacksPresets,
    kPresetMetadata,
    kTags,
    kPresetTags,
};
constexpr std::size_t kCatalogueTableCount = 21;

// Columns that statements name through a variable.
enum class eColumn
{
    kKeyId,
    kName,
    kPack,
    kType,
    kSoundDesigner,
    kCharacteristicKey,
    kTagKey,
    kFactory,
};

const char* GetTableName(eTable table);
const char* GetColumnName(eColumn column);
// True when the name is a column of the named table (exact spelling).
bool IsCatalogueColumn(std::string_view table, std::string_view column);
// The table of that exact name, or false.
bool FindCatalogueTable(std::string_view name, eTable& table);

// One bound value of a statement.
struct SqlValue
{
    enum class eKind
    {
        kInt,
        kReal,
        kText,
        kNull,
    };
    eKind mKind = eKind::kNull;
    int64_t mInt = 0;
    double mReal = 0.0;
    std::string mText;

    static SqlValue Int(int64_t value);
    static SqlValue Real(double value);
    static SqlValue Text(std::string_view value);
    static SqlValue Null();
};

// One SQL statement. Its text grows only from string literals and schema
// names; every other value becomes a "?" placeholder bound at run time, so
// no value can change what the statement does.
class SqlText
{
public:
    SqlText() = default;
    template <std::size_t N> SqlText(const char (&constant)[N]) { mText.append(constant, N - 1); }

    template <std::size_t N> SqlText& operator<<(const char (&constant)[N])
    {
        mText.append(constant, N - 1);
        return *this;
    }
    SqlText& Name(eTable table);
    SqlText& Name(eColumn column);
    // A column of that table, by its schema spelling; a name the table does
    // not have writes nothing and answers false.
    bool ColumnOf(eTable table, std::string_view column);

    SqlText& Int(int64_t value);
    SqlText& Real(double value);
    // Bound by length: an embedded NUL survives.
    SqlText& Text(std::string_view value);
    SqlText& Null();
    SqlText& Value(const SqlValue& value);
    // The pattern "%" + value with "%", "_" and "\" escaped + "%", as one
    // placeholder; the caller writes " ESCAPE '\'" after it.
    SqlText& LikeContains(std::string_view value);
    // Text and values of another statement piece, in order.
    SqlText& Append(const SqlText& other);

    bool IsEmpty() const { return mText.empty(); }
    const std::string& GetText() const { return mText; }
    const std::vector<SqlValue>& GetValues() const { return mValues; }

private:
    friend class Database;
    friend class PresetBrowserModel;
    // Digits of a program integer, for statements that take no bound value.
    SqlText& ProgramInteger(int64_t value);
    // A name that the file's own schema lists, quoted as an identifier: the
    // only text from a file that stands in a statement (names cannot be
    // bound).
    SqlText& QuotedIdentifier(const std::string& name);

    std::string mText;
    std::vector<SqlValue> mValues;
};

// Appends the condition to a list of conditions: after " WHERE " when the
// list is still empty, after " AND " otherwise; an empty condition adds
// nothing.
void AppendSqlCondition(SqlText& conditions, const SqlText& condition);
void AppendSqlConditions(SqlText& conditions, const SqlText& first, const SqlText& second,
                         const SqlText& third, const SqlText& fourth);

// The text with every single quote doubled. Kept for callers outside the
// catalogue; no statement here is built with it.
std::string EscapeSqlString(const std::string& text);

} // namespace Vantrel::JuceVantrelLib

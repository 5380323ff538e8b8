/*
 * Turns database rows, delivered as arrays of C strings, into the containers or structs of the
 * caller, one call per row. The context is cast without a check, so each reader must be paired
 * with a target of its own type and with a query of the right column order. Readers that need a
 * fixed shape leave the target untouched when the column count differs. Small helpers handle NULL
 * columns, numbers and the index shift for them.
 */
#include "PresetBrowser/RowReaders.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// NULL must be caught here, as building a std::string from a null pointer is undefined. The column
// is not checked, so callers test the column count first.
std::string TextOf(char** values, int column)
{
    return values[column] != nullptr ? std::string(values[column]) : std::string();
}

// The value and name pairs of one row, NULLs skipped.
std::map<std::string, std::string> NamedTexts(int columnCount, char** values, char** names)
{
    std::map<std::string, std::string> row;
    for (int i = 0; i < columnCount; ++i)
    {
        if (values[i] != nullptr && names[i] != nullptr)
        {
            // If two columns share a name, the later non-null one wins.
            row[names[i]] = values[i];
        }
    }
    return row;
}

// The whole text must be digits that fit: "17" passes, while "", "-1", "17 " and an overflowing
// number fail. Nothing throws.
bool ParseUnsigned(const char* text, uint64_t& value)
{
    const char* end = text + std::strlen(text);
    const auto parsed = std::from_chars(text, end, value);
    return parsed.ec == std::errc() && parsed.ptr == end && parsed.ptr != text;
}

int AppendShiftedIndex(void* context, int columnCount, char** values, int32_t shift)
{
    if (context == nullptr || columnCount != 2)
    {
        return 0;
    }
    // The sum is made in 64 bits so that it cannot overflow: "2147483647" shifted by 1 gives
    // 2147483648, which is clamped back to 2147483647.
    const int64_t index = static_cast<int64_t>(ParseRowIndex(values[1])) + shift;
    const auto clamped =
        static_cast<int32_t>(index < INT32_MIN ? INT32_MIN : (index > INT32_MAX ? INT32_MAX : index));
    static_cast<PlaylistKeyIndexList*>(context)->emplace_back(TextOf(values, 0), clamped);
    return 0;
}
} // namespace

int32_t ParseRowIndex(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    // strtoll stops at the first character that is not a digit, so "12abc" gives 12. Far too many
    // digits give its own limit, which the checks below then clamp.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < INT32_MIN)
    {
        return INT32_MIN;
    }
    if (value > INT32_MAX)
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

int ReadSingleTextRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (context != nullptr && columnCount == 1)
    {
        *static_cast<std::string*>(context) = TextOf(values, 0);
    }
    return 0;
}

// Skipped NULLs leave no gap, so a position in the list does not tell row or column: rows (a,
// NULL) and (b, c) give a, b, c.
int ReadTextListRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (context == nullptr)
    {
        return 0;
    }
    auto& list = *static_cast<std::vector<std::string>*>(context);
    for (int i = 0; i < columnCount; ++i)
    {
        if (values[i] != nullptr)
        {
            list.emplace_back(values[i]);
        }
    }
    return 0;
}

int ReadNamedTextsRow(void* context, int columnCount, char** values, char** names)
{
    if (context == nullptr)
    {
        return 0;
    }
    auto& map = *static_cast<std::map<std::string, std::string>*>(context);
    // All rows merge into one map. A NULL in a later row does not erase the value an earlier row
    // gave under that name.
    for (auto& [name, value] : NamedTexts(columnCount, values, names))
    {
        map[name] = std::move(value);
    }
    return 0;
}

int ReadNamedTextRowsRow(void* context, int columnCount, char** values, char** names)
{
    // A row of NULLs still adds an empty map, which keeps one entry per row.
    if (context != nullptr)
    {
        static_cast<std::vector<std::map<std::string, std::string>>*>(context)->push_back(
            NamedTexts(columnCount, values, names));
    }
    return 0;
}

int ReadSingleUnsignedRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (context == nullptr || columnCount != 1)
    {
        return 0;
    }
    // A text that is not a number throws; the database's row loop catches
    // it and fails the statement.
    *static_cast<uint64_t*>(context) = values[0] != nullptr ? std::stoull(values[0], nullptr, 10) : 0;
    return 0;
}

int ReadStatusRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (context == nullptr || columnCount != 2)
    {
        return 0;
    }
    auto& status = *static_cast<SStatusRow*>(context);
    status.mValue = TextOf(values, 0);
    uint64_t timestamp = 0;
    // Parsed without exceptions, so a bad timestamp does not fail the statement and the value
    // beside it is kept.
    status.mTimestamp = values[1] != nullptr && ParseUnsigned(values[1], timestamp) ? timestamp : 0;
    return 0;
}

int ReadNameKeyRow(void* context, int columnCount, char** values, char** names)
{
    if (context == nullptr || columnCount != 2)
    {
        return 0;
    }
    std::string key;
    std::string value;
    for (int i = 0; i < 2; ++i)
    {
        if (values[i] == nullptr || names[i] == nullptr)
        {
            continue;
        }
        // Columns are told apart by their exact, case-sensitive names, so their order is free, but
        // an alias in the query would lose them.
        if (std::strcmp(names[i], "name") == 0)
        {
            key = values[i];
        }
        else if (std::strcmp(names[i], "key_id") == 0)
        {
            value = values[i];
        }
    }
    // A row with a NULL or empty name or key adds nothing. For a repeated name the last key stays.
    if (!key.empty() && !value.empty())
    {
        (*static_cast<std::map<std::string, std::string>*>(context))[key] = value;
    }
    return 0;
}

int ReadPresetInfoRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (context == nullptr || columnCount != 11)
    {
        return 0;
    }
    auto& fields = *static_cast<PresetInfoFields*>(context);
    // Key and path are appended for every row, even when empty, so that the same position in both
    // lists means the same preset.
    fields.mPresetKeys.push_back(TextOf(values, 0));
    fields.mPresetPaths.push_back(TextOf(values, 10));
    // Columns 1..10 of the query and the field each one merges into.
    static constexpr unsigned kFieldOfColumn[11] = {0, 9, 0, 3, 6, 5, 1, 2, 4, 7, 8};
    // Column 0 is the key and is not merged, so entry 0 of the table is not read. Column 1 goes to
    // field 9 and column 4 to field 6; column 10, the path, is both listed above and merged into
    // field 8.
    for (int column = 1; column < 11; ++column)
    {
        MergePresetInfoField(fields, kFieldOfColumn[column], TextOf(values, column));
    }
    return 0;
}

int ReadPlaylistNameIndexRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // Further columns are allowed here. The pair is turned round: the query gives the name first,
    // the list holds the index first.
    if (context != nullptr && columnCount >= 2)
    {
        static_cast<PlaylistNameIndexList*>(context)->emplace_back(ParseRowIndex(values[1]),
                                                                   TextOf(values, 0));
    }
    return 0;
}

int ReadPlaylistShiftDownRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // Index "7" is listed as 6; only the list is filled, and storing the new index is left to the
    // caller.
    return AppendShiftedIndex(context, columnCount, values, -1);
}

int ReadPlaylistShiftUpRow(void* context, int columnCount, char** values, char** /*names*/)
{
    return AppendShiftedIndex(context, columnCount, values, 1);
}

} // namespace Vantrel::JuceVantrelLib

#pragma once

#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Row readers of Database::execute: (context, column count, column texts
// with null for NULL, column names) -> 0, so the query always goes on. The
// context is the caller's target; a query without rows leaves it as the
// caller prepared it. Database::execute runs them inside its own row loop,
// which turns an exception into the statement's failure.

// Generic shapes.
// string: set from the row when it has exactly one column (NULL reads as "").
int ReadSingleTextRow(void* context, int columnCount, char** values, char** names);
// vector<string>: every non-null value appended in column order.
int ReadTextListRow(void* context, int columnCount, char** values, char** names);
// map<string, string>: name -> value for every non-null value and name; the
// last row wins.
int ReadNamedTextsRow(void* context, int columnCount, char** values, char** names);
// vector<map<string, string>>: one map as above appended per row.
int ReadNamedTextRowsRow(void* context, int columnCount, char** values, char** names);
// uint64_t: set from a one-column row parsed as an unsigned decimal number
// (NULL reads as 0); throws std::invalid_argument or std::out_of_range for
// any other text.
int ReadSingleUnsignedRow(void* context, int columnCount, char** values, char** names);

// Readers of particular queries.
struct SStatusRow
{
    std::string mValue;
    uint64_t mTimestamp = 0;
};
// SStatusRow from (value, timestamp); a timestamp that is not an unsigned
// decimal number reads as 0.
int ReadStatusRow(void* context, int columnCount, char** values, char** names);
// map<string, string>: characteristic name -> key, columns found by name.
int ReadNameKeyRow(void* context, int columnCount, char** values, char** names);
// PresetInfoFields from the eleven columns of the preset information query.
int ReadPresetInfoRow(void* context, int columnCount, char** values, char** names);
using PlaylistNameIndexList = std::vector<std::pair<int32_t, std::string>>;
using PlaylistKeyIndexList = std::vector<std::pair<std::string, int32_t>>;
// PlaylistNameIndexList from (name, idx).
int ReadPlaylistNameIndexRow(void* context, int columnCount, char** values, char** names);
// PlaylistKeyIndexList from (key_id, idx), the index one lower.
int ReadPlaylistShiftDownRow(void* context, int columnCount, char** values, char** names);
// PlaylistKeyIndexList from (key_id, idx), the index one higher.
int ReadPlaylistShiftUpRow(void* context, int columnCount, char** values, char** names);

// atoi without its undefined overflow: leading blanks, a sign and digits,
// 0 for text that is not a number, clamped to the int range.
int32_t ParseRowIndex(const char* text);

} // namespace Vantrel::JuceVantrelLib

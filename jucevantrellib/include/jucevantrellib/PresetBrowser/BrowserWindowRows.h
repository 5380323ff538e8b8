#pragma once

#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the preset browser window shows of the controller's results, without
// a GUI: its rows, the column that gives their second text, the header's
// column choices and its count text. Every tree tests it.
namespace Vantrel::JuceVantrelLib
{

// The column type (2 type, 3 sound designer, 4 instrument, 5 pack) whose
// text the rows show beside the name: 3 wins over 2, 2 over 4, 4 over 5;
// 0 when both columns are name orders.
int32_t BrowserInformationColumn(int32_t firstColumnType, int32_t secondColumnType);
// The header's column choice for a controller column type: 1 -> 1, 2 -> 0,
// 3 -> 1, 4 -> 3, 5 -> 2, anything else 0.
int32_t HeaderChoiceOfColumnType(int32_t columnType);
// "0 preset", "1 preset", "12 presets ( 3 selected )": the selection shows
// only when more than one row is selected.
std::string BrowserResultCountText(std::size_t rows, std::size_t selected);
// The row's second text for the information column (empty for 0).
std::string BrowserRowDetail(const PresetDataId& id, int32_t informationColumn);
// The row of one result; a result not read yet gives an empty pending row.
void BuildBrowserRow(const SPresetResultRow& result, int32_t informationColumn, SBrowserRow& row);
// One row per result, in order; out is replaced (its capacity kept).
void BuildBrowserRows(const std::vector<SPresetResultRow>& results, int32_t informationColumn,
                      std::vector<SBrowserRow>& out);

} // namespace Vantrel::JuceVantrelLib

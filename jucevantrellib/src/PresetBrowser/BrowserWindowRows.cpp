/*
 * Turns preset results into the texts and flags that the browser window shows in its rows, header
 * and counter. BrowserInformationColumn chooses a column type, and the row builders pass that to
 * BrowserRowDetail for each row's second text.
 */
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"

#include "jucevantrellib/Preset/PresetUtils.h"

namespace Vantrel::JuceVantrelLib
{

int32_t BrowserInformationColumn(int32_t firstColumnType, int32_t secondColumnType)
{
    // The order of this list is the priority, whichever column holds the type: 4 and 2 give 2.
    // With no match the result is 0, for which BrowserRowDetail returns empty text.
    for (int32_t type : {3, 2, 4, 5})
    {
        if (firstColumnType == type || secondColumnType == type)
        {
            return type;
        }
    }
    return 0;
}

int32_t HeaderChoiceOfColumnType(int32_t columnType)
{
    switch (columnType)
    {
    case 1:
    case 3:
        return 1;
    case 4:
        return 3;
    case 5:
        return 2;
    default:
        return 0;
    }
}

std::string BrowserResultCountText(std::size_t rows, std::size_t selected)
{
    std::string text = std::to_string(rows) + " preset";
    if (rows > 1)
    {
        text += "s";
    }
    // A single selected row is not mentioned. 12 rows with 3 selected read "12 presets ( 3
    // selected )", and no rows read "0 preset".
    if (selected > 1)
    {
        text += " ( " + std::to_string(selected) + " selected )";
    }
    return text;
}

std::string BrowserRowDetail(const PresetDataId& id, int32_t informationColumn)
{
    switch (informationColumn)
    {
    case 2:
        return id.mType;
    case 3:
        return id.mSoundDesigner;
    case 5:
        return id.mPack;
    case 4:
    {
        const uint32_t instrument = static_cast<uint32_t>(id.mInstrumentId);
        const auto variations = kInstrumentVariations.find(instrument);
        // The variation's name is used when the instrument is expanded and the index lies within
        // its names; otherwise the instrument's display name stands in. The sign is tested before
        // the cast, which would make -1 a huge index.
        if (variations != kInstrumentVariations.end() && variations->second.mExpanded && id.mVariation >= 0 &&
            static_cast<std::size_t>(id.mVariation) < variations->second.mNames.size())
        {
            return variations->second.mNames[static_cast<std::size_t>(id.mVariation)];
        }
        return GetInstrumentDisplayName(instrument);
    }
    default:
        return {};
    }
}

void BuildBrowserRow(const SPresetResultRow& result, int32_t informationColumn, SBrowserRow& row)
{
    if (!result.mFetched)
    {
        // Rows are reused between calls, so a pending one is reset to drop the texts of the preset
        // it showed before.
        row = SBrowserRow();
        row.mPending = true;
        return;
    }
    const PresetDataId& id = result.mId;
    row.mText1 = id.mName;
    row.mText2 = BrowserRowDetail(id, informationColumn);
    row.mMulti = id.mMode == 1 && id.mInstrumentId == 1;
    row.mFavorite = id.mFavorite;
    row.mFeatured = result.mFeatured;
    row.mPending = false;
}

void BuildBrowserRows(const std::vector<SPresetResultRow>& results, int32_t informationColumn,
                      std::vector<SBrowserRow>& out)
{
    out.resize(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        BuildBrowserRow(results[i], informationColumn, out[i]);
    }
}

} // namespace Vantrel::JuceVantrelLib

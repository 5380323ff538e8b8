/*
 * Fills a result list with store presets and sets up the matching header band. List and header
 * take their titles and widths from the same table, which keeps them aligned. New rows enter
 * through SetRows, which stores them and triggers a refresh; cell texts and the enabled state are
 * then looked up in the stored rows by index.
 */
#include "widgets/StoreResultList.h"

#include <cstddef>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

struct SColumnSpec
{
    const char* mTitle;
    float mWidth;
    float mIndent;
};

// The widths are shares of the whole and add up to 1: 0.28 + 3 * 0.24.
constexpr SColumnSpec kColumns[] = {
    {"Name", 0.28f, 0.005f},
    {"Designer", 0.24f, 0.0f},
    {"Instrument", 0.24f, 0.0f},
    {"Type", 0.24f, 0.0f},
};

// The store's columns over the first entries; the entries are brought to
// count first, new ones with the defaults.
void SetUpColumns(std::vector<SResultListColumn>& columns, std::size_t count)
{
    columns.resize(count);
    // Stops at the shorter of table and count: with a count of 5 the fifth column keeps its
    // defaults, and a count below 4 would drop the last titles.
    for (std::size_t i = 0; i < std::size(kColumns) && i < count; ++i)
    {
        SResultListColumn& column = columns[i];
        column.mTitle = kColumns[i].mTitle;
        column.mChoices = {kColumns[i].mTitle};
        column.mChoiceIndex = 0;
        column.mWidthRatio = kColumns[i].mWidth;
        column.mPaddingRatio = kColumns[i].mIndent;
        column.mJustification = juce::Justification::centredLeft;
    }
}

} // namespace

// The object is its own row source, so it hands itself to the base class.
StoreResultList::StoreResultList(const std::string& name, const SResultListInfos& infos)
    : ResultList(name, infos, *this)
{
    // Until SetRows is called the list holds a single default row, not zero rows.
    SRows<StoreResultListRow>::mRows.assign(1, StoreResultListRow());
    SetUpColumns(mColumns, 4);
    mMultipleSelection = false;
    mDeleteAllowed = false;
}

StoreResultList::~StoreResultList() = default;

StoreResultList* StoreResultList::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    return new StoreResultList(name, GetResultListInfos(node, name, shared));
}

std::string StoreResultList::GetCellText(int row, int column)
{
    const std::vector<StoreResultListRow>& rows = GetRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
    {
        return {};
    }
    const StoreResultListRow& data = rows[static_cast<std::size_t>(row)];
    switch (column)
    {
    case 0:
        return data.mPresetName;
    case 1:
        return data.mSoundDesigner;
    case 2:
        return data.mInstrumentName;
    case 3:
        return data.mTypeName;
    // The pack name can be asked for, although the list itself sets up only columns 0 to 3.
    case 4:
        return data.mPackName;
    default:
        return {};
    }
}

void StoreResultList::SetRows(const std::vector<StoreResultListRow>& rows)
{
    // The rows are replaced before the refresh, so that it reads the new ones. An empty vector
    // clears the list.
    SRows<StoreResultListRow>::mRows = rows;
    OnRowsChanged();
}

bool StoreResultList::IsRowEnabled(int row)
{
    const std::vector<StoreResultListRow>& rows = GetRows();
    // The range checks come first and short-circuit, so a row index of -1 never reaches the
    // vector.
    return row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row)].mEnabled;
}

StoreResultListHeader::StoreResultListHeader(const std::string& name, const SResultListInfos& infos)
    : ResultListHeader(name, infos)
{
    SetUpColumns(mColumns, 5);
}

StoreResultListHeader::~StoreResultListHeader() = default;

StoreResultListHeader* StoreResultListHeader::Create(const XmlNode* node, const std::string& name,
                                                     SShared& shared)
{
    return new StoreResultListHeader(name, GetResultListInfos(node, name, shared));
}

} // namespace Vantrel::JuceVantrelLib

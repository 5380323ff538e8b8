#pragma once

#include "jucevantrellib/SoundStore/StoreViews.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "widgets/ResultListHeader.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The presets of the store's current pack: name, designer, instrument, type
// and pack by column. The rows come from the store's preset query; a row
// may be activated when it is inside the rows and enabled. One row at a
// time, and the delete key removes nothing. Message thread only.
class StoreResultList : public ResultList, public SRows<StoreResultListRow>
{
public:
    StoreResultList(const std::string& name, const SResultListInfos& infos);
    ~StoreResultList() override;

    // "storeresultlist".
    static StoreResultList* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    // SRows: empty for a row outside the rows and a column other than 0-4.
    std::string GetCellText(int row, int column) override;
    void OnRowsChanged() override { Refresh(); }

    // Replaces the rows and refreshes the list.
    void SetRows(const std::vector<StoreResultListRow>& rows);
    const std::vector<StoreResultListRow>& GetRows() const { return SRows<StoreResultListRow>::mRows; }

    bool IsRowEnabled(int row) override;
    virtual void RefreshList() { Refresh(); }
};

// The band over the store's result list: four titled columns and a fifth
// one without a title.
class StoreResultListHeader : public ResultListHeader
{
public:
    StoreResultListHeader(const std::string& name, const SResultListInfos& infos);
    ~StoreResultListHeader() override;

    // "storeresultlistheader".
    static StoreResultListHeader* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared);
};

} // namespace Vantrel::JuceVantrelLib

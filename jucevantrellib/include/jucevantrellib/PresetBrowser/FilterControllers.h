#pragma once

#include "jucevantrellib/PresetBrowser/SqlText.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;
class SmartFilledController;

// The view of one filter family. The browser's filter lists implement it;
// a family without one works on its data alone.
class IFilterFamilyView
{
public:
    virtual ~IFilterFamilyView() = default;
    virtual void FillWithNames(const std::vector<std::string>& names, bool keepLocalStates,
                               bool clearLocalStates) = 0;
    virtual void RefreshItem(int32_t index) = 0;
    virtual void UpdateLayout() = 0;
    // Computes the family's state colour and emits it.
    virtual void UpdateItems() = 0;
    virtual void SetShowSelectedOnly(bool selectedOnly) = 0;
    virtual int32_t GetItemCount() const = 0;
    // False when the view or one of its parents is disabled.
    virtual bool IsEnabled() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool HasSection() const = 0;
    virtual void SetSectionVisible(bool visible) = 0;
    virtual void Repaint() = 0;
    // Makes the view the family's list and the family its model; a view
    // without a model of its own only needs the family's pointer.
    virtual void AttachFilterModel(SmartFilledController* /*model*/) {}

    // Where an item's row lies, for the hardware focus; the defaults answer
    // as a view with no rows (a null row gives top 0).
    virtual bool HasRow(int32_t /*index*/) const { return false; }
    virtual int32_t GetRowTop(int32_t /*index*/) const { return 0; }
    virtual int32_t GetRowHeight() const { return 0; }
    virtual float GetZoomFactor() const { return 1.0f; }
    virtual int32_t GetScreenY() const { return 0; }
    // The family goes: a view that keeps it must forget it.
    virtual void OnFamilyDestroyed(class SmartFilledController* /*family*/) {}
};

// What the owner passes to a family.
struct SFilterFamilyRecord
{
    std::string mTable;
    std::string mColumn;
    std::string mTitle;
    std::string mConditionColumn;
    std::string mConditionValue;
    uint32_t mComparison = 0;
    bool mSortByName = true;
    bool mMultipleSelection = false;
};

// One filter family whose names sit in a table that Preset_Id points to
// through one key column (packs, types, variations).
class SmartFilledController
{
public:
    SmartFilledController() = default;
    virtual ~SmartFilledController();
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    // A record whose table or columns the catalogue does not have leaves
    // the family inert: it lists no names and adds no condition.
    virtual void Configure(const SFilterFamilyRecord& record, PresetBrowserController* owner);
    virtual SqlText GetNamesQuery(const SqlText& joins, const SqlText& conditions, const char* alias,
                                  const SqlText& extraColumns) const;
    virtual SqlText GetOrderedNamesQuery(const SqlText& joins, const SqlText& conditions, const char* alias,
                                         const SqlText& extraColumns) const;
    virtual void UpdateNames(const SqlText& query);
    // The names list as read elsewhere; selected names it lacks are dropped.
    void SetNames(std::vector<std::string> names);
    virtual void Refilter();
    virtual void SetHighlightedIndex(int32_t index);
    virtual void ToggleHighlightedName();
    virtual std::vector<int32_t> GetBrowsableIndices() const;
    virtual void GetCondition(const char* separator, SqlText& condition, SqlText& joins);

    void SetMatchingNames(const std::vector<std::string>& names);
    void AddOrRemoveName(const std::string& name, bool keepOthers, bool refilter, bool notify);
    void SetSelectedItems(const std::vector<std::string>& names, bool refilter);
    void ClearSelection(bool refilter);
    bool HasSelection() const { return !mSelected.empty(); }
    bool IsSelected(const std::string& name) const { return mSelected.count(name) != 0; }
    bool HasName(const std::string& name) const;
    // A name the user typed into the family's list: listed once, matching
    // and selected; the view is refilled.
    void AddName(const std::string& name);
    void SetActive(bool active);
    std::vector<std::string> GetSelectedItems() const { return {mSelected.begin(), mSelected.end()}; }

    void SetComponent(IFilterFamilyView* view) { mComponent = view; }
    IFilterFamilyView* GetComponent() const { return mComponent; }
    PresetBrowserController* GetOwner() const { return mOwner; }
    bool IsEnabled() const { return mEnabled; }
    // Shows or hides the view's section to match.
    void SetEnabled(bool enabled);
    std::size_t GetSelectedCount() const { return mSelected.size(); }
    void GetAllOfCondition(SqlText& condition, SqlText& joins) { GetCondition(" AND ", condition, joins); }
    void GetAnyOfCondition(SqlText& condition, SqlText& joins) { GetCondition(" OR ", condition, joins); }
    bool IsActive() const { return mActive; }
    bool IsConfigured() const { return mValid; }
    int32_t GetHighlightedIndex() const { return mHighlightedIndex; }
    const std::string& GetTitle() const { return mRecord.mTitle; }
    const std::vector<std::string>& GetNames() const { return mNames; }
    const std::set<std::string>& GetSelected() const { return mSelected; }
    const std::set<std::string>& GetMatching() const { return mMatching; }

protected:
    // The view rebuilt from the names, then its state colour sent.
    void RefreshView();
    // The optional fixed condition on the family's table, after WHERE/AND.
    void AppendFixedCondition(SqlText& query, const char* alias, bool hasConditions) const;
    // The IN list of the link-table families: every selected name bound.
    void GetLinkCondition(const char* joinText, SqlText& condition, SqlText& joins) const;

    PresetBrowserController* mOwner = nullptr;
    IFilterFamilyView* mComponent = nullptr;
    eTable mTableId = eTable::kStatus;
    SFilterFamilyRecord mRecord;
    bool mEnabled = true;
    bool mActive = true;
    bool mValid = false;
    int32_t mHighlightedIndex = -1;
    std::vector<std::string> mNames;
    std::set<std::string> mSelected;
    std::set<std::string> mMatching;
};

// Packs, shown as "Banks".
class PacksController : public SmartFilledController
{
public:
    virtual void DeletePack(const std::string& name);
    virtual bool IsUserPack(const std::string& name) const;
};

// Characteristics, shown as "Styles": linked to presets through a link table.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    SqlText GetNamesQuery(const SqlText& joins, const SqlText& conditions, const char* alias,
                          const SqlText& extraColumns) const override;
    void GetCondition(const char* separator, SqlText& condition, SqlText& joins) override;
};

// Tags: linked to presets through a link table.
class FilterTagsController : public SmartFilledController
{
public:
    SqlText GetNamesQuery(const SqlText& joins, const SqlText& conditions, const char* alias,
                          const SqlText& extraColumns) const override;
    void GetCondition(const char* separator, SqlText& condition, SqlText& joins) override;
};

} // namespace Vantrel::JuceVantrelLib

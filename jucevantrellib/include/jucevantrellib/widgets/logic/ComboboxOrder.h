#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::Widgets
{

// One sub-menu of a combo box's drop-down: its title and the positions it
// lists, in order.
struct SComboSubMenu
{
    std::string mTitle;
    std::vector<int32_t> mPositions;
    bool mEnabled = true;
};

// The id table of a combo box: which parameter item every position of its
// drop-down shows and back. Positions 0 .. top-1 are the drop-down's top
// level, top .. shown-1 the sub-menus' entries in the order they were added.
// The description errors throw CException with the combo box's name.
class ComboboxOrder
{
public:
    // Every item i at position i.
    void Init(int32_t count);
    // "3_0_1": position 0 shows item 3, position 1 item 0, ... Unlisted
    // items get no position.
    void SetDisplayOrderText(const std::string& text, const std::string& component);
    void SetDisplayOrder(const std::vector<int32_t>& items, const std::string& component);
    // Every item whose text is not among the names, in ascending order.
    void SetExcludeElements(const std::vector<std::string>& textArray, const std::vector<std::string>& names,
                            const std::string& component);
    // The item indices whose text is among the names (for the disabled set).
    static std::vector<int32_t> FindElements(const std::vector<std::string>& textArray,
                                             const std::vector<std::string>& names,
                                             const std::string& component, const char* attribute);
    // Positions after the ones in use, listed in a sub-menu.
    void AddSubMenu(const std::string& title, const std::string& text, const std::string& component);

    // The position of item i, -1 when it has none (or is out of range).
    int32_t PositionOf(int32_t item) const;
    // The item at position p, -1 when none.
    int32_t ItemAt(int32_t position) const;
    int32_t GetCount() const { return static_cast<int32_t>(mParamToDisplay.size()); }
    int32_t GetShownCount() const { return mShownCount; }
    uint64_t GetTopLevelCount() const { return mTopLevelCount; }
    const std::vector<SComboSubMenu>& GetSubMenus() const { return mSubMenus; }
    const std::vector<int32_t>& GetParamToDisplay() const { return mParamToDisplay; }
    const std::vector<int32_t>& GetDisplayToParam() const { return mDisplayToParam; }

    // The next and previous positions, wrapping over every position in use
    // (from -1 the next is 0, the previous shown - 2); -1 stays when none is
    // in use.
    int32_t Next(int32_t position) const;
    int32_t Previous(int32_t position) const;

private:
    std::vector<int32_t> mParamToDisplay;
    std::vector<int32_t> mDisplayToParam;
    int32_t mShownCount = 0;
    uint64_t mTopLevelCount = 0;
    std::vector<SComboSubMenu> mSubMenus;
};

// The normalised value of item i among count items: i / (count - 1), 0 for
// one item.
float ComboItemValue(int32_t item, int32_t count);
// The item a normalised value reads as: min(count - 1, trunc(v x count)), at
// least 0; 0 without items.
int32_t ComboItemIndex(float value, int32_t count);
// The longest start of text of at most maxBytes bytes that ends on a whole
// UTF-8 code point.
std::string CutAtCodePoint(const std::string& text, size_t maxBytes);

} // namespace Vantrel::JuceVantrelLib::Widgets

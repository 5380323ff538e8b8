#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// One item of a menu built without a toolkit; the view turns the tree into
// its own menu (`ToPopupMenu`).
struct SMenuTreeItem
{
    enum class EKind
    {
        kItem,
        kHeader,
        kSeparator,
        kSubMenu
    };
    EKind mKind = EKind::kItem;
    int32_t mId = 0;
    std::string mText;
    bool mEnabled = true;
    bool mTicked = false;
    // The name of a predefined image shown beside the text; empty for none.
    std::string mIcon;
    std::vector<SMenuTreeItem> mChildren;
};
using SMenuTree = std::vector<SMenuTreeItem>;

// One item of the kind, for the builders of the trees.
inline SMenuTreeItem MakeMenuTreeItem(SMenuTreeItem::EKind kind, int32_t id = 0, const std::string& text = {},
                                      bool enabled = true, bool ticked = false)
{
    SMenuTreeItem item;
    item.mKind = kind;
    item.mId = id;
    item.mText = text;
    item.mEnabled = enabled;
    item.mTicked = ticked;
    return item;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels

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

} // namespace Vantrel::JuceVantrelLib::WidgetModels

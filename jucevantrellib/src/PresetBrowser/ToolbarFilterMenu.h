#pragma once

#include "PresetBrowser/PresetToolbarCommands.h"
#include "jucevantrellib/WidgetModels/MenuTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;

// The small filter menu of the simple preset toolbar's type button: "ALL",
// then the banks and the types of this instrument's presets. A choice
// filters the preset browser directly (one bank or one type, never both).
// Message thread only.
class ToolbarFilterMenu
{
public:
    enum EFilterMode : int32_t
    {
        kAll = 0,
        kBank = 1,
        kType = 2
    };

    // The filter mode the menu starts from (the owner keeps it between
    // menus).
    explicit ToolbarFilterMenu(PresetBrowserController& controller, int32_t filterMode = kAll)
        : mController(controller), mFilterMode(filterMode)
    {
    }

    // The type button is on while the menu shows; a dismissed menu changes
    // nothing. False, with nothing touched after the menu, when the host was
    // destroyed while it showed.
    bool Open(IToolbarCommandHost& host, IMenuPresenter& menus);
    // The menu of the current banks and types ("ALL" is 1, the banks follow
    // from 2, then the types).
    WidgetModels::SMenuTree Build();
    // Applies the choice of the menu built last; 0 or an unknown number
    // changes nothing.
    void Apply(int32_t chosen);

    int32_t GetFilterMode() const { return mFilterMode; }

private:
    PresetBrowserController& mController;
    int32_t mFilterMode = kAll;
    std::vector<std::string> mBanks;
    std::vector<std::string> mTypes;
};

} // namespace Vantrel::JuceVantrelLib

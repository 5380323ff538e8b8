#pragma once

// Interim: the drop-down widget of the parameter controls, reduced to what
// the actions use (the displayed item, writing an item, disabled items). The
// parameter controls' own combo box replaces it.

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Combobox : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);

    void UpdateViewFromModel(uint32_t paramId) override;
    // The parameter item index of the displayed entry, -1 when none.
    int GetParamIdxDisplayed();
    // Writes item i: i / (count - 1), 0 for a single item, views refreshed.
    void SelectParamIndex(int index);
    // An index outside the items does nothing.
    void SetItemDisabled(int index, bool disabled);
    bool IsItemDisabled(int index) const;
    // The display order: entry k shows item order[k] (empty: item k).
    void SetDisplayOrder(std::vector<int> order) { mDisplayOrder = std::move(order); }

private:
    int ItemCount();

    std::vector<bool> mDisabled;
    std::vector<int> mDisplayOrder;
    int mDisplayValue = -1;
};

} // namespace Vantrel::JuceVantrelLib

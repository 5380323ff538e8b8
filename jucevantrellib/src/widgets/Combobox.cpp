#include "widgets/Combobox.h"

#include "DeclarativeUI/UILog.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

Combobox::Combobox(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    UpdateViewFromModel(paramId);
}

int Combobox::ItemCount()
{
    IParameterController& controller = GetParameterController();
    return controller.IsValid() ? controller.GetNbItems() : 0;
}

void Combobox::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController();
    if (!controller.IsValid())
    {
        mDisplayValue = -1;
        return;
    }
    const int item = controller.GetItemIndex();
    mDisplayValue = item;
    for (size_t k = 0; k < mDisplayOrder.size(); ++k)
    {
        if (mDisplayOrder[k] == item)
        {
            mDisplayValue = static_cast<int>(k);
        }
    }
    if (controller.GetNbItems() > 0)
    {
        SetText(controller.GetValueText());
    }
}

int Combobox::GetParamIdxDisplayed()
{
    if (mDisplayValue < 0)
    {
        return -1;
    }
    if (mDisplayOrder.empty())
    {
        return mDisplayValue < ItemCount() ? mDisplayValue : -1;
    }
    if (static_cast<size_t>(mDisplayValue) >= mDisplayOrder.size())
    {
        UILog("parameters", 4, "Combobox::UpdateTextValue failed - invalid mDisplayValue");
        return -1;
    }
    return mDisplayOrder[static_cast<size_t>(mDisplayValue)];
}

void Combobox::SelectParamIndex(int index)
{
    const int count = ItemCount();
    SetValue(true, count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1));
}

void Combobox::SetItemDisabled(int index, bool disabled)
{
    const int count = ItemCount();
    if (index < 0 || index >= count)
    {
        return;
    }
    if (mDisabled.size() < static_cast<size_t>(count))
    {
        mDisabled.resize(static_cast<size_t>(count), false);
    }
    mDisabled[static_cast<size_t>(index)] = disabled;
}

bool Combobox::IsItemDisabled(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mDisabled.size() && mDisabled[static_cast<size_t>(index)];
}

} // namespace Vantrel::JuceVantrelLib

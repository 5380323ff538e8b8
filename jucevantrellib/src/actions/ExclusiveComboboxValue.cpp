/*
 * Disables the item a parameter holds in the watched comboboxes and enables the one it held
 * before. Create collects the parameters, the comboboxes and the list of values that may be
 * shared. Each change then passes through UpdateViewFromModel, which turns the parameter's value
 * into an item index and compares it with mLastIndexes, the record of what that parameter last
 * held.
 */
#include "actions/ExclusiveComboboxValue.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/Combobox.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/ExclusiveComboboxValue";

} // namespace

ExclusiveComboboxValue* ExclusiveComboboxValue::Create(const XmlNode* node, const std::string& name,
                                                       SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    auto action = std::make_unique<ExclusiveComboboxValue>(name, shared.mParameterControllerGenerator,
                                                           parameters.mParamIds);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string element(child->name(), child->name_size());
        if (element == "multiple_params")
        {
            continue;
        }
        if (element != "combobox")
        {
            throw CException("[ExclusiveComboboxValue] Unknown node " + element, "Create", __LINE__);
        }
        const std::string title = AttributeText(RequiredOwnAttribute(child, "title", kUnit, __LINE__));
        const auto found = shared.mComponents.find(title);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException("The ExclusiveComboboxValue target component " + title + " has not been found.",
                             kUnit, __LINE__);
        }
        // A component that is not a Combobox becomes null in the cast, and AddCombobox ignores
        // null, so it is skipped without an error.
        action->AddCombobox(dynamic_cast<Combobox*>(found->second));
    }
    if (const XmlAttribute* values = node->first_attribute("non-excl-values"))
    {
        std::string text = AttributeText(values);
        // Takes one number off the front per pass. For "0,3" the comma is at 1, so 0 is added and
        // "3" remains; then no comma is found, 3 is added and the text becomes empty, which ends
        // the loop.
        while (!text.empty())
        {
            const size_t comma = text.find(',');
            action->AddNonExclusiveValue(std::atoi(text.substr(0, comma).c_str()));
            text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
        }
    }
    return action.release();
}

ExclusiveComboboxValue::ExclusiveComboboxValue(const std::string& name,
                                               IParameterControllerGenerator* generator,
                                               const std::vector<uint32_t>& ids)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(name)
{
    const int reference = GetParameterController(ids.empty() ? kInvalidId : ids.front()).GetNbItems();
    for (const uint32_t id : ids)
    {
        // -1 means that no item has been recorded for this parameter yet, so the first update has
        // nothing to enable again.
        mLastIndexes[id] = -1;
        if (GetParameterController(id).GetNbItems() != reference)
        {
            throw CException("[ExclusiveComboboxValue] Not all the parameters have the same number of items",
                             "ExclusiveComboboxValue", __LINE__);
        }
    }
}

ExclusiveComboboxValue::~ExclusiveComboboxValue()
{
    for (Combobox* combobox : mComboboxes)
    {
        if (combobox != nullptr)
        {
            combobox->RemoveListener(this);
        }
    }
}

void ExclusiveComboboxValue::AddCombobox(Combobox* combobox)
{
    if (combobox == nullptr)
    {
        return;
    }
    // Disabled items reach a combobox through UpdateViewFromModel, so add the comboboxes before
    // the first update.
    combobox->AddListener(this);
    mComboboxes.push_back(combobox);
}

void ExclusiveComboboxValue::UpdateViewFromModel(uint32_t paramId)
{
    const auto last = mLastIndexes.find(paramId);
    IParameterController& controller = GetParameterController(paramId);
    if (last == mLastIndexes.end() || !controller.IsValid())
    {
        return;
    }
    const int count = GetParameterController(GetParamIdFromIdx(0)).GetNbItems();
    int index = 0;
    if (count >= 1)
    {
        // With 4 items, a value of 0.5 gives 2.0 and item 2, while 1.0 gives 4.0 and is capped to
        // item 3. A negative value or NaN fails the comparison and gives item 0.
        const double scaled = static_cast<double>(controller.GetValue()) * count;
        index = scaled >= 0.0 ? static_cast<int>(std::min<double>(count - 1, scaled)) : 0;
    }
    const bool exclusive = mNonExclusiveValues.count(index) == 0;
    for (Combobox* combobox : mComboboxes)
    {
        if (combobox == nullptr)
        {
            continue;
        }
        // The old item is enabled before the new one is set. If both are the same item, the
        // reverse order would leave it enabled.
        if (last->second != -1)
        {
            combobox->SetItemDisabled(last->second, false);
        }
        combobox->SetItemDisabled(index, exclusive);
    }
    // Stored after the loop because every combobox needs the previous index.
    last->second = index;
}

void ExclusiveComboboxValue::onSmartComponentDeleted(SmartComponent* component)
{
    // The entry is set to null rather than erased; the update loop and the destructor skip null
    // entries.
    for (Combobox*& combobox : mComboboxes)
    {
        if (combobox == component)
        {
            combobox = nullptr;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib

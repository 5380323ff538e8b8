/*
 * Ties a discrete parameter to the conversion table of its base class, in both directions. A
 * parameter change, the end of the GUI build or a slot call turns the current value into an index,
 * which the base class's Convert sends out as a signal. In the other direction, slots take an
 * index and write the matching value to the parameter. The constructor makes sure the table has
 * one entry per parameter value before it registers the slots.
 */
#include "actions/DiscreteParamConverter.h"

#include "actions/ActionNames.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = ActionNames;

DiscreteParamConverter* DiscreteParamConverter::Create(const XmlNode* node, const std::string& name,
                                                       SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    EType type = String;
    std::vector<SChildInfo> children;
    GetTypeAndChildrenInfo(node, name, shared, true, type, children);
    auto converter = std::make_unique<DiscreteParamConverter>(name, shared.mParameterControllerGenerator,
                                                              parameters.mParamId, type, std::move(children));
    converter->SetSignalOnParamChanged(
        GetBoolAttribute(Names::kSignalOnParamChanged, node, nullptr, true, shared.mNumericConstants));
    return converter.release();
}

DiscreteParamConverter::DiscreteParamConverter(const std::string& name,
                                               IParameterControllerGenerator* generator, uint32_t parameterId,
                                               EType type, std::vector<SChildInfo> children)
    : IViewControlled(generator, parameterId, nullptr),
      DiscreteSignalConverter(name, type, std::move(children), true), mParamId(parameterId)
{
    const int count = GetNbDiscreteValues(mParamId);
    // An empty Int or String table is filled from the parameter: Int sends the index itself,
    // String the item's text. The other types have no such default and go to the count check as
    // they are.
    if (mChildren.empty() && (mType == Int || mType == String))
    {
        const std::vector<std::string>& items = GetParameterController(mParamId).GetTextArray();
        for (int i = 0; i < count; ++i)
        {
            SChildInfo child;
            if (mType == Int)
            {
                child.mInt1 = i;
            }
            else if (static_cast<size_t>(i) < items.size())
            {
                // A value with no text in the array keeps an empty string, so the table still gets
                // one entry per value.
                child.mString = items[static_cast<size_t>(i)];
            }
            mChildren.push_back(child);
        }
    }
    // The check must follow the filling above, or an empty table would be refused. Ignored
    // children count too, as they hold a place in the table.
    CheckNbDiscreteValues(mParamId, static_cast<int>(mChildren.size()));
    RegisterSlot(Names::kSetParamValue, e_void_int,
                 std::function<void(int)>([this](int index) { SetParamIndex(index); }));
    for (int i = 0; i < count; ++i)
    {
        // The index is captured by value, so each slot keeps its own number. This lets a signal
        // without arguments select a fixed value.
        RegisterSlot(Names::kSetParamValue + "_" + std::to_string(i), e_void_void,
                     std::function<void()>([this, i] { SetParamIndex(i); }));
    }
    RegisterSlot(Names::kConvertAndSignalParam, e_void_void,
                 std::function<void()>([this] { ConvertCurrentValue(); }));
}

void DiscreteParamConverter::UpdateViewFromModel(uint32_t)
{
    if (mSignalOnParamChanged)
    {
        ConvertCurrentValue();
    }
}

void DiscreteParamConverter::InitAfterAllGUILoaded()
{
    UpdateViewFromModel(mParamId);
}

void DiscreteParamConverter::ConvertCurrentValue()
{
    IParameterController& controller = GetParameterController(mParamId);
    if (!controller.IsValid())
    {
        return;
    }
    const int count = controller.GetNbItems();
    int index = 0;
    if (count >= 1)
    {
        // The 0..1 range is cut into equal parts: with 4 items, 0.5 gives 2, while 1.0 gives 4 and
        // is held at the last index, 3. Values written by SetParamIndex come back to their index:
        // 1 is stored as 1/3, which scales to 1.33 and gives 1.
        const float scaled = controller.GetValue() * static_cast<float>(count);
        // The negated test also catches NaN, which must not reach the cast to int.
        if (!(scaled >= 0.0f))
        {
            index = 0;
        }
        else if (scaled >= static_cast<float>(count - 1))
        {
            index = count - 1;
        }
        else
        {
            index = static_cast<int>(scaled);
        }
    }
    Convert(index);
}

void DiscreteParamConverter::SetParamIndex(int index)
{
    const int count = GetParameterController(mParamId).GetNbItems();
    // This also refuses every index when the parameter has no items, so the division below never
    // sees a count of 0.
    if (index < 0 || index >= count)
    {
        return;
    }
    SetValue(true, count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1));
}

} // namespace Vantrel::JuceVantrelLib

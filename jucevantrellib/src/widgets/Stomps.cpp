#include "widgets/Stomps.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "widgets/Button.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "Stomps";

// The leading number of a required attribute, 0 when there is none.
int RequiredLeadingInt(const XmlNode* node, const char* attribute)
{
    const XmlAttribute* found = node->first_attribute(attribute);
    if (found == nullptr)
    {
        throw CException(std::string("Attribute (") + attribute + ") required not defined", kUnit, __LINE__);
    }
    return std::atoi(found->value());
}

// The panel's on/off button: its child of the panel's own name, else (names
// are unique in a description, so that child cannot be built) its first
// button child.
Button* OnOffButtonOf(SmartComponent& panel)
{
    if (auto* named = dynamic_cast<Button*>(panel.GetChildByName(panel.getName().toStdString(), false, 1)))
    {
        return named;
    }
    for (const auto& entry : panel.GetChildEntries())
    {
        if (auto* button = dynamic_cast<Button*>(entry.mComponent.get()))
        {
            return button;
        }
    }
    return nullptr;
}

} // namespace

void ResendBoundValues(IViewControlled& view, bool notify)
{
    for (const SParameterBinding& binding : view.GetBindings())
    {
        if (binding.mController == nullptr)
        {
            continue;
        }
        if (binding.mController->IsDataParameter())
        {
            // The block is the controller's own storage: write a copy.
            const SDataBlock block = binding.mController->GetData();
            const auto* bytes = static_cast<const uint8_t*>(block.mData);
            const std::vector<uint8_t> copy(bytes, bytes + (bytes != nullptr ? block.mSize : 0));
            view.SetDataOf(binding.mParamId, {copy.data(), copy.size()}, notify);
        }
        else
        {
            view.SetValueOf(binding.mParamId, notify, binding.mController->GetValue());
        }
    }
}

Stomps::Stomps(const std::string& name, IParameterControllerGenerator* generator,
               const std::vector<uint32_t>& paramIds, int effectCount)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mEffectCount(std::max(0, effectCount))
{
    if (paramIds.size() < static_cast<size_t>(mEffectCount))
    {
        throw CException(name + ": " + std::to_string(mEffectCount) + " slots need as many parameters, " +
                             std::to_string(paramIds.size()) + " bound",
                         kUnit, __LINE__);
    }
    mEffectsBySlot.resize(static_cast<size_t>(mEffectCount));
    mSlotParams.assign(paramIds.begin(), paramIds.begin() + mEffectCount);
    for (const uint32_t id : paramIds)
    {
        const std::string& parameter = GetParameterController(id).GetName();
        if (parameter == kStopLoading)
        {
            mStopLoadingParam = id;
        }
        else if (parameter == kStartLoading)
        {
            mStartLoadingParam = id;
        }
    }
}

Stomps* Stomps::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const int count = RequiredLeadingInt(node, "nb-effects");
    auto stomps = std::make_unique<Stomps>(name, shared.mParameterControllerGenerator, parameters.mParamIds, count);
    if (node->first_attribute("empty-index") != nullptr)
    {
        stomps->SetEmptyIndex(std::atoi(node->first_attribute("empty-index")->value()));
    }
    return stomps.release();
}

void Stomps::UpdateAfterChildrenLoading()
{
    for (const auto& entry : GetChildEntries())
    {
        SmartComponent* child = entry.mComponent.get();
        const std::string name = child->getName().toStdString();
        if (name.compare(0, 6, "Effect") != 0)
        {
            continue;
        }
        const char last = name.back();
        if (std::isdigit(static_cast<unsigned char>(last)) == 0)
        {
            throw CException(getName().toStdString() + ": the panel " + name + " names no slot", kUnit, __LINE__);
        }
        const int slot = last - '0';
        if (slot >= 1 && slot <= mEffectCount)
        {
            mEffectsBySlot[static_cast<size_t>(slot - 1)].push_back(child);
            child->setVisible(false);
            child->setAlwaysOnTop(true);
        }
    }
    for (const uint32_t id : mSlotParams)
    {
        mLastValues[id] = GetParameterController(id).GetValue();
    }
    mInitialised = true;
    // The row opens on the current selection, not on blank slots.
    RefreshStomps();
}

void Stomps::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A layout only shows the selection again; it is no parameter change.
    if (mInitialised && !mEffectsBySlot.empty())
    {
        RefreshStomps();
    }
}

int Stomps::IndexOf(uint32_t id)
{
    return GetParameterController(id).GetItemIndex();
}

std::vector<int> Stomps::IndexesOfLastValues()
{
    std::vector<int> used;
    for (const auto& entry : mLastValues)
    {
        used.push_back(IndexOf(entry.first));
    }
    return used;
}

void Stomps::ResendPanel(int effect)
{
    if (mEffectsBySlot.empty() || effect < 0 || effect >= static_cast<int>(mEffectsBySlot.front().size()))
    {
        return;
    }
    for (const auto& entry : mEffectsBySlot.front()[static_cast<size_t>(effect)]->GetChildEntries())
    {
        if (auto* bound = dynamic_cast<IViewControlled*>(entry.mComponent.get()))
        {
            ResendBoundValues(*bound, true);
        }
    }
}

void Stomps::EndLoading()
{
    for (const uint32_t id : mSlotParams)
    {
        if (IndexOf(id) != mEmptyIndex)
        {
            continue;
        }
        const int n = GetParameterController(id).GetNbItems();
        const int j = WidgetModels::FirstUnusedEffect(n, mEmptyIndex, IndexesOfLastValues());
        if (j < 0)
        {
            continue;
        }
        const float value = WidgetModels::ItemValue(j, n);
        mLastValues[id] = value;
        SetValueOf(id, false, value);
        ResendPanel(j);
    }
    if (mSlotParams.empty())
    {
        return;
    }
    const int m = GetParameterController(mSlotParams.front()).GetNbItems();
    for (const int j : WidgetModels::UnusedEffects(m, mEmptyIndex, IndexesOfLastValues()))
    {
        ResendPanel(j);
    }
}

void Stomps::UpdateViewFromModel(uint32_t paramId)
{
    if (!mInitialised || paramId == kInvalidId)
    {
        return;
    }
    if (paramId == mStartLoadingParam)
    {
        mLoading = true;
        return;
    }
    if (paramId == mStopLoadingParam)
    {
        mLoading = false;
        EndLoading();
        RefreshStomps();
        return;
    }
    const auto slot = std::find(mSlotParams.begin(), mSlotParams.end(), paramId);
    if (slot == mSlotParams.end())
    {
        return;
    }
    const int k = IndexOf(paramId);
    const auto& panels = mEffectsBySlot[static_cast<size_t>(slot - mSlotParams.begin())];
    // Only a new selection switches its effect on: a host or an editor
    // refresh that repeats the slot's effect must not change the sound.
    const auto last = mLastValues.find(paramId);
    const bool chosen =
        last == mLastValues.end() || ItemIndexOf(last->second, GetParameterController(paramId).GetNbItems()) != k;
    if (chosen && k >= 0 && k < static_cast<int>(panels.size()) && !mLoading)
    {
        if (Button* button = OnOffButtonOf(*panels[static_cast<size_t>(k)]))
        {
            button->SetToggleState(true);
        }
    }
    const float value = GetParameterController(paramId).GetValue();
    const auto writes = WidgetModels::SwapStomp(mLastValues, paramId, k, value, mEmptyIndex,
                                                [this](uint32_t id) { return IndexOf(id); });
    for (const WidgetModels::SStompWrite& write : writes)
    {
        SetValueOf(write.mId, false, write.mValue);
    }
    RefreshStomps();
}

void Stomps::RefreshStomps()
{
    for (const auto& panels : mEffectsBySlot)
    {
        for (SmartComponent* panel : panels)
        {
            panel->setVisible(false);
        }
    }
    for (size_t i = 0; i < mSlotParams.size(); ++i)
    {
        const int k = IndexOf(mSlotParams[i]);
        if (k >= 0 && k < static_cast<int>(mEffectsBySlot[i].size()))
        {
            mEffectsBySlot[i][static_cast<size_t>(k)]->setVisible(true);
        }
    }
}

StompCable::StompCable(const std::string& name, int fromSlot, int toSlot)
    : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot)
{
}

StompCable* StompCable::Create(const XmlNode* node, const std::string& name, SShared& /*shared*/)
{
    const int from = RequiredLeadingInt(node, "from-slot");
    return new StompCable(name, from, RequiredLeadingInt(node, "to-slot"));
}

} // namespace Vantrel::JuceVantrelLib

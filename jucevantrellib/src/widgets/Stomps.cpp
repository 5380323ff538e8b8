/*
 * Shows one effect panel per slot and keeps the slots' parameters and panels in step. Construction
 * sorts the bound parameters into slots and the two loading flags, and UpdateAfterChildrenLoading
 * then files the child panels and drop-downs by slot; until that has run, parameter changes and
 * layouts are not acted on. From then on a parameter change enters through UpdateViewFromModel and
 * a player's choice through ChooseEffect, and both end in RefreshStomps, which derives the visible
 * panels from the controllers' current indexes. The end of a load also fills empty slots and sends
 * the values of unused panels again.
 */
#include "widgets/Stomps.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/Combobox.h"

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
    // atoi stops at the first character that is no digit, so "4 slots" gives 4 and "abc" gives 0.
    return std::atoi(found->value());
}

} // namespace

void ResendBoundValues(IViewControlled& view, bool notify)
{
    for (const SParameterBinding& binding : view.GetBindings())
    {
        // A binding may have no controller; there is no value to send for it.
        if (binding.mController == nullptr)
        {
            continue;
        }
        if (binding.mController->IsDataParameter())
        {
            // The block is the controller's own storage: write a copy.
            const SDataBlock block = binding.mController->GetData();
            const auto* bytes = static_cast<const uint8_t*>(block.mData);
            // A null block adds 0 to the null pointer, which gives an empty copy instead of a read
            // through null.
            const std::vector<uint8_t> copy(bytes, bytes + (bytes != nullptr ? block.mSize : 0));
            view.SetDataOf(binding.mParamId, {copy.data(), copy.size()}, notify);
        }
        else
        {
            view.SetValueOf(binding.mParamId, notify, binding.mController->GetValue());
        }
    }
}

// A negative count is raised to 0 first, because the casts to size_t below would turn it into a
// huge size.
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
    mVacantBySlot.assign(static_cast<size_t>(mEffectCount), nullptr);
    mChoosers.assign(static_cast<size_t>(mEffectCount), nullptr);
    // Position decides the slots: the first mEffectCount ids are slots 0, 1, 2 and so on. The
    // loading flags are found by name among all ids, so they can follow the slots in any order.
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
    auto stomps =
        std::make_unique<Stomps>(name, shared.mParameterControllerGenerator, parameters.mParamIds, count);
    // Without this attribute the empty index keeps its default of -1.
    if (node->first_attribute("empty-index") != nullptr)
    {
        stomps->SetEmptyIndex(std::atoi(node->first_attribute("empty-index")->value()));
    }
    if (const XmlAttribute* vacant = node->first_attribute("vacant-text"))
    {
        stomps->mVacantText = std::string(vacant->value(), vacant->value_size());
    }
    // The unique_ptr frees the object if a step above throws; from here the caller holds the raw
    // pointer.
    return stomps.release();
}

void Stomps::UpdateAfterChildrenLoading()
{
    for (const auto& entry : GetChildEntries())
    {
        SmartComponent* child = entry.mComponent.get();
        const std::string name = child->getName().toStdString();
        if (auto* chooser = dynamic_cast<Combobox*>(child))
        {
            // A drop-down finds its slot by the parameter it is bound to, not by its name. One
            // bound to some other parameter is left as it is.
            const uint32_t bound = chooser->GetParameterController().GetParamId();
            const auto slot = std::find(mSlotParams.begin(), mSlotParams.end(), bound);
            if (slot != mSlotParams.end())
            {
                const auto index = static_cast<size_t>(slot - mSlotParams.begin());
                mChoosers[index] = chooser;
                // The player's pick is routed to ChooseEffect with this slot's index, so that a
                // choice can also move other slots.
                chooser->SetItemChooser([this, index](int32_t item) { ChooseEffect(index, item); });
            }
            continue;
        }
        const bool vacant = name.compare(0, 6, "Vacant") == 0;
        if (name.compare(0, 6, "Effect") != 0 && !vacant)
        {
            continue;
        }
        // The name begins with a six letter prefix at this point, so it is not empty and back() is
        // valid.
        const char last = name.back();
        if (std::isdigit(static_cast<unsigned char>(last)) == 0)
        {
            throw CException(getName().toStdString() + ": the panel " + name + " names no slot", kUnit,
                             __LINE__);
        }
        // Only the last character counts: "EffectDelay3" belongs to slot 3, stored at index 2, and
        // "Effect12" to slot 2. This reaches slots 1 to 9; a 0 or a digit above the slot count
        // leaves the panel unfiled and its visibility untouched.
        const int slot = last - '0';
        if (slot >= 1 && slot <= mEffectCount)
        {
            if (vacant)
            {
                mVacantBySlot[static_cast<size_t>(slot - 1)] = child;
            }
            else
            {
                // The order of the children matters: the k-th panel filed for a slot is the one
                // shown for item index k, so reordering panels changes which effect they stand
                // for.
                mEffectsBySlot[static_cast<size_t>(slot - 1)].push_back(child);
            }
            child->setVisible(false);
            child->setAlwaysOnTop(true);
        }
    }
    // The drop-downs sit in the panels' header, over them.
    for (Combobox* chooser : mChoosers)
    {
        if (chooser != nullptr)
        {
            // The panels are always on top too, and JUCE keeps such components above ordinary
            // ones, so toFront can only lift a drop-down over them once it has the same flag. The
            // false argument leaves the keyboard focus alone.
            chooser->setAlwaysOnTop(true);
            chooser->toFront(false);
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

// Only the ids come from mLastValues; the indexes are read from the controllers at the time of the
// call.
std::vector<int> Stomps::IndexesOfLastValues()
{
    std::vector<int> used;
    for (const auto& entry : mLastValues)
    {
        used.push_back(IndexOf(entry.first));
    }
    return used;
}

// The first slot's panels stand in for the effect in general, and only the panel's direct children
// that are bound to parameters are sent. An index without a panel is ignored.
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

// Works in two passes: each empty slot first receives an unused effect, then the panels of the
// effects still unused are sent again. The used indexes are gathered anew for every slot, after
// the previous slot's write.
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
        // A negative result means that no effect is left, so the slot stays empty.
        if (j < 0)
        {
            continue;
        }
        const float value = WidgetModels::ItemValue(j, n);
        mLastValues[id] = value;
        // Written without notification, unlike the writes of a player's choice in ChooseEffect.
        SetValueOf(id, false, value);
        ResendPanel(j);
    }
    if (mSlotParams.empty())
    {
        return;
    }
    // The first slot's item count is taken for all slots.
    const int m = GetParameterController(mSlotParams.front()).GetNbItems();
    for (const int j : WidgetModels::UnusedEffects(m, mEmptyIndex, IndexesOfLastValues()))
    {
        ResendPanel(j);
    }
}

void Stomps::UpdateViewFromModel(uint32_t paramId)
{
    // The invalid id must be turned away before the comparisons below: a loading parameter that
    // was not bound still holds kInvalidId and would match it.
    if (!mInitialised || paramId == kInvalidId)
    {
        return;
    }
    if (paramId == mStartLoadingParam)
    {
        // This only sets the flag; slot values that arrive during a load are still taken in and
        // shown.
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
    if (std::find(mSlotParams.begin(), mSlotParams.end(), paramId) == mSlotParams.end())
    {
        return;
    }
    // What arrives is shown as it is: a load, a host state or a host write
    // carries the slots it means, and the chain plays a repeated effect as a
    // passing slot.
    mLastValues[paramId] = GetParameterController(paramId).GetValue();
    RefreshStomps();
}

void Stomps::ChooseEffect(size_t slot, int effect)
{
    if (slot >= mSlotParams.size())
    {
        return;
    }
    const uint32_t id = mSlotParams[slot];
    IParameterController& chosen = GetParameterController(id);
    const int n = chosen.GetNbItems();
    // Choosing the effect the slot already has ends here, so it opens no edit gesture.
    if (effect < 0 || effect >= n || effect == IndexOf(id))
    {
        return;
    }
    // The swap is worked out from mLastValues, so every slot is brought up to date first.
    for (const uint32_t slotId : mSlotParams)
    {
        mLastValues[slotId] = GetParameterController(slotId).GetValue();
    }
    const float value = WidgetModels::ItemValue(effect, n);
    // Must be computed before the first SetValueOf, because the callback reads live indexes. With
    // effect 2 in the first slot and 5 in the second, choosing 5 in the first yields a write that
    // gives the second slot 2.
    const auto writes = WidgetModels::SwapStomp(mLastValues, id, effect, value, mEmptyIndex,
                                                [this](uint32_t other) { return IndexOf(other); });
    // One gesture holds every slot the choice moves, so that the host records
    // one edit.
    chosen.BeginEdit();
    for (const WidgetModels::SStompWrite& write : writes)
    {
        GetParameterController(write.mId).BeginEdit();
    }
    SetValueOf(id, true, value);
    for (const WidgetModels::SStompWrite& write : writes)
    {
        SetValueOf(write.mId, true, write.mValue);
    }
    // The gestures close in the reverse of their opening order, so the chosen slot's gesture
    // encloses all the others.
    for (auto write = writes.rbegin(); write != writes.rend(); ++write)
    {
        GetParameterController(write->mId).EndEdit();
    }
    chosen.EndEdit();
    RefreshStomps();
}

// Hides every panel first and then shows at most one per slot, so the result does not depend on
// what was visible before.
void Stomps::RefreshStomps()
{
    for (const auto& panels : mEffectsBySlot)
    {
        for (SmartComponent* panel : panels)
        {
            panel->setVisible(false);
        }
    }
    for (SmartComponent* vacant : mVacantBySlot)
    {
        if (vacant != nullptr)
        {
            vacant->setVisible(false);
        }
    }
    std::vector<int> indexes;
    for (const uint32_t id : mSlotParams)
    {
        indexes.push_back(IndexOf(id));
    }
    // With indexes 2, 5, 2, and 2 not being the empty index, the third slot counts as repeated and
    // shows its vacant panel, or nothing if it has none.
    const std::vector<bool> repeated = WidgetModels::RepeatedSlots(indexes, mEmptyIndex);
    for (size_t i = 0; i < mSlotParams.size(); ++i)
    {
        const int k = indexes[i];
        if (repeated[i])
        {
            if (mVacantBySlot[i] != nullptr)
            {
                mVacantBySlot[i]->setVisible(true);
            }
        }
        else if (k >= 0 && k < static_cast<int>(mEffectsBySlot[i].size()))
        {
            mEffectsBySlot[i][static_cast<size_t>(k)]->setVisible(true);
        }
        if (mChoosers[i] != nullptr)
        {
            mChoosers[i]->SetShownText(repeated[i] ? mVacantText : std::string());
        }
    }
}

StompCable::StompCable(const std::string& name, int fromSlot, int toSlot)
    : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot)
{
}

StompCable* StompCable::Create(const XmlNode* node, const std::string& name, SShared& /*shared*/)
{
    // Read into a local first, since the evaluation order of arguments is unspecified; if both
    // attributes are missing, the error names "from-slot".
    const int from = RequiredLeadingInt(node, "from-slot");
    return new StompCable(name, from, RequiredLeadingInt(node, "to-slot"));
}

} // namespace Vantrel::JuceVantrelLib

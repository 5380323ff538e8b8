/*
 * Assigns targets to mapped parameters and answers which target a mapped parameter drives. The
 * target is not held in a table of its own: each link is itself a parameter whose value names the
 * target, written by SetMapping and read back through ReadLink and Translate. The assigning
 * methods end in AssignTarget, which refuses cycles, finds the link, rewrites it and then
 * refreshes values, selectors and names. A mapped parameter with two or more links is treated as a
 * macro, and one with a single link takes a simpler path through the base values. mCurrentSlot
 * selects the family data in which links are found, so it must be right before AssignTarget runs.
 */
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "Params/ParamMappingInternal.h"

namespace Vantrel::WrapperLib
{

using namespace ParamMappingDetail;

// ---- Assignment and queries -----------------------------------------------

void ParamMappingMgr::SetMapping(uint32_t linkId, int32_t slot, int32_t targetId)
{
    // The link stores -1 for no target, the global id as it stands when slot is -2, and otherwise
    // the index local to the slot. For slot 1, target kParamIdsPerSlot + 7 is stored as 7; the
    // same target with slot 2 is logged and the link keeps its old value.
    PublishScope publish(*this);
    int32_t value = -1;
    if (targetId != -1)
    {
        if (slot == -2)
        {
            value = targetId;
        }
        else
        {
            uint32_t index = 0;
            uint32_t targetSlot = 0;
            // DecodeParamId has to run first because it fills targetSlot. Internal parameters are
            // refused since the stored local index has no internal bit and would read back as a
            // VST index.
            if (!mParamDescProxy.DecodeParamId(static_cast<uint32_t>(targetId), index, targetSlot) ||
                static_cast<int32_t>(targetSlot) != slot ||
                InternalParamIds::IsInternalParam(static_cast<uint32_t>(targetId)))
            {
                CLog::GetInstance()->Log(kCategory, 4, "Can't set mapping: paramid ", targetId,
                                         " doesn't belong to slot ", slot);
                return;
            }
            value = static_cast<int32_t>(index);
        }
    }
    ParamValue written;
    written.SetData(&value, sizeof(value));
    mParamManager.SetParamFromX(ChangeOrigin::kController, linkId, written);
}

int32_t ParamMappingMgr::GetLinkTarget(uint32_t linkId, int32_t slot) const
{
    return Translate(ReadLink(linkId), slot);
}

// Finds the n-th link, counted from 0, among those owned by mappedId. mLinkIds and mOwnerIds run
// in parallel: with owners A, B, A, the link n = 1 of A is at position 2. False also means that
// the link exists but is empty, in which case targetId has been set to -1.
bool ParamMappingMgr::GetMappedTarget(uint32_t mappedId, const MappedParamInfo& info, int32_t& targetId,
                                      uint64_t n) const
{
    if (n >= info.mNbLinks || info.mFamily == nullptr)
    {
        return false;
    }
    const int32_t slot = SlotOfMapped(info);
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotCount))
    {
        return false;
    }
    const auto& families = mSlots[slot].mFamilies;
    const auto data = families.find(info.mFamily->mName);
    if (data == families.end())
    {
        return false;
    }
    uint64_t count = 0;
    for (size_t i = 0; i < data->second.mLinkIds.size(); ++i)
    {
        if (data->second.mOwnerIds[i] != mappedId)
        {
            continue;
        }
        if (count++ == n)
        {
            // A family may send its links to a fixed slot; -1 means the target lies in the mapped
            // parameter's own slot.
            const int32_t translateSlot = info.mFamily->mDestSlot != -1 ? info.mFamily->mDestSlot : slot;
            targetId = Translate(ReadLink(data->second.mLinkIds[i]), translateSlot);
            return targetId != -1;
        }
    }
    return false;
}

// Answers only for a parameter with exactly one link; for several links use GetMappedParamIds.
bool ParamMappingMgr::GetMappedParamId(uint32_t mappedId, int32_t& targetId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || found->second.mNbLinks != 1 || mCurrentSlot > 2)
    {
        return false;
    }
    return GetMappedTarget(mappedId, found->second, targetId, 0);
}

// Empty links are skipped, so a position in out is not a link number. True with an empty list
// means the parameter is known but has no target; out is cleared even on failure.
bool ParamMappingMgr::GetMappedParamIds(uint32_t mappedId, std::vector<uint32_t>& out) const
{
    out.clear();
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || found->second.mFamily == nullptr || mCurrentSlot > 2)
    {
        return false;
    }
    const int32_t slot = SlotOfMapped(found->second);
    if (slot < 0 || slot > 2 || mSlots[slot].mFamilies.count(found->second.mFamily->mName) == 0)
    {
        return false;
    }
    for (uint64_t n = 0; n < found->second.mNbLinks; ++n)
    {
        int32_t target = -1;
        if (GetMappedTarget(mappedId, found->second, target, n))
        {
            out.push_back(static_cast<uint32_t>(target));
        }
    }
    return true;
}

// Looks in mCurrentSlot, whereas GetMappedTarget uses the slot of the mapped parameter. Throws
// std::out_of_range when that slot has no data for the family, which AssignTarget catches.
bool ParamMappingMgr::GetLinkParams(uint32_t mappedId, uint64_t n, uint32_t& linkId, uint32_t& amountId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || n >= found->second.mNbLinks || mCurrentSlot < 0 || mCurrentSlot > 2)
    {
        return false;
    }
    const FamilySlotData& data = mSlots[mCurrentSlot].mFamilies.at(found->second.mFamily->mName);
    uint64_t count = 0;
    for (size_t i = 0; i < data.mLinkIds.size(); ++i)
    {
        // The counter advances only for owned links, because the right side is evaluated only when
        // the owner matches.
        if (data.mOwnerIds[i] == mappedId && count++ == n)
        {
            linkId = data.mLinkIds[i];
            // A family can have fewer amounts than links; the missing ones are reported as kNone.
            amountId = i < data.mAmountIds.size() ? data.mAmountIds[i] : kNone;
            return true;
        }
    }
    return false;
}

// Tells whether mappedId can be reached from targetId, a parameter targeting itself included. If A
// already drives B, giving B the target A is caught: the first level holds A, the next holds B.
bool ParamMappingMgr::WouldCloseCycle(uint32_t mappedId, int32_t targetId) const
{
    // Follows the targets of mapped targets breadth-first, bounded.
    std::vector<uint32_t> frontier{static_cast<uint32_t>(targetId)};
    std::set<uint32_t> seen;
    for (uint32_t level = 0; level <= kMaxChainDepth && !frontier.empty(); ++level)
    {
        std::vector<uint32_t> next;
        for (uint32_t id : frontier)
        {
            if (id == mappedId)
            {
                return true;
            }
            // An id reached by two paths is expanded once, which also ends loops that do not
            // contain mappedId.
            if (!seen.insert(id).second)
            {
                continue;
            }
            const auto found = mMappedParams.find(id);
            if (found == mMappedParams.end())
            {
                continue;
            }
            for (uint64_t n = 0; n < found->second.mNbLinks && n < 1024; ++n)
            {
                int32_t target = -1;
                if (GetMappedTarget(id, found->second, target, n))
                {
                    next.push_back(static_cast<uint32_t>(target));
                }
            }
        }
        frontier.swap(next);
    }
    return false;
}

// n is the link number from 0, or -1 for the only link, which is refused for a macro because it
// would be ambiguous. A target of -1 clears the link. Nothing is changed until the checks and the
// link lookup have passed.
void ParamMappingMgr::AssignTarget(uint32_t mappedId, int32_t targetId, int32_t n)
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end())
    {
        return;
    }
    PublishScope publish(*this);
    // Taken by value so that it stays valid whatever the calls below do to mMappedParams.
    const MappedParamInfo info = found->second;
    if ((n >= 0 && static_cast<uint64_t>(n) >= info.mNbLinks) || (n == -1 && info.mNbLinks >= 2))
    {
        return;
    }
    if (n == -1)
    {
        n = 0;
    }
    // Clearing a link cannot close a cycle, so -1 skips the search.
    if (targetId != -1 && WouldCloseCycle(mappedId, targetId))
    {
        CLog::GetInstance()->Log(kCategory, 4, "Can't set mapping: cycle");
        return;
    }
    const int32_t slot = info.mFamily != nullptr && info.mFamily->mDestSlot != -1 ? info.mFamily->mDestSlot
                                                                                  : SlotOfMapped(info);
    uint32_t link = 0;
    uint32_t amount = 0;
    try
    {
        if (!GetLinkParams(mappedId, static_cast<uint64_t>(n), link, amount))
        {
            return;
        }
    }
    catch (const std::out_of_range&)
    {
        return;
    }
    // Must be read before SetMapping overwrites the link.
    const int32_t old = GetLinkTarget(link, slot);
    const bool macro = info.mNbLinks >= 2;
    // The old target of a macro is handled while the link still points to it; the new one follows
    // after SetMapping, with the opposite flag.
    if (old != -1 && macro)
    {
        ApplyMappingToTarget(mappedId, ValueOf(mappedId), static_cast<uint32_t>(old),
                             ChangeOrigin::kController, true, false, 0);
    }
    SetMapping(link, slot, targetId);
    if (targetId != -1)
    {
        ListenToParam(targetId);
        if (!macro)
        {
            const uint32_t target = static_cast<uint32_t>(targetId);
            // A target that already has a base value keeps it, so its current value does not
            // replace the stored base. Only a target without an entry takes its current value as
            // base.
            auto base = std::find_if(mBaseValues.begin(), mBaseValues.end(),
                                     [target](const BaseValue& entry) { return entry.mParamId == target; });
            float value = 0.0f;
            if (base != mBaseValues.end())
            {
                value = base->mBase;
            }
            else
            {
                value = ValueOf(target);
                mBaseValues.push_back({target, value});
            }
            UpdateBaseValue(target, value);
        }
        else
        {
            ApplyMappingToTarget(mappedId, ValueOf(mappedId), static_cast<uint32_t>(targetId),
                                 ChangeOrigin::kController, false, false, 0);
        }
    }
    // Also runs when the target was cleared, so selectors and the name follow an emptied link too.
    UpdateSelectorsOfMapped(mappedId, targetId, n);
    UpdateMappedParamName(mappedId);
    for (const SHardwareControlTarget& control : GetHardwareControlTargets())
    {
        if (control.mTarget == static_cast<int32_t>(mappedId))
        {
            UpdateSelectorsOfMapped(control.mControl, static_cast<int32_t>(mappedId), n);
            // Only the first hardware control that drives this mapped parameter is updated.
            break;
        }
    }
}

// depth is how many single-link mappings to follow from the named target. If A drives the plain
// parameter B, depth 0 assigns A and depth 1 assigns B. The result tells whether targetName was
// found, not whether the assignment took place. Assign mode is switched off even when mappedName
// is unknown.
bool ParamMappingMgr::AssignParamToMappedByName(const std::string& mappedName, const std::string& targetName,
                                                int32_t n, int32_t depth)
{
    PublishScope publish(*this);
    WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
    const int32_t mapped = FindIdInSlot(mappedName, 0);
    if (mapped == kNoParamId || mMappedParams.count(static_cast<uint32_t>(mapped)) == 0)
    {
        return false;
    }
    const MappedParamInfo& info = mMappedParams.at(static_cast<uint32_t>(mapped));
    int32_t slot = SlotOfMapped(info);
    if (info.mFamily != nullptr && info.mFamily->mDestSlot >= 0)
    {
        slot = info.mFamily->mDestSlot;
    }
    int32_t target = FindIdInSlot(targetName, slot);
    const bool found = target != kNoParamId;
    while (depth >= 1 && target != kNoParamId &&
           mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mMappable)
    {
        int32_t next = -1;
        const auto targetInfo = mMappedParams.find(static_cast<uint32_t>(target));
        if (targetInfo != mMappedParams.end() && targetInfo->second.mNbLinks == 1 &&
            GetMappedTarget(static_cast<uint32_t>(target), targetInfo->second, next, 0))
        {
            target = next;
            --depth;
        }
        else
        {
            // A mappable target that cannot be followed, being empty or having several links,
            // gives -1, so the call below clears the link.
            target = -1;
            break;
        }
    }
    AssignTarget(static_cast<uint32_t>(mapped), target, n);
    return found;
}

void ParamMappingMgr::AssignTargetToSelected(int32_t targetId)
{
    if (mSelectedMappedParamId < 0)
    {
        return;
    }
    const auto found = mMappedParams.find(static_cast<uint32_t>(mSelectedMappedParamId));
    if (found == mMappedParams.end())
    {
        return;
    }
    PublishScope publish(*this);
    const MappedParamInfo& info = found->second;
    const int32_t slot = info.mFamily != nullptr && info.mFamily->mDestSlot != -1 ? info.mFamily->mDestSlot
                                                                                  : SlotOfMapped(info);
    uint32_t targetSlot = 0;
    // Negative ids are refused, which rules out both -1 and internal parameters, whose top bit is
    // set. A link therefore cannot be cleared through this method.
    const bool decoded =
        targetId >= 0 && mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(targetId), targetSlot);
    // Slot -2 accepts a target from any slot within the table.
    if (!decoded || (slot != -2 && static_cast<int32_t>(targetSlot) != slot))
    {
        CLog::GetInstance()->Log("gui", 3, "Cannot assign parameter ", mSelectedMappedParamId,
                                 " to parameter ", targetId, " on slot ", slot);
    }
    else
    {
        int32_t n = 0;
        bool assign = true;
        if (info.mNbLinks >= 2)
        {
            BaseParameter* index = Control(Modifier::kMacroAssignIndex);
            const float v = ValueOf(index);
            // Value 0 is the item for no link chosen, so nothing is assigned; the items after it
            // are the links, hence the minus one below: item 3 means link 2.
            if (index == nullptr || v == 0.0f)
            {
                assign = false;
            }
            else
            {
                n = Index(v, index->GetNbItems()) - 1;
            }
        }
        if (assign)
        {
            AssignTarget(static_cast<uint32_t>(mSelectedMappedParamId), targetId, n);
        }
    }
    // Reached on both branches, so the control shows the requested target even if it was refused.
    WriteControl(Modifier::kCurrentMapAssignTargetParamId, static_cast<float>(targetId),
                 ChangeOrigin::kController);
}

// Sets up macros 1 to 4 from the hardware controls of slot 1 and macros 5 to 8 from those of slot
// 2. Part 1 or 2 limits the work to one half, and other values do both. With reset, targets are
// cleared, macro values go to 0, amounts to 0.5 and labels back to "Macro n". For k = 5 without
// reset, Macro6 takes the second target of control 3 in slot 2, and its label starts with "P2".
void ParamMappingMgr::InitMultiMacros(int32_t part, bool reset)
{
    PublishScope publish(*this);
    const int32_t savedSlot = mCurrentSlot;
    static const int kControlPositions[8] = {1, 3, 5, 7, 1, 3, 5, 7};
    for (int k = 0; k < 8; ++k)
    {
        if ((part == 1 && k >= 4) || (part == 2 && k < 4))
        {
            continue;
        }
        const std::string macroName = "Macro" + std::to_string(k + 1);
        const int32_t macro = FindIdInSlot(macroName, 0);
        const int32_t label = FindIdInSlot(macroName + "_Name", 0);
        const int32_t amount = FindIdInSlot(macroName + "_Amount1", 0);
        // The name and amount are internal parameters: their ids are negative as int32, -1 is "none".
        if (macro == kNoParamId || label == kNoParamId || amount == kNoParamId)
        {
            continue;
        }
        const int32_t partSlot = k < 4 ? 1 : 2;
        // mCurrentSlot is switched back and forth on purpose: the part's slot while the controls
        // are listed, 0 while AssignTarget looks for the macro's link, then the part's slot again
        // for the display names.
        mCurrentSlot = partSlot;
        const std::vector<SHardwareControlTarget> controls = GetHardwareControlTargets();
        const size_t position = static_cast<size_t>(kControlPositions[k]);
        if (controls.size() <= static_cast<size_t>(k + 1) || controls.size() < position + 1)
        {
            continue;
        }
        // Refers to the local vector, so it stays valid through the assignments below.
        const SHardwareControlTarget& control = controls[position];
        mCurrentSlot = 0;
        AssignTarget(static_cast<uint32_t>(macro), reset ? -1 : control.mSecondTarget, 0);
        if (reset)
        {
            WriteFloat(static_cast<uint32_t>(macro), 0.0f, ChangeOrigin::kController);
        }
        WriteFloat(static_cast<uint32_t>(amount), reset ? 0.5f : 1.0f, ChangeOrigin::kController);
        mCurrentSlot = partSlot;
        std::string name;
        std::string prefix;
        GetParamDisplayNames(control.mControl, name, prefix);
        const std::string text = !name.empty() && !reset ? std::string(k < 4 ? "P1" : "P2") + " " + name
                                                         : "Macro " + std::to_string(k + 1);
        ParamValue written;
        written.SetData(text.data(), text.size());
        mParamManager.SetParamFromX(ChangeOrigin::kController, static_cast<uint32_t>(label), written);
    }
    // Also covers iterations that left early with the part's slot still selected.
    mCurrentSlot = savedSlot;
}

int32_t ParamMappingMgr::GetEditedMacroIndex()
{
    BaseParameter* edited = Control(Modifier::kMacroEdited);
    if (edited == nullptr)
    {
        return -1;
    }
    // Read and written on the parameter's own item scale, as the macro
    // selection for assignment reads it.
    return Index(ValueOf(edited), static_cast<size_t>(EditedMacroItems(*edited)));
}

// Converts a zero-based item into the parameter's 0 to 1 scale: with 9 items, n = 4 is written as
// 4 / 8 = 0.5. If the parameter is missing, the default item count is used.
void ParamMappingMgr::SetEditedMacroIndex(int32_t n)
{
    BaseParameter* edited = Control(Modifier::kMacroEdited);
    const int32_t items = edited != nullptr ? EditedMacroItems(*edited) : kDefaultEditedMacroItems;
    const float value = static_cast<float>(n) / static_cast<float>(items - 1);
    WriteControl(Modifier::kMacroEdited, value, ChangeOrigin::kController);
    // Item 0 gives the value 0 and does not mark the macros as edited by the user.
    if (value > 0.0f && mPresetManager != nullptr && mPresetManager->AreMacrosLinked())
    {
        mMacrosUserEdited = true;
    }
}

// Judges by the first link only, and the target counts as a macro when its descriptor has more
// than one mapping. The order of the conditions matters, as GetMappedTarget fills target for the
// last one.
bool ParamMappingMgr::IsMappedToMacro(uint32_t mappedId) const
{
    int32_t target = -1;
    const auto found = mMappedParams.find(mappedId);
    return found != mMappedParams.end() && GetMappedTarget(mappedId, found->second, target, 0) &&
           mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mNbMapping > 1;
}

bool ParamMappingMgr::IsMappedToPlainParam(uint32_t mappedId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end())
    {
        return false;
    }
    int32_t target = -1;
    if (!GetMappedTarget(mappedId, found->second, target, 0))
    {
        // With no target assigned, the answer depends on the controller slot: true for slot 0,
        // false for others.
        return mControllerSlot == 0;
    }
    return !mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mMappable;
}

// n counts from 1, so the id at mMacroIds[2] gives 3. An id that is not a macro itself is followed
// for one step through its only link, so a control that drives a macro reports that macro's
// number. n is untouched when the result is false.
bool ParamMappingMgr::GetMacroIndex(uint32_t id, int32_t& n) const
{
    for (size_t i = 0; i < mMacroIds.size(); ++i)
    {
        if (mMacroIds[i] == id)
        {
            n = static_cast<int32_t>(i) + 1;
            return true;
        }
    }
    const auto found = mMappedParams.find(id);
    int32_t target = -1;
    if (found != mMappedParams.end() && found->second.mNbLinks == 1 &&
        GetMappedTarget(id, found->second, target, 0) && static_cast<uint32_t>(target) != id)
    {
        const auto next = mMappedParams.find(static_cast<uint32_t>(target));
        // A target that is itself a single-link mapped parameter does not count as a macro here.
        if (next == mMappedParams.end() || next->second.mNbLinks != 1)
        {
            for (size_t i = 0; i < mMacroIds.size(); ++i)
            {
                if (mMacroIds[i] == static_cast<uint32_t>(target))
                {
                    n = static_cast<int32_t>(i) + 1;
                    return true;
                }
            }
        }
    }
    return false;
}

// Macro names are looked up in slot 0 only.
bool ParamMappingMgr::GetMacroIndexByName(const std::string& name, int32_t& n) const
{
    const int32_t id = FindIdInSlot(name, 0);
    return id != kNoParamId && GetMacroIndex(static_cast<uint32_t>(id), n);
}

} // namespace Vantrel::WrapperLib

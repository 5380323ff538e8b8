/*
 * Reacts to parameter changes that steer the mapping editor and the hardware controls, and answers
 * questions about what a parameter is mapped to and how it is labelled. OnParamChanged is the
 * entry for changes: HandleControlParam sees each one first and may consume it, otherwise
 * HandleMappingValues treats it as a mapping amount, a macro name or a plain value. The handlers
 * share the current slot, the selected mapped parameter and the mode flags, and they switch one
 * another off by writing control parameters. Labels for selectors, parameter names and choice
 * lists build on GetParamDisplayNames, which follows a single link to its target.
 */
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "Params/ParamMappingInternal.h"

namespace Vantrel::WrapperLib
{

using namespace ParamMappingDetail;

// ---- Control parameters, pages and the editor ------------------------------

uint32_t ParamMappingMgr::GetCurrentMappingPage(int32_t type) const
{
    // Destination families have the single page 0, instrument families use the instrument index of
    // the current slot, and slot families use the slot number itself. A negative number wraps in
    // the cast, so an instrument index of -1 becomes 4294967295. GetMappingDescription therefore
    // compares the page with the number of pages before it indexes with it.
    switch (type)
    {
    case kFamilyDest:
        return 0;
    case kFamilyInstrument:
        return static_cast<uint32_t>(mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mInstrumentIndex);
    case kFamilySlot:
        return static_cast<uint32_t>(mCurrentSlot);
    default:
        // An unknown type must not pass for page 0, so it is logged and thrown.
        // GetMappingDescription catches the exception and offers no choices.
        CLog::GetInstance()->Log(kCategory, 4, kLocation, ":", __LINE__, " [ GetCurrentMappingPage ] ",
                                 "unknown param mapping type ", type);
        throw std::out_of_range("unknown param mapping type " + std::to_string(type));
    }
}

// Returns the item name that the controller parameter's current value selects. The result is empty
// when the lookup throws std::out_of_range, yields no parameter, or yields one without items.
std::string ParamMappingMgr::GetCurrentControllerName() const
{
    BaseParameter* controller = nullptr;
    try
    {
        controller = mParamManager.GetHardwareParamInterface(Modifier::kMIDIController, 0);
    }
    catch (const std::out_of_range&)
    {
        return std::string();
    }
    if (controller == nullptr || controller->GetNbItems() == 0)
    {
        return std::string();
    }
    return controller
        ->GetItemNames()[static_cast<size_t>(Index(ValueOf(controller), controller->GetNbItems()))];
}

// Follows each control of the hardware family over two links: control to mapped parameter, then
// mapped parameter to its own target. If control 10 links to 20 and 20 links to 30, the entry is
// {10, 20, 30}; if 20 is not a mapped parameter, it is {10, 20, 0}. A slot without hardware family
// data gives an empty list.
std::vector<ParamMappingMgr::SHardwareControlTarget> ParamMappingMgr::GetHardwareControlTargets() const
{
    std::vector<SHardwareControlTarget> controls;
    const auto& families = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mFamilies;
    const auto data = families.find(kHardwareFamily);
    if (data == families.end())
    {
        return controls;
    }
    // Two results mean that there is no target, and they differ: 0 when the id is not mapped or
    // does not have exactly one link, -1 when it has one link but GetMappedTarget leaves the
    // target unset.
    auto firstTarget = [this](int32_t id) -> int32_t
    {
        if (mMappedParams.empty())
        {
            return 0;
        }
        const auto found = mMappedParams.find(static_cast<uint32_t>(id));
        if (found == mMappedParams.end() || found->second.mNbLinks != 1)
        {
            return 0;
        }
        int32_t target = -1;
        GetMappedTarget(static_cast<uint32_t>(id), found->second, target, 0);
        return target;
    };
    for (uint32_t owner : data->second.mOwnerIds)
    {
        const int32_t target = firstTarget(static_cast<int32_t>(owner));
        // A first target of -1 is passed on as -1 and not looked up, because its cast to unsigned
        // would search for id 4294967295.
        const int32_t second = target == -1 ? -1 : firstTarget(target);
        controls.push_back({owner, target, second});
    }
    return controls;
}

// Gives the selectors of each hardware control the look of the parameter at the end of its two
// links: bipolar if the instrument lists that parameter's name as bipolar, two steps if it is a
// discrete parameter with two items.
void ParamMappingMgr::UpdateHardwareSelectors()
{
    const int32_t instrument = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mInstrumentIndex;
    for (const SHardwareControlTarget& control : GetHardwareControlTargets())
    {
        const auto selectors = mComponentsByParam.find(control.mControl);
        if (selectors == mComponentsByParam.end())
        {
            continue;
        }
        // The reset runs before the tests below, since several of them leave the loop early.
        // Without it, a control that has lost its assignment or target would keep the steps and
        // polarity of the former one.
        for (IParamSelectorView* selector : selectors->second)
        {
            selector->SetNbDiscretizationSteps(0);
            selector->SetBipolar(false);
        }
        int32_t controller = -1;
        int32_t channel = -1;
        mMidiAssignments.FindCCForParam(control.mControl, controller, channel, false);
        // A second-level target of 0 means the control leads to no mapped parameter.
        if ((controller == -1 && channel == -1) || control.mSecondTarget == -1 ||
            control.mSecondTarget == 0 || instrument < 0 || instrument > 44)
        {
            continue;
        }
        // The instrument index is known to lie between 0 and 44 from here on, which the access to
        // mInstrumentData relies on.
        const SParamDescriptor& target =
            mParamDescProxy.GetDescriptor(static_cast<uint32_t>(control.mSecondTarget));
        const auto& bipolar = mInstrumentData[static_cast<size_t>(instrument)].mBipolarParams;
        const bool isBipolar = std::find(bipolar.begin(), bipolar.end(), target.mName) != bipolar.end();
        // A discrete parameter with three or more items keeps the 0 steps set by the reset; only
        // the two-item case is stepped.
        const bool twoSteps = target.mIsDiscrete && target.mItemNames.size() == 2;
        for (IParamSelectorView* selector : selectors->second)
        {
            if (isBipolar)
            {
                selector->SetBipolar(true);
            }
            if (twoSteps)
            {
                selector->SetNbDiscretizationSteps(2);
            }
        }
    }
}

// Chooses the mapped parameter that the next assignment applies to and returns its id, or -1 for
// none. An assignable parameter selects itself. One that is not assignable but has a single link
// hands over to its target by recursion. Ids that are negative, not mapped or not mappable clear
// the selection, and so does a non-assignable parameter with several links.
int32_t ParamMappingMgr::SelectMappedParamForAssign(int32_t id, bool publish)
{
    // The sign test comes first because -1 cast to unsigned would be looked up as an ordinary
    // large id.
    const auto found = id >= 0 ? mMappedParams.find(static_cast<uint32_t>(id)) : mMappedParams.end();
    if (found == mMappedParams.end() || !mParamDescProxy.GetDescriptor(static_cast<uint32_t>(id)).mMappable)
    {
        mSelectedMappedParamId = -1;
    }
    else if (mParamDescProxy.GetDescriptor(static_cast<uint32_t>(id)).mMapAssignable)
    {
        mSelectedMappedParamId = id;
    }
    else if (found->second.mNbLinks != 1)
    {
        mSelectedMappedParamId = -1;
    }
    else
    {
        int32_t target = -1;
        // A link that points back at id itself is not followed, which would recurse without end.
        // In that case, or when the link gives no target, the selection stays as it was.
        if (GetMappedTarget(static_cast<uint32_t>(id), found->second, target, 0) && target != id)
        {
            // The inner call does not publish, so the control parameter is written once, by the
            // outermost call, after the selection is final.
            SelectMappedParamForAssign(target, false);
        }
    }
    if (publish)
    {
        if (BaseParameter* published = Control(Modifier::kCurrentMapAssignTargetParamId))
        {
            int32_t target = -1;
            // The lookup may run with a wrapped -1; its result counts only together with the sign
            // test on the next line.
            const auto selected = mMappedParams.find(static_cast<uint32_t>(mSelectedMappedParamId));
            if (mSelectedMappedParamId >= 0 && selected != mMappedParams.end())
            {
                int64_t n = 0;
                // For a parameter with several links, kMacroAssignIndex says which link is meant.
                // Its item 0 stands for no link, and the rest count from one: item 3 gives n = 2,
                // the third link. A value of 0, or no such parameter, drops the selection as well.
                if (found != mMappedParams.end() && found->second.mNbLinks > 1)
                {
                    BaseParameter* index = Control(Modifier::kMacroAssignIndex);
                    const float v = ValueOf(index);
                    if (index == nullptr || v == 0.0f)
                    {
                        mSelectedMappedParamId = -1;
                        n = -1;
                    }
                    else
                    {
                        n = Index(v, index->GetNbItems()) - 1;
                    }
                }
                // With n at -1 or the selection cleared, no link is read and target keeps its
                // initial -1.
                if (n >= 0 && mSelectedMappedParamId >= 0 &&
                    !GetMappedTarget(static_cast<uint32_t>(mSelectedMappedParamId), selected->second, target,
                                     static_cast<uint64_t>(n)))
                {
                    target = -1;
                }
            }
            // The write happens without a target too: -1 replaces whatever target was published
            // before.
            WriteFloat(published->GetId(), static_cast<float>(target), ChangeOrigin::kController);
        }
    }
    return mSelectedMappedParamId;
}

// Switches the mode on with the named parameter already selected. A name that cannot be found, or
// a missing mode parameter, leaves everything unchanged.
void ParamMappingMgr::EnterMapAssignMode(const std::string& name)
{
    const int32_t id = FindIdInSlot(name, 0);
    BaseParameter* mode = Control(Modifier::kMapAssignModeOn);
    if (id == kNoParamId || mode == nullptr)
    {
        return;
    }
    PublishScope publish(*this);
    // The mode goes on before the selection is made. HandleControlParam answers a mode value above
    // 0 by clearing the selection and writing -1 to kMidiCCSelectionId, which would undo a
    // selection made earlier.
    WriteFloat(mode->GetId(), 1.0f, ChangeOrigin::kController);
    const int32_t selected = SelectMappedParamForAssign(id, true);
    const int32_t target = SelectAssignTarget(id, selected);
    if (target != -1)
    {
        WriteFloat(kMidiCCSelectionId, static_cast<float>(target), ChangeOrigin::kController);
    }
}

// Writes only the control parameter; mMapAssignModeOn follows when HandleControlParam receives the
// 0.
void ParamMappingMgr::ExitMapAssignMode()
{
    WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
}

// The answer concerns the target, not the parameter asked about: it is true when mappedId
// currently leads to a parameter with more than one mapping position, that is, to a macro. Without
// a target it is false.
bool ParamMappingMgr::HasSeveralMappingPositions(uint32_t mappedId) const
{
    int32_t target = -1;
    if (!GetMappedParamId(mappedId, target) || target < 0)
    {
        return false;
    }
    return mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mNbMapping > 1;
}

bool ParamMappingMgr::IsCurrentTargetUnmappable(uint32_t mappedId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end())
    {
        return false;
    }
    int32_t target = -1;
    if (!GetMappedParamId(mappedId, target) || target < 0)
    {
        // An empty mapping counts as unmappable only if the family does not allow one. A parameter
        // without a family is not reported.
        return found->second.mFamily != nullptr && !found->second.mFamily->mAllowEmpty;
    }
    return !mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mMappable;
}

// Settles the target after SelectMappedParamForAssign has run. For a parameter mapped to a macro,
// the earlier result stands. For one mapped to a plain parameter, id itself becomes the selection
// and its target is published and returned. In other cases the selection is cleared, without a
// write to the published target.
int32_t ParamMappingMgr::SelectAssignTarget(int32_t id, int32_t previous)
{
    if (id >= 0 && IsMappedToMacro(static_cast<uint32_t>(id)))
    {
        return previous;
    }
    int32_t target = -1;
    const auto found = id >= 0 ? mMappedParams.find(static_cast<uint32_t>(id)) : mMappedParams.end();
    if (found != mMappedParams.end() && IsMappedToPlainParam(static_cast<uint32_t>(id)) &&
        GetMappedTarget(static_cast<uint32_t>(id), found->second, target, 0))
    {
        mSelectedMappedParamId = id;
        WriteControl(Modifier::kCurrentMapAssignTargetParamId, static_cast<float>(target),
                     ChangeOrigin::kController);
        return target;
    }
    mSelectedMappedParamId = -1;
    return -1;
}

// Builds the name in steps, each overriding the one before: descriptor, display name of the
// current slot, text of a linked name parameter, and last the mapping target or the macro name.
// The prefix is appended to, not replaced, so a caller can pass in an outer prefix and get both
// levels; it must pass an empty string if it wants only this one.
void ParamMappingMgr::GetParamDisplayNames(uint32_t id, std::string& name, std::string& prefix) const
{
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    name = descriptor.mDisplayName;
    const int32_t slot = std::clamp<int32_t>(mCurrentSlot, 0, 2);
    const auto display = mSlots[slot].mDisplayNames.find(id);
    if (display != mSlots[slot].mDisplayNames.end())
    {
        name = display->second;
    }
    const int32_t instrument = mSlots[slot].mInstrumentIndex;
    if (instrument >= 0 && instrument <= 44)
    {
        uint32_t index = 0;
        uint32_t idSlot = 0;
        if (mParamDescProxy.DecodeParamId(id, index, idSlot))
        {
            // Links are written for an index within a slot, so the id is split first and the text
            // parameter is then looked up in the same slot as id. The loop does not stop at a
            // match, so the last link with usable text decides.
            for (const ParamNameLink& link : mInstrumentData[static_cast<size_t>(instrument)].mNameLinks)
            {
                if (link.mNameId == static_cast<int32_t>(index) && !InternalParamIds::IsInternalParam(id) &&
                    link.mDisplayParamId >= 0)
                {
                    BaseParameter* text =
                        FindParam((idSlot * kParamIdsPerSlot + static_cast<uint32_t>(link.mDisplayParamId)) |
                                  kInternalParamBit);
                    if (text != nullptr)
                    {
                        const ParamValue& value = text->GetValue();
                        if (value.GetType() == Processor::ParamInfo::kType_Data)
                        {
                            const char* bytes = static_cast<const char*>(value.GetDataPtr());
                            // The data block need not end in a zero byte. strnlen stops at its
                            // size, so a full block is read to its end and no further.
                            name = std::string(bytes, strnlen(bytes, value.GetDataSize()));
                        }
                    }
                }
            }
        }
    }
    // Only mappable parameters have a target or macro name to show; others are done here.
    if (!descriptor.mMappable)
    {
        return;
    }
    const auto found = mMappedParams.find(id);
    if (found == mMappedParams.end())
    {
        return;
    }
    if (found->second.mNbLinks == 1)
    {
        int32_t target = -1;
        if (!GetMappedTarget(id, found->second, target, 0))
        {
            // An empty name is the sign for "mapped to nothing". GetMappedParamLabel turns it into
            // an empty label, and GetMappingDescription leaves such an entry out.
            name.clear();
            return;
        }
        uint32_t targetSlot = 0;
        if (found->second.mFamily != nullptr &&
            mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(target), targetSlot) && targetSlot < 3)
        {
            prefix += found->second.mFamily->mPrefixSlots[targetSlot];
        }
        // A parameter mapped to itself keeps the name found above, including text from a linked
        // name parameter, which the target's descriptor would overwrite.
        if (static_cast<uint32_t>(target) != id)
        {
            const SParamDescriptor& targetDescriptor =
                mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target));
            name = targetDescriptor.mDisplayName;
            const auto targetDisplay = mSlots[slot].mDisplayNames.find(static_cast<uint32_t>(target));
            if (targetDisplay != mSlots[slot].mDisplayNames.end())
            {
                name = targetDisplay->second;
            }
        }
        return;
    }
    // Reached when the number of links is not one. mMacroIds and mMacroNames run in parallel, so
    // the position of the id gives the name; an empty macro name leaves the default in place.
    for (size_t i = 0; i < mMacroIds.size(); ++i)
    {
        if (mMacroIds[i] == id && i < mMacroNames.size() && !mMacroNames[i].empty())
        {
            name = mMacroNames[i];
        }
    }
}

// Joins prefix and name, but returns an empty label for an empty name, so that a prefix never
// stands alone.
std::string ParamMappingMgr::GetMappedParamLabel(uint32_t id, bool withPrefix) const
{
    std::string name;
    std::string prefix;
    GetParamDisplayNames(id, name, prefix);
    if (!withPrefix)
    {
        return name;
    }
    return name.empty() ? std::string() : prefix + name;
}

// Refreshes the selectors showing mappedId after its link at position changed to targetId, where
// -1 means no target. The views take their label through SetComponentSkin, with or without the
// prefix as each one asks.
void ParamMappingMgr::UpdateSelectorsOfMapped(uint32_t mappedId, int32_t targetId, int32_t position)
{
    const auto selectors = mComponentsByParam.find(mappedId);
    if (selectors == mComponentsByParam.end() || selectors->second.empty())
    {
        return;
    }
    const auto info = mMappedParams.find(mappedId);
    std::string name;
    std::string prefix;
    if (targetId != -1)
    {
        uint32_t targetSlot = 0;
        if (info != mMappedParams.end() && info->second.mFamily != nullptr &&
            mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(targetId), targetSlot) &&
            targetSlot < 3)
        {
            // This prefix belongs to the link from mappedId. GetParamDisplayNames appends the
            // target's own prefix to it, so a chain of two links shows both, outer one first.
            prefix = info->second.mFamily->mPrefixSlots[targetSlot];
        }
        GetParamDisplayNames(static_cast<uint32_t>(targetId), name, prefix);
    }
    const uint64_t links = info != mMappedParams.end() ? info->second.mNbLinks : 0;
    for (IParamSelectorView* selector : selectors->second)
    {
        // A selector position of -1 means that the view is tied to no particular link. It then
        // follows the link if there is just one, and shows the macro label if there are two or
        // more. Views tied to another position keep their text.
        const int32_t selectorPosition = selector->GetLinkPosition();
        if (selectorPosition == position || (selectorPosition == -1 && links == 1))
        {
            if (selector->GetShowPrefix())
            {
                selector->SetComponentSkin(name.empty() ? std::string() : prefix + name);
            }
            else
            {
                selector->SetComponentSkin(name);
            }
        }
        else if (selectorPosition == -1 && links >= 2)
        {
            selector->SetComponentSkin(MacroLabel(mappedId));
        }
        if (targetId != -1)
        {
            const SParamDescriptor& target = mParamDescProxy.GetDescriptor(static_cast<uint32_t>(targetId));
            bool defined = !name.empty();
            // A target that is itself a macro always has a name, so the name proves nothing here.
            // It counts as defined only if at least one of its links leads somewhere: with four
            // links of which only the third resolves, the result is true.
            if (target.mNbMapping >= 2)
            {
                defined = false;
                const auto targetInfo = mMappedParams.find(static_cast<uint32_t>(targetId));
                for (uint64_t n = 0; targetInfo != mMappedParams.end() && n < targetInfo->second.mNbLinks;
                     ++n)
                {
                    int32_t next = -1;
                    defined = defined ||
                              GetMappedTarget(static_cast<uint32_t>(targetId), targetInfo->second, next, n);
                }
            }
            selector->SetParamDefined(defined);
        }
    }
}

// Renames the parameter and then those that drive it directly, because their labels are taken from
// it. Entries with an amount are left alone, and mappedId is skipped as a driver since it already
// has its new name.
void ParamMappingMgr::UpdateMappedParamName(uint32_t mappedId)
{
    mParamManager.SetParamName(mappedId, GetMappedParamLabel(mappedId, true));
    Drivers drivers;
    GetAllMappablesAndAmountsForMapped(mappedId, drivers);
    for (const auto& [driver, amount] : drivers)
    {
        if (amount == kNone && driver != kNone && driver != mappedId)
        {
            mParamManager.SetParamName(driver, GetMappedParamLabel(driver, true));
        }
    }
}

std::vector<std::pair<std::string, std::string>> ParamMappingMgr::GetMappingDescription(uint32_t mappedId,
                                                                                        bool withPrefix) const
{
    // Each choice pairs the name of a parameter with the label to show for it. The slot is checked
    // here and not clamped: outside 0 to 2 there are no choices at all.
    std::vector<std::pair<std::string, std::string>> choices;
    const auto found = mMappedParams.find(mappedId);
    if (mCurrentSlot < 0 || mCurrentSlot > 2 || found == mMappedParams.end() ||
        found->second.mFamily == nullptr)
    {
        return choices;
    }
    const MappingFamily& family = *found->second.mFamily;
    uint32_t pageNumber = 0;
    try
    {
        pageNumber = GetCurrentMappingPage(family.mType);
    }
    catch (const std::out_of_range&)
    {
        return choices;
    }
    if (pageNumber >= family.mPages.size())
    {
        return choices;
    }
    // The page is copied because entries of the current slot are appended below; the family's own
    // page must stay as it was loaded.
    std::vector<MappingEntry> candidates = family.mPages[pageNumber];
    const auto data = mSlots[mCurrentSlot].mFamilies.find(family.mName);
    if (data != mSlots[mCurrentSlot].mFamilies.end())
    {
        for (const std::string& name : data->second.mTargetNames)
        {
            MappingEntry extra;
            extra.mName = name;
            candidates.push_back(extra);
        }
    }
    // The empty choice is added only if the page does not list one. A page of A and "-" stays as
    // it is, while a page of only A becomes A and "-".
    if (family.mAllowEmpty && std::none_of(candidates.begin(), candidates.end(),
                                           [](const MappingEntry& entry) { return entry.mName == "-"; }))
    {
        MappingEntry empty;
        empty.mName = "-";
        candidates.push_back(empty);
    }
    // A family with a fixed destination slot looks its names up there; a negative mDestSlot means
    // the slot of the mapped parameter itself.
    const int32_t slot = family.mDestSlot >= 0 ? family.mDestSlot : SlotOfMapped(found->second);
    for (const MappingEntry& candidate : candidates)
    {
        if (!candidate.mSelectable)
        {
            continue;
        }
        if (candidate.mName == "-")
        {
            // "-" is handled before the id lookup, since it names no parameter and would be
            // dropped as unknown.
            choices.emplace_back("-", "-");
            continue;
        }
        const int32_t id = FindIdInSlot(candidate.mName, slot);
        if (id == kNoParamId)
        {
            continue;
        }
        // The label may already carry a prefix from the candidate's own mapping; the prefix of
        // this family is put in front of it below.
        const std::string label = GetMappedParamLabel(static_cast<uint32_t>(id), withPrefix);
        if (label.empty())
        {
            continue;
        }
        const std::string prefix = withPrefix && slot >= 0 && slot < 3
                                       ? family.mPrefixSlots[static_cast<size_t>(slot)]
                                       : std::string();
        choices.emplace_back(candidate.mName, prefix + label);
    }
    return choices;
}

std::vector<std::pair<std::string, std::string>>
ParamMappingMgr::GetMappingDescription(const std::string& name, bool withPrefix) const
{
    const int32_t id = FindIdInSlot(name, 0);
    return id != kNoParamId ? GetMappingDescription(static_cast<uint32_t>(id), withPrefix)
                            : std::vector<std::pair<std::string, std::string>>();
}

// Prints to standard output and follows at most two links, the second only if the first target is
// mappable.
void ParamMappingMgr::DumpMappings(uint32_t id) const
{
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    std::cout << "ParamName: " << descriptor.mName << "\n"
              << " mappable : " << descriptor.mMappable << "\n";
    int32_t target = -1;
    if (!GetMappedParamId(id, target))
    {
        return;
    }
    const SParamDescriptor& mapped = mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target));
    std::cout << "Mapped: " << mapped.mName << "\n"
              << "Mapped - NbMapping: " << mapped.mNbMapping << "\n"
              << "Mapped - Mappable:" << mapped.mMappable << "\n";
    int32_t further = -1;
    if (mapped.mMappable && GetMappedParamId(static_cast<uint32_t>(target), further))
    {
        std::cout << "MappedMapped: " << mParamDescProxy.GetDescriptor(static_cast<uint32_t>(further)).mName
                  << "\n";
    }
}

// Item 0 of the edited-macro parameter means that no macro is edited, so the items run one ahead
// of mMacroIds: item 2 selects mMacroIds[1].
void ParamMappingMgr::SelectEditedMacro()
{
    BaseParameter* edited = Control(Modifier::kMacroEdited);
    if (edited == nullptr)
    {
        return;
    }
    // The test for zero guards the unsigned subtraction below, where 0 - 1 would wrap to a huge
    // count.
    const size_t items = edited->GetNbItems();
    if (items == 0)
    {
        return;
    }
    // A mismatch is only reported. The range test on k below keeps surplus items from reading past
    // mMacroIds.
    if (items - 1 != mMacroIds.size())
    {
        CLog::GetInstance()->Log(kCategory, 4, "The parameter ", "Macro Edited", " has ", items - 1,
                                 " macros, but there are actually ", mMacroIds.size(),
                                 " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with "
                                 "mappable=\"1\" and nb_mapping=\"X\", X > 1)");
    }
    const int32_t k = Index(ValueOf(edited), items);
    if (k >= 1 && static_cast<size_t>(k) <= mMacroIds.size())
    {
        SelectMappedParamForAssign(static_cast<int32_t>(mMacroIds[static_cast<size_t>(k) - 1]), true);
    }
}

// Returns true when the change is dealt with and must go no further. The branches for the assign
// modes and the edited macro return false after their work, so HandleMappingValues still processes
// the value. A value that is not a float counts as 0.
bool ParamMappingMgr::HandleControlParam(uint32_t id, const ParamValue& value)
{
    const float v = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
    auto isControl = [this, id](uint32_t entry)
    {
        BaseParameter* parameter = Control(entry);
        return parameter != nullptr && parameter->GetId() == id;
    };
    BaseParameter* controllerName = nullptr;
    try
    {
        controllerName = mParamManager.GetHardwareParamInterface(Modifier::kMidiControllerName, 0);
    }
    catch (const std::out_of_range&)
    {
    }
    if (controllerName != nullptr && controllerName->GetId() == id)
    {
        mReloadingForController = true;
        OnPresetChanged();
        mReloadingForController = false;
        return true;
    }
    if (isControl(Modifier::kMapAssignModeOn))
    {
        // Map assign, macro assign and MIDI assign exclude one another, so switching one on writes
        // 0 to the others. With a value of 0 their branches only update a flag or do nothing, so
        // the writes do not bounce back.
        if (v > 0.0f)
        {
            WriteFloat(kMidiAssignId, 0.0f, ChangeOrigin::kController);
            WriteControl(Modifier::kMacroAssignIndex, 0.0f, ChangeOrigin::kController);
            WriteControl(Modifier::kMacroEdited, 0.0f, ChangeOrigin::kController);
            WriteFloat(kMidiCCSelectionId, -1.0f, ChangeOrigin::kController);
            SelectMappedParamForAssign(-1, true);
        }
        mMapAssignModeOn = v > 0.0f;
        return false;
    }
    if (isControl(Modifier::kMacroAssignIndex))
    {
        if (v > 0.0f)
        {
            WriteFloat(kMidiAssignId, 0.0f, ChangeOrigin::kController);
            WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
            // Macro assign may start while a macro is already being edited. It is selected here,
            // because the kMacroEdited branch selects only when that parameter itself changes.
            if (ValueOf(Control(Modifier::kMacroEdited)) > 0.0f)
            {
                SelectEditedMacro();
            }
        }
        mMacroAssignOn = v > 0.0f;
        return false;
    }
    if (isControl(Modifier::kMacroEdited))
    {
        if (ValueOf(Control(Modifier::kMacroAssignIndex)) > 0.0f)
        {
            SelectEditedMacro();
        }
        return false;
    }
    if (id == kMidiAssignId && v > 0.0f)
    {
        WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
        WriteControl(Modifier::kMacroAssignIndex, 0.0f, ChangeOrigin::kController);
        return true;
    }
    BaseParameter* tab = Control(Modifier::kMapControllerTab);
    if (tab != nullptr && tab->GetId() == id)
    {
        // The tab value covers three slots in steps of a third: 0 gives slot 0, 1/3 gives 1, 2/3
        // gives 2, and 1 would give 3 but is limited to 2.
        const int32_t slot = SaturatingCast<int32_t>(3.0f * v, 0, 2);
        // Has to be taken before mControllerSlot is overwritten below.
        const bool changed = slot != mControllerSlot;
        // While a preset is loading, the slot is not switched from here. Otherwise the slot is
        // loaded even if the number is the same.
        if (mPresetManager == nullptr || !mPresetManager->IsPresetLoading())
        {
            mControllerSlot = slot;
            mCurrentSlot = slot;
            LoadCurrentSlot(false);
        }
        if (changed)
        {
            WriteControl(Modifier::kMacroAssignIndex, 0.0f, ChangeOrigin::kController);
            if (mControllerSlot != 0)
            {
                WriteControl(Modifier::kMacroEdited, 0.0f, ChangeOrigin::kController);
            }
        }
        return true;
    }
    BaseParameter* select = Control(Modifier::kControllerTabSelect1);
    // The three select buttons have consecutive ids. The first comparison keeps the unsigned
    // difference from wrapping for ids below the first button.
    if (tab != nullptr && select != nullptr && value.GetType() == Processor::ParamInfo::kType_Float &&
        id >= select->GetId() && id - select->GetId() < 3)
    {
        const uint32_t i = id - select->GetId();
        bool ignored = false;
        if (mMapAssignModeOn || mMacroAssignOn)
        {
            CLog::GetInstance()->Log("gui", 2,
                                     "Cannot process hw event to select slot : mapping in progress");
        }
        else if (v == 1.0f)
        {
            // A press is only recorded; the slot is selected on release. That leaves time to
            // detect buttons 1 and 2 held together, which starts a chord.
            mSelectHeld[i].store(true, std::memory_order_release);
            if (mSelectHeld[1].load() && mSelectHeld[2].load())
            {
                mPartSelectsChord = true;
            }
        }
        else if (v == 0.0f)
        {
            // A release counts only if its press was recorded. A press made while a mapping was in
            // progress was not, so letting go after the mode has ended selects nothing.
            if (!mSelectHeld[i].load())
            {
                ignored = true;
            }
            else
            {
                mSelectHeld[i].store(false, std::memory_order_release);
                // During a chord no release selects a slot. Press 1, press 2, release 1, release
                // 2: the last release finds all three up and ends the chord, and the next single
                // press and release selects again.
                if (mPartSelectsChord)
                {
                    if (!mSelectHeld[0].load() && !mSelectHeld[1].load() && !mSelectHeld[2].load())
                    {
                        mPartSelectsChord = false;
                    }
                }
                else if (mPresetManager != nullptr)
                {
                    std::string text;
                    mSelectingSlotFromHardware = true;
                    const bool accepted = mPresetManager->SelectPartFromHardware(
                        mControllerSlot, static_cast<int32_t>(i), text);
                    mSelectingSlotFromHardware = false;
                    if (accepted)
                    {
                        CLog::GetInstance()->Log("gui", 1, "Process hw event to select slot - idx = ", i);
                        // Writing the tab value sends the change through the tab branch above,
                        // which loads the slot. The division by 3 matches the multiplication
                        // there: i = 2 gives 2/3 and back to 2.
                        WriteFloat(tab->GetId(), static_cast<float>(i) / 3.0f, ChangeOrigin::kController);
                        if (!text.empty())
                        {
                            mHardwareText.ShowText(text);
                        }
                    }
                }
            }
        }
        // Presses, chord releases, refused selections and events blocked by a mapping mode also
        // write the tab's current value again. Only a release without a recorded press skips it.
        if (!ignored)
        {
            WriteFloat(tab->GetId(), ValueOf(tab), ChangeOrigin::kController);
        }
        return true;
    }
    return false;
}

void ParamMappingMgr::HandleMappingValues(uint32_t id, const ParamValue& value, int32_t origin)
{
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    const float v = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
    // A changed amount does not alter the mapped parameter, but its effect on the target does
    // change. The current value of the mapped parameter is therefore applied again to the one link
    // this amount belongs to. Changes that come from a preset are not applied here.
    if (descriptor.mIsMappingAmountParam)
    {
        uint32_t slot = 0;
        uint32_t mapped = 0;
        if (!mParamDescProxy.GetSlotIdFromParamId(id, slot) ||
            !FindMappedParamOfAmount(descriptor.mName, mapped, static_cast<int32_t>(slot)) ||
            origin == ChangeOrigin::kPreset)
        {
            return;
        }
        const auto info = mMappedParams.find(mapped);
        // Amount names end in a number that counts from one, while links count from zero: a name
        // ending in 3 belongs to link 2.
        const int n = TrailingNumber(descriptor.mName) - 1;
        int32_t target = -1;
        if (info != mMappedParams.end() && n >= 0 &&
            GetMappedTarget(mapped, info->second, target, static_cast<uint64_t>(n)))
        {
            ApplyMappingToTarget(mapped, ValueOf(mapped), static_cast<uint32_t>(target), origin, false, true,
                                 0);
        }
        return;
    }
    if (descriptor.mIsMacroNameParam)
    {
        for (size_t i = 0; i < mMacroNameParamIds.size(); ++i)
        {
            if (mMacroNameParamIds[i] != id || i >= mMacroIds.size())
            {
                continue;
            }
            std::string name;
            if (value.GetType() == Processor::ParamInfo::kType_Data && value.GetDataSize() > 0)
            {
                const char* bytes = static_cast<const char*>(value.GetDataPtr());
                // As with other data values, the size bounds the read. A value without data gives
                // an empty name, which brings back the macro's default name.
                name.assign(bytes, strnlen(bytes, value.GetDataSize()));
            }
            // Stored before the refresh calls, because the labels they build read mMacroNames.
            mMacroNames[i] = name;
            const uint32_t macro = mMacroIds[i];
            UpdateSelectorsOfMapped(macro, -1, -1);
            UpdateMappedParamName(macro);
            Drivers drivers;
            GetAllMappablesAndAmountsForMapped(macro, drivers);
            // Parameters that drive the macro show its name as their target, so their selectors
            // need the new text too.
            for (const auto& [driver, amount] : drivers)
            {
                if (driver != kNone)
                {
                    UpdateSelectorsOfMapped(driver, static_cast<int32_t>(macro), -1);
                }
            }
        }
        return;
    }
    // A value written by a mapping is a result, not the setting it started from. Taking it as the
    // base value would make the next mapping start from an already mapped value.
    if (origin != ChangeOrigin::kMappingTarget)
    {
        UpdateBaseValue(id, v);
    }
}

void ParamMappingMgr::OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin)
{
    if (origin == ChangeOrigin::kDisplayOnly)
    {
        return;
    }
    // Declared outside the try block, so the scope spans both handlers and is still open while an
    // exception is logged.
    PublishScope publish(*this);
    try
    {
        if (HandleControlParam(id, value))
        {
            return;
        }
        HandleMappingValues(id, value, origin);
    }
    catch (const std::exception& error)
    {
        // Failed lookups further down surface here as exceptions. They are logged and the change
        // is dropped, so the caller does not see them.
        CLog::GetInstance()->Log(kCategory, 4, "ParamMappingMgr: OnParamChanged failed: ", error.what());
    }
}

} // namespace Vantrel::WrapperLib

/*
 * Keeps the parameter mapping in step with the slot and preset in use: it clears slots, picks link
 * targets from family pages and detaches listeners at the end. A preset change enters through
 * OnPresetChanged, which settles mControllerSlot and then runs LoadCurrentSlot, with the
 * controller's slot last. LoadCurrentSlot finds a page for a family and asks Evaluate for a name,
 * which in turn relies on TestCondition. mCurrentSlot and mControllerSlot are shared state: they
 * must be set before a load, and a load in preset mode 0 overwrites both.
 */
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "Params/ParamMappingInternal.h"

namespace Vantrel::WrapperLib
{

using namespace ParamMappingDetail;

// ---- Slots ---------------------------------------------------------------

void ParamMappingMgr::ClearSlot(uint32_t slot)
{
    // Works in three passes: the slot's own listeners and families go first, then links in the
    // remaining families that belong to or point into this slot are set to -1, then listeners held
    // elsewhere on this slot's parameters are dropped. A number of kSlotCount or more returns
    // before anything is touched.
    if (slot >= kSlotCount)
    {
        return;
    }
    PublishScope publish(*this);
    SetSelectorsSkin("");
    SlotState& cleared = mSlots[slot];
    for (uint32_t id : cleared.mListenedIds)
    {
        StopListening(id);
    }
    cleared.mListenedIds.clear();
    cleared.mFamilies.clear();
    // The cleared slot has no families left, so this pass finds work only in the others. mOwnerIds
    // must be at least as long as mLinkIds, because both are read with the same i.
    for (size_t s = 0; s < kSlotCount; ++s)
    {
        for (auto& [name, data] : mSlots[s].mFamilies)
        {
            const MappingFamily* family = FindFamily(name);
            for (size_t i = 0; i < data.mLinkIds.size(); ++i)
            {
                const auto owner = mMappedParams.find(data.mOwnerIds[i]);
                if (owner == mMappedParams.end())
                {
                    continue;
                }
                // An owner with a negative mSlot counts as part of the slot being cleared, so its
                // links go too. A family with its own mDestSlot overrides that: when slot 1 is
                // cleared and mDestSlot is 0, ownerSlot becomes 0, and the link is cleared only if
                // its target lies in slot 1.
                int32_t ownerSlot =
                    owner->second.mSlot < 0 ? static_cast<int32_t>(slot) : owner->second.mSlot;
                if (family != nullptr && family->mDestSlot != -1)
                {
                    ownerSlot = family->mDestSlot;
                }
                bool clear = ownerSlot == static_cast<int32_t>(slot);
                const int32_t target = Translate(ReadLink(data.mLinkIds[i]), ownerSlot);
                uint32_t targetSlot = 0;
                if (!clear && target != -1 &&
                    mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(target), targetSlot))
                {
                    clear = targetSlot == slot;
                }
                if (clear)
                {
                    SetMapping(data.mLinkIds[i], ownerSlot, -1);
                }
            }
        }
    }
    for (size_t s = 0; s < kSlotCount; ++s)
    {
        std::set<uint32_t>& listened = mSlots[s].mListenedIds;
        for (auto it = listened.begin(); it != listened.end();)
        {
            uint32_t idSlot = 0;
            if (mParamDescProxy.GetSlotIdFromParamId(*it, idSlot) && idSlot == slot)
            {
                // StopListening has to run before erase, since erase destroys the element that the
                // iterator refers to. The iterator that erase returns already stands on the next
                // id, which is why only the other branch advances.
                StopListening(*it);
                it = listened.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
}

// Answers in two parts: the return value tells whether the condition could be tested, and result
// holds the outcome. If the mIf parameter is not in the slot, it returns false and leaves result
// as the caller set it. A comparison field of -1.0f counts as not set, so a condition cannot
// compare against -1 itself.
bool ParamMappingMgr::TestCondition(const MappingCondition& condition, int32_t slot, bool& result) const
{
    CLog* log = CLog::GetInstance();
    const int32_t tested = FindIdInSlot(condition.mIf, slot);
    if (tested == kNoParamId)
    {
        log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", condition.mIf, "' in slot ", slot);
        return false;
    }
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(static_cast<uint32_t>(tested));
    const float v = ValueOf(static_cast<uint32_t>(tested));
    // A sample parameter is decided here and its number fields are not read. It counts as loaded
    // when its value is of data type and the path decoded from the bytes is longer than 0. With
    // mSampleActive false the result is false whether or not a sample is loaded.
    if ((descriptor.mFlags & kParamFlagAudioSampleObject) != 0)
    {
        bool loaded = false;
        if (BaseParameter* parameter = FindParam(static_cast<uint32_t>(tested)))
        {
            const ParamValue& value = parameter->GetValue();
            loaded =
                value.GetType() == Processor::ParamInfo::kType_Data &&
                JuceVantrelLib::AudioSample::FromBytes(value.GetDataPtr(), value.GetDataSize()).mPathLength >
                    0;
        }
        result = condition.mSampleActive && loaded;
    }
    else if (condition.mDiscreteValue != -1.0f)
    {
        // The fields are tried in a fixed order and the first one set decides, so mValue is
        // ignored when mDiscreteValue is set. The discrete fields compare the item index, not the
        // raw value: mDiscreteValue 2 holds when ItemIndex gives 2.
        result = static_cast<float>(ItemIndex(descriptor, v)) == condition.mDiscreteValue;
    }
    else if (condition.mNotDiscreteValue != -1.0f)
    {
        result = static_cast<float>(ItemIndex(descriptor, v)) != condition.mNotDiscreteValue;
    }
    else if (condition.mValue != -1.0f)
    {
        result = v == condition.mValue;
    }
    else if (condition.mGreaterThan != -1.0f)
    {
        // The bound itself passes: mGreaterThan 0.5 holds for v = 0.5.
        result = v >= condition.mGreaterThan;
    }
    else
    {
        result = true;
    }
    // The second test can only narrow the first, as each branch joins with the earlier result. A
    // missing mAndIf parameter is logged and the first result stands, unlike a missing mIf, which
    // ends the test.
    if (!condition.mAndIf.empty())
    {
        const int32_t second = FindIdInSlot(condition.mAndIf, slot);
        if (second == kNoParamId)
        {
            log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", condition.mAndIf, "' in slot ",
                     slot);
        }
        else
        {
            const SParamDescriptor& andDescriptor =
                mParamDescProxy.GetDescriptor(static_cast<uint32_t>(second));
            const float w = ValueOf(static_cast<uint32_t>(second));
            if (condition.mAndGreaterThan != -1.0f)
            {
                result = result && w >= condition.mAndGreaterThan;
            }
            else if (condition.mAndLessThan != -1.0f)
            {
                result = result && w <= condition.mAndLessThan;
            }
            else if (condition.mAndDiscreteValue != -1.0f)
            {
                result =
                    result && static_cast<float>(ItemIndex(andDescriptor, w)) == condition.mAndDiscreteValue;
            }
            else if (condition.mAndValue != -1.0f)
            {
                result = result && w == condition.mAndValue;
            }
            else if (condition.mAndNotValue != -1.0f)
            {
                result = result && w != condition.mAndNotValue;
            }
        }
    }
    return true;
}

// The first condition that decides picks the name. With mName A, a false condition without
// mElseParam followed by a true one with mParam B gives B; were the second false with mElseParam
// C, the result would be C. If none decides, A stays. A condition that cannot be tested stops the
// walk, so later ones are not tried.
bool ParamMappingMgr::Evaluate(const MappingEntry& entry, int32_t slot, std::string& target) const
{
    target = entry.mName;
    for (const MappingCondition& condition : entry.mConditions)
    {
        bool result = false;
        if (!TestCondition(condition, slot, result))
        {
            break;
        }
        if (result)
        {
            target = condition.mParam;
            break;
        }
        if (!condition.mElseParam.empty())
        {
            target = condition.mElseParam;
            break;
        }
    }
    return true;
}

// Sets the links inside the family loop and refreshes base values, selectors and names after it.
// force turns off the shortcut that keeps a target already named on the page. An exception is
// logged and not passed on; links written before it keep their new targets.
void ParamMappingMgr::LoadCurrentSlot(bool force)
{
    PublishScope publish(*this);
    CLog* log = CLog::GetInstance();
    try
    {
        SetSelectorsSkin("");
        if (mPresetManager != nullptr && mPresetManager->GetPresetMode() == 0)
        {
            mControllerSlot = SinglePresetSlot();
            mCurrentSlot = mControllerSlot;
        }
        // Only the index into mSlots is clamped; the lookups below still receive mCurrentSlot
        // itself.
        const int32_t s = std::clamp<int32_t>(mCurrentSlot, 0, 2);
        // Carries what the selector update needs once the loop is over. mOwner may be kNone and is
        // then skipped, and mTarget is -1 for a link without a target.
        struct SRemembered
        {
            uint32_t mOwner;
            int32_t mTarget;
            int32_t mPosition;
        };
        std::vector<SRemembered> remembered;
        std::set<int32_t> targets;
        for (auto& [name, data] : mSlots[s].mFamilies)
        {
            const MappingFamily* family = FindFamily(name);
            if (family == nullptr)
            {
                log->Log(kCategory, 4, "Can't find mapping family ", name);
                continue;
            }
            // -1 stands for the current slot. Other values pass through, including -2, which is
            // resolved owner by owner further down.
            int32_t familySlot = family->mDestSlot == -1 ? mCurrentSlot : family->mDestSlot;
            // Slot families act only for the controller's slot, so loading another slot leaves
            // their links alone.
            if (family->mType == kFamilySlot && mCurrentSlot != mControllerSlot)
            {
                continue;
            }
            const uint32_t pageNumber = GetCurrentMappingPage(family->mType);
            if (pageNumber >= family->mPages.size())
            {
                std::string where;
                if (family->mType == kFamilySlot)
                {
                    where = " in slot " + std::to_string(pageNumber);
                }
                else if (family->mType == kFamilyInstrument)
                {
                    where = " in instrument " + (mInstrumentLookup.mGetDisplayName
                                                     ? mInstrumentLookup.mGetDisplayName(pageNumber)
                                                     : std::to_string(pageNumber));
                }
                log->Log(kCategory, 4, "No mapping for param ", name, where);
                continue;
            }
            const MappingPage& page = family->mPages[pageNumber];
            uint32_t previousOwner = kNone;
            int32_t position = 0;
            for (size_t i = 0; i < data.mLinkIds.size(); ++i)
            {
                const uint32_t owner = data.mOwnerIds[i];
                // Counts along a run of neighbouring links with one owner: owners 7, 7, 9 give
                // positions 0, 1, 0. Links of the same owner must therefore stand side by side, or
                // the count starts again.
                position = owner == kNone || owner != previousOwner ? 0 : position + 1;
                previousOwner = owner;
                const uint32_t link = data.mLinkIds[i];
                int32_t target = Translate(ReadLink(link), familySlot);
                if (name == kHardwareFamily && i < page.size())
                {
                    // Hardware links take the entry's name without testing its conditions, and a
                    // layout that matches the current controller replaces that name. If the name
                    // is not in the slot, target stays what the link already held.
                    std::string targetName = page[i].mName;
                    const std::string controller = GetCurrentControllerName();
                    for (const auto& [layout, param] : page[i].mLayouts)
                    {
                        if (layout == controller)
                        {
                            targetName = param;
                            break;
                        }
                    }
                    const int32_t found = FindIdInSlot(targetName, familySlot);
                    if (found != kNoParamId)
                    {
                        SetMapping(link, familySlot, found);
                        target = found;
                    }
                    else if (!targetName.empty())
                    {
                        log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", targetName,
                                 "' in slot ", mCurrentSlot);
                    }
                }
                else
                {
                    bool keep = false;
                    if (target != -1 && !force)
                    {
                        const std::string& current =
                            mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mName;
                        // A target counts as valid if any entry of the page has its name, not just
                        // entry i, so a link moved to another parameter of the page survives a
                        // load without force. Only mName is compared; names reachable through
                        // conditions do not count.
                        keep = std::any_of(page.begin(), page.end(),
                                           [&current](const MappingEntry& entry)
                                           { return entry.mName == current; });
                        if (!keep)
                        {
                            data.mTargetNames.insert(current);
                        }
                    }
                    if (!keep)
                    {
                        const bool chosenByConfiguration = family->mDefaultMapping && i < page.size();
                        // A link that the configuration does not choose keeps
                        // its target and shows it; only an empty one shows "-".
                        if (!chosenByConfiguration && target == -1)
                        {
                            if (owner != kNone)
                            {
                                // A macro's own selector names the macro.
                                const auto info = mMappedParams.find(owner);
                                const bool macro = info != mMappedParams.end() && info->second.mNbLinks >= 2;
                                for (IParamSelectorView* selector : mComponentsByParam.at(owner))
                                {
                                    selector->SetComponentSkin(macro && selector->GetLinkPosition() == -1
                                                                   ? MacroLabel(owner)
                                                                   : std::string("-"));
                                }
                            }
                            // Leaves out the remembered entry as well, so this link does not
                            // trigger a selector update after the loop.
                            continue;
                        }
                    }
                    if (!keep && family->mDefaultMapping && i < page.size())
                    {
                        size_t entryIndex = i;
                        if (GetCurrentControllerName() == kDorvikTwo && pageNumber != 22 &&
                            pageNumber != 25 && pageNumber != 36 && pageNumber != 37)
                        {
                            // Entries 5 and 7 trade places for this controller, except on the four
                            // pages excluded above. The bound is checked again after the swap: on
                            // a page of 7 entries, link 5 would read entry 7 and so falls back to
                            // 5.
                            entryIndex = i == 5 ? 7 : i == 7 ? 5 : i;
                            if (entryIndex >= page.size())
                            {
                                entryIndex = i;
                            }
                        }
                        int32_t lookupSlot = familySlot;
                        // With -2 the owner decides where names are looked up: its own mSlot if
                        // that is 0 or more, otherwise the current slot. SetMapping still receives
                        // -2.
                        if (lookupSlot == -2)
                        {
                            const auto info = mMappedParams.find(owner);
                            lookupSlot = info != mMappedParams.end() && info->second.mSlot >= 0
                                             ? info->second.mSlot
                                             : mCurrentSlot;
                        }
                        std::string targetName;
                        Evaluate(page[entryIndex], lookupSlot, targetName);
                        // An empty name clears the link. A name that the slot does not have is
                        // logged instead, and the link is not written.
                        if (targetName.empty())
                        {
                            SetMapping(link, familySlot, -1);
                            target = -1;
                        }
                        else
                        {
                            const int32_t found = FindIdInSlot(targetName, lookupSlot);
                            if (found != kNoParamId)
                            {
                                SetMapping(link, familySlot, found);
                                target = found;
                            }
                            else
                            {
                                log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", targetName,
                                         "' in slot ", mCurrentSlot);
                                target = -1;
                            }
                        }
                    }
                }
                ListenToParam(target);
                remembered.push_back({owner, target, position});
                if (target != -1)
                {
                    targets.insert(target);
                }
            }
        }
        if (mPresetManager != nullptr && mPresetManager->AreMacrosLinked() && !mMacrosUserEdited)
        {
            InitMultiMacros(mPresetManager->GetLastPartSlot(), false);
        }
        // UpdateBaseValue subtracts the contributions of the links to a target, so it has to wait
        // until the loop has set them all; earlier it would count links that are about to change.
        // The set folds several links to one target into a single update.
        for (int32_t target : targets)
        {
            UpdateBaseValue(static_cast<uint32_t>(target), ValueOf(static_cast<uint32_t>(target)));
        }
        for (const SRemembered& item : remembered)
        {
            if (item.mOwner != kNone)
            {
                UpdateSelectorsOfMapped(item.mOwner, item.mTarget, item.mPosition);
                UpdateMappedParamName(item.mOwner);
            }
        }
        UpdateHardwareSelectors();
    }
    catch (const std::exception& error)
    {
        log->Log(kCategory, 4, "ParamMappingMgr: LoadCurrentSlot failed: ", error.what());
    }
}

void ParamMappingMgr::OnPresetChanged()
{
    if (mPresetManager == nullptr)
    {
        return;
    }
    PublishScope publish(*this);
    try
    {
        const bool linked = mPresetManager->AreMacrosLinked();
        mControllerSlot = SinglePresetSlot();
        if (mPresetManager->GetPresetMode() == 1)
        {
            const int32_t part = mPresetManager->GetSelectedPart();
            // In mode 1, parts 1 and 2 select the slot of the same number. Any other part gives
            // slot 1 while the macros are linked and slot 0 otherwise.
            mControllerSlot = part == 2 ? 2 : part == 1 ? 1 : linked ? 1 : 0;
        }
        if (!linked)
        {
            mMacrosUserEdited = false;
        }
        const int32_t lastPart = mPresetManager->GetLastPartSlot();
        if (lastPart > 0 && linked && !mMacrosUserEdited)
        {
            InitMultiMacros(lastPart, true);
        }
        const IMappingPresetSource::SReloadState reload = mPresetManager->GetReloadState();
        // Forcing needs mR3 and is blocked by mR1 or by the mR2 pair. The pair blocks only when
        // both halves are set: mR2Slot 0 with mR2Flag true still allows it.
        const bool force = !reload.mR1 && !(reload.mR2Slot != 0 && reload.mR2Flag) && reload.mR3;
        for (int32_t s = 0; s < static_cast<int32_t>(kSlotCount); ++s)
        {
            if (s == mControllerSlot)
            {
                continue;
            }
            // LoadCurrentSlot reads its slot from this member. In preset mode 0 it puts the single
            // preset slot back, so each pass then loads that slot.
            mCurrentSlot = s;
            LoadCurrentSlot(s == 0 && mPresetManager->GetPresetMode() == 1 ? false : force);
        }
        BaseParameter* tab = Control(Modifier::kMapControllerTab);
        if (tab == nullptr)
        {
            mCurrentSlot = mControllerSlot;
            LoadCurrentSlot(false);
        }
        else
        {
            if (reload.mR1)
            {
                // The tab parameter stores a slot as a third: slots 0, 1 and 2 are written below
                // as 0, 0.333 and 0.667, and multiplying by 3 reverses that. A value of 1.0 would
                // give 3 and is limited to 2.
                mControllerSlot = SaturatingCast<int32_t>(3.0f * ValueOf(tab), 0, 2);
            }
            mCurrentSlot = mControllerSlot;
            LoadCurrentSlot(false);
            // The write comes after the load because a load in mode 0 may replace mControllerSlot.
            // It is skipped while the hardware itself is selecting the slot.
            if (!mSelectingSlotFromHardware)
            {
                WriteFloat(tab->GetId(), static_cast<float>(mControllerSlot) / 3.0f,
                           ChangeOrigin::kController);
            }
        }
        if (BaseParameter* edited = Control(Modifier::kMacroEdited))
        {
            if (ValueOf(edited) > 0.0f && mControllerSlot != 0)
            {
                WriteFloat(edited->GetId(), 0.0f, ChangeOrigin::kController);
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4, "ParamMappingMgr: OnPresetChanged failed: ", error.what());
    }
}

// Clears the slots first and then detaches this object from the control parameters and the preset
// manager. Detaching the controls depends on mMappedParams having entries; leaving the preset
// manager does not.
void ParamMappingMgr::Terminate()
{
    PublishScope publish(*this);
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        ClearSlot(s);
    }
    if (!mMappedParams.empty())
    {
        auto detach = [this](BaseParameter* parameter)
        {
            if (parameter != nullptr)
            {
                parameter->RemoveListener(this);
            }
        };
        detach(FindParam(kMidiAssignId));
        // A lookup that throws out_of_range means there is no such parameter to detach from, and
        // the remaining detaches must still run.
        try
        {
            detach(mParamManager.GetHardwareParamInterface(Modifier::kMidiControllerName, 0));
        }
        catch (const std::out_of_range&)
        {
        }
        for (uint32_t entry : {Modifier::kMapAssignModeOn, Modifier::kMapControllerTab,
                               Modifier::kMacroEdited, Modifier::kMacroAssignIndex})
        {
            detach(Control(entry));
        }
        if (BaseParameter* tab = Control(Modifier::kControllerTabSelect1))
        {
            // The three tab selectors have consecutive ids, starting at the id of the first.
            for (uint32_t i = 0; i < 3; ++i)
            {
                detach(FindParam(tab->GetId() + i));
            }
        }
    }
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

} // namespace Vantrel::WrapperLib

/*
 * Computes what a mapped target should be worth, once for live changes and once for the audio
 * thread. A target's value is its base plus the scaled contributions of its drivers, limited to
 * 0..1; a driver without an amount is a direct link and sets the base itself. Live changes go from
 * PropagateMappedChange to ApplyMappingToTarget, which writes parameters and keeps mBaseValues
 * current. The audio path repeats the arithmetic on a published Snapshot and appends results to
 * the caller's vectors. A change to the formula or the base rule has to be made in both paths.
 */
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "Params/ParamMappingInternal.h"

namespace Vantrel::WrapperLib
{

using namespace ParamMappingDetail;

// ---- Values --------------------------------------------------------------

void ParamMappingMgr::GetAllMappablesAndAmountsForMapped(uint32_t targetId, Drivers& out)
{
    // Appends to out without clearing it, so callers pass an empty list. Each pair is an owner and
    // its amount parameter, with kNone as the amount of a direct link. mAmountIds may be shorter
    // than mLinkIds, and the links beyond its end count as direct.
    for (size_t d = 0; d < kSlotCount; ++d)
    {
        for (const auto& [name, data] : mSlots[d].mFamilies)
        {
            const MappingFamily* family = FindFamily(name);
            if (family == nullptr)
            {
                CLog::GetInstance()->Log(kCategory, 4, "Can't find mapping family ", name,
                                         " [ GetAllMappablesAndAmountsForMapped ]");
                continue;
            }
            const int32_t slot = family->mDestSlot == -1 ? static_cast<int32_t>(d) : family->mDestSlot;
            for (size_t i = 0; i < data.mLinkIds.size(); ++i)
            {
                if (Translate(ReadLink(data.mLinkIds[i]), slot) != static_cast<int32_t>(targetId))
                {
                    continue;
                }
                if (family->mType == kFamilySlot)
                {
                    const auto owner = mMappedParams.find(data.mOwnerIds[i]);
                    if (owner == mMappedParams.end())
                    {
                        continue;
                    }
                    // Owners in slot families drive the target only while they belong to the
                    // controller's slot. An owner with a negative mSlot counts as being in the
                    // slot that holds the link: with mControllerSlot 1, such an owner found under
                    // d = 0 is left out.
                    const int32_t ownerSlot =
                        owner->second.mSlot < 0 ? static_cast<int32_t>(d) : owner->second.mSlot;
                    if (ownerSlot != mControllerSlot)
                    {
                        continue;
                    }
                }
                out.emplace_back(data.mOwnerIds[i], i < data.mAmountIds.size() ? data.mAmountIds[i] : kNone);
            }
        }
    }
}

float ParamMappingMgr::SumContributions(const Drivers& drivers, uint32_t leaveOut) const
{
    float sum = 0.0f;
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount == kNone || mapped == kNone || mapped == leaveOut)
        {
            continue;
        }
        // An amount of 0.5 is neutral, and lower amounts subtract. Amount 0.75 with a mapped value
        // of 0.8 adds 2 * 0.25 * 0.8 = 0.4; amount 0 with the same value adds -0.8.
        sum += 2.0f * (ValueOf(amount) - 0.5f) * ValueOf(mapped);
    }
    return sum;
}

// Finds the base in three steps: a direct link from changedId makes value the new base, otherwise
// the stored base is used, otherwise the target's present value is stored and returned. It is
// const for the manager but does change list, which ApplyMappingToTarget passes as mBaseValues.
float ParamMappingMgr::EnsureBaseValue(uint32_t changedId, float value, uint32_t targetId,
                                       const Drivers& drivers, std::vector<BaseValue>& list) const
{
    const bool direct = std::any_of(drivers.begin(), drivers.end(),
                                    [changedId](const auto& driver)
                                    { return driver.first == changedId && driver.second == kNone; });
    auto found = std::find_if(list.begin(), list.end(),
                              [targetId](const BaseValue& base) { return base.mParamId == targetId; });
    if (direct)
    {
        if (found != list.end())
        {
            found->mBase = value;
        }
        else
        {
            list.push_back({targetId, value});
        }
        return value;
    }
    if (found != list.end())
    {
        return found->mBase;
    }
    const float current = ValueOf(targetId);
    list.push_back({targetId, current});
    return current;
}

// Brings direct owners to the base, not to the target's total, because contributions from amounts
// are no part of what a direct control stands for. The origin kMappingAmount makes
// PropagateMappedChange return at once, so these writes do not feed back into the target.
// Selectors are refreshed even when the value already matches.
void ParamMappingMgr::MirrorBaseToDirectOwners(const Drivers& drivers, float base, uint32_t targetId)
{
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount != kNone || mapped == kNone)
        {
            continue;
        }
        if (ValueOf(mapped) != base)
        {
            WriteFloat(mapped, base, ChangeOrigin::kMappingAmount);
        }
        UpdateSelectorsOfMapped(mapped, static_cast<int32_t>(targetId), 0);
    }
}

void ParamMappingMgr::UpdateBaseValue(uint32_t targetId, float value)
{
    PublishScope publish(*this);
    Drivers drivers;
    GetAllMappablesAndAmountsForMapped(targetId, drivers);
    // Works the formula backwards: a target at 0.9 with contributions of 0.4 has the base 0.5. A
    // target at 0.2 would give -0.2 and is stored as 0. The target itself is not written.
    const float base = Clamp01(value - SumContributions(drivers, kNone));
    auto found = std::find_if(mBaseValues.begin(), mBaseValues.end(),
                              [targetId](const BaseValue& entry) { return entry.mParamId == targetId; });
    if (found != mBaseValues.end())
    {
        found->mBase = base;
    }
    else
    {
        mBaseValues.push_back({targetId, base});
    }
    MirrorBaseToDirectOwners(drivers, base, targetId);
}

void ParamMappingMgr::ClearBaseValues(uint32_t slot)
{
    // The list is shared by the slots, so it is emptied as a whole, and only for slot 0.
    if (slot == 0)
    {
        PublishScope publish(*this);
        mBaseValues.clear();
    }
}

void ParamMappingMgr::ApplyMappingToTarget(uint32_t src, float srcValue, uint32_t target, int32_t origin,
                                           bool leaveOutChanged, bool amountChange, uint32_t depth)
{
    Drivers drivers;
    GetAllMappablesAndAmountsForMapped(target, drivers);
    // srcValue counts only for a direct link. The contributions below read parameters through
    // ValueOf, so a source with an amount must already hold its new value when this runs.
    const float base = EnsureBaseValue(src, srcValue, target, drivers, mBaseValues);
    const float total = Clamp01(base + SumContributions(drivers, leaveOutChanged ? src : kNone));
    WriteFloat(target, total, amountChange ? ChangeOrigin::kMappingAmount : ChangeOrigin::kMappingTarget);
    ApplyInstrumentLinks(origin, target);
    MirrorBaseToDirectOwners(drivers, base, target);
    // The write above carries an origin that PropagateMappedChange ignores, so a target that
    // drives others has to be followed from here. It passes on the original origin and one more
    // level of depth.
    if (mParamDescProxy.GetDescriptor(target).mMappable)
    {
        PropagateMappedChange(target, total, origin, depth + 1);
    }
}

void ParamMappingMgr::PropagateMappedChange(uint32_t mappedId, const ParamValue& value, int32_t origin)
{
    PublishScope publish(*this);
    try
    {
        // A value that is not a float is propagated as 0.
        const float number = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
        PropagateMappedChange(mappedId, number, origin, 0);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4,
                                 "ParamMappingMgr: PropagateMappedChange failed: ", error.what());
    }
}

// Chains of mapped targets are followed at most kMaxChainDepth deep; the
// assignment refuses cycles, the depth limit stops any that slip through.
void ParamMappingMgr::PropagateMappedChange(uint32_t mappedId, float value, int32_t origin, uint32_t depth)
{
    // These three origins mark display updates and writes made by the mapping itself; following
    // them would apply the same change again.
    if (origin == ChangeOrigin::kDisplayOnly || origin == ChangeOrigin::kMappingTarget ||
        origin == ChangeOrigin::kMappingAmount || depth >= kMaxChainDepth)
    {
        return;
    }
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || found->second.mNbLinks == 0)
    {
        return;
    }
    // Taken as a copy, so the loop does not depend on the map entry while the writes below run.
    const MappedParamInfo info = found->second;
    for (uint64_t n = 0; n < info.mNbLinks; ++n)
    {
        int32_t target = -1;
        if (GetMappedTarget(mappedId, info, target, n))
        {
            ApplyMappingToTarget(mappedId, value, static_cast<uint32_t>(target), origin, false, false, depth);
        }
    }
}

void ParamMappingMgr::ApplyInstrumentLinks(int32_t origin, uint32_t targetId)
{
    // Changes from the host, a restored state or a preset do not trigger linked parameters.
    // ApplyMappingToTarget hands over the origin of the first change, so this also holds further
    // down a chain.
    if (origin == ChangeOrigin::kHost || origin == ChangeOrigin::kState || origin == ChangeOrigin::kPreset)
    {
        return;
    }
    const int32_t instrument = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mInstrumentIndex;
    if (instrument < 0 || instrument > 44)
    {
        return;
    }
    for (const LinkedParam& link : mInstrumentData[static_cast<size_t>(instrument)].mLinks)
    {
        if (Translate(link.mNameId, mCurrentSlot) != static_cast<int32_t>(targetId))
        {
            continue;
        }
        const int32_t first = Translate(link.mLinkedParamId, mCurrentSlot);
        if (first == -1)
        {
            continue;
        }
        // -1.0f means no condition. If the first parameter is missing or its condition fails, the
        // second is not tried either; when it is tried, it is compared with its own present value.
        if (link.mLinkedIfValue != -1.0f && ValueOf(static_cast<uint32_t>(first)) != link.mLinkedIfValue)
        {
            continue;
        }
        WriteFloat(static_cast<uint32_t>(first), link.mLinkedValue, ChangeOrigin::kMappingTarget);
        const int32_t second = Translate(link.mLinkedParam2Id, mCurrentSlot);
        if (second != -1 &&
            (link.mLinkedIfValue2 == -1.0f || ValueOf(static_cast<uint32_t>(second)) == link.mLinkedIfValue2))
        {
            WriteFloat(static_cast<uint32_t>(second), link.mLinkedValue2, ChangeOrigin::kMappingTarget);
        }
    }
}

// ---- Snapshot and audio thread --------------------------------------------

std::unique_ptr<ParamMappingMgr::Snapshot> ParamMappingMgr::BuildSnapshot() const
{
    auto snapshot = std::make_unique<Snapshot>();
    std::set<uint32_t> valueIds;
    std::map<uint32_t, Drivers> drivers;
    for (const auto& [id, info] : mMappedParams)
    {
        Snapshot::Mapped mapped{id, {}};
        for (uint64_t n = 0; n < info.mNbLinks && n < 1024; ++n)
        {
            int32_t target = -1;
            GetMappedTarget(id, info, target, n);
            // Links without a target are stored as -1, so a position in mTargets stays equal to
            // the link number.
            mapped.mTargets.push_back(target);
            if (target != -1)
            {
                // Indexing alone creates an empty driver list for the target, which the next loop
                // fills. Several links to one target share the entry.
                drivers[static_cast<uint32_t>(target)];
            }
        }
        valueIds.insert(id);
        snapshot->mMapped.push_back(std::move(mapped));
    }
    for (auto& [target, list] : drivers)
    {
        // The cast is needed because the collector is not declared const.
        const_cast<ParamMappingMgr*>(this)->GetAllMappablesAndAmountsForMapped(target, list);
        valueIds.insert(target);
        for (const auto& [mapped, amount] : list)
        {
            if (mapped != kNone)
            {
                valueIds.insert(mapped);
            }
            if (amount != kNone)
            {
                valueIds.insert(amount);
            }
        }
        snapshot->mTargets.push_back({target, list, mParamDescProxy.GetDescriptor(target).mMappable});
    }
    // The set drops duplicates, so an id that is both owner and target is stored once, in
    // ascending order.
    for (uint32_t id : valueIds)
    {
        snapshot->mValues.emplace_back(id, ValueOf(id));
    }
    snapshot->mBaseValues = mBaseValues;
    return snapshot;
}

void ParamMappingMgr::PublishSnapshot()
{
    // Runs first so that the reader has free places to retire into again.
    for (auto& retired : mRetired)
    {
        delete retired.exchange(nullptr, std::memory_order_acq_rel);
    }
    Snapshot* fresh = BuildSnapshot().release();
    // If the reader has the old snapshot out, the exchange returns null and the delete does
    // nothing. If a second publish comes before the reader returns, it gets back and frees the
    // first fresh snapshot, which nobody has read.
    delete mSnapshot.exchange(fresh, std::memory_order_acq_rel);
}

// The reader takes the snapshot out of its slot while it works; the
// publisher never frees a snapshot that is out. A reader that finds a newer
// one on return retires its own for the publisher to free.
const ParamMappingMgr::Snapshot* ParamMappingMgr::AcquireSnapshot()
{
    // Returns null before the first publish and also while another caller has the snapshot out;
    // callers then do nothing for that call.
    return mSnapshot.exchange(nullptr, std::memory_order_acq_rel);
}

void ParamMappingMgr::ReleaseSnapshot(const Snapshot* snapshot)
{
    if (snapshot == nullptr)
    {
        return;
    }
    Snapshot* mine = const_cast<Snapshot*>(snapshot);
    Snapshot* expected = nullptr;
    if (mSnapshot.compare_exchange_strong(expected, mine, std::memory_order_acq_rel))
    {
        return;
    }
    for (auto& retired : mRetired)
    {
        // Must be reset for each place, because a failed exchange overwrites it with the pointer
        // it found there.
        Snapshot* empty = nullptr;
        if (retired.compare_exchange_strong(empty, mine, std::memory_order_acq_rel))
        {
            return;
        }
    }
    // Every retired slot taken: the snapshot is leaked rather than freed here.
    mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
}

// Appends within the capacity that the caller reserved, so push_back never has to allocate. When
// out is full, the remaining bases are dropped and counted as one, not one by one.
void ParamMappingMgr::CopyBaseValues(std::vector<BaseValue>& out)
{
    const Snapshot* snapshot = AcquireSnapshot();
    if (snapshot == nullptr)
    {
        return;
    }
    for (const BaseValue& base : snapshot->mBaseValues)
    {
        if (out.size() >= out.capacity())
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        out.push_back(base);
    }
    ReleaseSnapshot(snapshot);
}

void ParamMappingMgr::ComputeMappedUpdates(uint32_t mappedId, float value,
                                           std::vector<std::pair<uint32_t, float>>& updates,
                                           std::vector<BaseValue>& baseCopy, Drivers& scratch)
{
    // One snapshot serves the whole chain, so every level works with the same links and values.
    // Nothing is written to parameters; the caller receives the new values in updates.
    const Snapshot* snapshot = AcquireSnapshot();
    if (snapshot == nullptr)
    {
        return;
    }
    const uint32_t chain[1] = {mappedId};
    ComputeMappedUpdates(*snapshot, mappedId, value, updates, baseCopy, scratch, 0, chain, 1);
    ReleaseSnapshot(snapshot);
}

void ParamMappingMgr::ComputeMappedUpdates(const Snapshot& snapshot, uint32_t mappedId, float value,
                                           std::vector<std::pair<uint32_t, float>>& updates,
                                           std::vector<BaseValue>& baseCopy, Drivers& scratch, uint32_t depth,
                                           const uint32_t* chain, uint32_t chainLength)
{
    const Snapshot::Mapped* mapped = snapshot.FindMapped(mappedId);
    if (mapped == nullptr || depth >= kMaxChainDepth)
    {
        return;
    }
    for (int32_t target : mapped->mTargets)
    {
        if (target != -1)
        {
            ComputeTargetUpdate(snapshot, mappedId, value, static_cast<uint32_t>(target), updates, baseCopy,
                                scratch, depth, chain, chainLength);
        }
    }
}

void ParamMappingMgr::ComputeTargetUpdate(const Snapshot& snapshot, uint32_t src, float srcValue,
                                          uint32_t target, std::vector<std::pair<uint32_t, float>>& updates,
                                          std::vector<BaseValue>& baseCopy, Drivers& scratch, uint32_t depth,
                                          const uint32_t* chain, uint32_t chainLength)
{
    const Snapshot::Target* entry = snapshot.FindTarget(target);
    static const Drivers kNoDrivers;
    const Drivers& drivers = entry != nullptr ? entry->mDrivers : kNoDrivers;
    scratch.clear();
    for (const auto& driver : drivers)
    {
        if (scratch.size() < scratch.capacity())
        {
            scratch.push_back(driver);
        }
    }
    // The values of the chain's sources are the new ones, not the published ones.
    auto valueOf = [&](uint32_t id)
    {
        if (id == src)
        {
            return srcValue;
        }
        return snapshot.Value(id);
    };
    // Follows the same base rule as EnsureBaseValue, but on baseCopy. When baseCopy is full, the
    // base still counts for this target and only the record of it is lost, which adds one to
    // mDroppedUpdates.
    const bool direct =
        std::any_of(drivers.begin(), drivers.end(),
                    [src](const auto& driver) { return driver.first == src && driver.second == kNone; });
    float base = 0.0f;
    auto found = std::find_if(baseCopy.begin(), baseCopy.end(),
                              [target](const BaseValue& value) { return value.mParamId == target; });
    if (direct)
    {
        base = srcValue;
        if (found != baseCopy.end())
        {
            found->mBase = base;
        }
        else if (baseCopy.size() < baseCopy.capacity())
        {
            baseCopy.push_back({target, base});
        }
        else
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    }
    else if (found != baseCopy.end())
    {
        base = found->mBase;
    }
    else
    {
        base = snapshot.Value(target);
        if (baseCopy.size() < baseCopy.capacity())
        {
            baseCopy.push_back({target, base});
        }
        else
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    }
    float sum = 0.0f;
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount != kNone && mapped != kNone)
        {
            sum += 2.0f * (valueOf(amount) - 0.5f) * valueOf(mapped);
        }
    }
    // A base of 0.5 with amount 0.25 and a mapped value of 0.6 gives 0.5 + 2 * -0.25 * 0.6 = 0.2.
    const float total = Clamp01(base + sum);
    auto append = [this, &updates](uint32_t id, float value)
    {
        if (updates.size() < updates.capacity())
        {
            updates.emplace_back(id, value);
        }
        else
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    };
    append(target, total);
    // Direct owners receive the base, as in MirrorBaseToDirectOwners, but without comparing values
    // first. The source itself is among them when its link is direct.
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount == kNone && mapped != kNone)
        {
            append(mapped, base);
        }
    }
    // A target already in the chain still gets its value but is not followed again: with A driving
    // B and B driving A, the chain A, B stops at A. The length check also keeps the write to
    // next[chainLength] inside the array.
    if (entry != nullptr && entry->mMappable && chainLength < kMaxChainDepth &&
        std::find(chain, chain + chainLength, target) == chain + chainLength)
    {
        uint32_t next[kMaxChainDepth];
        std::copy(chain, chain + chainLength, next);
        next[chainLength] = target;
        ComputeMappedUpdates(snapshot, target, total, updates, baseCopy, scratch, depth + 1, next,
                             chainLength + 1);
    }
}

} // namespace Vantrel::WrapperLib

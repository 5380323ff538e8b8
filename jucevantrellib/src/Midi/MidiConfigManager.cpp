/*
 * Keeps the user's and the controller's lists of MIDI configurations, the current choice in each,
 * and the state by which a moving control takes over a parameter. An edit copies the current
 * configuration, changes the copy and stores it; the store replaces the list entry, publishes a
 * snapshot of both current configurations and records the change for the next merge into the file.
 * GetAssignment reads that snapshot through an atomic pointer and a reader count, without a lock.
 * The lists and change records have no lock of their own, so edits must not overlap. Publish
 * holds, untracked scopes and edit batches are counters and may be nested.
 */
#include "jucevantrellib/Midi/MidiConfigManager.h"

#include "basictools/MidiNoteTable.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

const char* const kDefaultMIDIConfigName = "Default";
const char* const kEmptyMIDIConfigName = "Empty";
// The name of the working copy that SwitchToCurrentlyUsedConfig makes and selects.
const char* const kCurrentlyUsedMIDIConfigName = "Currently Used";

namespace
{

constexpr const char* kSourceName = "MidiConfigManager.cpp";

bool NameEquals(const MidiAssignmentConfig& config, const std::string& name)
{
    return config.GetName() == name;
}

// -1 means not known yet; positions and values lie in 0..1, so a test for below zero is enough.
// Relaxed order suffices for fields that are each atomic and publish no other data.
void ResetState(STakeoverState& state)
{
    state.mHardwareValue.store(-1.0f, std::memory_order_relaxed);
    state.mParamValue.store(-1.0f, std::memory_order_relaxed);
    state.mCaught.store(0, std::memory_order_relaxed);
}

} // namespace

// Refuses rather than repairs: info is written only after all checks have passed, so on false the
// caller's record is unchanged.
bool ReadMidiAssignmentInfo(const void* bytes, uint32_t size, SMidiAssignmentInfo& info)
{
    if (bytes == nullptr || size != sizeof(SMidiAssignmentInfo))
    {
        CLog::GetInstance()->Log("midi", 4, "MIDI assignment record of ", size, " bytes refused");
        return false;
    }
    // Copied out first, because the bytes may not be aligned for the record type.
    SMidiAssignmentInfo read;
    std::memcpy(&read, bytes, sizeof(read));
    // Both numbers at -1 ask for a link to be removed. One alone is refused: controller 74 with
    // channel -1 is neither a removal nor in range.
    const bool unassign = read.mCC == -1 && read.mChannel == -1;
    const bool inRange = read.mCC >= 0 && read.mCC < MidiAssignmentConfig::kNbControllersPerChannel &&
                         read.mChannel >= 0 && read.mChannel < MidiAssignmentConfig::kNbChannels;
    if (!unassign && !inRange)
    {
        CLog::GetInstance()->Log("midi", 4, "MIDI assignment record out of range: cc ", read.mCC, " channel ",
                                 read.mChannel);
        return false;
    }
    info = read;
    return true;
}

// Publishes at once, so that GetAssignment finds a snapshot from the first call on and needs no
// null test.
MidiConfigManager::MidiConfigManager()
    : mTakeoverStates(new STakeoverState[MidiAssignmentConfig::kNbAssignableControllers])
{
    Publish();
}

MidiConfigManager::~MidiConfigManager()
{
    // The live snapshot is held by a raw atomic pointer and has to be deleted by hand. No reader
    // may still be running at this point.
    delete mPublished.exchange(nullptr);
}

MidiConfigManager::PublishHold::PublishHold(MidiConfigManager& manager) : mManager(manager)
{
    ++mManager.mPublishHolds;
}

MidiConfigManager::PublishHold::~PublishHold()
{
    // Only the outermost hold publishes, and only if a publish was asked for in the meantime.
    if (--mManager.mPublishHolds == 0 && mManager.mPublishHeld)
    {
        mManager.mPublishHeld = false;
        // An exception leaving a destructor would end the program, so it is logged here instead.
        try
        {
            mManager.Publish();
        }
        catch (...)
        {
            CLog::GetInstance()->Log("midi", 4, "MIDI configurations could not be published");
        }
    }
}

// While one of these exists, stores, deletions and selections still take effect and publish, but
// are neither recorded as changes nor announced.
MidiConfigManager::UntrackedEdits::UntrackedEdits(MidiConfigManager& manager) : mManager(manager)
{
    ++mManager.mUntrackedEdits;
}

MidiConfigManager::UntrackedEdits::~UntrackedEdits()
{
    --mManager.mUntrackedEdits;
}

MidiConfigManager::EditBatch::EditBatch(MidiConfigManager& manager) : mManager(manager)
{
    ++mManager.mEditBatches;
}

MidiConfigManager::EditBatch::~EditBatch()
{
    mManager.EndBatch();
}

void MidiConfigManager::EndBatch()
{
    // The count goes down in every case; inner batches and batches without a change then end here.
    if (--mEditBatches > 0 || !mBatchChanged)
    {
        return;
    }
    // Cleared before the call, so that a batch opened from within OnMIDIConfigsChanged starts with
    // a clean flag.
    mBatchChanged = false;
    // This runs from EditBatch's destructor, which must not let an exception out.
    try
    {
        OnMIDIConfigsChanged();
    }
    catch (...)
    {
        CLog::GetInstance()->Log("midi", 4, "MIDI configuration changes could not be handed on");
    }
}

// before is the entry as it was ahead of the store, or null when the name was new to the list. The
// difference between the two decides what the next merge writes.
void MidiConfigManager::NoteStore(const std::string& name, const MidiAssignmentConfig* before,
                                  const MidiAssignmentConfig& after)
{
    if (mUntrackedEdits > 0)
    {
        return;
    }
    if (before != nullptr)
    {
        std::set<int32_t> slots;
        for (int32_t k = 0; k < MidiAssignmentConfig::kNbAssignableControllers; ++k)
        {
            // Compared byte by byte, so a change in any field of a slot marks the whole slot.
            if (std::memcmp(&before->mAssignments[k], &after.mAssignments[k], sizeof(SMidiAssignment)) != 0)
            {
                slots.insert(k);
            }
        }
        // A store of the same values changes nothing to save, and must not
        // bring back a configuration another instance has deleted since.
        if (slots.empty())
        {
            return;
        }
        // A store made by one of the edit functions is kept as that edit, to be replayed by its
        // meaning. Other stores add their changed slots to those collected so far.
        if (mPendingEdit != nullptr)
        {
            RecordSlotEdit(name);
        }
        else
        {
            mChangedConfigs[name].mSlots.insert(slots.begin(), slots.end());
        }
    }
    else
    {
        // Made anew: the whole configuration, except a copy of the current
        // one, whose own later edits are its changes.
        const bool deleted = mDeletedConfigs.erase(name) != 0;
        SConfigChange& change = mChangedConfigs[name];
        // Once whole, it stays whole. "Lead" deleted and stored again is whole, so it replaces the
        // file's old "Lead". A copy made by SwitchToCurrentlyUsedConfig is normally not: it is
        // written complete where the file has none, and otherwise only later changes go over the
        // file's version.
        change.mWhole = change.mWhole || deleted || !mCopyingCurrent;
    }
    NoteChange(false);
}

// Moves the pending edit into the list; mPendingEdit must be set. Clearing it tells StoreSlotEdit
// that the edit has been dealt with.
void MidiConfigManager::RecordSlotEdit(const std::string& name)
{
    SSlotEdit& edit = *mPendingEdit;
    edit.mConfig = name;
    // A drag of a range slider is one edit: its last range.
    if (edit.mKind == SSlotEdit::EKind::kRange && !mSlotEdits.empty())
    {
        // Only the newest edit may be replaced, so the order towards other edits is kept. Dragging
        // a maximum through 100, 110 and 127 leaves one edit with 127; a learn in between starts a
        // new one.
        SSlotEdit& last = mSlotEdits.back();
        if (last.mKind == edit.mKind && last.mConfig == name && last.mSlot == edit.mSlot &&
            last.mParamId == edit.mParamId)
        {
            last = edit;
            mPendingEdit.reset();
            return;
        }
    }
    mSlotEdits.push_back(edit);
    // Released only now, because edit refers to the object it owns.
    mPendingEdit.reset();
}

// Carries the edit's meaning past StoreMIDIConfig, which knows only tables: the edit waits in
// mPendingEdit, and NoteStore picks it up if the store changed a slot.
void MidiConfigManager::StoreSlotEdit(const MidiAssignmentConfig& copy, bool controller, SSlotEdit edit)
{
    // Clears the pending edit on every way out, exceptions included. Left behind, it would be
    // recorded for the next unrelated store.
    struct SClear
    {
        std::unique_ptr<SSlotEdit>& mEdit;
        ~SClear() { mEdit.reset(); }
    } clear{mPendingEdit};
    mPendingEdit = std::make_unique<SSlotEdit>(std::move(edit));
    StoreMIDIConfig(copy.GetName(), &copy, controller);
    // A learn of what this table holds already (its other links freed
    // before, or never read) still frees, in the file, the parameter's other
    // links and the controller's other parameter.
    if (mPendingEdit != nullptr && mPendingEdit->mKind == SSlotEdit::EKind::kLearn && !controller &&
        mUntrackedEdits == 0)
    {
        // Reached when the store did not use up the edit, for example because the table was the
        // same byte for byte and StoreMIDIConfig returned early.
        RecordSlotEdit(copy.GetName());
        NoteChange(false);
    }
}

void MidiConfigManager::NoteDeletion(const std::string& name)
{
    if (mUntrackedEdits > 0)
    {
        return;
    }
    // Earlier changes to a deleted configuration have nothing left to apply to; kept, they would
    // reach a later configuration of the same name.
    mChangedConfigs.erase(name);
    mSlotEdits.erase(std::remove_if(mSlotEdits.begin(), mSlotEdits.end(),
                                    [&name](const SSlotEdit& edit) { return edit.mConfig == name; }),
                     mSlotEdits.end());
    // Recorded even if the file never held the name: the merge then simply finds nothing to
    // remove.
    mDeletedConfigs.insert(name);
    NoteChange(false);
}

// selection is true when the choice of configuration changed. That flag stays set until the
// changes are forgotten, so the merge knows whose selection to write.
void MidiConfigManager::NoteChange(bool selection)
{
    if (mUntrackedEdits > 0)
    {
        return;
    }
    mSelectionChanged = mSelectionChanged || selection;
    if (mEditBatches > 0)
    {
        mBatchChanged = true;
        return;
    }
    OnMIDIConfigsChanged();
}

// To be called once the changes are in the file; before that, the next merge would no longer know
// about them.
void MidiConfigManager::ForgetMIDIConfigChanges()
{
    mChangedConfigs.clear();
    mDeletedConfigs.clear();
    mSlotEdits.clear();
    mSelectionChanged = false;
}

// Builds a complete new snapshot and swaps it in, so a reader sees either the old pair of
// configurations or the new one, never a mixture. Call it after every change to a list or a
// current name.
void MidiConfigManager::Publish()
{
    if (mPublishHolds > 0)
    {
        mPublishHeld = true;
        return;
    }
    auto published = std::make_unique<SPublished>();
    published->mUser = *GetMIDIConfigFromList(mCurrentMIDIConfigName, mMIDIConfigs);
    published->mController = *GetMIDIConfigFromList(mCurrentControllerMIDIConfigName, mControllerMIDIConfigs);
    // The name comparisons are made here once, leaving the reader with flags instead of strings.
    published->mControllerNamed = !mCurrentControllerMIDIConfigName.empty();
    published->mControllerIsDefault = mCurrentControllerMIDIConfigName == kDefaultMIDIConfigName;
    published->mUserNamed = published->mUser.mName[0] != '\0';
    ++mPublishCount;
    SPublished* old = mPublished.exchange(published.release(), std::memory_order_seq_cst);
    if (old != nullptr)
    {
        // A reader may have loaded this pointer just before the exchange, so it is set aside
        // rather than deleted.
        mRetired.emplace_back(old);
    }
    // A reader that started after the exchange sees the new copy only.
    if (mReaders.load(std::memory_order_seq_cst) == 0)
    {
        // Readers raise the count before they load the pointer. A count of zero after the exchange
        // therefore means that nobody holds a retired snapshot; otherwise they wait for a later
        // publish.
        mRetired.clear();
    }
}

// Gives the first entry with exactly this name, or -1.
int MidiConfigManager::FindMIDIConfigIndex(const std::string& name,
                                           const std::vector<MidiAssignmentConfig>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (NameEquals(list[i], name))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool MidiConfigManager::HasMIDIConfigInList(const std::string& name,
                                            const std::vector<MidiAssignmentConfig>& list)
{
    return FindMIDIConfigIndex(name, list) != -1;
}

// Replacing in place keeps the list order, which is also the order of the names and of the saved
// file.
void MidiConfigManager::StoreMIDIConfigInList(const std::string& name, const MidiAssignmentConfig* config,
                                              std::vector<MidiAssignmentConfig>& list)
{
    const int index = FindMIDIConfigIndex(name, list);
    if (index >= 0)
    {
        list[static_cast<size_t>(index)] = *config;
    }
    else
    {
        list.push_back(*config);
    }
}

// Does not return null: an unknown name gives the shared empty configuration. A pointer into the
// list holds only until the list is next changed, so callers that edit take a copy first.
const MidiAssignmentConfig*
MidiConfigManager::GetMIDIConfigFromList(const std::string& name,
                                         const std::vector<MidiAssignmentConfig>& list)
{
    const int index = FindMIDIConfigIndex(name, list);
    return index >= 0 ? &list[static_cast<size_t>(index)] : &mEmptyConfig;
}

void MidiConfigManager::DeleteMIDIConfig(const std::string& name)
{
    // The name may be the current name, which changes below.
    const std::string deleted = name;
    const int index = FindMIDIConfigIndex(deleted, mMIDIConfigs);
    if (index < 0)
    {
        return;
    }
    // Worked out before the current name may move on below.
    const bool wasCurrent = deleted == mCurrentMIDIConfigName;
    mMIDIConfigs.erase(mMIDIConfigs.begin() + index);
    // After the erase, the same index holds the following entry: deleting the second of three
    // while it is current selects the former third.
    if (wasCurrent && static_cast<size_t>(index) < mMIDIConfigs.size())
    {
        mCurrentMIDIConfigName = mMIDIConfigs[static_cast<size_t>(index)].GetName();
    }
    Publish();
    // Joins the deletion and the change of selection into one notice, sent after the new state has
    // been published.
    const EditBatch batch(*this);
    NoteDeletion(deleted);
    if (wasCurrent)
    {
        NoteChange(true);
    }
}

// The single way by which edits reach a list. config must not be null, and name should be the one
// the configuration carries, since later lookups go by the stored name.
void MidiConfigManager::StoreMIDIConfig(const std::string& name, const MidiAssignmentConfig* config,
                                        bool controller)
{
    std::vector<MidiAssignmentConfig>& list = controller ? mControllerMIDIConfigs : mMIDIConfigs;
    // The same bytes stored again change neither the list nor the published
    // copy: nothing is copied or published.
    const int index = FindMIDIConfigIndex(name, list);
    if (index >= 0 &&
        std::memcmp(&list[static_cast<size_t>(index)], config, sizeof(MidiAssignmentConfig)) == 0)
    {
        return;
    }
    // The old entry has to be copied before it is overwritten, and only when NoteStore will
    // compare it. It stays null for a new name, which NoteStore takes as made anew.
    std::unique_ptr<MidiAssignmentConfig> before;
    if (!controller && index >= 0 && mUntrackedEdits == 0)
    {
        before = std::make_unique<MidiAssignmentConfig>(list[static_cast<size_t>(index)]);
    }
    StoreMIDIConfigInList(name, config, list);
    Publish();
    // Changes to the controller list are not recorded, as the merge covers the user list only.
    if (!controller)
    {
        NoteStore(name, before.get(), *config);
    }
}

bool MidiConfigManager::HasMIDIConfig(const std::string& name)
{
    return HasMIDIConfigInList(name, mMIDIConfigs);
}

const MidiAssignmentConfig* MidiConfigManager::GetMIDIConfig(const std::string& name)
{
    return GetMIDIConfigFromList(name, mMIDIConfigs);
}

std::vector<std::string> MidiConfigManager::GetMIDIConfigNames()
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mMIDIConfigs)
    {
        names.push_back(config.GetName());
    }
    return names;
}

int MidiConfigManager::GetMIDIConfigCount()
{
    return static_cast<int>(mMIDIConfigs.size());
}

const MidiAssignmentConfig* MidiConfigManager::GetCurrentMIDIConfig(bool controller)
{
    if (controller)
    {
        return GetMIDIConfigFromList(mCurrentControllerMIDIConfigName, mControllerMIDIConfigs);
    }
    return GetMIDIConfigFromList(mCurrentMIDIConfigName, mMIDIConfigs);
}

const std::string& MidiConfigManager::GetCurrentMIDIConfigName()
{
    return mCurrentMIDIConfigName;
}

// A name the list does not hold selects nothing, and lookups then give the empty configuration.
void MidiConfigManager::SetCurrentMIDIConfig(const std::string& name)
{
    if (name != mCurrentMIDIConfigName)
    {
        // The stored positions belong to links of the configuration being left; kept, a control
        // could count as caught for a parameter it has never met.
        ResetAllTakeoverStates();
    }
    std::string chosen = HasMIDIConfigInList(name, mMIDIConfigs) ? name : std::string();
    // Compares the resolved name, so asking for an unknown name when nothing is selected is not
    // reported as a change.
    if (chosen == mCurrentMIDIConfigName)
    {
        return;
    }
    mCurrentMIDIConfigName = std::move(chosen);
    Publish();
    NoteChange(true);
}

// Works like the user selection, except that it is neither recorded nor announced: only the
// published snapshot changes.
void MidiConfigManager::SetCurrentControllerMIDIConfig(const std::string& name)
{
    if (name != mCurrentControllerMIDIConfigName)
    {
        ResetAllTakeoverStates();
    }
    std::string chosen = HasMIDIConfigInList(name, mControllerMIDIConfigs) ? name : std::string();
    if (chosen == mCurrentControllerMIDIConfigName)
    {
        return;
    }
    mCurrentControllerMIDIConfigName = std::move(chosen);
    Publish();
}

std::string MidiConfigManager::GetCurrentControllerMIDIConfigName()
{
    return mCurrentControllerMIDIConfigName;
}

bool MidiConfigManager::HasControllerMIDIConfig(const std::string& name)
{
    return HasMIDIConfigInList(name, mControllerMIDIConfigs);
}

void MidiConfigManager::SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool controller)
{
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
        channel >= MidiAssignmentConfig::kNbChannels)
    {
        return;
    }
    const EditBatch batch(*this);
    // The edit is made on a copy, since StoreMIDIConfig compares it with the list entry to find
    // out what changed.
    MidiAssignmentConfig copy = *GetCurrentMIDIConfig(controller);
    SMidiAssignment& slot = copy.mAssignments[MidiAssignmentConfig::SlotIndexOf(cc, channel)];
    slot.mIsRelative = relative ? 1 : 0;
    SSlotEdit edit;
    edit.mKind = SSlotEdit::EKind::kRelative;
    edit.mSlot = MidiAssignmentConfig::SlotIndexOf(cc, channel);
    // Remembers which parameter the control drove. The replay on the file's version then applies
    // only where the slot still drives it; -1 for a free slot matches no linked parameter.
    edit.mParamId = slot.mAssigned != 0 ? slot.mParamId : -1;
    edit.mIsRelative = slot.mIsRelative;
    StoreSlotEdit(copy, controller, std::move(edit));
}

// Out-of-range numbers are ignored without a log entry. The range is given in 0..1 and kept in the
// slot as two bytes.
void MidiConfigManager::SetMIDICCRange(int32_t cc, int32_t channel, bool controller, float min, float max)
{
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
        channel >= MidiAssignmentConfig::kNbChannels)
    {
        return;
    }
    MidiAssignmentConfig copy = *GetCurrentMIDIConfig(controller);
    SMidiAssignment& slot = copy.mAssignments[MidiAssignmentConfig::SlotIndexOf(cc, channel)];
    slot.mMin = NormalizedToMidiValue(min);
    slot.mMax = NormalizedToMidiValue(max);
    SSlotEdit edit;
    edit.mKind = SSlotEdit::EKind::kRange;
    edit.mSlot = MidiAssignmentConfig::SlotIndexOf(cc, channel);
    edit.mParamId = slot.mAssigned != 0 ? slot.mParamId : -1;
    // The edit keeps the converted bytes, so a replay writes exactly what this table holds.
    edit.mMin = slot.mMin;
    edit.mMax = slot.mMax;
    StoreSlotEdit(copy, controller, std::move(edit));
}

// Links a parameter to a control, or, with cc at -1, removes the parameter's link; channel is then
// ignored. Returns false when there was nothing to remove or a number is out of range. A learn
// does not free the parameter's other slots in this table; ApplySlotEdit does that in the file's
// version.
bool MidiConfigManager::SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool controller)
{
    CLog* log = CLog::GetInstance();
    log->Log("midi", 1, "MidiConfigManager::SetMIDICCAssigned [CC ", cc, ",Ch", channel, "]");
    if (cc == -1)
    {
        int32_t foundCC = -1;
        int32_t foundChannel = -1;
        FindCCForParam(paramId, foundCC, foundChannel, controller);
        if (foundCC == -1)
        {
            return false;
        }
        MidiAssignmentConfig copy = *GetCurrentMIDIConfig(controller);
        // One link is removed per call, the first that FindCCForParam meets.
        SMidiAssignment& slot = copy.mAssignments[MidiAssignmentConfig::SlotIndexOf(foundCC, foundChannel)];
        slot.mParamId = -1;
        slot.mAssigned = 0;
        SSlotEdit edit;
        edit.mKind = SSlotEdit::EKind::kRemoval;
        edit.mParamId = paramId;
        edit.mSlot = MidiAssignmentConfig::SlotIndexOf(foundCC, foundChannel);
        StoreSlotEdit(copy, controller, std::move(edit));
        // The control starts afresh at its next link instead of counting as having caught the old
        // parameter.
        ResetTakeoverState(foundCC, foundChannel);
        return true;
    }
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel)
    {
        log->Assert(false, "false", __LINE__, kSourceName, "internal", "out of range CC");
        return false;
    }
    if (channel < 0 || channel >= MidiAssignmentConfig::kNbChannels)
    {
        log->Assert(false, "channel < MidiAssignmentConfig::kNbChannels", __LINE__, kSourceName, "internal",
                    "out of range channel");
        return false;
    }
    MidiAssignmentConfig copy = *GetCurrentMIDIConfig(controller);
    SMidiAssignment& slot = copy.mAssignments[MidiAssignmentConfig::SlotIndexOf(cc, channel)];
    // A new link starts absolute and with the full range. The take-over mode is left alone, so one
    // set while the control was free still applies.
    slot.mAssigned = 1;
    slot.mParamId = paramId;
    slot.mIsRelative = 0;
    slot.mMin = NormalizedToMidiValue(0.0f);
    slot.mMax = NormalizedToMidiValue(1.0f);
    SSlotEdit edit;
    edit.mKind = SSlotEdit::EKind::kLearn;
    edit.mParamId = paramId;
    edit.mSlot = MidiAssignmentConfig::SlotIndexOf(cc, channel);
    edit.mMin = slot.mMin;
    edit.mMax = slot.mMax;
    edit.mTakeoverMode = slot.mTakeoverMode;
    StoreSlotEdit(copy, controller, std::move(edit));
    ResetTakeoverState(cc, channel);
    return true;
}

namespace
{

// The assigned flag has to be tested too: a free slot in a new table holds 0 and would otherwise
// seem to drive parameter 0.
bool Drives(const SMidiAssignment& slot, int32_t paramId)
{
    return slot.mAssigned != 0 && slot.mParamId == paramId;
}

// The slot drives nothing; its take-over mode stays with the controller.
void Free(SMidiAssignment& slot)
{
    slot.mAssigned = 0;
    slot.mParamId = -1;
}

} // namespace

// Repeats an edit on another version of the configuration, the one read from the file, which may
// hold other links by now. Removal, relative and range edits therefore act only if the slot still
// drives the same parameter.
void MidiConfigManager::ApplySlotEdit(MidiAssignmentConfig& config, const SSlotEdit& edit)
{
    using EKind = SSlotEdit::EKind;
    // The slot number is used as an index directly, so one outside the table is dropped.
    if (edit.mSlot < 0 || edit.mSlot >= MidiAssignmentConfig::kNbAssignableControllers)
    {
        return;
    }
    SMidiAssignment& slot = config.mAssignments[edit.mSlot];
    switch (edit.mKind)
    {
    case EKind::kLearn:
        // A parameter keeps one control. Learning parameter 7 on slot 20 while the file has it on
        // slot 3 frees slot 3, then links slot 20 and displaces whatever that slot drove.
        for (int32_t k = 0; k < MidiAssignmentConfig::kNbAssignableControllers; ++k)
        {
            if (k != edit.mSlot && Drives(config.mAssignments[k], edit.mParamId))
            {
                Free(config.mAssignments[k]);
            }
        }
        slot.mAssigned = 1;
        slot.mParamId = edit.mParamId;
        slot.mIsRelative = 0;
        slot.mMin = edit.mMin;
        slot.mMax = edit.mMax;
        slot.mTakeoverMode = edit.mTakeoverMode;
        break;
    case EKind::kRemoval:
        // If another instance has since given this control to a different parameter, that newer
        // link stays.
        if (Drives(slot, edit.mParamId))
        {
            Free(slot);
        }
        break;
    case EKind::kRelative:
        if (Drives(slot, edit.mParamId))
        {
            slot.mIsRelative = edit.mIsRelative;
        }
        break;
    case EKind::kRange:
        if (Drives(slot, edit.mParamId))
        {
            slot.mMin = edit.mMin;
            slot.mMax = edit.mMax;
        }
        break;
    }
}

// Moves the user to a working copy, so that later edits leave the configuration chosen before
// unchanged. It does nothing for the controller list or when the copy is already current.
void MidiConfigManager::SwitchToCurrentlyUsedConfig(bool controller)
{
    if (controller || mCurrentMIDIConfigName == kCurrentlyUsedMIDIConfigName)
    {
        return;
    }
    const EditBatch batch(*this);
    MidiAssignmentConfig copy = *GetCurrentMIDIConfig(false);
    copy.SetName(kCurrentlyUsedMIDIConfigName);
    // Set only around the store, where NoteStore reads it to tell this copy from a configuration
    // made anew.
    mCopyingCurrent = true;
    StoreMIDIConfig(kCurrentlyUsedMIDIConfigName, &copy, false);
    mCopyingCurrent = false;
    // Comes after the store, since a name not yet in the list would select nothing.
    SetCurrentMIDIConfig(kCurrentlyUsedMIDIConfigName);
}

// The lowest controller number wins, then the lowest channel: with links at controller 7 channel 3
// and controller 10 channel 0, the answer is 7 and 3. Without a link both come back as -1.
void MidiConfigManager::FindCCForParam(int32_t paramId, int32_t& cc, int32_t& channel, bool controller)
{
    const MidiAssignmentConfig* config = GetCurrentMIDIConfig(controller);
    for (int32_t c = 0; c < MidiAssignmentConfig::kNbControllersPerChannel; ++c)
    {
        for (int32_t ch = 0; ch < MidiAssignmentConfig::kNbChannels; ++ch)
        {
            // A new table's free slots hold parameter 0: only assigned slots count.
            const SMidiAssignment& slot = config->mAssignments[MidiAssignmentConfig::SlotIndexOf(c, ch)];
            if (slot.mAssigned != 0 && slot.mParamId == paramId)
            {
                cc = c;
                channel = ch;
                return;
            }
        }
    }
    cc = -1;
    channel = -1;
}

// Answers from the published snapshot without taking a lock or allocating. paramId stays -1 when
// the control drives nothing, and the other outputs then hold their defaults.
void MidiConfigManager::GetAssignment(int32_t cc, int32_t channel, int32_t& paramId, float& min, float& max,
                                      bool& relative, int32_t& takeoverMode, bool preferController) const
{
    paramId = -1;
    min = 0.0f;
    max = 1.0f;
    relative = false;
    takeoverMode = 0;
    // Out-of-range numbers read nothing (the table would be overrun).
    if (cc < 0 || channel < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel ||
        channel >= MidiAssignmentConfig::kNbChannels)
    {
        return;
    }
    // The count must go up before the pointer is loaded. The other way round, Publish could see no
    // readers and delete the snapshot between the two steps.
    mReaders.fetch_add(1, std::memory_order_seq_cst);
    const SPublished* published = mPublished.load(std::memory_order_seq_cst);
    const int32_t index = MidiAssignmentConfig::SlotIndexOf(cc, channel);
    const SMidiAssignment& fromController = published->mController.mAssignments[index];
    const SMidiAssignment& fromUser = published->mUser.mAssignments[index];
    const int32_t controllerParam = fromController.mAssigned ? fromController.mParamId : -1;
    const int32_t userParam = fromUser.mAssigned ? fromUser.mParamId : -1;
    const SMidiAssignment* answer = nullptr;
    // The controller's link wins if it is asked for, exists, and its configuration is not
    // "Default"; a "Default" one wins only while no user configuration is named. With controller
    // "Default" and a named user configuration, the user's slot decides alone, even if it is free.
    // A controller slot without a link falls through to the user's.
    if (preferController && published->mControllerNamed && controllerParam != -1 &&
        (!published->mControllerIsDefault || !published->mUserNamed))
    {
        answer = &fromController;
    }
    else if (userParam != -1)
    {
        answer = &fromUser;
    }
    if (answer != nullptr)
    {
        paramId = answer->mParamId;
        // Back from byte to fraction: 64 gives about 0.504, and 127 gives 1.
        min = static_cast<float>(answer->mMin) / 127.0f;
        max = static_cast<float>(answer->mMax) / 127.0f;
        relative = answer->mIsRelative == 1;
        takeoverMode = answer->mTakeoverMode;
    }
    // Everything needed has been copied out by now; from here on the snapshot may be deleted.
    mReaders.fetch_sub(1, std::memory_order_seq_cst);
}

// Reads the list itself and not the snapshot, so it must not run while another thread edits.
bool MidiConfigManager::IsMIDICCRelative(int32_t cc, int32_t channel, bool controller)
{
    if (cc < 0 || channel < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel ||
        channel >= MidiAssignmentConfig::kNbChannels)
    {
        return false;
    }
    const SMidiAssignment& slot =
        GetCurrentMIDIConfig(controller)->mAssignments[MidiAssignmentConfig::SlotIndexOf(cc, channel)];
    return slot.mAssigned != 0 && slot.mIsRelative == 1;
}

bool MidiConfigManager::CheckSlot(int32_t cc, int32_t channel) const
{
    CLog* log = CLog::GetInstance();
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel)
    {
        log->Assert(false, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", __LINE__, kSourceName,
                    "internal", "out of range CC");
        return false;
    }
    if (channel < 0 || channel >= MidiAssignmentConfig::kNbChannels)
    {
        log->Assert(false, "channel < MidiAssignmentConfig::kNbChannels", __LINE__, kSourceName, "internal",
                    "out of range channel");
        return false;
    }
    return true;
}

// Gives -1 for numbers outside the table, after CheckSlot has logged them. Callers must test for
// it before indexing.
int MidiConfigManager::GetSlotIndex(int32_t cc, int32_t channel) const
{
    if (!CheckSlot(cc, channel))
    {
        return -1;
    }
    return MidiAssignmentConfig::SlotIndexOf(cc, channel);
}

void MidiConfigManager::ResetTakeoverState(int32_t cc, int32_t channel)
{
    const int index = GetSlotIndex(cc, channel);
    if (index >= 0)
    {
        ResetState(mTakeoverStates[index]);
    }
}

void MidiConfigManager::ResetAllTakeoverStates()
{
    for (int32_t i = 0; i < MidiAssignmentConfig::kNbAssignableControllers; ++i)
    {
        ResetState(mTakeoverStates[i]);
    }
}

// A new notice replaces one that has not been taken yet, and an empty text clears it without
// calling the listener.
void MidiConfigManager::SetFileNotice(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mNoticeMutex);
    mFileNotice = text;
    if (mNoticeListener && !text.empty())
    {
        // Called with mNoticeMutex held, and std::mutex cannot be locked twice by one thread: the
        // listener must not call any of the three notice functions itself, only arrange for the
        // notice to be fetched later.
        mNoticeListener();
    }
}

void MidiConfigManager::SetFileNoticeListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(mNoticeMutex);
    mNoticeListener = std::move(listener);
}

std::string MidiConfigManager::TakeFileNotice()
{
    std::lock_guard<std::mutex> lock(mNoticeMutex);
    std::string text;
    // The swap leaves the stored notice empty, so each one is handed out once.
    text.swap(mFileNotice);
    return text;
}

void MidiConfigManager::SetGlobalTakeoverMode(int32_t mode)
{
    // The global mode cannot refer to itself: the loop at the start of ApplyTakeover would never
    // end.
    if (mode != kTakeoverGlobal)
    {
        mGlobalTakeoverMode.store(mode, std::memory_order_relaxed);
    }
}

// Decides what a control at position x does to a parameter whose present value comes in through
// paramValue. True means paramValue holds the value to set; false means the parameter stays as it
// is. Each slot remembers the last position, the last value and whether the control has caught the
// parameter, so calls must come in the order of the control's movements.
bool MidiConfigManager::ApplyTakeover(int32_t cc, int32_t channel, int32_t mode, float* paramValue, float x)
{
    while (mode == kTakeoverGlobal)
    {
        mode = mGlobalTakeoverMode.load(std::memory_order_relaxed);
    }
    if (mode == kTakeoverLegacyRelative)
    {
        // Back to a controller number, which then gives the value without using any stored state.
        // An x of 1.0 gives 128 and is held at 127; an x of 1/127 gives 1 and so 65/127.
        int32_t c = static_cast<int32_t>(x * 128.0f);
        c = c < 0 ? 0 : (c > 127 ? 127 : c);
        *paramValue = c < 64 ? static_cast<float>(c + 64) / 127.0f : static_cast<float>(128 - c) / 127.0f;
        return true;
    }
    const float saved = *paramValue;
    const int index = GetSlotIndex(cc, channel);
    if (index < 0)
    {
        return false;
    }
    STakeoverState& s = mTakeoverStates[index];
    // The parameter is no longer where this control left it, so something else has moved it. The
    // control loses its hold and has to catch the value again, or the next movement would make it
    // jump. The comparison is exact, so the caller has to pass back the value unrounded.
    if (s.mCaught.load(std::memory_order_relaxed) == 1 &&
        *paramValue != s.mParamValue.load(std::memory_order_relaxed))
    {
        ResetState(s);
    }
    // kApply takes over x, kCatch does the same and marks the control as caught, and kHold leaves
    // the parameter alone but remembers the position.
    enum
    {
        kApply,
        kCatch,
        kHold
    } outcome = kHold;
    const float p = *paramValue;
    const float hardware = s.mHardwareValue.load(std::memory_order_relaxed);
    if (mode == kTakeoverNone)
    {
        outcome = kApply;
    }
    else if (mode == kTakeoverKnob)
    {
        const int32_t acceleration = mAccelerationMode.load(std::memory_order_relaxed);
        if (acceleration == 0)
        {
            outcome = kApply;
        }
        else if (hardware < 0.0f)
        {
            // The first movement has no earlier position to measure from. Holding stores x and the
            // present value as the reference for the next one.
            outcome = kHold;
        }
        else
        {
            float d = x - hardware;
            d = acceleration == 2 ? d * 4.0f : (acceleration == 1 ? d + d : d);
            // The reference pair is not moved on here. With 0.50 and 0.30 stored and acceleration
            // 1, x at 0.51 gives 0.32 and x at 0.52 gives 0.34, both measured from 0.50.
            const float v = s.mParamValue.load(std::memory_order_relaxed) + d;
            *paramValue = v;
            if (v >= 1.0f || v <= 0.0f)
            {
                *paramValue = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
                // At either end the reference is dropped, so the next movement sets a new one and
                // turning back is measured from there.
                s.mHardwareValue.store(-1.0f, std::memory_order_relaxed);
                s.mParamValue.store(-1.0f, std::memory_order_relaxed);
            }
            return true;
        }
    }
    else if (s.mCaught.load(std::memory_order_relaxed) == 1)
    {
        outcome = kApply;
    }
    else if (std::fabs(x - p) <= 0.0078125f)
    {
        // Within 1/128 of the parameter the jump is negligible, so the control takes hold: x at
        // 0.505 catches a value of 0.5.
        outcome = kCatch;
    }
    else if (x == hardware)
    {
        // The control has not moved, so there is no direction to judge by.
        outcome = kHold;
    }
    else if (mode == kTakeoverHook)
    {
        // Catches once the control has reached or passed the value, which shows as positions on
        // opposite sides. With the value at 0.5, going from 0.4 to 0.6 gives 0.1 times -0.1, below
        // zero. Without an earlier position it has to wait.
        outcome = (hardware >= 0.0f && (x - p) * (hardware - p) <= 0.0f) ? kCatch : kHold;
    }
    else if (mode == kTakeoverScale)
    {
        if (hardware < 0.0f)
        {
            outcome = kHold;
        }
        else
        {
            const float dh = x - hardware;
            // The way left in the direction of movement, for the parameter and for the control.
            // Their ratio scales the step so that both approach the end together.
            const float room = dh > 0.0f ? 1.0f - p : p;
            const float hwRoom = dh > 0.0f ? 1.0f - x : x;
            float step;
            // The control is at its end stop; this avoids a division by zero.
            if (hwRoom == 0.0f)
            {
                step = 0.0f;
            }
            else if (room > hwRoom)
            {
                // The parameter has further to go, so it moves faster than the control, by 1/64 at
                // the least. Value 0.2 and a move from 0.5 to 0.6 leave 0.8 against 0.4: the step
                // is 0.2 and the value becomes 0.4.
                const float magnitude = room / hwRoom * std::fabs(dh);
                step = (magnitude > 0.015625f ? magnitude : 0.015625f) * (dh < 0.0f ? -1.0f : 1.0f);
            }
            else
            {
                // The parameter has less way left and moves more slowly. Value 0.8 with the same
                // move leaves 0.2 against 0.4: half of 0.08 is 0.04, which gives 0.84.
                step = room / hwRoom * (dh * 0.8f);
            }
            float n = p + step;
            n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
            *paramValue = n;
            // The scaled step has reached or crossed the control's position, so the two have met;
            // the parameter then takes x itself and follows directly from now on.
            if ((x - p) * (x - n) <= 0.0f)
            {
                outcome = kCatch;
            }
            else
            {
                // Not met yet: the scaled value is applied, and this position becomes the start of
                // the next movement.
                s.mHardwareValue.store(x, std::memory_order_relaxed);
                s.mParamValue.store(n, std::memory_order_relaxed);
                return true;
            }
        }
    }
    if (outcome == kHold)
    {
        // Even a held movement is remembered, since the next call needs it to find the direction
        // or a crossing.
        s.mHardwareValue.store(x, std::memory_order_relaxed);
        s.mParamValue.store(p, std::memory_order_relaxed);
        *paramValue = saved;
        return false;
    }
    if (outcome == kCatch)
    {
        s.mCaught.store(1, std::memory_order_relaxed);
    }
    *paramValue = x;
    s.mHardwareValue.store(x, std::memory_order_relaxed);
    // The next call compares the incoming value with this one to see whether something else has
    // moved the parameter.
    s.mParamValue.store(x, std::memory_order_relaxed);
    return true;
}

// Fills the record that ReadMidiAssignmentInfo takes apart. Nothing is checked here; the range
// test, and the meaning of -1 for both controller and channel, are on the reading side.
void MidiConfigManager::MakeMidiAssignmentInfo(int32_t paramId, int32_t cc, int32_t channel, bool relative,
                                               bool controller, SMidiAssignmentInfo& info, float min,
                                               float max)
{
    // The record travels as raw bytes, so padding between the fields is zeroed too and holds no
    // leftover memory.
    std::memset(&info, 0, sizeof(info));
    info.mParamId = paramId;
    info.mCC = cc;
    info.mChannel = channel;
    info.mMin = min;
    info.mMax = max;
    info.mIsRelative = relative ? 1 : 0;
    info.mIsControllerConfig = controller ? 1 : 0;
}

} // namespace Vantrel::JuceVantrelLib

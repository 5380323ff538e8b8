#pragma once

#include "jucevantrellib/Midi/MidiAssignmentConfig.h"

#include "jucevantrellib/Midi/IMidiAssignmentQuery.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

extern const char* const kDefaultMIDIConfigName;       // "Default"
extern const char* const kEmptyMIDIConfigName;         // "Empty"
extern const char* const kCurrentlyUsedMIDIConfigName; // "Currently Used"

struct STakeoverState
{
    std::atomic<float> mHardwareValue{-1.0f};
    std::atomic<float> mParamValue{-1.0f};
    std::atomic<int32_t> mCaught{0};
};

// The MIDI-learn model: a user list and a controller list of named
// configurations, each with a current one, plus the take-over state of every
// controller slot.
//
// Threads: edits, loads and selections run on the component's message or
// host threads; the audio thread reads assignments through GetAssignment and
// runs ApplyTakeover. Every edit publishes an immutable copy of the two
// current configurations through an atomic pointer; older copies are freed on
// the editing thread once no reader holds one. Take-over states are atomics.
class MidiConfigManager : public WrapperLib::IMidiAssignmentQuery
{
public:
    MidiConfigManager();
    ~MidiConfigManager() override;
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    virtual void DeleteMIDIConfig(const std::string& name);
    virtual void StoreMIDIConfig(const std::string& name, const MidiAssignmentConfig* config,
                                 bool controller);
    virtual bool HasMIDIConfig(const std::string& name);
    virtual const MidiAssignmentConfig* GetMIDIConfig(const std::string& name);
    virtual std::vector<std::string> GetMIDIConfigNames();
    virtual int GetMIDIConfigCount();
    virtual const MidiAssignmentConfig* GetCurrentMIDIConfig(bool controller);
    virtual const std::string& GetCurrentMIDIConfigName();
    virtual void SetCurrentMIDIConfig(const std::string& name);
    virtual void SetCurrentControllerMIDIConfig(const std::string& name);
    virtual std::string GetCurrentControllerMIDIConfigName();
    virtual bool HasControllerMIDIConfig(const std::string& name);
    virtual void SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool controller);
    virtual void SetMIDICCRange(int32_t cc, int32_t channel, bool controller, float min, float max);
    virtual bool SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool controller);
    // The end of edits that are not saved one by one (a range slider's
    // drag): a component that saves the user's file writes them now.
    virtual void CommitMIDIConfigEdits() {}
    virtual int FindMIDIConfigIndex(const std::string& name, const std::vector<MidiAssignmentConfig>& list);
    virtual bool HasMIDIConfigInList(const std::string& name, const std::vector<MidiAssignmentConfig>& list);
    virtual void StoreMIDIConfigInList(const std::string& name, const MidiAssignmentConfig* config,
                                       std::vector<MidiAssignmentConfig>& list);
    virtual const MidiAssignmentConfig* GetMIDIConfigFromList(const std::string& name,
                                                              const std::vector<MidiAssignmentConfig>& list);

    void SwitchToCurrentlyUsedConfig(bool controller);
    void FindCCForParam(int32_t paramId, int32_t& cc, int32_t& channel, bool controller);
    // The mapping manager's query, on the same scan.
    void FindCCForParam(uint32_t paramId, int32_t& cc, int32_t& channel, bool controller) override
    {
        FindCCForParam(static_cast<int32_t>(paramId), cc, channel, controller);
    }
    // Audio thread safe: reads the published copy, builds no strings.
    void GetAssignment(int32_t cc, int32_t channel, int32_t& paramId, float& min, float& max, bool& relative,
                       int32_t& takeoverMode, bool preferController) const;
    bool IsMIDICCRelative(int32_t cc, int32_t channel, bool controller);
    void ResetTakeoverState(int32_t cc, int32_t channel);
    void ResetAllTakeoverStates();
    int GetSlotIndex(int32_t cc, int32_t channel) const;

    bool ApplyTakeover(int32_t cc, int32_t channel, int32_t mode, float* paramValue, float hwValue);
    void SetGlobalTakeoverMode(int32_t mode);
    int32_t GetGlobalTakeoverMode() const { return mGlobalTakeoverMode.load(std::memory_order_relaxed); }
    void SetAccelerationMode(int32_t mode) { mAccelerationMode.store(mode, std::memory_order_relaxed); }
    int32_t GetAccelerationMode() const { return mAccelerationMode.load(std::memory_order_relaxed); }

    static void MakeMidiAssignmentInfo(int32_t paramId, int32_t cc, int32_t channel, bool relative,
                                       bool controller, SMidiAssignmentInfo& info, float min, float max);

    const STakeoverState& GetTakeoverState(int32_t slotIndex) const { return mTakeoverStates[slotIndex]; }
    // How many copies were published so far (editing thread): edits that
    // change nothing publish none.
    uint64_t GetPublishCount() const { return mPublishCount; }

    // A message for the user about the configurations' files (the user's
    // file could not be read and was set aside, or could not be written),
    // kept until the MIDI configuration widget shows it once.
    void SetFileNotice(const std::string& text);
    std::string TakeFileNotice();
    // Called (on the thread that sets it, under the notice's lock: it must
    // only ask its own thread to take the notice later) whenever a notice is
    // set; an empty function removes it. The widget that shows notices sets
    // one while it lives.
    void SetFileNoticeListener(std::function<void()> listener);

    // While one lives, the changes reach the audio thread's copy once, when
    // the last one ends: a file of many configurations is published once
    // instead of once per configuration.
    class PublishHold
    {
    public:
        explicit PublishHold(MidiConfigManager& manager);
        ~PublishHold();
        PublishHold(const PublishHold&) = delete;
        PublishHold& operator=(const PublishHold&) = delete;

    private:
        MidiConfigManager& mManager;
    };

    // This instance's own changes to the user list since it was read or
    // saved, which a save of the user's file writes over what the file
    // holds then: per configuration, the slots it changed, or the whole
    // configuration (one it made under a new name); the configurations it
    // deleted; and whether the current configuration is another one.
    struct SConfigChange
    {
        bool mWhole = false;
        std::set<int32_t> mSlots;
    };
    // A learn, a removal or a dialog edit of one slot, as the player made
    // it: a save applies it to what the file holds then (ApplySlotEdit), so
    // that it changes only what the player changed and another instance's
    // newer change stays.
    struct SSlotEdit
    {
        enum class EKind
        {
            kLearn,
            kRemoval,
            kRelative,
            kRange,
        };
        EKind mKind = EKind::kLearn;
        std::string mConfig;
        int32_t mParamId = -1;
        int32_t mSlot = -1;
        int32_t mIsRelative = 0;
        uint8_t mMin = 0;
        uint8_t mMax = 127;
        // A learn's take-over mode: the one the slot has in the table it was
        // made in (a controller keeps its mode whatever it drives).
        int32_t mTakeoverMode = 0;
    };
    // The one rule of these edits, the same for this table, the audio
    // component's (which hears a learn as the removal of each of the
    // parameter's links, then the link) and the user's file:
    // - a learn leaves the parameter on the slot only (its other slots
    //   freed), with the edit's range and take-over mode, not relative; the
    //   slot's other parameter keeps its other slots;
    // - a removal frees the slot it names, and only while it still drives
    //   the parameter;
    // - the relative flag and the range are set only where the slot still
    //   drives the parameter they were set for.
    // A freed slot keeps its take-over mode: the controller's next link has
    // it.
    static void ApplySlotEdit(MidiAssignmentConfig& config, const SSlotEdit& edit);
    bool HasMIDIConfigChanges() const
    {
        return !mChangedConfigs.empty() || !mDeletedConfigs.empty() || !mSlotEdits.empty() ||
               mSelectionChanged;
    }
    const std::map<std::string, SConfigChange>& GetMIDIConfigChanges() const { return mChangedConfigs; }
    // In the order they were made.
    const std::vector<SSlotEdit>& GetMIDISlotEdits() const { return mSlotEdits; }
    const std::set<std::string>& GetDeletedMIDIConfigNames() const { return mDeletedConfigs; }
    bool IsMIDIConfigSelectionChanged() const { return mSelectionChanged; }
    void ForgetMIDIConfigChanges();

    // While one lives, edits are not changes of this instance: what a file
    // load stores is what the file holds.
    class UntrackedEdits
    {
    public:
        explicit UntrackedEdits(MidiConfigManager& manager);
        ~UntrackedEdits();
        UntrackedEdits(const UntrackedEdits&) = delete;
        UntrackedEdits& operator=(const UntrackedEdits&) = delete;

    private:
        MidiConfigManager& mManager;
    };

    // While one lives, OnMIDIConfigsChanged waits: the edits of one action
    // (a learn, an import) are told once, when the last batch ends.
    class EditBatch
    {
    public:
        explicit EditBatch(MidiConfigManager& manager);
        ~EditBatch();
        EditBatch(const EditBatch&) = delete;
        EditBatch& operator=(const EditBatch&) = delete;

    private:
        MidiConfigManager& mManager;
    };

protected:
    // Called on the editing thread after an edit outside a batch, or at the
    // end of the outermost batch, changed the user list or its selection.
    virtual void OnMIDIConfigsChanged() {}

    std::vector<MidiAssignmentConfig>& UserList() { return mMIDIConfigs; }
    std::vector<MidiAssignmentConfig>& ControllerList() { return mControllerMIDIConfigs; }

private:
    struct SPublished
    {
        MidiAssignmentConfig mUser;
        MidiAssignmentConfig mController;
        bool mControllerNamed = false;
        bool mControllerIsDefault = false;
        bool mUserNamed = false;
    };

    // Checks the three range assertions; false (nothing touched) when one
    // failed without throwing.
    bool CheckSlot(int32_t cc, int32_t channel) const;
    void Publish();
    // Records a change (a store of name with these slots, a deletion, or a
    // new selection when name is null) and tells it unless a batch waits.
    void NoteStore(const std::string& name, const MidiAssignmentConfig* before,
                   const MidiAssignmentConfig& after);
    void NoteDeletion(const std::string& name);
    // Stores copy, the current configuration with edit made, noting edit
    // as what changed.
    void StoreSlotEdit(const MidiAssignmentConfig& copy, bool controller, SSlotEdit edit);
    void RecordSlotEdit(const std::string& name);
    void NoteChange(bool selection);
    void EndBatch();

    MidiAssignmentConfig mEmptyConfig;
    std::string mCurrentMIDIConfigName;
    std::vector<MidiAssignmentConfig> mMIDIConfigs;
    std::string mCurrentControllerMIDIConfigName;
    std::vector<MidiAssignmentConfig> mControllerMIDIConfigs;
    std::atomic<int32_t> mGlobalTakeoverMode{0};
    std::atomic<int32_t> mAccelerationMode{0};
    std::unique_ptr<STakeoverState[]> mTakeoverStates;

    std::atomic<SPublished*> mPublished{nullptr};
    mutable std::atomic<int32_t> mReaders{0};
    std::vector<std::unique_ptr<SPublished>> mRetired;
    int mPublishHolds = 0;
    bool mPublishHeld = false;
    uint64_t mPublishCount = 0;
    std::mutex mNoticeMutex;
    std::string mFileNotice;
    std::function<void()> mNoticeListener;
    std::map<std::string, SConfigChange> mChangedConfigs;
    std::set<std::string> mDeletedConfigs;
    std::vector<SSlotEdit> mSlotEdits;
    // The edit of the store under way, when it is one of a slot.
    std::unique_ptr<SSlotEdit> mPendingEdit;
    bool mSelectionChanged = false;
    // Set while the current configuration is copied to "Currently Used": the
    // copy is no change of its slots.
    bool mCopyingCurrent = false;
    int mUntrackedEdits = 0;
    int mEditBatches = 0;
    bool mBatchChanged = false;
};

} // namespace Vantrel::JuceVantrelLib

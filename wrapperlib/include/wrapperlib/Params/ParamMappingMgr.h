/*
 * Turns a change of one mapped parameter, such as a macro or a hardware control, into changes of
 * the parameters its links point to. The configuration fills the families, and each slot then
 * holds the ids its family entries stand for. OnParamChanged receives the changes, and the
 * propagation methods combine a target's base value with the contributions of the parameters that
 * drive it. The message thread owns all this state. The audio thread works from a published
 * snapshot and from lists its caller supplies, so it never walks the maps and vectors that the
 * message thread may be changing.
 */
#pragma once

#include "jucevantrellib/Midi/IMidiAssignmentQuery.h"
#include "jucevantrellib/Preset/IMappingPresetSource.h"
#include "wrapperlib/Params/IHardwareTextSink.h"
#include "wrapperlib/Params/IParamListener.h"
#include "wrapperlib/Params/IParamManager.h"
#include "wrapperlib/Params/IParamSelectorView.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParamMappingInstrumentData.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::WrapperLib
{

enum EMappingFamilyType : int32_t
{
    kFamilyDest = 0,
    kFamilyInstrument = 1,
    kFamilySlot = 2,
};

// One "param" element of the mapping configuration.
struct MappingFamily
{
    std::string mName;
    EMappingFamilyType mType = kFamilyDest;
    std::vector<MappingPage> mPages;
    bool mDefaultMapping = true;
    // Starts as three empty strings, one for each slot, so indexes 0 to 2 are valid even when the
    // configuration gives no prefix.
    std::vector<std::string> mPrefixSlots = std::vector<std::string>(3);
    bool mAllowEmpty = true;
    // -1 lies outside the slot range 0 to 2 and so stands for no fixed slot.
    int32_t mDestSlot = -1;
};

// What one family amounts to in one slot. SlotState keeps one of these under each family key, so
// the same family can have different ids in slots 0, 1 and 2.
struct FamilySlotData
{
    std::vector<uint32_t> mLinkIds;
    std::vector<uint32_t> mOwnerIds;
    std::vector<uint32_t> mAmountIds;
    // A set, so a target name that several entries or conditions mention is held once.
    std::set<std::string> mTargetNames;
};

// Ties a mapped parameter to its family and its links. Only the names of the first link and first
// amount are kept, with the number of links; GetLinkParams answers the ids for a given position.
struct MappedParamInfo
{
    // Not owned. It is valid only as long as the family it points to stays where it is in memory.
    const MappingFamily* mFamily = nullptr;
    std::string mFirstLinkName;
    std::string mFirstAmountName;
    uint64_t mNbLinks = 0;
    int32_t mSlot = -1;
};

// The part of a target's value that is its own, kept apart from what its drivers add. Without it a
// new contribution would be added to a sum that already holds the old one, and the target would
// drift with every movement of the driver.
struct BaseValue
{
    uint32_t mParamId = 0;
    float mBase = 0.0f;
};

// Lets macros and hardware controls drive other parameters. Runs on the
// message thread; the audio thread only reads the held flags and computes,
// from an immutable snapshot published after each change, the packets that a
// host change of a mapped parameter causes.
class ParamMappingMgr : public IParamListener, public PresetManagerListener
{
public:
    // Sizes mSlots and mSelectHeld, and the three select accessors read indexes 0 to 2 directly.
    // IParametersModifier declares its own kSlotCount with the same number; the two must stay
    // equal.
    static constexpr size_t kSlotCount = 3;
    // A target may itself be a mapped parameter, so propagation calls itself with a growing depth.
    // This limit bounds that recursion.
    static constexpr uint32_t kMaxChainDepth = 8;
    // The unsigned twin of kNoParamId: converting the int32_t -1 to uint32_t gives exactly
    // 0xFFFFFFFF, so "none" survives a cast in either direction.
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;

    // The four objects are kept as references and must outlive the manager. The preset source is
    // handed over later through Init and is null until then.
    ParamMappingMgr(IParamManager& paramManager, IMidiAssignmentQuery& midiAssignments,
                    InstrumentParamDescProxy& proxy, IHardwareTextSink& hardwareText);
    // Defined outside the header because Snapshot is incomplete here. The snapshot members are raw
    // pointers in atomics, which free nothing by themselves.
    ~ParamMappingMgr() override;
    // The manager registers its own address as a listener and owns raw snapshot pointers; a copy
    // would be registered nowhere and would own the same snapshots a second time.
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // Set-up and slots.
    void Init(IMappingPresetSource* presetManager);
    // The folder and the instrument lookup have to be set before this call, since reading
    // instrument pages resolves names through the lookup.
    bool LoadConfig();
    bool InitMappingParams(uint32_t slot, int32_t instrumentIndex);
    void Terminate();
    void ClearSlot(uint32_t slot);
    void LoadCurrentSlot(bool force);
    void ReloadCurrentSlot() { LoadCurrentSlot(true); }
    void OnPresetChanged();
    void SetInstrumentLookup(InstrumentNameLookup lookup) { mInstrumentLookup = std::move(lookup); }
    // The folder holding "mapping.pref.xml"; the resources folder when empty.
    void SetConfigFolder(const std::string& folder) { mConfigFolder = folder; }

    // Listeners.
    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;
    // A change of the preset manager itself has no effect here; only a change of the current
    // preset leads to work.
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override { OnPresetChanged(); }
    // Only the pointer is stored, so a view must be unregistered under the same name before it is
    // destroyed.
    void RegisterSelector(const std::string& name, IParamSelectorView* selector);
    void UnregisterSelector(const std::string& name, IParamSelectorView* selector);

    // Values.
    void PropagateMappedChange(uint32_t mappedId, const ParamValue& value, int32_t origin);
    void UpdateBaseValue(uint32_t targetId, float value);
    void ClearBaseValues(uint32_t slot);
    // Each pair holds a driving parameter's id first and its amount's id second. The list has the
    // form that SumContributions and EnsureBaseValue take as drivers.
    void GetAllMappablesAndAmountsForMapped(uint32_t targetId,
                                            std::vector<std::pair<uint32_t, uint32_t>>& out);

    // Audio thread: no allocation (the caller's lists are filled within their
    // capacity; what does not fit is counted and dropped), no lock.
    void CopyBaseValues(std::vector<BaseValue>& out);
    // Call CopyBaseValues into baseCopy first: the computation works on that copy, not on
    // mBaseValues, which belongs to the message thread. Reserve all three lists beforehand,
    // because a list without capacity loses its entries instead of growing.
    void ComputeMappedUpdates(uint32_t mappedId, float value,
                              std::vector<std::pair<uint32_t, float>>& updates,
                              std::vector<BaseValue>& baseCopy,
                              std::vector<std::pair<uint32_t, uint32_t>>& scratch);
    // Relaxed order is enough, since the number is only a statistic and no other data is read on
    // the strength of it.
    uint64_t GetDroppedUpdateCount() const { return mDroppedUpdates.load(std::memory_order_relaxed); }
    // Each flag is a separate atomic, so two of these calls in a row may see different moments;
    // they give no joint picture of the three buttons.
    bool IsFirstSlotSelectHeld() const { return mSelectHeld[0].load(std::memory_order_acquire); }
    bool IsSecondSlotSelectHeld() const { return mSelectHeld[1].load(std::memory_order_acquire); }
    bool IsThirdSlotSelectHeld() const { return mSelectHeld[2].load(std::memory_order_acquire); }
    // A held select button was used for something else (a split, an
    // octave): its release selects no part.
    void MarkHeldSelectUsed() { mPartSelectsChord = true; }

    // Assignment and queries.
    void SetMapping(uint32_t linkId, int32_t slot, int32_t targetId);
    void AssignTarget(uint32_t mappedId, int32_t targetId, int32_t n);
    bool AssignParamToMappedByName(const std::string& mappedName, const std::string& targetName, int32_t n,
                                   int32_t depth);
    void AssignTargetToSelected(int32_t targetId);
    void InitMultiMacros(int32_t part, bool reset);
    int32_t GetEditedMacroIndex();
    void SetEditedMacroIndex(int32_t n);
    // The id leaves through a signed integer, so an internal parameter comes out negative: bit 31
    // with local index 5 of slot 1 (60005) reads as -2147423643. Compare with kNoParamId; a test
    // for less than 0 would drop valid targets.
    bool GetMappedTarget(uint32_t mappedId, const MappedParamInfo& info, int32_t& targetId, uint64_t n) const;
    bool GetMappedParamId(uint32_t mappedId, int32_t& targetId) const;
    bool GetMappedParamIds(uint32_t mappedId, std::vector<uint32_t>& out) const;
    // A link and its amount belong together by position n, so both ids are answered in one call.
    bool GetLinkParams(uint32_t mappedId, uint64_t n, uint32_t& linkId, uint32_t& amountId) const;
    int32_t GetLinkTarget(uint32_t linkId, int32_t slot) const;
    bool IsMappedToMacro(uint32_t mappedId) const;
    bool IsMappedToPlainParam(uint32_t mappedId) const;
    bool GetMacroIndex(uint32_t id, int32_t& n) const;
    bool GetMacroIndexByName(const std::string& name, int32_t& n) const;

    // Control parameters, pages and the editor.
    int32_t GetControllerSlot() const { return mControllerSlot; }
    int32_t GetSelectedMappedParamId() const { return mSelectedMappedParamId; }
    uint32_t GetCurrentMappingPage(int32_t type) const;
    std::string GetCurrentControllerName() const;
    struct SHardwareControlTarget
    {
        uint32_t mControl;
        int32_t mTarget;
        int32_t mSecondTarget;
    };
    std::vector<SHardwareControlTarget> GetHardwareControlTargets() const;
    void UpdateHardwareSelectors();
    int32_t SelectMappedParamForAssign(int32_t id, bool publish);
    void EnterMapAssignMode(const std::string& name);
    void ExitMapAssignMode();
    // What the editor's controls draw in the assignment modes.
    bool IsMapAssignModeOn() const { return mMapAssignModeOn; }
    // The mapped parameter whose target is being assigned, -1 when none.
    int32_t GetAssignTargetParamId() const { return mSelectedMappedParamId; }
    // The current target of the mapped parameter takes several mappings itself.
    bool HasSeveralMappingPositions(uint32_t mappedId) const;
    // The parameter is mapped and its current target cannot be assigned: unset
    // where its family allows no empty target, or not mappable.
    bool IsCurrentTargetUnmappable(uint32_t mappedId) const;
    int32_t SelectAssignTarget(int32_t id, int32_t previous);
    std::vector<std::pair<std::string, std::string>> GetMappingDescription(uint32_t mappedId,
                                                                           bool withPrefix) const;
    std::vector<std::pair<std::string, std::string>> GetMappingDescription(const std::string& name,
                                                                           bool withPrefix) const;
    void GetParamDisplayNames(uint32_t id, std::string& name, std::string& prefix) const;
    std::string GetMappedParamLabel(uint32_t id, bool withPrefix) const;
    void DumpMappings(uint32_t id) const;

    // Read access for the components and tests.
    const std::vector<MappingFamily>& GetFamilies() const { return mFamilies; }
    // This getter and its neighbours return the live containers, not copies. Use them on the
    // message thread only, and keep no iterator across a call that loads a slot or changes an
    // assignment.
    const std::map<uint32_t, MappedParamInfo>& GetMappedParams() const { return mMappedParams; }
    const std::vector<BaseValue>& GetBaseValues() const { return mBaseValues; }
    const std::vector<uint32_t>& GetMacroIds() const { return mMacroIds; }
    const std::vector<std::string>& GetMacroNames() const { return mMacroNames; }
    const InstrumentMappingTable& GetInstrumentData() const { return mInstrumentData; }
    const std::map<uint32_t, std::string>& GetDisplayNames(uint32_t slot) const
    {
        // at() throws std::out_of_range for a slot of 3 or more, where operator[] would read past
        // the array.
        return mSlots.at(slot).mDisplayNames;
    }
    const std::map<std::string, FamilySlotData>& GetSlotFamilies(uint32_t slot) const
    {
        return mSlots.at(slot).mFamilies;
    }
    int32_t GetCurrentSlot() const { return mCurrentSlot; }
    // The reverse of GetLinkParams: it leads from a link's name back to the mapped parameter that
    // owns the link.
    bool FindMappedParamOfLink(const std::string& linkName, uint32_t& mappedId, int32_t slot) const;
    bool FindMappedParamOfAmount(const std::string& amountName, uint32_t& mappedId, int32_t slot) const;

private:
    struct SlotState
    {
        // All three array elements start with 0 here, so the index must be set before it tells the
        // slots apart.
        int32_t mSlotIndex = 0;
        int32_t mInstrumentIndex = 0;
        std::map<std::string, FamilySlotData> mFamilies;
        std::map<uint32_t, std::string> mDisplayNames;
        // The ids on which the manager is registered as a listener for this slot, remembered so
        // that the registrations can be undone when the slot is cleared.
        std::set<uint32_t> mListenedIds;
    };
    struct Snapshot;
    class PublishScope;

    // Configuration.
    bool LoadMappedParams(const rapidxml::xml_node<char>& element, const std::string& prefix);
    bool LoadSlotPages(const rapidxml::xml_node<char>& element, MappingFamily& family);

    // Helpers.
    int32_t SinglePresetSlot() const;
    // The macro's name, else its display name.
    std::string MacroLabel(uint32_t mappedId) const;
    // Takes a signed id, so a result of FindIdInSlot can be passed without a cast.
    void ListenToParam(int32_t id);
    void StopListening(uint32_t id);
    BaseParameter* FindParam(uint32_t id) const;
    BaseParameter* Control(uint32_t entry) const;
    float ValueOf(uint32_t id) const;
    float ValueOf(const BaseParameter* parameter) const;
    void WriteFloat(uint32_t id, float value, int32_t origin);
    void WriteControl(uint32_t entry, float value, int32_t origin);
    int32_t ReadLink(uint32_t linkId) const;
    int32_t Translate(int32_t linkValue, int32_t slot) const;
    int32_t SlotOfMapped(const MappedParamInfo& info) const;
    int32_t SlotOfMapped(uint32_t mappedId) const;
    // The pointer leads into mFamilies and lasts only until that vector changes.
    const MappingFamily* FindFamily(const std::string& name) const;
    // Internal ids have bit 31 set, so "not found" is this one value, not any
    // negative id.
    static constexpr int32_t kNoParamId = -1;
    int32_t FindIdInSlot(const std::string& name, int32_t slot) const;
    // The entry's conditions can send the link to another parameter than the entry's own name, so
    // the target depends on current parameter values and has to be evaluated again when they
    // change.
    bool Evaluate(const MappingEntry& entry, int32_t slot, std::string& target) const;
    // A float of -1 in the condition means not given, so 0 is a real operand: mDiscreteValue = 0
    // tests for the first item and must not be taken as absent.
    bool TestCondition(const MappingCondition& condition, int32_t slot, bool& result) const;
    static uint32_t ItemIndex(const SParamDescriptor& descriptor, float value);
    static std::string StripTrailingDigits(const std::string& text);
    static int TrailingNumber(const std::string& text);
    // leaveOut names one driver whose share is skipped, which lets a caller count the changed
    // driver separately with its new value.
    float SumContributions(const std::vector<std::pair<uint32_t, uint32_t>>& drivers,
                           uint32_t leaveOut) const;
    // The list is passed in, so the caller decides which base values are read and completed. Being
    // const, the method changes mBaseValues only when that is the list handed over.
    float EnsureBaseValue(uint32_t changedId, float value, uint32_t targetId,
                          const std::vector<std::pair<uint32_t, uint32_t>>& drivers,
                          std::vector<BaseValue>& list) const;
    void MirrorBaseToDirectOwners(const std::vector<std::pair<uint32_t, uint32_t>>& drivers, float base,
                                  uint32_t targetId);
    void ApplyMappingToTarget(uint32_t src, float srcValue, uint32_t target, int32_t origin,
                              bool leaveOutChanged, bool amountChange, uint32_t depth);
    // The recursive form of the public method: it takes a plain float and carries the depth that
    // is held against kMaxChainDepth.
    void PropagateMappedChange(uint32_t mappedId, float value, int32_t origin, uint32_t depth);
    void ApplyInstrumentLinks(int32_t origin, uint32_t targetId);
    // To be asked before a link is written. If A already drives B, giving B the target A would
    // make each change feed itself, and only the depth limit would end it.
    bool WouldCloseCycle(uint32_t mappedId, int32_t targetId) const;
    void UpdateSelectorsOfMapped(uint32_t mappedId, int32_t targetId, int32_t position);
    void UpdateMappedParamName(uint32_t mappedId);
    void SelectEditedMacro();
    bool HandleControlParam(uint32_t id, const ParamValue& value);
    void HandleMappingValues(uint32_t id, const ParamValue& value, int32_t origin);
    void SetSelectorsSkin(const std::string& skin);

    // Snapshot for the audio thread.
    void PublishSnapshot();
    std::unique_ptr<Snapshot> BuildSnapshot() const;
    // Every snapshot taken here must go back through ReleaseSnapshot. If a newer one was published
    // meanwhile, the old one is parked in mRetired, because freeing memory on the audio thread
    // could block it. Nothing has been published at first, so null is a possible answer.
    const Snapshot* AcquireSnapshot();
    void ReleaseSnapshot(const Snapshot* snapshot);
    // chain and chainLength carry the ids already on the current path as a plain array, so a loop
    // can be recognised without allocating.
    void ComputeTargetUpdate(const Snapshot& snapshot, uint32_t src, float srcValue, uint32_t target,
                             std::vector<std::pair<uint32_t, float>>& updates,
                             std::vector<BaseValue>& baseCopy,
                             std::vector<std::pair<uint32_t, uint32_t>>& scratch, uint32_t depth,
                             const uint32_t* chain, uint32_t chainLength);
    void ComputeMappedUpdates(const Snapshot& snapshot, uint32_t mappedId, float value,
                              std::vector<std::pair<uint32_t, float>>& updates,
                              std::vector<BaseValue>& baseCopy,
                              std::vector<std::pair<uint32_t, uint32_t>>& scratch, uint32_t depth,
                              const uint32_t* chain, uint32_t chainLength);

    IParamManager& mParamManager;
    IMappingPresetSource* mPresetManager = nullptr;
    IMidiAssignmentQuery& mMidiAssignments;
    InstrumentParamDescProxy& mParamDescProxy;
    IHardwareTextSink& mHardwareText;
    InstrumentNameLookup mInstrumentLookup;
    std::string mConfigFolder;
    // The elements lie in the vector itself, so adding, removing or reloading families invalidates
    // the pointers in MappedParamInfo::mFamily; mMappedParams must then be rebuilt as well.
    std::vector<MappingFamily> mFamilies;
    bool mMapAssignModeOn = false;
    bool mMacroAssignOn = false;
    // Two accessors, GetSelectedMappedParamId and GetAssignTargetParamId, answer this same field.
    int32_t mSelectedMappedParamId = -1;
    std::vector<uint32_t> mMacroIds;
    std::vector<uint32_t> mMacroNameParamIds;
    std::vector<std::string> mMacroNames;
    int32_t mControllerSlot = 0;
    int32_t mCurrentSlot = 0;
    bool mSelectingSlotFromHardware = false;
    bool mReloadingForController = false;
    bool mMacrosUserEdited = false;
    std::map<uint32_t, MappedParamInfo> mMappedParams;
    // Several views may show the same parameter, hence a list for each id. The views are not
    // owned.
    std::map<uint32_t, std::vector<IParamSelectorView*>> mComponentsByParam;
    std::vector<BaseValue> mBaseValues;
    std::array<SlotState, kSlotCount> mSlots;
    std::atomic<bool> mSelectHeld[kSlotCount];
    InstrumentMappingTable mInstrumentData;
    bool mPartSelectsChord = false;

    // A count and not a flag, so that one changing operation can run inside another without the
    // inner one ending the outer one's scope.
    uint32_t mPublishDepth = 0;
    std::atomic<Snapshot*> mSnapshot{nullptr};
    // Snapshots that the audio thread gave back after a newer one was
    // published; freed on the message thread.
    static constexpr size_t kRetiredSlots = 8;
    // The braces set all the pointers to null. The fixed array lets the audio thread give a
    // snapshot back without allocating or locking.
    std::array<std::atomic<Snapshot*>, kRetiredSlots> mRetired{};
    std::atomic<uint64_t> mDroppedUpdates{0};
};

} // namespace Vantrel::WrapperLib

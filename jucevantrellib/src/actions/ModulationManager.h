#pragma once

#include "actions/SignalDispatcher.h"
#include "jucevantrellib/actions/ModulationManagerDest.h"

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class ButtonControlled;

// One component set of a modulation source; several records may share one
// index. The components belong to the user interface; a deleted one is
// nulled in every record.
struct SModulationSrc
{
    size_t mIndex = 0;
    ButtonControlled* mTitle = nullptr;
    DeclarativeUI::IViewControlled* mAmount = nullptr;
    DeclarativeUI::IViewControlled* mSidechain = nullptr;
    DeclarativeUI::IViewControlled* mScAmount = nullptr;
    int mGroup = 0;
    int mScAmountParamIndex = 0;
    // The components behind the three bindings, to recognise their deletion.
    SmartComponent* mAmountComponent = nullptr;
    SmartComponent* mSidechainComponent = nullptr;
    SmartComponent* mScAmountComponent = nullptr;
};

// One destination component (or only a select component) of a destination.
struct SModulationDest
{
    size_t mIndex = 0;
    SmartComponent* mComponent = nullptr;
    DeclarativeUI::IViewControlled* mControlled = nullptr;
    SmartComponent* mSelect = nullptr;
    ModulationManagerDest* mDest = nullptr;
    bool mOnlyOneSrc = false;
    std::array<int, 3> mGroups{0, 0, 0};
};

// A component that only takes part in the group forwarding.
struct SModulationMisc
{
    int mGroup = 0;
    SmartComponent* mComponent = nullptr;
};

struct ModulationManagerAttributes
{
    bool mHoverOnSrc = false;
    bool mSignalAssignedToDst = false;
    std::vector<SModulationDest> mDests;
    std::vector<SModulationSrc> mSrcs;
    std::vector<SModulationMisc> mMisc;
    uint64_t mNbDests = 0;
    uint64_t mNbSrcs = 0;
    juce::Colour mSrcColorAssigned{0x00FFFFFFu};
    juce::Colour mSrcColorDefault{0x00FFFFFFu};
    bool mUseSrcColors = false;
    bool mAllowRmPopup = false;
};

// The user-interface side of a modulation routing: sources shown by title
// buttons and amount components, destinations shown by the components of
// the modulable parameters. One amount parameter per (source s, destination
// d) pair, at first + s + N_src x d; the manager owns no value of its own. It
// follows the current source and destination parameters (never both set),
// rebinds the destinations to the focused source's amounts and the sources'
// amount components to the current destination's, colours the source
// buttons, previews a hovered source or destination after 50 ms, removes
// modulations from a menu and forwards slots and signals to groups of its
// components. Message thread only.
class ModulationManager : public ModulationManagerAttributes,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlledWithParamList,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public juce::MultiTimer
{
public:
    enum ERole : size_t
    {
        kFirstAmount = 0,
        kCurrentModSrc,
        kCurrentModDest,
        kFirstActivated,
        kFirstDestAssigned,
        kFirstSidechain,
        kFirstSidechainAmount,
        kNbRoles
    };
    enum SlotType
    {
        kVoid = 0,
        kInt = 1,
        kString = 2
    };

    static ModulationManager* Create(const XmlNode* node, const std::string& name, SShared& shared);
    static void AddAllSrcAndDst(const XmlNode* node, ModulationManagerAttributes& attributes,
                                const std::string& name, SShared& shared);

    // Throws CException on a description error.
    ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<uint32_t>& paramIds, const std::vector<std::string>& paramTitles,
                      const ModulationManagerAttributes& attributes);
    ~ModulationManager() override;

    void AddSlotToTransfer(const std::string& title, const std::vector<int>& groups, const std::string& slot,
                           SlotType type);
    void AddSignalToTransfer(const std::string& title, const std::vector<int>& groups,
                             const std::string& signal, int type, const std::string& combine);

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback(int timerId) override;

    // The id of a pair in the block that starts at first; -1 (as an
    // unsigned id) for an unbound block or an index out of range (logged).
    uint32_t GetPairParamId(uint32_t first, int64_t src, int64_t dest) const;
    std::pair<int64_t, int64_t> GetSrcDestFromParamId(uint32_t first, uint32_t id) const;

    int64_t GetCurrentSrc() const { return mCurrentSrc; }
    int64_t GetCurrentDest() const { return mCurrentDest; }
    int64_t GetHoveredSrc() const { return mHoveredSrc; }
    int64_t GetHoveredDest() const { return mHoveredDest; }
    const std::vector<SModulationSrc>& GetSrcs() const { return mSrcs; }
    const std::vector<SModulationDest>& GetDests() const { return mDests; }
    const std::vector<SModulationMisc>& GetMisc() const { return mMisc; }

private:
    struct SConnection
    {
        SmartComponent* mComponent = nullptr;
        std::string mSignal;
        DeclarativeUI::Slots* mSlots = nullptr;
        std::string mSlot;
    };

    void Listen(SmartComponent* component, bool forEvents);
    void Connect(SmartComponent* component, const std::string& slot, const char* error, int line);
    bool HearsEventsOf(SmartComponent* component) const { return mEventSources.count(component) != 0; }
    int64_t SelectedIndex(uint32_t paramId);
    float Neutral(size_t dest) const;
    // The controller of a pair, after the role's position in the manager's
    // own list is rebound to it.
    IParameterController& PairController(size_t role, uint32_t id);
    void WritePair(size_t role, uint32_t id, bool notify, float value);
    void ApplyFocusedSrc(int64_t src);
    void ApplyCurrentDest(int64_t dest);
    void ColourTitle(ButtonControlled* title, bool assigned);
    void SignalSrcsAssignedToDest(int64_t dest, float neutral);
    void OnSrcAmountChanged(int paramId, float value);
    void OnSidechainChanged(uint32_t first, int paramId);
    void ShowRemoveModulationMenu(const SModulationDest& record);
    std::vector<SmartComponent*> GroupMembers(const std::vector<int>& groups) const;

    uint32_t mFirstAmountId = kInvalidId;
    uint32_t mFirstActivatedId = kInvalidId;
    uint32_t mFirstSidechainId = kInvalidId;
    uint32_t mFirstSidechainAmountId = kInvalidId;
    int64_t mHoveredSrc = -1;
    int64_t mHoveredDest = -1;
    int64_t mCurrentSrc = -1;
    int64_t mCurrentDest = -1;
    boost::signals2::signal<void(int)> mFocusedSrc;
    boost::signals2::signal<void(int, int)> mSrcAssignedToCurrentDst;
    std::deque<SignalDispatcher> mInternalDispatchers;
    std::unordered_map<std::string, boost::signals2::signal<void(int)>> mTransferSignals;
    // Every component of the records, heard for its deletion; those of
    // mEventSources also for their clicks and hovers.
    std::set<SmartComponent*> mListened;
    std::set<SmartComponent*> mEventSources;
    std::vector<SConnection> mConnections;
};

} // namespace Vantrel::JuceVantrelLib

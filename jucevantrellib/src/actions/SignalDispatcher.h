#pragma once

#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/any.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FunctionType;
using DeclarativeUI::Slots;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;

// One target of a dispatcher: a slot of a component or an action, or a
// placeholder (no slot table) that keeps its position and does nothing.
struct SDispatchTarget
{
    Slots* mSlots = nullptr;
    std::string mComponentName;
    std::string mSlotName;
    FunctionType mSlotType = DeclarativeUI::e_void_void;
    boost::any mSlot;
};

// Offers named slots and forwards each call to the slots of its targets by
// its mode ("slot_transfered"): pick a target by index, add a fixed index,
// call every target, combine inputs with And or Or, map an index through a
// table, or drop the arguments. The targets must outlive it.
class SignalDispatcher : public DeclarativeUI::ISmartComponentListener, public Slots
{
public:
    static SignalDispatcher* Create(const XmlNode* node, const std::string& name, SShared& shared);

    SignalDispatcher(const std::string& name, const std::string& mode, int nbGeneratedSlots,
                     std::vector<std::string> arguments);
    ~SignalDispatcher() override;

    // A null slot table adds a placeholder.
    void AddTarget(Slots* slots, const std::string& componentName, const std::string& slotName);
    // Checks the mode against the targets and attributes, keeps every
    // target's slot and registers this dispatcher's slots. Called once, after
    // the last AddTarget; throws CException.
    void CheckAndRecordSlots();

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}

    const std::string& GetMode() const { return mMode; }
    const std::vector<SDispatchTarget>& GetTargets() const { return mTargets; }

private:
    // CheckAndRecordSlots for each family of modes.
    void RecordTransferSlots();
    void RecordIndexedSlots();
    void RecordSignalAllSlots();
    void RecordLogicSlots();
    void RecordReindexSlots();
    void RecordDropSlots();
    void CheckTargetSlots(FunctionType required, const std::string& requiredText);
    void CheckNoArguments() const;
    void CheckAtMostOneTarget() const;
    [[noreturn]] void Fail(const std::string& message, int line) const;
    bool CheckIndex(int index) const;
    void SetLogicInput(size_t input, int value, bool inverted);
    void ForwardReindex(int index, int value, const std::string* text);

    std::string mMode;
    int mNbGeneratedSlots;
    std::vector<std::string> mArguments;
    std::vector<SDispatchTarget> mTargets;
    std::vector<int> mLogicStates;
    bool mAndMode = false;
};

} // namespace Vantrel::JuceVantrelLib

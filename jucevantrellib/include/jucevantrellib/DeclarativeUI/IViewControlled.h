#pragma once

#include "jucevantrellib/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucevantrellib/DeclarativeUI/IRegisterSignalSlotListener.h"
#include "jucevantrellib/Midi/IParameterController.h"
#include "jucevantrellib/Midi/MidiAssignable.h"

#include <juce_graphics/juce_graphics.h>

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class IMidiAssignmentManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// One line of a parameter tooltip or popup.
struct STooltipEntry
{
    int32_t mParamId = -1;
    std::string mName;
    std::string mValue;
    juce::Colour mColour = juce::Colour(0x00000000u);
    bool mFlag = false;
};

// One bound parameter of a view. The MIDI-learn object goes before its
// controller (members are destroyed in reverse order).
struct SParameterBinding
{
    SParameterBinding() = default;
    SParameterBinding(SParameterBinding&&) noexcept = default;
    SParameterBinding& operator=(SParameterBinding&&) = delete;

    bool mNotify = false;
    std::unique_ptr<IParameterController> mController;
    MidiAssignable mMidiAssignable;
    uint32_t mParamId = 0xFFFFFFFFu;
};

// The parameter binding of a widget or action: an ordered list of parameter
// ids, each with its controller and MIDI-learn object; writes go to the
// notified entries, queries to the forced (or first) one. It answers its
// owner's unknown signal and slot names with the parameter signals and
// slots. Message thread only.
class IViewControlled : public IRegisterSignalSlotListener
{
public:
    static constexpr uint32_t kInvalidId = 0xFFFFFFFFu;

    // Throws CException when there is no generator or no id.
    IViewControlled(IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds,
                    SmartComponent* owner);
    IViewControlled(IParameterControllerGenerator* generator, uint32_t paramId, SmartComponent* owner);
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    bool onSmartComponentSignalRegistered(SmartComponent* component, const std::string& name) override;
    bool onSmartComponentSlotRegistered(SmartComponent* component, const std::string& name) override;
    virtual ~IViewControlled();

    virtual void UpdateViewFromModel(uint32_t paramId) = 0;
    // A value only to be displayed, or -1 after a MIDI-assignment change.
    virtual void UpdateViewFromDisplayValue(uint32_t paramId, float value);
    virtual int32_t GetParamProcessorIndex(uint32_t id = kInvalidId);
    virtual std::string GetParamDescriptorName(uint32_t id = kInvalidId);
    virtual std::string GetParamName(uint32_t id = kInvalidId);
    virtual std::string GetParamValueText(uint32_t id = kInvalidId);
    virtual const std::string& GetParamDescription(uint32_t id = kInvalidId);
    virtual std::string GetParamValueString(uint32_t id = kInvalidId);
    virtual float GetParamDefaultValue(uint32_t id = kInvalidId);
    virtual bool IsParamDiscrete(uint32_t id = kInvalidId);
    virtual int32_t GetParamDiscreteInfo(uint32_t id = kInvalidId);
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    virtual std::string GetTooltipName(uint32_t id = kInvalidId);
    virtual uint32_t GetTooltipParamId() { return kInvalidId; }
    virtual void GetTooltipEntries(std::vector<STooltipEntry>& out);
    virtual void GetPopupEntries(std::vector<STooltipEntry>& out);
    virtual void OnParamIdChanged(int index, uint32_t newId);
    // The forced entry's controller, else the first entry with that id, else
    // the first entry's. Throws CException when that controller is missing.
    virtual IParameterController& GetParameterController(uint32_t id = kInvalidId);
    virtual void SetValue(bool notify, float value);
    virtual void SetData(const SDataBlock& block, bool notify);
    virtual void SetValueOf(uint32_t id, bool notify, float value);
    virtual void SetDataOf(uint32_t id, const SDataBlock& block, bool notify);
    // A parameter with one item, or none, gets 0.
    virtual void SetDiscreteIndexOf(uint32_t id, int index, bool notify);
    virtual void ResetParamsToDefault(bool notify);

    // Entry list.
    void Init(const std::vector<uint32_t>& paramIds);
    uint32_t GetParamIdFromIdx(int index) const;
    uint32_t GetParamIdFromIdx(size_t index) const;
    int GetParamIdxFromId(uint32_t id) const;
    bool IsParamNotified(int index) const;
    bool IsParamNotified(size_t index) const;
    size_t GetNbParams() const { return mParamBindings.size(); }
    int GetForcedIndex() const { return mForcedIndex; }
    void SwitchParam(int index);
    void NotifyParamIdx(int index, int on);
    void NotifyAllParams();
    void NotifyFirstParamOnly();
    void SetParamIdForIndex(size_t index, uint32_t id);
    void SetDefaultParameters(const std::vector<uint32_t>& paramIds);
    void ShiftParamIds(int delta);
    // Throws std::bad_function_call for an empty function.
    void ShiftParamIdsBy(const std::function<int(size_t)>& offset);
    void SelectControllersForAssignment(bool unselect);

    // Macro parameter.
    void SetMacroParam(uint32_t id);
    int GetMacroParamId() const;
    IParameterController* GetMacroController() const { return mMacroController.get(); }

    // MIDI learning; a null parent throws there.
    void InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* parent);
    MidiAssignable& GetMidiAssignable(uint32_t id);

    // Discrete parameters; both throw CException on a mismatch.
    int GetNbDiscreteValues(uint32_t id = kInvalidId);
    void CheckNbDiscreteValues(uint32_t id, int expected);

    // Tooltips.
    void SetTooltipName(const std::string& name) { mTooltipName = name; }
    bool GetShowParamInfo() const { return mShowParamInfo; }
    void SetShowParamInfo(bool on) { mShowParamInfo = on; }
    bool GetTooltipPopup() const { return mTooltipPopup; }
    void SetTooltipPopup(bool on) { mTooltipPopup = on; }

    IParameterControllerGenerator* GetGenerator() const { return mGenerator; }
    SmartComponent* GetOwner() const { return mOwner; }
    const std::vector<SParameterBinding>& GetBindings() const { return mParamBindings; }

protected:
    // Derived widgets emit these when they update from the model (nothing
    // when the description connected none).
    void EmitParameterValueChanged(double value);
    void EmitParameterValueChangedWithParamId(int id, float value);
    void EmitDiscreteParameterValueChanged(int index);

private:
    std::string OwnerName() const;
    void ClearEntries();
    void Rebind(SParameterBinding& entry, uint32_t id);
    void NotifyAllParamIdsChanged();

    std::unique_ptr<boost::signals2::signal<void(double)>> mParameterValueChanged;
    std::unique_ptr<boost::signals2::signal<void(int, float)>> mParameterValueChangedWithParamId;
    std::unique_ptr<boost::signals2::signal<void(int)>> mDiscreteParameterValueChanged;
    int mForcedIndex = -1;
    std::vector<SParameterBinding> mParamBindings;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipName;
    bool mShowParamInfo = true;
    bool mTooltipPopup = false;
    IParameterControllerGenerator* mGenerator = nullptr;
    SmartComponent* mOwner = nullptr;
};

// The variant for widgets whose parameters play named roles (the attack,
// decay and sustain of an envelope): titles pair with ids by position.
class IViewControlledWithParamList : public IViewControlled
{
public:
    // Throws CException when the role count and names disagree or a title
    // names no role.
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner,
                                 unsigned roleCount, const std::vector<std::string>& roleNames,
                                 const std::vector<uint32_t>& paramIds,
                                 const std::vector<std::string>& paramTitles);

    // Throws at the first of the roles that has no parameter.
    void CheckRequiredParams(const std::string& prefix, std::initializer_list<size_t> roles) const;
    template <typename... Roles> void CheckRequiredParams(const std::string& prefix, Roles... roles) const
    {
        static_assert(sizeof...(Roles) >= 1 && sizeof...(Roles) <= 4, "one to four roles");
        CheckRequiredParams(prefix, {static_cast<size_t>(roles)...});
    }

    uint32_t GetRoleParamId(size_t role) const
    {
        return role < mRoleParamIds.size() ? mRoleParamIds[role] : kInvalidId;
    }
    size_t GetRoleEntryIndex(size_t role) const
    {
        return role < mRoleEntryIndices.size() ? mRoleEntryIndices[role] : 0;
    }

protected:
    std::vector<uint32_t> mRoleParamIds;
    std::vector<size_t> mRoleEntryIndices;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

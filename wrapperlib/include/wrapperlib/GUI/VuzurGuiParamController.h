#pragma once

#include "jucevantrellib/Midi/IParameterController.h"
#include "wrapperlib/Params/IParamListener.h"
#include "wrapperlib/Params/IParamManager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
class IViewControlled;
class SmartComponent;
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

namespace Vantrel::WrapperLib
{

class BaseParameter;
class ParamMappingMgr;
struct SParamDescriptor;

// A listener of one parameter of the edit controller for a control: its
// changes carry the origin code that the registration answered, and the
// notifications that carry it are not passed back. An id without a
// parameter object is logged once and then ignored: writes are dropped and
// nothing throws. Message thread only.
class GuiParamController : public IParamListener
{
public:
    using SmartComponent = JuceVantrelLib::DeclarativeUI::SmartComponent;

    GuiParamController(IParamManager* manager, uint32_t paramId, SmartComponent* owner);
    ~GuiParamController() override;
    GuiParamController(const GuiParamController&) = delete;
    GuiParamController& operator=(const GuiParamController&) = delete;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;
    virtual void OnValueChanged(const ParamValue& value) = 0;
    virtual void OnFeedbackValue(const ParamValue&) {}

    // Moves the registration to another parameter; the origin code stays.
    void SetParamId(uint32_t id);
    void SetValue(const ParamValue& value);
    void BeginEdit();
    void EndEdit();

    uint32_t GetOriginCode() const { return mOriginCode; }
    // The parameter object, null for an id that has none.
    BaseParameter* GetParameter() const { return mParameter; }

protected:
    // Logs once per controller that the id has no parameter object.
    void ReportMissing() const;
    std::string OwnerName() const;

    IParamManager* mManager;
    uint32_t mGuiParamId;
    uint32_t mOriginCode = 0;
    SmartComponent* mOwner;
    BaseParameter* mParameter = nullptr;

private:
    void Lookup();
    mutable bool mReported = false;
};

// The controls' controller of one parameter: values, texts and flags from
// the parameter object and its descriptor, writes through the edit
// controller, and the MIDI-learn and mapping marks of the bound view.
class VuzurGuiParamController : public GuiParamController, public JuceVantrelLib::IParameterController
{
public:
    using IViewControlled = JuceVantrelLib::DeclarativeUI::IViewControlled;

    VuzurGuiParamController(IParamManager* manager, uint32_t paramId, SmartComponent* owner,
                            IViewControlled* view, const SParamDescriptor* descriptor,
                            ParamMappingMgr* mappingManager);
    ~VuzurGuiParamController() override;

    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;
    void OnValueChanged(const ParamValue& value) override;
    void OnFeedbackValue(const ParamValue& value) override;

    // IParameterController, in the order of its table.
    float GetValue() const override;
    JuceVantrelLib::SDataBlock GetData() const override;
    bool IsValid() const override;
    bool IsDiscrete() const override;
    int32_t GetNbItems() const override;
    int32_t GetItemIndex() const override;
    bool IsResetable() const override;
    float GetDefaultValue() const override;
    int32_t GetProcessorIndex() const override;
    const std::string& GetName() const override;
    const std::string& GetParameterName() const override;
    std::string GetValueText() const override;
    const std::string& GetDescription() const override;
    const std::string& GetUnit() const override;
    const std::vector<std::string>& GetTextArray() const override;
    const MappingTools::Mapping& GetMapping() const override;
    bool IsMidiAssignable() const override;
    bool IsMappingParam() const override;
    bool IsAutomatable() const override;
    bool IsPresetRelevant() const override;
    bool IsBypass() const override;
    bool IsDataParameter() const override;
    bool BeginEdit() override;
    bool EndEdit() override;
    bool SelectForAssignment(bool unassign, bool toggle) override;
    void SetData(const JuceVantrelLib::SDataBlock& block, bool notify) override;
    void SetValue(bool notify, float value) override;
    bool IsSelectedForAssignment() const override;
    uint32_t GetParamId() const override { return mGuiParamId; }

    // Rebinding: the new id's descriptor and parameter object; the extra
    // registrations of construction stay as they are.
    void Rebind(uint32_t id, const SParamDescriptor* descriptor);

private:
    enum EWellKnown
    {
        kMapAssignMode,
        kMacroAssignMode,
        kMapTarget,
        kWellKnownCount
    };

    const SParamDescriptor& Descriptor() const;
    bool IsLearnModeOn() const;
    bool IsAssignModeOn() const;
    bool ViewBindsOwnId() const;
    void UpdateMarks(uint32_t id, const ParamValue& value, bool mapped, int32_t target);
    void AfterWrite(bool notify);
    void AddExtraListener(BaseParameter* parameter);

    ParamMappingMgr* mMappingManager;
    // The well-known parameters of the assignment modes, null when missing.
    std::array<BaseParameter*, kWellKnownCount> mWellKnown{};
    // The parameter objects this controller listens to besides its own, in
    // registration order.
    std::vector<BaseParameter*> mExtraListened;
};

} // namespace Vantrel::WrapperLib

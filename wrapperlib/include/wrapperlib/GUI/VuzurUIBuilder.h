#pragma once

#include "jucevantrellib/DeclarativeUI/UIBuilder.h"

#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

class IParamManager;
class InstrumentParamDescProxy;
class ParamMappingMgr;

// The plug-in's UI builder: parameter names resolved in its slot's
// descriptions, one GUI parameter controller per bound parameter, the
// plug-in's own "param-selector" element and the listing of the slot's
// parameters. The edit controller sets the four parameter-model fields right
// after construction. Message thread only.
class VuzurUIBuilder : public JuceVantrelLib::DeclarativeUI::UIBuilder
{
public:
    using SmartComponent = JuceVantrelLib::DeclarativeUI::SmartComponent;
    using IViewControlled = JuceVantrelLib::DeclarativeUI::IViewControlled;

    VuzurUIBuilder(JuceVantrelLib::IPresetManager& presetManager,
                   JuceVantrelLib::IMidiAssignmentManager& midiAssignmentManager, SmartComponent* root,
                   int32_t slot);
    ~VuzurUIBuilder() override;

    void SetParamManager(IParamManager* manager) { mParamManager = manager; }
    void SetParamDescProxy(const InstrumentParamDescProxy* proxy) { mParamDescProxy = proxy; }
    void SetMappingManager(ParamMappingMgr* manager) { mMappingManager = manager; }
    void SetSlot(uint32_t slot) { mSlot = slot; }
    uint32_t GetSlot() const { return mSlot; }
    ParamMappingMgr* GetMappingManager() const { return mMappingManager; }
    // Unknown parameter names fail the build instead of binding nothing; off
    // in the product.
    void SetStrictNames(bool on) { mFlags.mStrictParams = on; }

    // After a build, CORVANA_DUMP_PARAMS asks for the parameter listing.
    bool BuildUI(const std::string& path, const std::string& slotName, bool addResourceFolders) override;
    // Never null: an id without a descriptor gets the fallback descriptor.
    JuceVantrelLib::IParameterController* CreateParameterController(uint32_t paramId, SmartComponent* owner,
                                                                    IViewControlled* view) override;
    void UpdateParameterController(JuceVantrelLib::IParameterController* controller,
                                   uint32_t paramId) override;
    // Writes the slot's parameters to "param.txt" in the log folder; a
    // non-zero flag also lists the MIDI CC helpers.
    void DumpParameterInfos(int withHelpers) override;
    SmartComponent* CreateCustomComponent(const XmlNode* element, const std::string& name) override;
    uint32_t GetParamIdFromName(const std::string& componentName, const std::string& paramName,
                                bool& internal) const override;

protected:
    // The parameter selector of a "param-selector" element.
    virtual SmartComponent* CreateParamSelector(const XmlNode* element, const std::string& name);

private:
    IParamManager* mParamManager = nullptr;
    const InstrumentParamDescProxy* mParamDescProxy = nullptr;
    ParamMappingMgr* mMappingManager = nullptr;
    uint32_t mSlot = 0;
};

} // namespace Vantrel::WrapperLib

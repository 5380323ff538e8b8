/*
 * Extends the generic UIBuilder with this wrapper's parameters: it creates and rebinds parameter
 * controllers, resolves parameter names to ids and builds the custom selector element. The
 * parameter proxy, parameter manager and mapping manager may each be null, and the methods choose
 * a fallback for the ones they test.
 */
#include "wrapperlib/GUI/VuzurUIBuilder.h"

#include "GUI/ParamInfoDump.h"
#include "GUI/ParamSelector.h"
#include "wrapperlib/GUI/VuzurGuiParamController.h"

#include "wrapperlib/Params/InstrumentParamDescProxy.h"

#include "basictools/logger/CLog.h"

#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{
// Returned by GetParamIdFromName when there is no proxy to look names up in.
constexpr uint32_t kUnknownId = 0xFFFFFFFFu;
constexpr const char* kParamSelectorKeyword = "param-selector";
} // namespace

VuzurUIBuilder::VuzurUIBuilder(JuceVantrelLib::IPresetManager& presetManager,
                               JuceVantrelLib::IMidiAssignmentManager& midiAssignmentManager,
                               SmartComponent* root, int32_t slot)
    : UIBuilder(presetManager, midiAssignmentManager, root, slot), mSlot(static_cast<uint32_t>(slot))
{
    // GetParamIdFromName passes this flag on to ParamNameToId with each lookup.
    mFlags.mStrictParams = false;
}

VuzurUIBuilder::~VuzurUIBuilder() = default;

JuceVantrelLib::IParameterController*
VuzurUIBuilder::CreateParameterController(uint32_t paramId, SmartComponent* owner, IViewControlled* view)
{
    // Without a proxy the controller is still created, with a null descriptor.
    const SParamDescriptor* descriptor =
        mParamDescProxy != nullptr ? &mParamDescProxy->GetDescriptor(paramId) : nullptr;
    auto* controller =
        new VuzurGuiParamController(mParamManager, paramId, owner, view, descriptor, mMappingManager);
    return controller;
}

void VuzurUIBuilder::UpdateParameterController(JuceVantrelLib::IParameterController* controller,
                                               uint32_t paramId)
{
    // Controllers of another class are left as they are, since only VuzurGuiParamController has
    // Rebind.
    auto* own = dynamic_cast<VuzurGuiParamController*>(controller);
    if (own == nullptr)
    {
        return;
    }
    own->Rebind(paramId, mParamDescProxy != nullptr ? &mParamDescProxy->GetDescriptor(paramId) : nullptr);
}

bool VuzurUIBuilder::BuildUI(const std::string& path, const std::string& slotName, bool addResourceFolders)
{
    // The interface is built before the dump, and the dump runs even if building failed. It does
    // not alter the returned result.
    const bool built = UIBuilder::BuildUI(path, slotName, addResourceFolders);
    bool withHelpers = false;
    if (ShouldDumpParameters(withHelpers))
    {
        DumpParameterInfos(withHelpers ? 1 : 0);
    }
    return built;
}

void VuzurUIBuilder::DumpParameterInfos(int withHelpers)
{
    if (mParamDescProxy == nullptr || mParamManager == nullptr)
    {
        return;
    }
    // The namespace must be spelled out: inside the class the member of the same name hides the
    // free function.
    WrapperLib::DumpParameterInfos(*mParamDescProxy, *mParamManager, mSlot, withHelpers != 0);
}

JuceVantrelLib::DeclarativeUI::SmartComponent* VuzurUIBuilder::CreateCustomComponent(const XmlNode* element,
                                                                                     const std::string& name)
{
    // The keyword is matched exactly: "Param-Selector" is no selector.
    if (element != nullptr && std::strcmp(element->name(), kParamSelectorKeyword) == 0)
    {
        return CreateParamSelector(element, name);
    }
    return nullptr;
}

JuceVantrelLib::DeclarativeUI::SmartComponent* VuzurUIBuilder::CreateParamSelector(const XmlNode* element,
                                                                                   const std::string& name)
{
    // ParamSelector::Create takes the mapping manager by reference, so null has to be ruled out
    // first. The caller then gets null, as it does for an element that is no selector.
    if (mMappingManager == nullptr)
    {
        CLog::GetInstance()->Log("gui", 4, "no parameter selector for ", name);
        return nullptr;
    }
    return ParamSelector::Create(element, name, *mMappingManager, GetShared());
}

uint32_t VuzurUIBuilder::GetParamIdFromName(const std::string& componentName, const std::string& paramName,
                                            bool& internal) const
{
    // On this path internal is not written and keeps the value the caller gave it.
    if (mParamDescProxy == nullptr)
    {
        return kUnknownId;
    }
    return ParamNameToId(*mParamDescProxy, mSlot, componentName, paramName, internal, mFlags.mStrictParams);
}

} // namespace Vantrel::WrapperLib

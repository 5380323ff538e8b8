#include "wrapperlib/VST3/ControllerSamples.h"

#include "wrapperlib/VST3/BaseController.h"
#include "wrapperlib/actions/SamplesManager.h"

namespace Vantrel::WrapperLib
{

void InstallSamplesManager()
{
    SSamplesManagerFunctions functions;
    functions.mCreate = [](const XmlNode& element, const std::string& name, const ParamNameToId& nameToId,
                           IParamManager& controller, int32_t instrument,
                           int32_t rebase) -> std::unique_ptr<ISamplesManagerAction>
    {
        return SamplesManager::Create(&element, name, nameToId, dynamic_cast<IActionHost*>(&controller),
                                      instrument, rebase != 0);
    };
    functions.mReadDescription = [](const XmlNode& element, int32_t instrument)
    { return SamplesManager::GetAllParametersAndExtensions(&element, instrument); };
    functions.mFilesToExport = &SamplesManager::ExportPresetSamples;
    functions.mFilesToImport = &SamplesManager::ImportPresetSamples;
    RegisterSamplesManagerFunctions(std::move(functions));
}

} // namespace Vantrel::WrapperLib

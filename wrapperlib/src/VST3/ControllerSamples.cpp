#include "VST3/ControllerSamples.h"

#include "VST3/BaseController.h"
#include "VST3/PresetManager.h"
#include "actions/SamplesManager.h"

#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{

// The samples manager's view of the edit controller.
class ControllerSamplesHost : public ISamplesHost
{
public:
    explicit ControllerSamplesHost(BaseController& controller) : mController(controller) {}

    BaseParameter* FindParameter(uint32_t id) override
    {
        try
        {
            return mController.GetParamInterface(id);
        }
        catch (const std::out_of_range&)
        {
            return nullptr;
        }
    }
    void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override
    {
        mController.GetInternalValue(id, size, data);
    }
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override
    {
        return mController.SetInternalValue(id, size, data, origin);
    }
    uint32_t TakeOriginId() override { return mController.TakeRegistrationToken(); }
    std::string GetParamName(uint32_t id) override { return mController.GetDescriptor(id).mName; }
    bool HasPresetManager() override { return mController.GetPresetManager() != nullptr; }
    bool IsPresetLoading() override
    {
        PresetManager* manager = mController.GetPresetManager();
        return manager != nullptr && manager->IsPresetLoading();
    }
    void AddPresetListener(PresetManagerListener* listener) override
    {
        if (PresetManager* manager = mController.GetPresetManager())
        {
            manager->AddListener(listener);
        }
    }
    void RemovePresetListener(PresetManagerListener* listener) override
    {
        if (PresetManager* manager = mController.GetPresetManager())
        {
            manager->RemoveListener(listener);
        }
    }

private:
    BaseController& mController;
};

} // namespace

void InstallSamplesManager()
{
    SSamplesManagerFunctions functions;
    functions.mCreate = [](const XmlNode& element, const std::string& name, const ParamNameToId& nameToId,
                           IParamManager& controller, int32_t instrument,
                           int32_t rebase) -> std::unique_ptr<ISamplesManagerAction>
    {
        auto* base = dynamic_cast<BaseController*>(&controller);
        std::unique_ptr<ISamplesHost> host;
        if (base != nullptr)
        {
            host = std::make_unique<ControllerSamplesHost>(*base);
        }
        return SamplesManager::Create(&element, name, nameToId, std::move(host), instrument, rebase != 0);
    };
    functions.mReadDescription = [](const XmlNode& element, int32_t instrument)
    { return SamplesManager::GetAllParametersAndExtensions(&element, instrument); };
    functions.mFilesToExport = &SamplesManager::ExportPresetSamples;
    functions.mFilesToImport = &SamplesManager::ImportPresetSamples;
    RegisterSamplesManagerFunctions(std::move(functions));
}

} // namespace Vantrel::WrapperLib

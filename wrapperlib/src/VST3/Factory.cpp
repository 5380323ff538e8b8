// The bundle's front door: module initialisation and exit, and the
// process-wide factory with its two class records.

#include "VST3/FactoryRecords.h"

#include "vst3/ModuleEntry.h"
#include "vst3/PluginFactory.h"

namespace Vantrel::Vst3
{
bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}
} // namespace Vantrel::Vst3

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    try
    {
        return Vantrel::Vst3::AcquireProcessFactory(Vantrel::WrapperLib::MakeFactoryInfo(),
                                                    &Vantrel::WrapperLib::RegisterFactoryClasses);
    }
    catch (...)
    {
        return nullptr;
    }
}

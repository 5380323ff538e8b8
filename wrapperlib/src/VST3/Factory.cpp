// The bundle's front door: module initialisation and exit, and the
// process-wide factory with its two class records.

#include "VST3/FactoryRecords.h"
#include "wrapperlib/VST3/ControllerSamples.h"

#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#if CORVANA_BUNDLE_EDITOR
#include "wrapperlib/GUI/ControllerEditor.h"
#endif

#include "platform/vst3/ModuleEntry.h"
#include "platform/vst3/PluginFactory.h"

namespace Vantrel::Vst3
{
bool InitModule()
{
    // Here rather than in the controller's initialize: a host of the
    // controller alone (a test harness) keeps the creator it installed.
    JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        &JuceVantrelLib::CreatePresetBrowserControllerOrNull);
    WrapperLib::InstallSamplesManager();
#if CORVANA_BUNDLE_EDITOR
    // The same holds for the editor: GUI-off builds have none, and createView
    // answers null there.
    WrapperLib::InstallControllerEditor();
#endif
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

#include "Preset/IPresetBrowserController.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
PresetBrowserControllerCreator& Creator()
{
    static PresetBrowserControllerCreator creator;
    return creator;
}
} // namespace

void RegisterPresetBrowserControllerCreator(PresetBrowserControllerCreator creator)
{
    Creator() = std::move(creator);
}

const PresetBrowserControllerCreator& GetPresetBrowserControllerCreator()
{
    return Creator();
}

} // namespace Vantrel::JuceVantrelLib

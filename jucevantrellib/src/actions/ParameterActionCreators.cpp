#include "actions/ParameterActionCreators.h"

#include "actions/LocalPresetManager.h"

#include "DeclarativeUI/FactoryRegistry.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterParameterActionCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterAction("localpresetmanager", [](const SCreationContext& c)
                            { return LocalPresetManager::Create(c.mNode, c.mName, c.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

#include "DeclarativeUI/AnimatedLayout.h"
#include "DeclarativeUI/FactoryRegistry.h"
#include "DeclarativeUI/UIBuilder.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

void RegisterLayoutCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterAction("layout", [](const SCreationContext& c)
                            { return Layout::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("animated-layout", [](const SCreationContext& c)
                            { return AnimatedLayout::Create(c.mNode, c.mName, c.mShared); });
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

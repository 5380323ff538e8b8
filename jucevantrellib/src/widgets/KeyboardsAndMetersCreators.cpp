#include "widgets/KeyboardsAndMetersCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/TimeRuler.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterKeyboardsAndMetersCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("timeruler", [](const SCreationContext& context)
                               { return TimeRuler::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

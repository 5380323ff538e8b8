#include "widgets/KeyboardsAndMetersCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/TimeRuler.h"
#include "widgets/VuMeter.h"
#include "widgets/VuMeterPeakDisplay.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterKeyboardsAndMetersCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("timeruler", [](const SCreationContext& context)
                               { return TimeRuler::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("vumeter", [](const SCreationContext& context)
                               { return VuMeter::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "vumeterpeak", [](const SCreationContext& context)
        { return VuMeterPeakDisplay::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

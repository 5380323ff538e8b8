#include "actions/ActionCreators.h"

#include "actions/DataDispatcher.h"
#include "actions/DiscreteParamConverter.h"
#include "actions/SignalDispatcher.h"

#include "DeclarativeUI/FactoryRegistry.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterViewActionCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterAction("signal_dispatcher", [](const SCreationContext& c)
                            { return SignalDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterAction("data_dispatcher", [](const SCreationContext& c)
                            { return DataDispatcher::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterDiscreteConverter("discrete_signal_converter", [](const SCreationContext& c)
                                       { return DiscreteSignalConverter::Create(c.mNode, c.mName, c.mShared); });
    registry.RegisterDiscreteConverter("discrete_param_converter", [](const SCreationContext& c)
                                       { return DiscreteParamConverter::Create(c.mNode, c.mName, c.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

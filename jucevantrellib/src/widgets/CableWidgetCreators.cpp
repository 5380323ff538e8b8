/*
 * Fills the UI factory with five creators, each binding a tag name to the static Create function
 * of one cable widget. A creator receives the creation context and forwards its node, name and
 * shared state unchanged, so parsing and error handling stay in the widget classes. The tags are
 * known to the factory only once this function has run, so it has to come before a description
 * that uses them is built.
 */
#include "widgets/CableWidgetCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/widgets/CableEndpoints.h"
#include "jucevantrellib/widgets/CableManager.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// The lambdas capture nothing: what a widget needs arrives with the context of each call, so no
// state of this function has to outlive it.
void RegisterCableWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("cablemanager",
                               [](const SCreationContext& context) {
                                   return CableManager::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent("cableinput", [](const SCreationContext& context)
                               { return CableInput::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("cableoutput",
                               [](const SCreationContext& context) {
                                   return CableOutput::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "stackable_cableinput", [](const SCreationContext& context)
        { return StackableCableInput::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "stackable_cableoutput", [](const SCreationContext& context)
        { return StackableCableOutput::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

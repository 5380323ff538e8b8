/*
 * Binds the element names of the three sample widgets to their static Create functions, so that
 * the component registry can build them by name.
 */
#include "widgets/SampleWidgetCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/widgets/SampleLoader.h"
#include "widgets/SampleMarker.h"
#include "widgets/SampleWaveformViewer.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// Builds no widget itself. The lambdas capture nothing and take the node, name and shared state
// from the context at each call, so nothing has to be kept alive for them after registration.
void RegisterSampleWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("sampleloader",
                               [](const SCreationContext& context) {
                                   return SampleLoader::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "samplewaveformviewer", [](const SCreationContext& context)
        { return SampleWaveformViewer::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("samplemarker",
                               [](const SCreationContext& context) {
                                   return SampleMarker::Create(context.mNode, context.mName, context.mShared);
                               });
}

} // namespace Vantrel::JuceVantrelLib

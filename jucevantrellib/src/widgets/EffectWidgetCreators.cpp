/*
 * Ties each effect widget's keyword to a function that builds the widget. Registration creates no
 * widget: the lambdas are stored in the shared FactoryRegistry, and each one passes the node, name
 * and shared state of its creation context on to the static Create of one class. The lambdas
 * capture nothing, so all they need has to arrive through the context.
 */
#include "widgets/EffectWidgetCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "widgets/EffectPedals.h"
#include "widgets/EffectScreens.h"
#include "widgets/MatrixLine.h"
#include "widgets/ModuleManager.h"
#include "widgets/PartialSelector.h"
#include "widgets/Stomps.h"
#include "widgets/VoiceModulator.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// Call this before building a layout that uses these keywords, since the factory can't find a
// creator that is not registered yet.
void RegisterEffectWidgetCreators()
{
    // Held by reference, so that the entries land in the registry that Get() returns and not in a
    // local copy.
    FactoryRegistry& registry = FactoryRegistry::Get();
    // The keyword is the link between a layout and its class, so changing its spelling here means
    // changing the layouts that use it.
    registry.RegisterComponent("effect-pedals",
                               [](const SCreationContext& context) {
                                   return EffectPedals::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent("stomps", [](const SCreationContext& context)
                               { return Stomps::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("stomp-cable", [](const SCreationContext& context)
                               { return StompCable::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "distortion-screen", [](const SCreationContext& context)
        { return DistortionScreen::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("reverb-screen",
                               [](const SCreationContext& context) {
                                   return ReverbScreen::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "modulemanager", [](const SCreationContext& context)
        { return ModuleManager::Create(context.mNode, context.mName, context.mShared); });
    // Unlike the other creators here, this one also hands over the address of the context's MIDI
    // assignment manager, which therefore has to outlive any use the line makes of the pointer.
    registry.RegisterComponent("matrixline",
                               [](const SCreationContext& context)
                               {
                                   return MatrixLine::Create(context.mNode, context.mName,
                                                             &context.mMidiAssignmentManager,
                                                             context.mShared);
                               });
    registry.RegisterComponent(
        "matrixhighlight", [](const SCreationContext& context)
        { return MatrixHighlight::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "partialselector", [](const SCreationContext& context)
        { return PartialSelector::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "voicemodulator", [](const SCreationContext& context)
        { return VoiceModulator::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

/*
 * Fills the UI builder's factory with one creator per keyword, so that a keyword met in a UI
 * description leads to the static Create of the matching widget. The creators capture nothing and
 * only unpack the creation context, so whatever a widget needs reaches it through that context. A
 * keyword can be resolved only after the registration has run.
 */
#include "widgets/CurveViewCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "widgets/CurveEditor.h"
#include "widgets/CurveSmallView.h"
#include "widgets/EnvelopeEditor.h"
#include "widgets/EnvelopeMixer.h"
#include "widgets/ModulationCurve.h"
#include "widgets/StepSequencer.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterCurveViewCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent(
        "curve-small-view", [](const SCreationContext& context)
        { return CurveSmallView::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("curve-editor",
                               [](const SCreationContext& context) {
                                   return CurveEditor::Create(context.mNode, context.mName, context.mShared);
                               });
    // Registered without a hyphen, as is "envelopemixer", while the other four keywords have one;
    // UI descriptions depend on these exact strings.
    registry.RegisterComponent(
        "envelopeeditor", [](const SCreationContext& context)
        { return EnvelopeEditor::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "envelopemixer", [](const SCreationContext& context)
        { return EnvelopeMixer::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "modulation-curve", [](const SCreationContext& context)
        { return ModulationCurve::Create(context.mNode, context.mName, context.mShared); });
    // The only creator here that also hands on the MIDI assignment manager, which
    // StepSequencer::Create takes ahead of the shared data.
    registry.RegisterComponent("step-sequencer",
                               [](const SCreationContext& context)
                               {
                                   return StepSequencer::Create(context.mNode, context.mName,
                                                                context.mMidiAssignmentManager,
                                                                context.mShared);
                               });
}

} // namespace Vantrel::JuceVantrelLib

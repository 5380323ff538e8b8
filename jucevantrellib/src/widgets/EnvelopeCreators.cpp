/*
 * Fills the factory registry with one entry per editor keyword, each pairing a name from the UI
 * description with a function that builds the matching widget. Nothing is built here: a lambda
 * runs later, when the factory is asked for its keyword, and hands the node, name and shared state
 * of its creation context to the widget's static Create. Two keywords lead to two classes each,
 * and the choice between them is made from the context at that later moment.
 */
#include "widgets/EnvelopeCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "widgets/ADSREnvelope.h"
#include "widgets/BasicCurveEditor.h"
#include "widgets/BasicMultiPointEnvelopEditor.h"
#include "widgets/LoopableMultipointEnvelopEditor.h"
#include "widgets/MsegShapeDrawer.h"
#include "widgets/MultiBandEQ.h"
#include "widgets/NoteCurveEditor.h"
#include "widgets/ParamEQEditor.h"
#include "widgets/VelocityCurveEditor.h"
#include "widgets/quillane1/BrowsableVelocityEditor.h"
#include "widgets/quillane1/DeprecatedParamEQ.h"
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// The creators registered here can be found only after this has run, so call it before building a
// layout that uses one of these keywords. The strings are what layouts are matched against:
// renaming a class is harmless, while changing a string cuts off the layouts that use it.
void RegisterEnvelopeCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // This lambda captures nothing and takes all it needs from the context, so it stays usable
    // after this function returns. The other entries follow the same pattern.
    registry.RegisterComponent(
        "notecurveeditor", [](const SCreationContext& context)
        { return NoteCurveEditor::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "multisegment", [](const SCreationContext& context)
        { return BasicMultiPointEnvelopEditor::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("adsrenvelope",
                               [](const SCreationContext& context) {
                                   return ADSREnvelope::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "msegshapedrawer", [](const SCreationContext& context)
        { return MsegShapeDrawer::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "msegshapetool", [](const SCreationContext& context)
        { return MsegShapeTool::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "loopablemultisegment", [](const SCreationContext& context)
        { return LoopableMultipointEnvelopEditor::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "basiccurveeditor", [](const SCreationContext& context)
        { return BasicCurveEditor::Create(context.mNode, context.mName, context.mShared); });
    // The older slot views keep their own velocity curve too.
    registry.RegisterComponent(
        "velocitycurveeditor",
        [](const SCreationContext& context) -> DeclarativeUI::SmartComponent*
        {
            // The flag is read at each creation and not at registration, so one entry serves both
            // kinds of view. The two branches return different pointer types, which is why the
            // lambda names its return type; without it the deduction would not compile.
            if (context.mDeprecatedVariant)
            {
                return DeprecatedVelocityCurveEditor::Create(context.mNode, context.mName, context.mShared);
            }
            return VelocityCurveEditor::Create(context.mNode, context.mName, context.mShared);
        });
    // This entry has no variant test: the same class is built whatever the context's flag says.
    registry.RegisterComponent(
        "browsablevelocityeditor", [](const SCreationContext& context)
        { return BrowsableVelocityEditor::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("multibandeq",
                               [](const SCreationContext& context) {
                                   return MultiBandEQ::Create(context.mNode, context.mName, context.mShared);
                               });
    // The older slot views ("Quillane" in a slot builder) keep their own equaliser.
    registry.RegisterComponent("param-eq",
                               [](const SCreationContext& context) -> DeclarativeUI::SmartComponent*
                               {
                                   // Same choice as for the velocity curve: with the flag set the
                                   // node becomes a DeprecatedParamEQ, otherwise a ParamEQ.
                                   if (context.mDeprecatedVariant)
                                   {
                                       return DeprecatedParamEQ::Create(context.mNode, context.mName,
                                                                        context.mShared);
                                   }
                                   return ParamEQ::Create(context.mNode, context.mName, context.mShared);
                               });
}

} // namespace Vantrel::JuceVantrelLib

/*
 * Connects the element names used in the interface description to the functions that build the
 * dialogs. The registry is shared, and registering builds nothing: each lambda runs only when it
 * is called with a creation context. The lambdas capture nothing, so the node, the name, the
 * managers and the shared state all come from that context.
 */
#include "dialogs/DialogCreators.h"

#include "dialogs/MessagePopup.h"
#include "dialogs/OkCancelDialog.h"
#include "dialogs/VantrelDialog.h"
#include "dialogs/VantrelToolbarMidiConfig.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/actions/TutoFocusComp.h"
#include "jucevantrellib/actions/TutorialAction.h"
#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"
#include "jucevantrellib/dialogs/SampleMissingPopup.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// Must run before a description that uses these names is built. The strings are the lookup keys,
// so renaming one here means changing the descriptions too.
void RegisterDialogCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent(
        "dialog", [](const SCreationContext& context)
        { return VantrelDialog::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "okcanceldialog", [](const SCreationContext& context)
        { return OkCancelDialog::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("message-popup",
                               [](const SCreationContext& context) {
                                   return MessagePopup::Create(context.mNode, context.mName, context.mShared);
                               });
    registry.RegisterComponent(
        "sample-missing-popup", [](const SCreationContext& context)
        { return SampleMissingPopup::Create(context.mNode, context.mName, context.mShared); });
    // Unlike the dialogs above, this one also works with presets and MIDI assignments, so it
    // receives the addresses of both managers.
    registry.RegisterComponent("toolbar_midiconfig",
                               [](const SCreationContext& context)
                               {
                                   return VantrelToolbarMidiConfig::Create(
                                       context.mNode, context.mName, &context.mPresetManager,
                                       &context.mMidiAssignmentManager, context.mShared);
                               });
    registry.RegisterComponent(
        "tuto_focus_component", [](const SCreationContext& context)
        { return DeclarativeUI::TutoFocusComp::Create(context.mNode, context.mName, context.mShared); });
    // Registered as an action rather than a component, through the registry's separate call for
    // actions.
    registry.RegisterAction("tuto_action",
                            [](const SCreationContext& context) {
                                return TutorialAction::Create(context.mNode, context.mName,
                                                              context.mPresetManager, context.mShared);
                            });
    // Shared components go through their own function and return a set of parts instead of a bare
    // pointer. Only mComponent is filled here, and it takes ownership of the new dialog.
    DeclarativeUI::RegisterSharedComponentCreator(
        "dialog_midi_assign",
        [](const SCreationContext& context)
        {
            DeclarativeUI::SSharedParts parts;
            parts.mComponent.reset(ParamMidiAssignDialog::Create(
                context.mNode, context.mName, context.mMidiAssignmentManager, context.mShared));
            return parts;
        });
}

} // namespace Vantrel::JuceVantrelLib

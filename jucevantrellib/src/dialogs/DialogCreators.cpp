#include "dialogs/DialogCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "DeclarativeUI/UIBuilder.h"
#include "actions/TutoFocusComp.h"
#include "actions/TutorialAction.h"
#include "dialogs/MessagePopup.h"
#include "dialogs/OkCancelDialog.h"
#include "dialogs/ParamMidiAssignDialog.h"
#include "dialogs/SampleMissingPopup.h"
#include "dialogs/VantrelDialog.h"
#include "dialogs/VantrelToolbarMidiConfig.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterDialogCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent(
        "dialog", [](const SCreationContext& context)
        { return VantrelDialog::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "okcanceldialog", [](const SCreationContext& context)
        { return OkCancelDialog::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

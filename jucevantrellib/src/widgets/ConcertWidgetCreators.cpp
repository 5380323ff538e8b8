/*
 * Ties five element keywords to the functions that build their widgets, all in the one shared
 * FactoryRegistry. A creator unpacks the creation context into the arguments its Create function
 * takes; the two project widgets registered first also get the address of the preset manager.
 */
#include "widgets/ConcertWidgetCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "widgets/PlaylistWorkflowEnhancer.h"
#include "widgets/ProjectDragAndDropHelper.h"
#include "widgets/ProjectList.h"
#include "widgets/ProjectPanel.h"
#include "widgets/ProjectSavePopup.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterConcertWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("project-panel",
                               [](const SCreationContext& context) {
                                   return ProjectPanel::Create(context.mNode, context.mName,
                                                               &context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent("project-list",
                               [](const SCreationContext& context) {
                                   return ProjectList::Create(context.mNode, context.mName,
                                                              &context.mPresetManager, context.mShared);
                               });
    // Covers the Create functions that need only node, name and shared state. The registry is
    // captured by reference because this helper runs only within the call, while the inner lambda
    // copies the function pointer so that it does not depend on the local parameter.
    const auto plain = [&registry](const char* keyword, auto create)
    {
        registry.RegisterComponent(keyword, [create](const SCreationContext& context)
                                   { return create(context.mNode, context.mName, context.mShared); });
    };
    plain("project-save-popup", &ProjectSavePopup::Create);
    plain("project-draganddrop", &ProjectDragAndDropHelper::Create);
    plain("playlist-workflow-enhancer", &PlaylistWorkflowEnhancer::Create);
}

} // namespace Vantrel::JuceVantrelLib

#include "widgets/ParameterControlCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/Combobox.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterParameterControlCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // Knobs and faders.
    static_cast<void>(registry);

    // Combo boxes, text boxes, spinners, labels and the selector.
    registry.RegisterComponent("combobox",
                               [](const SCreationContext& context)
                               {
                                   return Combobox::Create(context.mNode, context.mName,
                                                           context.mMidiAssignmentManager, context.mShared);
                               });
}

} // namespace Vantrel::JuceVantrelLib

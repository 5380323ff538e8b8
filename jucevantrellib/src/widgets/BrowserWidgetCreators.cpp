#include "widgets/BrowserWidgetCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/BrowserCombobox.h"
#include "widgets/FilterItem.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterBrowserWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("filteritem", [](const SCreationContext& context)
                               { return FilterItem::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("browsercombobox",
                               [](const SCreationContext& context)
                               {
                                   return BrowserCombobox::Create(context.mNode, context.mName,
                                                                  context.mPresetManager, context.mShared);
                               });
}

} // namespace Vantrel::JuceVantrelLib

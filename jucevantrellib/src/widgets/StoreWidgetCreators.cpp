#include "widgets/StoreWidgetCreators.h"

#include "DeclarativeUI/FactoryRegistry.h"
#include "widgets/StoreResultList.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterStoreWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent(
        "storeresultlist", [](const SCreationContext& context)
        { return StoreResultList::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "storeresultlistheader", [](const SCreationContext& context)
        { return StoreResultListHeader::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib

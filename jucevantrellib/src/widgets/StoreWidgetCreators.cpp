/*
 * Maps five element names to captureless lambdas in the factory that FactoryRegistry::Get returns.
 * Registering builds no widget: a lambda runs later, when its element is created, and unpacks the
 * creation context into the arguments of the matching Create method. A name can be used only after
 * RegisterStoreWidgetCreators has run.
 */
#include "widgets/StoreWidgetCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "widgets/PackInfoViewer.h"
#include "widgets/PurchasablePacksFilter.h"
#include "widgets/SoundStore.h"
#include "widgets/StoreResultList.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterStoreWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // The two result list builders receive no preset manager, unlike the three builders registered
    // after them.
    registry.RegisterComponent(
        "storeresultlist", [](const SCreationContext& context)
        { return StoreResultList::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "storeresultlistheader", [](const SCreationContext& context)
        { return StoreResultListHeader::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("pack-info-viewer",
                               [](const SCreationContext& context) {
                                   // The shared state comes before the preset manager here, while
                                   // the two builders below take them the other way round.
                                   return PackInfoViewer::Create(context.mNode, context.mName,
                                                                 context.mShared, context.mPresetManager);
                               });
    registry.RegisterComponent("purchasablepacksfilter",
                               [](const SCreationContext& context)
                               {
                                   return PurchasablePacksFilter::Create(
                                       context.mNode, context.mName, context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent("soundstore",
                               [](const SCreationContext& context) {
                                   return SoundStore::Create(context.mNode, context.mName,
                                                             context.mPresetManager, context.mShared);
                               });
}

} // namespace Vantrel::JuceVantrelLib

/*
 * Ties the preset browser's element keywords to the Create functions of its widgets. One function
 * fills the registry that FactoryRegistry::Get hands out, and no widget is built while it runs.
 * Each callback runs later with an SCreationContext and passes its node, name and shared data on
 * to a Create, adding the preset manager or the builder where the widget takes them. No callback
 * catches anything, so an exception thrown by a Create travels on to whoever asked for the
 * component.
 */
#include "widgets/BrowserWidgetCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/widgets/PlaylistLivePanel.h"
#include "jucevantrellib/widgets/SearchResultDialog.h"
#include "widgets/BrowserCombobox.h"
#include "widgets/BrowserToolbarPreset.h"
#include "widgets/DropPresetComponent.h"
#include "widgets/EditableButton.h"
#include "widgets/FilterItem.h"
#include "widgets/PlaylistComponent.h"
#include "widgets/PresetBrowser.h"
#include "widgets/PresetBrowserResultList.h"
#include "widgets/PresetInfoViewer.h"
#include "widgets/PresetLoaderComponent.h"
#include "widgets/PresetMultiLoaderComponent.h"
#include "widgets/PresetSavePopup.h"
#include "widgets/SimpleBrowserToolbarPreset.h"
#include "widgets/SmartFilledVariants.h"
#include "widgets/SmartSearchBar.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

// A keyword handled here can be resolved by the registry only after this call, so it has to come
// before the first description that uses one of them.
void RegisterBrowserWidgetCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // This Create takes no preset manager, so the short argument list is used. That list does not
    // fit the helper further down, hence a callback of its own.
    registry.RegisterComponent(
        "editablebutton", [](const SCreationContext& context)
        { return EditableButton::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("filteritem", [](const SCreationContext& context)
                               { return FilterItem::Create(context.mNode, context.mName, context.mShared); });
    // The lambda captures nothing. All it needs arrives in the context of the single creation, so
    // one registration serves any number of instances and preset managers.
    registry.RegisterComponent("browsercombobox",
                               [](const SCreationContext& context) {
                                   return BrowserCombobox::Create(context.mNode, context.mName,
                                                                  context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent(
        "smartsearchbar", [](const SCreationContext& context)
        { return SmartSearchBar::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("smartsearchbarpresetbrowser",
                               [](const SCreationContext& context)
                               {
                                   return SmartSearchBarPresetBrowser::Create(
                                       context.mNode, context.mName, context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent("presetbrowserresultlist",
                               [](const SCreationContext& context)
                               {
                                   return PresetBrowserResultList::Create(
                                       context.mNode, context.mName, context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent(
        "presetbrowserresultlistheader", [](const SCreationContext& context)
        { return PresetBrowserResultListHeader::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("droppresetcomponent",
                               [](const SCreationContext& context)
                               {
                                   // The shared data comes before the preset manager here, the
                                   // reverse of most neighbours. Because of that order this Create
                                   // cannot go through the list helper below.
                                   return DropPresetComponent::Create(
                                       context.mNode, context.mName, context.mShared, context.mPresetManager);
                               });
    registry.RegisterComponent("search-result-dialog",
                               [](const SCreationContext& context)
                               {
                                   return SearchResultDialog::Create(context.mNode, context.mName,
                                                                     context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent("preset-save-popup",
                               [](const SCreationContext& context) {
                                   // Same reversed order as the drop component: shared data first,
                                   // then the manager.
                                   return PresetSavePopup::Create(context.mNode, context.mName,
                                                                  context.mShared, context.mPresetManager);
                               });
    registry.RegisterComponent("browser_toolbar_preset",
                               [](const SCreationContext& context)
                               {
                                   // The toolbar also takes the address of the context's builder
                                   // and has a UIBuilder pointer member, so the builder is handed
                                   // over as a pointer to the live object, not as a copy.
                                   return BrowserToolbarPreset::Create(context.mNode, context.mName,
                                                                       context.mPresetManager,
                                                                       context.mShared, &context.mBuilder);
                               });
    registry.RegisterComponent("simple_browser_toolbar_preset",
                               [](const SCreationContext& context)
                               {
                                   return SimpleBrowserToolbarPreset::Create(
                                       context.mNode, context.mName, context.mPresetManager, context.mShared,
                                       &context.mBuilder);
                               });
    registry.RegisterComponent("presetbrowser",
                               [](const SCreationContext& context) {
                                   return PresetBrowser::Create(context.mNode, context.mName,
                                                                context.mPresetManager, context.mShared);
                               });
    registry.RegisterComponent("preset-viewer",
                               [](const SCreationContext& context) {
                                   return PresetInfoViewer::Create(context.mNode, context.mName,
                                                                   context.mPresetManager, context.mShared);
                               });
    // Shortens the registrations whose Create takes exactly node, name, preset manager and shared
    // data, in that order. The auto parameter deduces one function pointer type for each call, so
    // an overloaded Create would not compile here without a cast.
    const auto list = [&registry](const char* keyword, auto create)
    {
        // The function pointer is captured by value because the callback outlives this call. The
        // reference to the registry stays in the outer lambda, which is used only within this
        // function.
        registry.RegisterComponent(
            keyword, [create](const SCreationContext& context)
            { return create(context.mNode, context.mName, context.mPresetManager, context.mShared); });
    };
    // From here on a widget needs just its keyword and its Create. One that wants the builder or
    // another argument order needs a full registration like those above.
    list("smartfilledcomponent", &SmartFilledComponent::Create);
    list("editablesmartfilledcomponent", &EditableSmartFilledComponent::Create);
    list("smartfilledicon", &SmartFilledIcon::Create);
    list("smartfilledbank", &SmartFilledBank::Create);
    // The keyword is the whole link between a description and the class, so changing its spelling
    // here cuts off the descriptions that use the old one.
    list("presetloader", &PresetLoaderComponent::Create);
    list("presetmultiloader", &PresetMultiLoaderComponent::Create);
    list("playlistcomponent", &PlaylistComponent::Create);
    list("liveplaylistpanel", &PlaylistLivePanel::Create);
}

} // namespace Vantrel::JuceVantrelLib

/*
 * Adds the view helpers, such as the zoomable view, the ribbon and the web browser, to the shared
 * FactoryRegistry. The creators capture nothing and take the node, name and shared data from the
 * context they are called with, so they can run at any later time.
 */
#include "widgets/WidgetViewCreators.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/widgets/HighlightContainer.h"
#include "jucevantrellib/widgets/HighlightOverlay.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/ComponentFlasher.h"
#include "widgets/HighlightMenu.h"
#include "widgets/Ribbon.h"
#include "widgets/WebBrowser.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::FactoryRegistry;
using DeclarativeUI::SCreationContext;

void RegisterWidgetViewCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    // The keywords are spelled out here rather than taken from WidgetNames. They are matched as
    // text, so a change to one also has to be made in the descriptions that use it.
    registry.RegisterComponent(
        "zoomablecomponent", [](const SCreationContext& context)
        { return ZoomableComponent::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "highlightcontainer", [](const SCreationContext& context)
        { return HighlightContainer::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "highlightmenu", [](const SCreationContext& context)
        { return HighlightMenu::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent(
        "highlight_overlay", [](const SCreationContext& context)
        { return HighlightOverlay::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("ribbon", [](const SCreationContext& context)
                               { return Ribbon::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("webbrowser", [](const SCreationContext& context)
                               { return WebBrowser::Create(context.mNode, context.mName, context.mShared); });
    // Registered as an action, not as a component, so the flasher is entered through a different
    // registry call from the widgets above.
    registry.RegisterAction(
        "component-flasher", [](const SCreationContext& context)
        { return ComponentFlasher::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
